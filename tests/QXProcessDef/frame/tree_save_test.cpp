// Save through the tree (chosen, cancelled, failing) and the document
// preferences kept on the process root.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "afx/controls.h"
#include "com/bstr.h"
#include "frame_fixture.h"
#include "procmodel/journal.h"
#include "procmodel/references.h"
#include "qxtest/file_text.h"

namespace {

using qx::procmodel::Builder;
using qxtest::ReadFile;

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
  EXPECT_EQ(boxes[0].text, "Unable to save the process document.\n" + (dir / "no such folder" / "x.pdo").string() +
                               ": cannot create a temporary file: No such file or directory");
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
        // The preferences read the roots first, then the stored results'
        // check; the third listing is the save's.
        SaveFault{"RootsNotListed", true, "IAPDocument::GetRoots", 3, E_FAIL, kUnable, false, false, false},
        SaveFault{"DocumentNotWritten", true, "IAPDocument3::SaveAsking", 1, E_FAIL, kUnable, false, false, false},
        SaveFault{"SearchPathNotKept", true, "IAPDocument::SetAssemblyDirectory", 1, S_OK,
                  "Unable to save the search path.", true, true, true},
        SaveFault{"ViewNotTold", false, "IProcessViewManager4::SetDocumentPath", 1, E_FAIL, "", true, false, true},
        SaveFault{"No3DViewHandle", false, "IProcessViewManager::Get3DViewHandle", 1, E_FAIL, "", true, true, false},
        SaveFault{"NoWindowHandle", false, "IJWSecondaryWindow::GetViewHandle", 1, E_FAIL, "", true, true, false},
        SaveFault{"TitleRefused", false, "IJWFrameBroker::SetTitle", 1, E_FAIL, "", true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The hard cases of a save: what is already at the target, what the user
// answers, a file-size limit, and a cut part whose loss waits for the
// write. Nothing is replaced without a question, what is replaced keeps its
// permissions, and a save that fails says why and loses nothing.
struct TargetCase {
  const char* name;
  int mode;            // of a file already at the target; -1 for none
  bool ownFile;        // the document was saved there before
  bool writtenBehind;  // ... and another document wrote there since
  std::vector<int> answers;
  rlim_t sizeLimit;  // bytes; 0 for none
  bool cut;          // a part is cut, the references to it confirmed
  bool missingFolder;
  HRESULT result;
  std::vector<std::string> says;  // parts of the boxes' texts, in order
  bool replaced;                  // the target holds the document now
  int modeAfter;                  // -1: not looked at
};

class SaveTarget : public TreeSaveTest, public ::testing::WithParamInterface<TargetCase> {
 protected:
  static int ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  }
  int ObjectFeatures(IAPConstraint* constraint) {
    int n = -1;
    constraint->GetNumObjectFeatures(&n);
    return n;
  }
  static CComPtr<IUnknown> Identity(IUnknown* p) {
    CComPtr<IUnknown> id;
    if (p) p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&id));
    return id;
  }
};

TEST_P(SaveTarget, AsksRefusesOrReplacesAndLosesNothingOnAFailure) {
  const TargetCase& c = GetParam();
  if (c.mode == 0444 && ::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  // Base (Hole, DRF-less flatness on Cover's DRF), Cover (Pin, datum C,
  // DRF C), Mount: Pin on Hole; sixty more parts make the text long.
  Builder b;
  CComPtr<IAPNode> base = b.Part(nullptr, "Base");
  CComPtr<IAPNode> hole = b.Hole(base, "Hole", {1, 1, 0}, {0, 0, -1}, 1, 5);
  CComPtr<IAPNode> cover = b.Part(nullptr, "Cover");
  CComPtr<IAPNode> pin = b.Pin(cover, "Pin", {1, 1, 0}, {0, 0, 1}, 0.9, 5);
  CComPtr<IAPDrf> coverDrf = b.Drf(cover, "C", {b.Datum(cover, "C", {pin})});
  CComPtr<IAPTolerance> flatness = b.GdtTolerance(hole, "Flat", 6, 0.1, coverDrf);
  CComPtr<IAPNode> mount = b.AssemblyOperation(nullptr, "Mount");
  CComPtr<IAPConstraint> constraint = b.Constraint(mount, 2, {pin}, {hole});
  for (int i = 0; i < 60; ++i) b.Part(nullptr, ("Spare part " + std::to_string(i)).c_str());

  const std::string path = ((c.missingFolder ? dir / "none" : dir) / "target.pdo").string();
  std::string before;
  if (c.ownFile) {
    ASSERT_EQ(b.document()->Save(path.c_str()), S_OK);
    if (c.writtenBehind) {
      Builder other;
      other.Part(nullptr, "Written by another view");
      ASSERT_EQ(other.document()->Save(path.c_str()), S_OK);
    }
    before = ReadFile(path);
  } else if (c.mode >= 0) {
    before = "old text\n";
    std::ofstream(path) << before;
    ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.mode)), 0);
  }
  Open(b.document());
  if (c.cut) {
    ASSERT_TRUE(Tree().OnCut(qx::afx::FindTreeItem(Tree().m_hWnd, {"Process", "Cover"})));
    qx::afx::Agent().AnswerMessageBox(IDOK);  // the loss of the cut item
    qx::afx::Agent().ScriptDialog({"Are you sure?", {{qx::afx::DialogAction::Press, IDOK}}});
  }
  for (int answer : c.answers) qx::afx::Agent().AnswerMessageBox(answer);
  qx::afx::Agent().AnswerFileDialog(path);
  qx::afx::Agent().ClearShown();

  rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  if (c.sizeLimit) {
    rlimit small = limit;
    small.rlim_cur = c.sizeLimit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  }
  const HRESULT result = mgr->Save();
  ::setrlimit(RLIMIT_FSIZE, &limit);

  EXPECT_EQ(result, c.result);
  std::vector<std::string> texts;
  for (const auto& box : Boxes()) texts.push_back(box.text);
  const std::vector<std::string> asked(texts.begin() + (c.cut ? 1 : 0), texts.end());
  ASSERT_EQ(asked.size(), c.says.size()) << ::testing::PrintToString(texts);
  for (size_t i = 0; i < asked.size(); ++i) EXPECT_NE(asked[i].find(c.says[i]), std::string::npos) << asked[i];
  EXPECT_EQ(qx::afx::Agent().PendingAnswers(), 0u) << "every answer was asked for";
  const std::string after = ReadFile(path);
  if (c.replaced) {
    EXPECT_NE(after, before);
    CComPtr<IAPDocument> back = qx::procmodel::NewDocument();
    EXPECT_EQ(back->OpenDocument(path.c_str()), S_OK);
  } else {
    EXPECT_EQ(after, before);
  }
  if (c.modeAfter >= 0) {
    EXPECT_EQ(ModeOf(path), c.modeAfter);
  }
  // Nothing beside the target but what was there.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".saving-"), std::string::npos) << e.path();

  if (!c.cut) return;
  if (FAILED(c.result)) {
    // Nothing lost: the part waits in the slot, everything that used it
    // still does, and a save that works loses it as confirmed.
    EXPECT_EQ(Tree().ClipboardNode(), cover.p);
    EXPECT_EQ(ObjectFeatures(constraint), 1);
    CComPtr<IAPGdtTolerance> gdt;
    flatness->QueryInterface(IID_IAPGdtTolerance, reinterpret_cast<void**>(&gdt));
    CComPtr<IAPDrf> drf;
    ASSERT_TRUE(gdt && SUCCEEDED(gdt->GetDrf(&drf)));
    EXPECT_EQ(Identity(drf), Identity(coverDrf));
    return;
  }
  // Lost with the write: the file is the document as it is now, and names
  // nothing outside its process.
  EXPECT_EQ(Tree().ClipboardNode(), nullptr);
  EXPECT_EQ(ObjectFeatures(constraint), 0);
  const std::string again = (dir / "again.pdo").string();
  ASSERT_EQ(b.document()->Save(again.c_str()), S_OK);
  EXPECT_EQ(ReadFile(again), after);
  CComPtr<IAPDocument> back = qx::procmodel::NewDocument();
  ASSERT_EQ(back->OpenDocument(path.c_str()), S_OK);
  EXPECT_TRUE(qx::procmodel::FindOutsideReferences(back).empty());
}

constexpr const char* kExists = "target.pdo already exists.\nDo you want to replace it?";
constexpr const char* kChanged = "target.pdo has been changed since this document was read or last saved.";

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveTarget,
    ::testing::Values(
        TargetCase{"NewFile", -1, false, false, {}, 0, false, false, S_OK, {}, true, -1},
        TargetCase{"ExistingFileReplacedOnYes", 0644, false, false, {IDYES}, 0, false, false, S_OK, {kExists}, true,
                   0644},
        // No goes back to the dialog, which the user then cancels.
        TargetCase{"ExistingFileKeptOnNo", 0644, false, false, {IDNO}, 0, false, false, S_FALSE, {kExists}, false,
                   0644},
        TargetCase{"PrivateFileStaysPrivate", 0600, false, false, {IDYES}, 0, false, false, S_OK, {kExists}, true,
                   0600},
        TargetCase{"ReadOnlyFileRefusedWithTheReason", 0444, false, false, {IDYES}, 0, false, false, E_FAIL,
                   {kExists, "target.pdo: cannot replace the file: Permission denied"},
                   false, 0444},
        TargetCase{"FileSizeLimitIsAWriteError", 0644, false, false, {IDYES}, 4096, false, false, E_FAIL,
                   {kExists, "target.pdo: cannot write: File too large"}, false, 0644},
        TargetCase{"OwnFileReplacedWithoutMore", -1, true, false, {IDYES}, 0, false, false, S_OK, {kExists}, true, -1},
        TargetCase{"FileWrittenBehindKeptOnNo", -1, true, true, {IDYES, IDNO}, 0, false, false, S_FALSE,
                   {kExists, kChanged}, false, -1},
        TargetCase{"FileWrittenBehindReplacedOnYes", -1, true, true, {IDYES, IDYES}, 0, false, false, S_OK,
                   {kExists, kChanged}, true, -1},
        TargetCase{"CutPartKeptWhenTheWriteFails", -1, false, false, {}, 0, true, true, E_FAIL,
                   {"target.pdo: cannot create a temporary file: No such file or directory"}, false, -1},
        TargetCase{"CutPartLostWithTheWrite", -1, false, false, {}, 0, true, false, S_OK, {}, true, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Two views of one file: the second save would replace what the first
// wrote; it asks, and No keeps the first view's work.
TEST_F(TreeSaveTest, TheSecondOfTwoViewsOfOneFileAsksBeforeReplacingTheFirstsSave) {
  const std::string path = (dir / "shared.pdo").string();
  {
    Builder b;
    b.Part(nullptr, "Body");
    b.Part(nullptr, "Lid");
    ASSERT_EQ(b.document()->Save(path.c_str()), S_OK);
  }
  CComPtr<IAPDocument> first = qx::procmodel::NewDocument(), second = qx::procmodel::NewDocument();
  ASSERT_EQ(first->OpenDocument(path.c_str()), S_OK);
  ASSERT_EQ(second->OpenDocument(path.c_str()), S_OK);
  Open(first);
  CComPtr<IQXProcessDefMgr> firstMgr = mgr;
  Open(second);
  CComPtr<IQXProcessDefMgr> secondMgr = mgr;
  CComPtr<IAPNode> lid;
  first->GetNodeWithCompoundName("Process:Lid", &lid);
  ASSERT_EQ(first->DeleteNodeFromProcess(lid), S_OK);

  qx::afx::Agent().AnswerMessageBox(IDYES);
  qx::afx::Agent().AnswerFileDialog(path);
  ASSERT_EQ(firstMgr->Save(), S_OK);
  EXPECT_EQ(Boxes().size(), 1u) << "the first asks only whether to replace";
  const std::string firstSaved = [&] {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();

  qx::afx::Agent().ClearShown();
  for (int answer : {IDYES, IDNO}) qx::afx::Agent().AnswerMessageBox(answer);
  qx::afx::Agent().AnswerFileDialog(path);
  EXPECT_EQ(secondMgr->Save(), S_FALSE);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text, path + " has been changed since this document was read or last saved.\n"
                                    "Do you want to replace it?");
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), firstSaved);
}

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
    EXPECT_EQ(boxes[1].text.rfind(c.box, 0), 0u) << boxes[1].text;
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
