// The library object: the tree's commands on it, its states, Close with its
// save question, and its end.
#include <string>
#include <vector>

#include "afx/wm.h"
#include "tollib/TolLibSheets.h"
#include "tollib_fixture.h"

namespace {

using qx::afx::Agent;
using qx::afx::ShownKind;
constexpr const char* kForLibrary = qx::afx::UserAgent::kLibraryOwner;

class LibraryObjectTest : public TolLibTest {
 protected:
  void SetUp() override {
    TolLibTest::SetUp();
    lib->Part(lib->root(), "Holes");
    Open();
  }
  void TearDown() override {
    SetTolLibSheetOpener(nullptr);
    TolLibTest::TearDown();
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (const auto& e : Agent().Shown())
      if (e.kind == ShownKind::MessageBox || e.kind == ShownKind::FileDialog)
        out.push_back(qx::afx::UserAgent::Describe(e));
    return out;
  }
  int RootCount() {
    CComPtr<IAPPointerList> roots;
    QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                        reinterpret_cast<void**>(&roots));
    library->GetRoots(roots);
    int n = 0;
    roots->GetLength(&n);
    return n;
  }
};

TEST_F(LibraryObjectTest, ShowMakesOneObjectThenOnlyShowsAndHidesItsWindow) {
  CTolLibDialog* d = Show();
  ASSERT_TRUE(d);
  EXPECT_TRUE(qx::afx::IsVisible(d->m_hWnd));
  EXPECT_TRUE(Tree().IsTolLibChecked());
  Tree().SetTolLibCheck(0);
  EXPECT_FALSE(qx::afx::IsVisible(d->m_hWnd));
  EXPECT_FALSE(Tree().IsTolLibChecked());
  Tree().SetTolLibCheck(1);
  EXPECT_EQ(Window(), d) << "the same window, not a second library";
  EXPECT_TRUE(qx::afx::IsVisible(d->m_hWnd));
  EXPECT_EQ(TreeText(d), "Tolerance Library\n  Holes\n");
}

TEST_F(LibraryObjectTest, HidingKeepsTheTreeSelectionAndChanges) {
  CTolLibDialog* d = Show();
  d->Tree()->SelectItem(Item(d, "Tolerance Library/Holes"));
  Tree().OnHideToleranceLibrary();
  Tree().OnShowToleranceLibrary();
  EXPECT_EQ(d->Tree()->GetSelectedItem(), Item(d, "Tolerance Library/Holes"));
  EXPECT_FALSE(d->LibraryDiffers()) << "hidden and shown, the library is its file's";
  ChangeLibrary(d);
  Tree().OnHideToleranceLibrary();
  Tree().OnShowToleranceLibrary();
  EXPECT_TRUE(d->LibraryDiffers()) << "and a change stays one";
}

TEST_F(LibraryObjectTest, AClosedObjectStaysClosed) {
  CTolLibDialog* d = InitDirect();
  ASSERT_TRUE(d);
  EXPECT_EQ(direct->Init(reinterpret_cast<unsigned long*>(static_cast<IQXTreeView*>(View())),
                         reinterpret_cast<unsigned long*>(static_cast<IQXTreeControl*>(&Tree()))), E_FAIL);
  EXPECT_EQ(direct->Dialog(), d) << "a second Init changes nothing";
  EXPECT_EQ(direct->Close(), S_OK);
  EXPECT_EQ(Window(), nullptr);
  EXPECT_EQ(direct->ShowTolLibDialog(1), E_FAIL);
  EXPECT_EQ(direct->SynchronizeWithPDoc(1, 1), S_OK);
  EXPECT_EQ(direct->Close(), S_OK);
  // Events after Close reach no dialog.
  lib->Part(lib->root(), "Later");
  EXPECT_EQ(direct->Notify(4, nullptr, 0, nullptr), S_OK);
  EXPECT_EQ(RootCount(), 1) << "the library outlives Close";
}

// The tree's close keeps the object, closed, until a show: that makes the
// library anew in its place. The closed one takes its library with it, and
// the new one reads the library's file (none here: an empty library).
TEST_F(LibraryObjectTest, TheTreesCloseKeepsTheObjectUntilAShowMakesTheLibraryAnew) {
  CTolLibDialog* d = Show();
  ASSERT_TRUE(d);
  Tree().CloseToleranceLibrary();
  EXPECT_EQ(Window(), nullptr);
  EXPECT_FALSE(UpdateOffered());
  EXPECT_EQ(RootCount(), 1) << "the library outlives the close";
  CTolLibDialog* again = Show();
  ASSERT_TRUE(again);
  EXPECT_TRUE(qx::afx::IsVisible(again->m_hWnd));
  EXPECT_TRUE(Tree().IsTolLibChecked());
  EXPECT_TRUE(UpdateOffered());
  EXPECT_EQ(TreeText(again), "Tolerance Library\n");
  EXPECT_EQ(RootCount(), 1);
}

// A window that cannot be made (here its template is missing) leaves no
// library object: nothing is checked or offered, and the next show, with
// the template back, makes the library.
TEST_F(LibraryObjectTest, AShowWhoseWindowCannotBeMadeLeavesNoLibraryBehind) {
  const HINSTANCE module = AfxGetStaticModuleState()->m_hCurrentInstanceHandle;
  const qx::afx::ResourceSet whole = *qx::afx::FindResources(module);
  qx::afx::ResourceSet frameOnly;
  qx::frame::AddFrameResources(frameOnly);
  qx::afx::RegisterResources(module, frameOnly);
  Tree().OnShowToleranceLibrary();
  qx::afx::RegisterResources(module, whole);
  EXPECT_EQ(Window(), nullptr);
  EXPECT_FALSE(Tree().IsTolLibChecked());
  EXPECT_FALSE(UpdateOffered());
  CTolLibDialog* d = Show();
  ASSERT_TRUE(d);
  EXPECT_TRUE(qx::afx::IsVisible(d->m_hWnd));
  EXPECT_EQ(TreeText(d), "Tolerance Library\n  Holes\n");
  EXPECT_TRUE(UpdateOffered());
}

// The view's close asks about a changed library first, and once. A close
// that does not happen (the document's Save As cancelled, or failing)
// leaves the window as it was, shown or hidden, with its changes; the
// close that follows asks again and ends it.
TEST_F(LibraryObjectTest, AViewsCloseThatDoesNotHappenLeavesTheLibraryAsItWas) {
  struct Case {
    const char* name;
    bool shown;
    std::optional<std::string> file;  // the document's Save As; none: cancelled
  };
  const Case cases[] = {
      {"cancelled", true, std::nullopt},
      {"failed", true, std::string("/nonexistent folder/process.pdo")},
      {"cancelled with the window hidden", false, std::nullopt},
  };
  const std::string askLibrary = "The Tolerance Library has changed. \nDo you wish to save the changes?";
  const std::string askDocument = "Do you wish to save the document?";
  CTolLibDialog* d = Show();
  ASSERT_TRUE(d);
  ChangeLibrary(d);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree().SetTolLibCheck(c.shown);
    Agent().ClearShown();
    Agent().AnswerMessageBox(IDNO, kForLibrary);  // the library's changes are not saved
    Agent().AnswerMessageBox(IDYES);           // the document is
    Agent().AnswerFileDialog(c.file);
    EXPECT_FALSE(host->CloseView(viewHandle));
    EXPECT_EQ(Agent().PendingAnswers(), 0u);
    const auto boxes = Boxes();
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, askLibrary);
    EXPECT_EQ(boxes[1].text, askDocument);
    EXPECT_EQ(Window(), d);
    EXPECT_EQ(qx::afx::IsVisible(d->m_hWnd), c.shown);
    EXPECT_EQ(Tree().IsTolLibChecked(), c.shown);
    EXPECT_TRUE(d->LibraryDiffers()) << "the changes went with a close that did not happen";
    EXPECT_EQ(d->Tree()->GetCount(), 2u);
  }
  Tree().SetTolLibCheck(1);
  EXPECT_TRUE(qx::afx::IsVisible(d->m_hWnd)) << "Show brings the window back";
  Agent().ClearShown();
  Agent().AnswerMessageBox(IDNO, kForLibrary);
  Agent().AnswerMessageBox(IDNO);
  EXPECT_TRUE(host->CloseView(viewHandle));
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, askLibrary);
  EXPECT_EQ(boxes[1].text, askDocument);
  EXPECT_EQ(Window(), nullptr);
  mgr = nullptr;
  impl = nullptr;
}

struct CloseCase {
  const char* name;
  bool changed;
  std::vector<int> boxAnswers;
  std::vector<std::optional<std::string>> files;
  std::vector<std::string> shown;
};

class ClosePaths : public LibraryObjectTest, public ::testing::WithParamInterface<CloseCase> {};

// Unsaved changes are never dropped unasked: a cancelled file dialog or a
// failed write asks again, then with No as the default.
TEST_P(ClosePaths, AskUntilWrittenOrDeclined) {
  CTolLibDialog* d = InitDirect();
  ASSERT_TRUE(d);
  if (GetParam().changed) ChangeLibrary(d);
  Agent().ClearShown();
  for (int a : GetParam().boxAnswers) Agent().AnswerMessageBox(a, kForLibrary);
  for (const auto& f : GetParam().files) Agent().AnswerFileDialog(f, kForLibrary);
  EXPECT_EQ(direct->Close(), S_OK);
  EXPECT_EQ(Shown(), GetParam().shown);
  EXPECT_EQ(Window(), nullptr);
}

const char* const kAsk =
    "for library: message \"WARNING\" \"The Tolerance Library has changed. \\nDo you wish to save the changes?\" ";
constexpr const char* kNoFolder =
    "/nonexistent folder/library.xml: cannot create a temporary file: No such file or directory";
INSTANTIATE_TEST_SUITE_P(
    Paths, ClosePaths,
    ::testing::Values(
        CloseCase{"Unchanged", false, {}, {}, {}},
        CloseCase{"No", true, {IDNO}, {}, {std::string(kAsk) + "0x2034 -> IDNO"}},
        CloseCase{"YesThenCancelThenNo",
                  true,
                  {IDYES, IDNO},
                  {std::nullopt},
                  {std::string(kAsk) + "0x2034 -> IDYES", "for library: file dialog \"Save As\" -> cancel",
                   std::string(kAsk) + "0x2134 -> IDNO"}},
        CloseCase{"YesThenAFailedWriteThenNo",
                  true,
                  {IDYES, IDOK, IDOK, IDNO},
                  {std::string("/nonexistent folder/library.xml")},
                  {std::string(kAsk) + "0x2034 -> IDYES", "for library: file dialog \"Save As\" -> \"/nonexistent folder/library.xml\"",
                   "for library: message \"ERROR\" \"Unable to Open File\\n" + std::string(kNoFolder) + "\" 0x2000 -> IDOK",
                   "for library: message \"Warning\" \"Unable to write Tolerance Library file:\\n/nonexistent folder/library.xml\\n" +
                       std::string(kNoFolder) + "\" 0x2030 -> IDOK",
                   std::string(kAsk) + "0x2134 -> IDNO"}},
        CloseCase{"UnansweredSecondQuestionIsNo",
                  true,
                  {IDYES},
                  {std::nullopt},
                  {std::string(kAsk) + "0x2034 -> IDYES", "for library: file dialog \"Save As\" -> cancel",
                   std::string(kAsk) + "0x2134 -> IDNO (default)"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(LibraryObjectTest, CloseEndsTheSheetsOpenedFromTheLibraryFirst) {
  CTolLibDialog* d = InitDirect();
  ASSERT_TRUE(d);
  CDialog* sheet = new CDialog(qx::tollib::IDD_TOLLIB_SEVERANCE, nullptr);
  SetTolLibSheetOpener([&](const TolLibSheetRequest&) {
    sheet->Create(qx::tollib::IDD_TOLLIB_SEVERANCE, nullptr);
    return sheet;
  });
  Command(d, "Tolerance Library/Holes", 33061);
  HWND window = sheet->m_hWnd;
  ASSERT_TRUE(::IsWindow(window));
  direct->Close();
  EXPECT_FALSE(::IsWindow(window));
  delete sheet;
}

// Released without Close, the object ends its window unasked and empties
// the library document.
TEST_F(LibraryObjectTest, TheLastReleaseEndsAWindowStillThereAndDeletesTheRoot) {
  CTolLibDialog* d = InitDirect();
  ASSERT_TRUE(d);
  ChangeLibrary(d);
  Agent().ClearShown();
  direct = nullptr;
  EXPECT_EQ(Window(), nullptr);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(RootCount(), 0);
}

}  // namespace
