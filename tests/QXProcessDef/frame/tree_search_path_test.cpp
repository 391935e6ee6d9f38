// The merge of folder lists into the host's file search path and the
// document's JT search path.
#include <string>

#include "frame_fixture.h"

namespace {

using qx::procmodel::Builder;

struct PathCase {
  const char* name;
  const char* host;    // the host's path before
  const char* input;   // what is merged
  const char* after;   // the host's path after
  const char* jt;      // the JT search path after
};

class SearchPath : public FrameTest, public ::testing::WithParamInterface<PathCase> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    documents.emplace_back(b.document());
    view = host->OpenView(b.document());
    host->ActivateView(view);
    mgr = ManagerOf(view);
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
  }
  void TearDown() override {
    mgr = nullptr;
    FrameTest::TearDown();
  }
  qx::host::ViewSettings& Settings() { return host->View3DOf(view)->Settings(); }
  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }

  Builder b;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
};

TEST_P(SearchPath, MergesEachFolderOnce) {
  Settings().SetPath(GetParam().host);
  EXPECT_EQ(Tree().MergeSearchPath(GetParam().input), S_OK) << GetParam().name;
  EXPECT_EQ(Settings().FileSearchPath(), GetParam().after) << GetParam().name;
  EXPECT_EQ(Tree().JtSearchPath(), GetParam().jt) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SearchPath,
    ::testing::Values(PathCase{"after the first host entry", "A*B*", "C;D;", "A*C*D*B*", "C;D;"},
                      PathCase{"host path without separator", "old", "C;", "C*old", "C;"},
                      PathCase{"tail of an entry", "XA*", "A*", "XA**A*", "A;"},
                      PathCase{"empty entry ends the input", "A*", "B;;C;", "A*B*", "B;"},
                      PathCase{"leading separator merges nothing", "A*", ";B;", "A*", ""},
                      PathCase{"text after the last separator unused", "", "B;C", "B*", "B;"},
                      PathCase{"present in the host", "A*", "A;", "A*", "A;"},
                      PathCase{"mixed separators", "", "A*B;", "A*B*", "A;B;"},
                      PathCase{"exact comparison", "a\\*", "A\\;a/;", "a\\*A\\*a/*", "A\\;a/;"}));

TEST_F(SearchPath, AFolderInBothListsWritesNothing) {
  Settings().SetPath("A*");
  ASSERT_EQ(Tree().MergeSearchPath("A;"), S_OK);
  host->GetJournal().Enable(true);
  EXPECT_EQ(Tree().MergeSearchPath("A;"), S_OK);
  EXPECT_EQ(host->GetJournal().Text().find("SetFileSearchPath"), std::string::npos);
  EXPECT_EQ(Tree().JtSearchPath(), "A;");
}

// The host takes 2048 characters: a longer path is refused whole, and
// said; the JT list, the document's, takes the folder all the same.
TEST_F(SearchPath, PathPastTheHostLimitIsRefusedWithoutCutting) {
  const std::string old(2042, 'o');  // 2043 + "folder*" passes 2048
  Settings().SetPath(old + "*");
  EXPECT_EQ(Tree().MergeSearchPath("folder;"), E_FAIL);
  EXPECT_EQ(Settings().FileSearchPath(), old + "*");
  EXPECT_EQ(Tree().JtSearchPath(), "folder;");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Failed to set search path.");
  EXPECT_EQ(Boxes()[0].caption, "Error");
  const std::string fits(2040, 'o');  // exactly 2048 after the merge
  Settings().SetPath(fits + "*");
  EXPECT_EQ(Tree().MergeSearchPath("abcdef;"), S_OK);
  EXPECT_EQ(Settings().FileSearchPath().size(), 2048u);
}

TEST_F(SearchPath, FillMergesTheDocumentsFoldersAndSaysWhenItCannot) {
  FrameTest::TearDown();
  FrameTest::SetUp();
  StartAndDock();
  Builder doc;
  doc.document()->SetAssemblyDirectory("/jt/a/;/jt/b/;");
  documents.emplace_back(doc.document());
  host->GetJournal().InjectFault("IJW3DViewSettings::SetFileSearchPath", 1, E_FAIL);
  view = host->OpenView(doc.document());
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Failed to set search path.");
  EXPECT_EQ(boxes[0].caption, "Error");
  // The view keeps the document's folders for its next save.
  CComPtr<IQXProcessDefMgr> refused = ManagerOf(view);
  ASSERT_TRUE(refused);
  EXPECT_EQ(static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(refused.p))->TreeView()->Tree().JtSearchPath(),
            "/jt/a/;/jt/b/;");
  // A second view of the same document merges it.
  Builder other;
  other.document()->SetAssemblyDirectory("/jt/a/;/jt/b/;");
  documents.emplace_back(other.document());
  ULONG second = host->OpenView(other.document());
  EXPECT_EQ(host->View3DOf(second)->Settings().FileSearchPath(), "/jt/a/*/jt/b/*");
}

}  // namespace
