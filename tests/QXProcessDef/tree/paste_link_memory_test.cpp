// Paste Link run out of memory at each of its allocations in turn: the part
// takes the whole link of the part in the slot (copied or cut) or keeps its
// own. Kept, the tree shows, and the view's save writes, what they did
// before it, the slot still holds its part, and the host hears that it ran
// out. The system's memory is this program's own operator new
// (memory_limit.cpp).
#include <string>

#include "command_memory.h"
#include "import_files_fixture.h"
#include "qxtest/procmodel.h"

namespace {

using qx::afx::Agent;

class PasteLinkOutOfMemory : public StartDocumentTest {
 protected:
  void SetUp() override {
    StartDocumentTest::SetUp();
    // Process: Base [base.jt, two placements, both JT names, colour,
    // transparency] with a hole, Fixture [fixture.jt, its own instance name].
    CComPtr<IAPNode> base = b.Part(nullptr, "Base", "base.jt");
    b.Hole(base, "Bore", {0, 0, 0}, {0, 0, -1}, 1, 5);
    const float placements[32] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1,
                                  1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    CComPtr<IAPPart> part = As<IAPPart>(base.p);
    part->SetInstanceTransforms(2, placements);
    part->SetColor(0.5, 0.5, 0.5);
    part->SetTransparency(0.25);
    qxtest::SetStringProperty(base, "JtAssemblyFileName", "/parts/asm.jt");
    qxtest::SetStringProperty(base, "JtInstanceName", "base.part;1");
    qxtest::SetStringProperty(b.Part(nullptr, "Fixture", "fixture.jt"), "JtInstanceName", "fixture.part;2");
    SaveStart();
  }
  // A fresh view with Base in the slot, copied or cut.
  void Fill() {
    Reopen();
    ASSERT_TRUE(cut ? Tree().OnCut(Find("Process/Base")) : Tree().OnCopy(Find("Process/Base")));
  }
  // The Paste Link as the menu runs it (a cut part's loss agreed to), with
  // memory running out from that allocation on (0: it does not).
  void PasteLink(long long at = 0) {
    Agent().AnswerMessageBox(IDOK);
    qxtest::RunOutOfMemoryFrom(at, [&] { Tree().OnPasteLink(Find("Process/Fixture")); });
    Agent().DropAnswers();
  }

  bool cut = false;
};

TEST_F(PasteLinkOutOfMemory, ThePartTakesTheWholeLinkOrKeepsItsOwn) {
  for (const bool cutFirst : {false, true}) {
    SCOPED_TRACE(cutFirst ? "cut" : "copied");
    cut = cutFirst;
    Fill();
    const Shown before = Now();
    long long allocations = 0;
    {
      const qxtest::CountMark mark;
      PasteLink();
      allocations = mark.Taken();
    }
    ASSERT_EQ("", Agent().TakeCommandFailure());
    ASSERT_FALSE(Tree().ClipboardNode());
    const Shown whole = Now();
    ASSERT_NE(before.saved, whole.saved);
    Fill();
    CComPtr<IAPNode> held = Tree().ClipboardNode();
    int stopped = 0;
    for (long long at = 1; at <= allocations + 1; ++at) {
      PasteLink(at);
      const std::string failure = Agent().TakeCommandFailure();
      const Shown now = Now();
      // The view's annotation of the part, made anew once the link is in,
      // may run out too: said, and the link stays.
      if (!Tree().ClipboardNode()) {
        EXPECT_EQ(whole, now) << "from allocation " << at << " of " << allocations;
        Fill();
        held = Tree().ClipboardNode();
        continue;
      }
      ++stopped;
      EXPECT_EQ(before.tree, now.tree) << "from allocation " << at << " of " << allocations;
      EXPECT_EQ(before.saved, now.saved) << "from allocation " << at << " of " << allocations;
      EXPECT_EQ(held, Tree().ClipboardNode()) << "from allocation " << at << " of " << allocations;
      EXPECT_EQ("out of memory", failure) << "from allocation " << at << " of " << allocations;
    }
    EXPECT_GT(stopped, 0);
  }
}

}  // namespace
