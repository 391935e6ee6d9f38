// Point imports measured before they are taken: a file shaped to hurt (a
// first field of kilobytes to a gibibyte, no separator at all, a /proc file
// that reads on and on, a name past its bound) is refused with its file and
// line in bounded memory and changes nothing; an import that runs out of
// memory anywhere takes out what it added, and the view saves what it
// holds. The system's memory is this program's own operator new, which
// can be limited (memory_limit.cpp).
#include <unistd.h>
#include <xercesc/util/OutOfMemoryException.hpp>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "afx/wm.h"
#include "import_files_fixture.h"
#include "procmodel/component.h"

namespace {

namespace fs = std::filesystem;
using qx::afx::Agent;

enum class Import { kPoints, kCloud };

class PointImportsMemory : public ImportFilesTest {
 protected:
  void SetUp() override {
    ImportFilesTest::SetUp();
    part = b.Part(b.Assembly(nullptr, "Asm"), "Base");
    b.Hole(part, "Bore", {0, 0, 0}, {0, 0, 1}, 1, 5);
    Open();
  }
  BOOL Run(Import kind, const std::string& path) {
    Agent().AnswerFileDialog(path);
    HTREEITEM item = Find("Process/Asm/Base");
    return kind == Import::kPoints ? Tree().OnImportPointFile(item) : Tree().OnOpenPointCloudFile(item);
  }
  // The part's children, saved through the view and read back.
  std::string SavedChildren() {
    const std::string path = (dir / "saved.pdo").string();
    fs::remove(path);
    Agent().AnswerFileDialog(path);
    if (Tree().OnSave(FALSE) != S_OK) return "not saved";
    CComPtr<IAPDocument> saved = qx::procmodel::NewDocument();
    CComPtr<IAPNode> base;
    if (FAILED(saved->OpenDocument(path.c_str())) || FAILED(saved->GetNodeWithCompoundName("Process:Asm:Base", &base)))
      return "not read again";
    return Children(base);
  }

  CComPtr<IAPNode> part;
};

TEST_F(PointImportsMemory, FilesShapedToHurtAreRefusedWithFileAndLineInBoundedMemory) {
  const std::string zeros = (dir / "zeros").string();
  std::ofstream(zeros).close();
  ASSERT_EQ(0, ::truncate(zeros.c_str(), off_t{1} << 30));
  const std::string name255(255, 'n');
  const struct {
    const char* shape;
    Import kind;
    std::string path;
    std::string said;  // the box's text; "" none
    const char* children;
  } cases[] = {
      {"a first number of kilobytes", Import::kPoints, Write("k.pts", std::string(4096, '1') + " 0 0 0 0 1"),
       "The points cannot be imported: " + (dir / "k.pts").string() + ":1: a field is longer than 255 characters",
       "Bore"},
      {"a word of mebibytes, no separator", Import::kPoints, Write("m.pts", std::string(4 << 20, 'x')),
       "The points cannot be imported: " + (dir / "m.pts").string() + ":1: a field is longer than 255 characters",
       "Bore"},
      {"a gibibyte of zeros", Import::kPoints, zeros,
       "The points cannot be imported: " + zeros + ":1: a field is longer than 255 characters", "Bore"},
      {"a /proc file", Import::kPoints, "/proc/self/pagemap",
       "The points cannot be imported: /proc/self/pagemap:1: a field is longer than 255 characters", "Bore"},
      {"a first header field of mebibytes", Import::kCloud, Write("m.pcf", std::string(4 << 20, '7') + ", 0, 0.5"),
       (dir / "m.pcf").string() + ":1: a field is longer than 255 characters", "Bore"},
      {"a gibibyte of zeros", Import::kCloud, zeros, zeros + ":1: a field is longer than 255 characters", "Bore"},
      {"a /proc file", Import::kCloud, "/proc/self/pagemap",
       "/proc/self/pagemap:1: a field is longer than 255 characters", "Bore"},
      {"a name past its bound on line 3", Import::kCloud,
       Write("n.pcf", "2, 0, 0.5\nP1, 1,2,3, 0,0,1\n" + name255 + "n, 4,5,6, 0,0,1\n"),
       "The point cloud cannot be read: " + (dir / "n.pcf").string() + ":3: a field is longer than 255 characters",
       "Bore"},
      {"a name at its bound", Import::kCloud, Write("b.pcf", "1, 0, 0.5\n" + name255 + ", 4,5,6, 0,0,1\n"), "",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind == Import::kPoints ? "point file: " : "point cloud: ") + c.shape);
    Agent().ClearShown();
    const qxtest::PeakMark peak;
    qxtest::LimitMemory(64ll << 20);
    const BOOL done = Run(c.kind, c.path);
    qxtest::UnlimitMemory();
    EXPECT_LT(peak.Taken(), 1ll << 20);
    if (c.said.empty()) {
      EXPECT_EQ(TRUE, done);
      EXPECT_TRUE(BoxTexts().empty());
      EXPECT_EQ("Bore," + name255, Children(part));
      continue;
    }
    EXPECT_EQ(FALSE, done);
    EXPECT_EQ(std::vector<std::string>{c.said}, BoxTexts());
    EXPECT_EQ(c.children, Children(part));
  }
}

// An import of more points than one brings is refused before any is made,
// naming the count and the bound; one of as many comes in whole.
TEST_F(PointImportsMemory, AnImportPastItsBoundIsRefusedNamingCountAndBound) {
  const std::size_t bound = CQXProcessTreeCtrl::kMaxImportedPoints;
  std::string past;
  past.reserve((bound + 1) * 12);
  for (std::size_t i = 0; i <= bound; ++i) past += "0 0 0 0 0 1\n";
  const std::string path = Write("past.pts", past);
  Agent().ClearShown();
  EXPECT_EQ(TRUE, Run(Import::kPoints, path));
  EXPECT_EQ(std::vector<std::string>{"The points cannot be imported: " + path + " holds 1000001 points; an import "
                                     "brings at most 1000000."},
            BoxTexts());
  EXPECT_EQ("Bore", Children(part));
}

// Memory that runs out at any allocation of an import of three points ends
// it with nothing of it left, or lets it finish: the part holds what it
// held or all three, and the view saves that.
TEST_F(PointImportsMemory, AnImportThatRunsOutOfMemoryTakesOutWhatItAddedAndTheViewSaves) {
  const struct {
    Import kind;
    std::string path;
    const char* whole;
  } imports[] = {
      {Import::kPoints, Write("three.pts", "1 2 3 0 0 1\n4 5 6 0 0 1\n7 8 9 0 0 1\n"), "Bore,Point,Point_1,Point_2"},
      {Import::kCloud, Write("three.pcf", "3, 1, 0.5\nP1, 1,2,3, 0,0,1, 1,2,3\nP2, 4,5,6, 0,0,1, 4,5,6\n"
                                          "P3, 7,8,9, 0,0,1, 7,8,9\n"),
       "Bore,P1,P2,P3"},
  };
  for (const auto& import : imports) {
    SCOPED_TRACE(import.kind == Import::kPoints ? "point file" : "point cloud");
    const auto takeBack = [&] {
      for (const char* name : {"Point", "Point_1", "Point_2", "P1", "P2", "P3"})
        if (CComPtr<IAPNode> p = Child(part, name)) b.document()->DeleteNodeFromProcess(p);
    };
    long long allocations = 0;
    {
      const qxtest::CountMark mark;
      ASSERT_EQ(TRUE, Run(import.kind, import.path));
      allocations = mark.Taken();
    }
    ASSERT_EQ(import.whole, Children(part));
    takeBack();
    int failed = 0;
    const long long step = std::max<long long>(1, allocations / 150);
    for (long long at = 1; at <= allocations + step; at += step) {
      Agent().ClearShown();
      qxtest::LimitMemoryFrom(at);
      try {
        Run(import.kind, import.path);
      } catch (const std::bad_alloc&) {
        ++failed;
      } catch (const xercesc::OutOfMemoryException&) {
        ++failed;
      }
      qxtest::UnlimitMemory();
      Agent().DropAnswers();
      const std::string children = Children(part);
      if (children != import.whole) {
        EXPECT_EQ("Bore", children) << "from allocation " << at;
      }
      EXPECT_EQ(children, SavedChildren()) << "from allocation " << at;
      takeBack();
    }
    EXPECT_GT(failed, 0);
  }
}

// The host's open of a document, run out of memory at any allocation of
// its reading and of the view it opens: the open is refused or done, never
// the parser's own exception out of it, and a later open is whole.
TEST_F(PointImportsMemory, AnOpenThatRunsOutOfMemoryIsRefusedOrDone) {
  const std::string path = (dir / "open.pdo").string();
  ASSERT_EQ(S_OK, b.document()->Save(path.c_str()));
  // Nothing here allocates on the way out: it runs under the limit.
  enum class Opened { kDone, kNoDocument, kRefused, kNoView, kOutOfMemory, kParserOwn };
  char error[512] = "";
  ULONG shown = 0;
  // The view is closed with the limit lifted: a close is not what is tried.
  const auto close = [&] {
    if (shown) host->CloseView(shown);
    shown = 0;
  };
  const auto open = [&]() -> Opened {
    try {
      CComPtr<IAPDocument> doc = qx::procmodel::NewDocument();
      if (!doc) return Opened::kNoDocument;
      if (FAILED(doc->OpenDocument(path.c_str()))) {
        CComQIPtr<IAPDocument2>(doc.p)->GetLastError(error, sizeof error);
        return Opened::kRefused;
      }
      documents.emplace_back(doc);
      shown = host->OpenView(doc);
      return shown ? Opened::kDone : Opened::kNoView;
    } catch (const std::bad_alloc&) {
      return Opened::kOutOfMemory;
    } catch (const xercesc::OutOfMemoryException&) {
      return Opened::kParserOwn;
    }
  };
  long long allocations = 0;
  {
    Agent().AnswerMessageBox(IDNO);
    const qxtest::CountMark mark;
    ASSERT_EQ(Opened::kDone, open());
    allocations = mark.Taken();
    close();
    Agent().DropAnswers();
  }
  const long long step = std::max<long long>(1, allocations / 150);
  int refused = 0;
  for (long long at = 1; at <= allocations; at += step) {
    Agent().AnswerMessageBox(IDNO);
    error[0] = '\0';
    qxtest::LimitMemoryFrom(at);
    const Opened opened = open();
    qxtest::UnlimitMemory();
    close();
    Agent().DropAnswers();
    EXPECT_NE(Opened::kParserOwn, opened) << "from allocation " << at << ": the parser's own out of memory left the open";
    if (opened == Opened::kRefused) {
      ++refused;
      EXPECT_NE(nullptr, std::strstr(error, "memory")) << "from allocation " << at << ": " << error;
    }
  }
  EXPECT_GT(refused, 0);
  Agent().AnswerMessageBox(IDNO);
  EXPECT_EQ(Opened::kDone, open());
  close();
}

// Views opened under caps on the memory in bytes, as a cap on the address
// space meets them: what a tree fill that ran out gives back lets the rest
// of the open go on. A view that opened without its whole tree tells the
// host it ran out of memory, and the host fails the open; one with it
// tells nothing.
TEST_F(PointImportsMemory, AViewOpenedWithoutItsWholeTreeFailsTheOpen) {
  for (int i = 0; i < 200; ++i) b.Part(nullptr, ("Part " + std::to_string(i)).c_str());
  const std::string path = (dir / "parts.pdo").string();
  ASSERT_EQ(S_OK, b.document()->Save(path.c_str()));
  CComPtr<IAPDocument> doc = qx::procmodel::NewDocument();
  ASSERT_EQ(S_OK, doc->OpenDocument(path.c_str()));
  documents.emplace_back(doc);
  ULONG shown = 0;
  const auto items = [&] {
    // A view the module made no manager for has no tree at all.
    CComPtr<IQXProcessDefMgr> shownMgr = ManagerOf(shown);
    if (!shownMgr) return std::string();
    return qx::afx::DescribeTree(
        static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(shownMgr.p))->TreeView()->Tree().m_hWnd);
  };
  const auto open = [&] {
    try {
      shown = host->OpenView(doc);
    } catch (const std::bad_alloc&) {
      shown = 0;
    }
  };
  const auto close = [&] {
    Agent().DropAnswers();
    Agent().AnswerMessageBox(IDNO);
    if (shown) host->CloseView(shown);
    shown = 0;
    Agent().DropAnswers();
  };
  long long peak = 0;
  std::string whole;
  {
    const qxtest::PeakMark mark;
    open();
    peak = mark.Taken();
    whole = items();
    close();
  }
  ASSERT_NE(std::string::npos, whole.find("Part 199")) << whole;
  int treeless = 0;
  for (long long cap = peak / 100; cap <= peak; cap += peak / 100) {
    qxtest::LimitMemory(cap);
    open();
    qxtest::UnlimitMemory();
    const std::string failure = Agent().TakeCommandFailure();
    if (shown && items() != whole) {
      ++treeless;
      EXPECT_EQ("out of memory", failure) << "under " << cap << " bytes: a view without its whole tree";
    } else if (shown) {
      EXPECT_EQ("", failure) << "under " << cap << " bytes";
    }
    close();
  }
  EXPECT_GT(treeless, 0);
}

}  // namespace
