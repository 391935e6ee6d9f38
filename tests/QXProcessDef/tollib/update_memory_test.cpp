// Update From Tolerance Library run out of memory at each of its
// allocations in turn (a stride over them when there are many): the
// Update is whole or leaves none of itself. The tree shows, and the view's
// save writes, what they did before it; the host hears that it ran out.
// The system's memory is this program's own operator new
// (memory_limit.cpp).
#include <algorithm>
#include <ostream>
#include <string>

#include "afx/wm.h"
#include "command_memory.h"
#include "procmodel/component.h"
#include "tollib_file_fixture.h"

namespace {

using qx::afx::Agent;

class UpdateMemoryTest : public TolLibFileTest {
 protected:
  void SetUp() override {
    TolLibFileTest::SetUp();
    // The dowel with a size of its own.
    lib->SizeTolerance(MakeHolesAndPins().dowel, "Size", 4.0, 4.1);
    // Process: a block of holes and pins of those classes, and one of a
    // class the library no longer holds (severed on OK).
    CComPtr<IAPNode> block = process->Part(process->root(), "Block");
    const struct {
      const char* name;
      bool pin;
      int id;
    } features[] = {{"Bore 1", false, 1}, {"Bore 2", false, 2}, {"Peg", true, 1}, {"Bore 3", false, 1},
                    {"Gone", false, 9}};
    for (const auto& f : features) {
      CComPtr<IAPNode> node = f.pin ? process->Pin(block, f.name, {0, 0, 0}, {0, 0, 1}, 2, 5)
                                    : process->Hole(block, f.name, {0, 0, 0}, {0, 0, 1}, 3, 10);
      process->SizeTolerance(node, "Own size", 1.0, 2.0);
      LinkFeature(node, 1, f.id);
    }
    startProcess = Path("process.pdo");
    startLibrary = Path("library.pdo");
    ASSERT_EQ(S_OK, process->document()->Save(startProcess.c_str()));
    ASSERT_EQ(S_OK, library->Save(startLibrary.c_str()));
  }
  void TearDown() override {
    qxtest::UnlimitMemory();
    TolLibFileTest::TearDown();
  }
  // A fresh view of the start documents with the library shown.
  void Reopen() {
    current = ReopenView(startProcess, startLibrary);
    ASSERT_TRUE(current);
  }
  // The tree as shown and the text the view's save writes (as the
  // document's number for it).
  struct Shown {
    std::string tree;
    unsigned long long saved = 0;
    bool operator==(const Shown&) const = default;
    friend void PrintTo(const Shown& s, std::ostream* out) { *out << "save " << s.saved << ", tree\n" << s.tree; }
  };
  Shown Now() {
    unsigned long long text = 0;
    EXPECT_EQ(S_OK, qxtest::As<IAPDocument3>(current.p)->GetSaveFingerprint(nullptr, nullptr,
                                                                              Tree().JtSearchPath().c_str(), &text));
    return {qx::afx::DescribeTree(Tree().m_hWnd), text};
  }
  // The Update as the menu runs it, its severance answered OK, with memory
  // running out from that allocation on (0: it does not).
  void Update(long long at = 0) {
    Agent().ScriptDialog({"Tolerance Library Feature Severance Notification",
                          {qx::afx::DialogAction{qx::afx::DialogAction::Press, IDOK, "", 0}}});
    [[maybe_unused]] const qxtest::LeaksUnchecked unchecked;
    qxtest::RunOutOfMemoryFrom(at, [&] { Tree().OnUpdateFromToleranceLibrary(); });
    Agent().DropAnswers();
  }

  std::string startProcess, startLibrary;
  CComPtr<IAPDocument> current;
};

TEST_F(UpdateMemoryTest, AnUpdateThatRunsOutOfMemoryLeavesTheDocumentAsItWas) {
  Reopen();
  const Shown before = Now();
  long long allocations = 0;
  {
    const qxtest::CountMark mark;
    Update();
    allocations = mark.Taken();
  }
  ASSERT_EQ("", Agent().TakeCommandFailure());
  const Shown whole = Now();
  ASSERT_NE(before.saved, whole.saved);
  Reopen();
  int stopped = 0;
  const long long step = std::max<long long>(1, allocations / 300);
  for (long long at = 1; at <= allocations + step; at += step) {
    Update(at);
    const std::string failure = Agent().TakeCommandFailure();
    const Shown now = Now();
    if (now == whole) {
      EXPECT_EQ("", failure) << "from allocation " << at << " of " << allocations;
      Reopen();
      continue;
    }
    ++stopped;
    EXPECT_EQ(before, now) << "from allocation " << at << " of " << allocations;
    EXPECT_EQ("out of memory", failure) << "from allocation " << at << " of " << allocations;
  }
  EXPECT_GT(stopped, 0);
}

}  // namespace
