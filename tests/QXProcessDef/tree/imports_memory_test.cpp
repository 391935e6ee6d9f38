// Every import the tree's menus offer, run out of memory at each of its
// allocations in turn (a fixed stride over them when there are many): it
// comes in whole or not at all. The tree shows, and the view's save writes,
// either what they did before the import or what a whole import gives;
// never part of it. One that stops tells the host it ran out of memory,
// whichever of its readers ran out, so that the host fails its line; one
// that comes in whole tells it nothing. The system's memory is this
// program's own operator new (memory_limit.cpp).
#include <xercesc/util/OutOfMemoryException.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "import_files_fixture.h"
#include "jt/JtRefCounted.h"
#include "procmodel/component.h"

namespace {

namespace fs = std::filesystem;
using qx::afx::Agent;

class EveryImportOutOfMemory : public StartDocumentTest {
 protected:
  void SetUp() override {
    StartDocumentTest::SetUp();
    CComPtr<IAPNode> assembly = b.Assembly(nullptr, "Asm");
    b.Hole(b.Part(assembly, "Base"), "Bore", {0, 0, 0}, {0, 0, 1}, 1, 5);
    SaveStart();
  }
  // The import as a person chooses it from the item's context menu; false
  // when memory ran out in the host's part of it. Answers it did not come
  // to are dropped.
  bool Run(const char* target, UINT command, const std::vector<std::string>& answers) {
    bool ran = false;
    try {
      for (const std::string& line : answers) Agent().Command(line);
      HTREEITEM item = Find(target);
      Agent().ChoosePopupCommand(command);
      qx::afx::ClickTreeItem(Tree().m_hWnd, item, true);
      ran = true;
    } catch (const std::bad_alloc&) {
    } catch (const xercesc::OutOfMemoryException&) {
    }
    Agent().DropAnswers();
    return ran;
  }
};

// A quality file of twenty measurements (past the first growth of the
// tree's indexes), a JT assembly, a process document
// and point files: each import, at each allocation.
TEST_F(EveryImportOutOfMemory, EachComesInWholeOrNotAtAll) {
  std::string quality = "<?xml version=\"1.0\"?>\n<zelquality>\n";
  for (int i = 1; i <= 20; ++i)
    quality += "<spcvalue name=\"M" + std::to_string(i) +
               "\" sgs=\"3\" lsl=\"-1\" usl=\"1\"><sg><vals>0.1 0.2 0.3</vals></sg><sg><vals>0.2 0.1 0</vals></sg>"
               "</spcvalue>\n";
  quality += "</zelquality>\n";
  const std::string spc = Write("quality.xml", quality);
  qx::procmodel::Builder other("Other");
  CComPtr<IAPNode> bracket = other.Part(nullptr, "Bracket");
  CComPtr<IAPNode> pin = other.Pin(bracket, "Pin", {0, 0, 0}, {0, 0, 1}, 0.9, 5);
  CComPtr<IAPNode> plate = other.Part(nullptr, "Plate");
  CComPtr<IAPNode> hole = other.Hole(plate, "Hole", {0, 0, 0}, {0, 0, -1}, 1, 5);
  other.Constraint(other.AssemblyOperation(nullptr, "Mount"), 2, {pin}, {hole});
  const std::string pdo = (dir / "other.pdo").string();
  ASSERT_EQ(S_OK, other.document()->Save(pdo.c_str()));
  const std::string jt = std::string(QX_SOURCE_DIR) + "/tests/fixtures/jt/asm.jt";
  const struct {
    const char* name;
    const char* target;
    UINT command;
    std::vector<std::string> answers;
  } imports[] = {
      {"SPC Measurement", "Process/Asm/Base", 32969,
       {"answer file " + spc, "dialog \"SPC Measurement\" press 370; press IDOK"}},
      {"Assembly", "Process/Asm", 32786, {"answer file " + jt}},
      {"Collapsed Assembly", "Process/Asm", 32821, {"answer file " + jt}},
      {"Part", "Process/Asm", 32787, {"answer file " + jt}},
      {"Process Document", "Process/Asm", 32818, {"answer file " + pdo}},
      {"Update from a Process Document", "Process/Asm", 33023, {"answer file " + pdo}},
      {"Points", "Process/Asm/Base", 32903,
       {"answer file " + Write("three.pts", "1 2 3 0 0 1\n4 5 6 0 0 1\n7 8 9 0 0 1\n")}},
      {"Point Cloud", "Process/Asm/Base", 32998,
       {"answer file " + Write("three.pcf", "3, 1, 0.5\nP1, 1,2,3, 0,0,1, 1,2,3\nP2, 4,5,6, 0,0,1, 4,5,6\n"
                                            "P3, 7,8,9, 0,0,1, 7,8,9\n")}},
  };
  for (const auto& import : imports) {
    SCOPED_TRACE(import.name);
    Reopen();
    const Shown before = Now();
    Reopen();
    long long allocations = 0;
    {
      const qxtest::CountMark mark;
      ASSERT_TRUE(Run(import.target, import.command, import.answers));
      allocations = mark.Taken();
    }
    ASSERT_EQ(std::vector<std::string>{}, BoxTexts());
    const Shown whole = Now();
    ASSERT_NE(before.tree, whole.tree);
    ASSERT_NE(before.saved, whole.saved);
    int stopped = 0;
    const long long step = std::max<long long>(1, allocations / 2000);
    // A stopped import leaves the view as it was: the next runs on in it.
    Reopen();
    for (long long at = 1; at <= allocations + step; at += step) {
      Agent().ClearShown();
      qxtest::LimitMemoryFrom(at);
      const bool ran = Run(import.target, import.command, import.answers);
      qxtest::UnlimitMemory();
      // What the host hears: the command did not do what it was asked.
      const std::string failure = Agent().TakeCommandFailure();
      const Shown now = Now();
      if (now == whole) {
        EXPECT_EQ("", failure) << "from allocation " << at << " of " << allocations;
        Reopen();
        continue;
      }
      ++stopped;
      // Memory that runs out in the host's own part of it the host hears
      // for itself.
      if (ran) {
        EXPECT_EQ("out of memory", failure) << "from allocation " << at << " of " << allocations;
      }
      EXPECT_EQ(before.tree, now.tree) << "from allocation " << at << " of " << allocations;
      EXPECT_EQ(before.saved, now.saved) << "from allocation " << at << " of " << allocations;
    }
    EXPECT_GT(stopped, 0);
  }
}

// Import Part reads the file, and the partitions it names, for the part's
// colour: run out of memory at every one of its allocations in turn, it
// releases all it read (no object of the toolkit is left, and the leak
// check at the program's end finds nothing).
TEST_F(EveryImportOutOfMemory, ImportPartReleasesWhatItReadAtEveryAllocation) {
  for (const char* file : {"asm.jt", "faced.part.jt", "loose.jt", "cycle.jt"}) {
    SCOPED_TRACE(file);
    const std::vector<std::string> answers{"answer file " + std::string(QX_SOURCE_DIR) + "/tests/fixtures/jt/" + file};
    Reopen();
    const int live = JtRefCounted::liveCount();
    long long allocations = 0;
    {
      const qxtest::CountMark mark;
      ASSERT_TRUE(Run("Process/Asm", 32787, answers));
      allocations = mark.Taken();
    }
    ASSERT_EQ(live, JtRefCounted::liveCount());
    Reopen();
    for (long long at = 1; at <= allocations + 1; ++at) {
      qxtest::LimitMemoryFrom(at);
      Run("Process/Asm", 32787, answers);
      qxtest::UnlimitMemory();
      Agent().TakeCommandFailure();
      ASSERT_EQ(live, JtRefCounted::liveCount()) << "from allocation " << at << " of " << allocations;
      Reopen();
    }
  }
}

// Earlier work the view has not saved, then an import of points under a
// memory cap (too little for it, about enough, plenty), then all but a
// little of what is left taken, as later commands may: the host's Save As
// still writes the earlier work, with all the points or none of them.
TEST_F(EveryImportOutOfMemory, AnImportUnderACapLeavesTheEarlierWorkSavable) {
  constexpr int kPoints = 5000;
  std::string points;
  for (int i = 0; i < kPoints; ++i) points += "1 2 3 0 0 1\n";
  const std::vector<std::string> answers{"answer file " + Write("many.pts", points)};
  const std::string saved = (dir / "after.pdo").string();
  // The earlier work: a part the view added.
  const auto earlierWork = [&] {
    Reopen();
    Tree().OnNewPart(Find("Process/Asm"));
    ASSERT_TRUE(Find("Process/Asm/Part0"));
  };
  long long needed = 0;
  {
    earlierWork();
    const qxtest::PeakMark peak;
    ASSERT_TRUE(Run("Process/Asm/Base", 32903, answers));
    needed = peak.Taken();
  }
  std::vector<std::unique_ptr<char[]>> taken;
  taken.reserve(1 << 20);
  for (const double share : {0.5, 1.0, 2.0}) {
    SCOPED_TRACE(share);
    earlierWork();
    fs::remove(saved);
    qxtest::LimitMemory(static_cast<long long>(needed * share));
    Run("Process/Asm/Base", 32903, answers);
    Agent().AnswerFileDialog(saved);
    // All but a little for the way to the save.
    for (std::size_t block = 64 * 1024; block > 0; block /= 2)
      while (char* p = new (std::nothrow) char[block]) taken.emplace_back(p);
    taken.erase(taken.begin(), taken.begin() + 2);
    host->SendCommand(handle, 32922);
    taken.clear();
    qxtest::UnlimitMemory();
    Agent().DropAnswers();
    ASSERT_TRUE(fs::exists(saved));
    CComPtr<IAPDocument> reread = qx::procmodel::NewDocument();
    ASSERT_EQ(S_OK, reread->OpenDocument(saved.c_str()));
    CComPtr<IAPNode> part, base;
    EXPECT_EQ(S_OK, reread->GetNodeWithCompoundName("Process:Asm:Part0", &part));
    ASSERT_EQ(S_OK, reread->GetNodeWithCompoundName("Process:Asm:Base", &base));
    int children = 0;
    base->GetNumChildren(&children);
    EXPECT_TRUE(children == 1 || children == 1 + kPoints) << children << " children";
  }
}

}  // namespace
