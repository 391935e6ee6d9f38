// Save through the tree (chosen, cancelled, failing) and the document
// preferences kept on the process root.
#include <filesystem>
#include <string>

#include "com/bstr.h"
#include "frame_fixture.h"
#include "procmodel/journal.h"

namespace {

using qx::procmodel::Builder;

class TreeSaveTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    dir = std::filesystem::temp_directory_path() /
          ("tree_save_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    qx::procmodel::ClearFaults();
    mgr = nullptr;
    FrameTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  void Open(IAPDocument* doc, const qx::host::ViewOptions& options = {}) {
    documents.emplace_back(doc);
    view = host->OpenView(doc, nullptr, options);
    host->ActivateView(view);
    mgr = ManagerOf(view);
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
  }
  int Roots(IAPDocument* doc) {
    CComPtr<IAPPointerList> list = qx::procmodel::NewPointerList();
    doc->GetRoots(list);
    int n = 0;
    list->GetLength(&n);
    return n;
  }
  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }

  std::string Title() { return qx::ToUtf8(host->Frame().TitleOf(view)); }

  std::filesystem::path dir;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
};

// Two extra roots besides the process root.
CComPtr<IAPDocument> ThreeRoots(Builder& b) {
  for (const char* name : {"Spare 1", "Spare 2"}) {
    CComPtr<IAPNode> extra;
    b.document()->CreateProcessElement(CLSID_APAssembly, IID_IAPNode, reinterpret_cast<void**>(&extra));
    b.document()->AddChild(nullptr, extra);
    (void)name;
  }
  return b.document();
}

TEST_F(TreeSaveTest, ChosenSaveWritesTheProcessRootOnly) {
  Builder b;
  b.Part(nullptr, "Body");
  CComPtr<IAPDocument> doc = ThreeRoots(b);
  Open(doc);
  const std::string path = (dir / "saved.pdo").string();
  qx::afx::Agent().AnswerFileDialog(path);
  EXPECT_EQ(mgr->Save(), S_OK);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(Roots(doc), 1);
  CComPtr<IAPDocument> back = qx::procmodel::NewDocument();
  ASSERT_EQ(back->OpenDocument(path.c_str()), S_OK);
  EXPECT_EQ(Roots(back), 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(TreeSaveTest, CancelledSaveTouchesNothingAndSaysSo) {
  Builder b;
  CComPtr<IAPDocument> doc = ThreeRoots(b);
  Open(doc);
  qx::afx::Agent().AnswerFileDialog(std::nullopt);
  EXPECT_EQ(mgr->Save(), S_FALSE);
  EXPECT_EQ(Roots(doc), 3);  // the roots stay when the user cancels
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(TreeSaveTest, FailingSaveIsReportedAsFailure) {
  Builder b;
  Open(b.document());
  qx::afx::Agent().AnswerFileDialog((dir / "no such folder" / "x.pdo").string());
  EXPECT_EQ(mgr->Save(), E_FAIL);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Unable to save the process document.");
  EXPECT_EQ(boxes[0].caption, "Warning");
}

// The menu command, once another command has made the command managers
// (the animation manager among them): the file is written, the view told
// its path, and the view's window titled with it.
TEST_F(TreeSaveTest, MenuSaveWritesTheFileAndTitlesTheView) {
  Builder b;
  b.Part(nullptr, "Body", "body.jt");
  Open(b.document());
  ASSERT_EQ(mgr->HandleMenuCommand(32906), S_OK);
  ASSERT_TRUE(impl->AnimationMgr());
  const std::string path = (dir / "menu.pdo").string();
  qx::afx::Agent().AnswerFileDialog(path);
  EXPECT_EQ(mgr->HandleMenuCommand(32922), S_OK);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(host->View(view)->DocumentPath(), path);
  EXPECT_EQ(Title(), path);
  CComPtr<IAPDocument> back = qx::procmodel::NewDocument();
  ASSERT_EQ(back->OpenDocument(path.c_str()), S_OK);
  Builder reopened(back);
  int children = 0;
  back->GetNumChildren(reopened.root(), &children);
  EXPECT_EQ(children, 1);
}

TEST_F(TreeSaveTest, CancelledMenuSaveWritesNothingAndTitlesNothing) {
  Builder b;
  Open(b.document());
  mgr->HandleMenuCommand(32906);
  qx::afx::Agent().AnswerFileDialog(std::nullopt);
  EXPECT_EQ(mgr->HandleMenuCommand(32922), S_FALSE);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  EXPECT_EQ(Title(), "");
  EXPECT_EQ(host->View(view)->DocumentPath(), "");
}

// One step of the menu save fails. Before the file is written the user is
// told; after it only the result says so, and the later steps still run.
struct SaveFault {
  const char* name;
  bool inModel;  // a process-model call, else a host call
  const char* method;
  int nth;
  HRESULT result;
  const char* box;  // "" for none
  bool written, told, titled;
};

class MenuSaveFault : public TreeSaveTest, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(MenuSaveFault, IsToldOnlyWhileNothingIsWritten) {
  const SaveFault& f = GetParam();
  Builder b;
  b.Part(nullptr, "Body", "body.jt");
  Open(b.document());
  mgr->HandleMenuCommand(32906);
  const std::string path = (dir / "fault.pdo").string();
  qx::afx::Agent().AnswerFileDialog(path);
  qx::afx::Agent().ClearShown();
  if (f.inModel)
    qx::procmodel::InjectFault(f.method, f.nth, E_FAIL);
  else
    host->GetJournal().InjectFault(f.method, f.nth, E_FAIL);
  EXPECT_EQ(mgr->HandleMenuCommand(32922), f.result);
  auto boxes = Boxes();
  if (*f.box) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, f.box);
    EXPECT_EQ(boxes[0].caption, "Warning");
  } else {
    EXPECT_TRUE(boxes.empty()) << boxes[0].text;
  }
  EXPECT_EQ(std::filesystem::exists(path), f.written);
  EXPECT_EQ(host->View(view)->DocumentPath() == path, f.told);
  EXPECT_EQ(Title() == path, f.titled);
}

constexpr const char* kUnable = "Unable to save the process document.";

INSTANTIATE_TEST_SUITE_P(
    Steps, MenuSaveFault,
    ::testing::Values(
        // The preferences read the roots first; the second listing is the save's.
        SaveFault{"RootsNotListed", true, "IAPDocument::GetRoots", 2, E_FAIL, kUnable, false, false, false},
        SaveFault{"DocumentNotWritten", true, "IAPDocument::Save", 1, E_FAIL, kUnable, false, false, false},
        SaveFault{"SearchPathNotKept", true, "IAPDocument::SetAssemblyDirectory", 1, S_OK,
                  "Unable to save the search path.", true, true, true},
        SaveFault{"ViewNotTold", false, "IProcessViewManager4::SetDocumentPath", 1, E_FAIL, "", true, false, true},
        SaveFault{"No3DViewHandle", false, "IProcessViewManager::Get3DViewHandle", 1, E_FAIL, "", true, true, false},
        SaveFault{"NoWindowHandle", false, "IJWSecondaryWindow::GetViewHandle", 1, E_FAIL, "", true, true, false},
        SaveFault{"TitleRefused", false, "IJWFrameBroker::SetTitle", 1, E_FAIL, "", true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Closing a changed view: No closes it unsaved; Yes closes it once the file
// is written, and a save cancelled or failed keeps it open with its changes.
struct CloseCase {
  const char* name;
  int answer;        // to "Do you wish to save the document?"
  const char* file;  // the Save As answer below the test's folder; null: Cancel, "": not asked
  bool closes;
  const char* box;   // what the save said, "" for nothing
};

class ClosingAChangedView : public TreeSaveTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingAChangedView, KeepsTheViewUnlessItsSaveIsDoneOrDeclined) {
  const CloseCase& c = GetParam();
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Body");
  Open(b.document());
  CComQIPtr<IAPElement>(part.p)->SetName("Body Renamed");
  HWND tree = Tree().m_hWnd;
  qx::afx::Agent().AnswerMessageBox(c.answer);
  if (!c.file)
    qx::afx::Agent().AnswerFileDialog(std::nullopt);
  else if (*c.file)
    qx::afx::Agent().AnswerFileDialog((dir / c.file).string());
  qx::afx::Agent().ClearShown();
  EXPECT_EQ(host->CloseView(view), c.closes);
  EXPECT_EQ(qx::afx::Agent().PendingAnswers(), 0u);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), *c.box ? 2u : 1u);
  if (*c.box) {
    EXPECT_EQ(boxes[1].text, c.box);
  }
  EXPECT_EQ(std::filesystem::exists(dir / "closing.pdo"), std::string(c.file ? c.file : "") == "closing.pdo");
  if (c.closes) {
    EXPECT_FALSE(host->View(view));
    EXPECT_FALSE(ManagerOf(view));
    return;
  }
  // Still open, its sinks still registered and its tree still showing the
  // change; a second close answered No closes it.
  ASSERT_TRUE(host->View(view));
  EXPECT_TRUE(ManagerOf(view));
  EXPECT_FALSE(host->View(view)->PickSinks().empty());
  EXPECT_TRUE(qx::afx::IsVisible(tree));
  EXPECT_TRUE(qx::afx::FindTreeItem(tree, TreePath("Process/Body Renamed")));
  qx::afx::Agent().AnswerMessageBox(IDNO);
  EXPECT_TRUE(host->CloseView(view));
  EXPECT_FALSE(ManagerOf(view));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ClosingAChangedView,
    ::testing::Values(CloseCase{"No", IDNO, "", true, ""},
                      CloseCase{"YesAndWritten", IDYES, "closing.pdo", true, ""},
                      CloseCase{"YesThenCancelled", IDYES, nullptr, false, ""},
                      CloseCase{"YesButFailed", IDYES, "no such folder/x.pdo", false, kUnable}),
    [](const auto& info) { return std::string(info.param.name); });

// A view closed while one of its sheets holds its manager: the tree leaves
// the pane with it.
TEST_F(TreeSaveTest, AClosedViewsTreeLeavesThePaneWhileSomethingHoldsItsManager) {
  Builder b;
  b.Part(nullptr, "Body");
  Open(b.document());
  HWND tree = Tree().m_hWnd;
  CComPtr<IQXProcessDefMgr> held = mgr;  // as an open sheet holds it
  mgr = nullptr;
  qx::afx::Agent().AnswerMessageBox(IDNO);
  EXPECT_TRUE(host->CloseView(view));
  EXPECT_FALSE(qx::afx::IsVisible(tree));
  held = nullptr;
  EXPECT_FALSE(::IsWindow(tree));
}

TEST_F(TreeSaveTest, PreferencesLoadFromTheRootAndStoreBack) {
  Builder b;
  CComPtr<IAPElement6> root;
  b.root()->QueryInterface(IID_IAPElement6, reinterpret_cast<void**>(&root));
  ASSERT_TRUE(root);
  root->SetNumMCSims(77);
  root->SetSimulationDataSource(6);
  root->SetProcessRptSigmaLevel(5);
  root->SetMSCWithMCSims(1);
  root->SetXmlSearchPath(std::string(3000, 'p').c_str());  // longer than any fixed buffer
  const int kinds[] = {1, 4, 3};
  root->SetDefaultAnnReports(3, kinds);
  Open(b.document());
  int sbsCycles, sbsSteps, mc, hlCycles, hlSteps;
  LONG hlm, animate, status, problems;
  float amp, hlAmp;
  ASSERT_TRUE(Tree().GetAnimAndSimPrefs(&sbsCycles, &sbsSteps, &mc, &hlm, &amp, &animate, &status, &hlAmp, &hlCycles,
                                        &problems, &hlSteps));
  EXPECT_EQ(mc, 77);
  EXPECT_EQ(sbsCycles, 2);  // the model's defaults equal the tree's
  LONG used = 0, level = 0, msc = 0;
  EXPECT_EQ(impl->IsPartBasedCorrelationUsed(&used), S_OK);
  EXPECT_EQ(used, 1);
  EXPECT_EQ(impl->GetProcessRptSigmaLevel(&level), S_OK);
  EXPECT_EQ(level, 5);
  EXPECT_EQ(impl->GetMSCWithMCSimsFlag(&msc), S_OK);
  EXPECT_EQ(msc, 1);
  MeasurementAnnType* list = nullptr;
  int count = 0;
  EXPECT_EQ(mgr->GetSimAnnPref(&list, &count), S_OK);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(static_cast<int>(list[1]), 4);

  // The root changes behind the tree; a store puts the tree's values back.
  root->SetNumMCSims(1);
  root->SetSimulationDataSource(5);
  root->SetXmlSearchPath("");
  EXPECT_EQ(Tree().StorePreferences(), S_OK);
  int n = 0, source = 0;
  root->GetNumMCSims(&n);
  root->GetSimulationDataSource(&source);
  EXPECT_EQ(n, 77);
  EXPECT_EQ(source, 6);
  char path[4000] = {};
  root->GetXmlSearchPath(path, sizeof path);
  EXPECT_EQ(std::string(path), std::string(3000, 'p'));
}

// The two annotation preferences reach the view when its tree starts; a
// view without IProcessViewManager7 gets neither but still shows the tree.
TEST_F(TreeSaveTest, AnnotationPreferencesReachTheViewAtStart) {
  Builder b;
  CComPtr<IAPElement5> root;
  b.root()->QueryInterface(IID_IAPElement5, reinterpret_cast<void**>(&root));
  root->SetUseLeaderLine(0);
  root->SetShowMeasDescription(1);
  Open(b.document());
  EXPECT_EQ(host->View(view)->LeaderLine(), 0);
  EXPECT_EQ(host->View(view)->MeasurementDescription(), 1);

  Builder older;
  Open(older.document(), qx::host::ViewOptions{6});
  EXPECT_FALSE(host->View(view)->LeaderLine().has_value());
  EXPECT_FALSE(host->View(view)->MeasurementDescription().has_value());
  EXPECT_TRUE(Tree().GetRootItem());
}

TEST_F(TreeSaveTest, UnknownDataSourceLoadsAsTolerancesAndStoresAsTwo) {
  Builder b;
  CComPtr<IAPElement4> root;
  b.root()->QueryInterface(IID_IAPElement4, reinterpret_cast<void**>(&root));
  root->SetSimulationDataSource(5);
  Open(b.document());
  LONG used = 1;
  impl->IsPartBasedCorrelationUsed(&used);
  EXPECT_EQ(used, 0);
  Tree().StorePreferences();
  int source = 0;
  root->GetSimulationDataSource(&source);
  EXPECT_EQ(source, 2);
}

}  // namespace
