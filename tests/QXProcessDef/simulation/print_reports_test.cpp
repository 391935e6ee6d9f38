// "Print Reports": which files a run writes, prints, keeps and deletes, the
// names it gives them, and what it tells the user.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "animation_fixture.h"
#include "common/SelectionWindowDialog.h"
#include "qxtest/made_while_saving.h"

namespace {

namespace fs = std::filesystem;
using qx::afx::DialogAction;
using qx::procmodel::Builder;
using namespace qx::common;

// Process
//   Pair: A/Gap1, B/Gap1 (the same name twice)
//   Hostile: "../evil", "a/b:c"
//   Mixed: Good, Broken (the view has no statistics for it)
//   Plate (part, no measurement)
class PrintReportsTest : public AnimationTest {
 protected:
  // The document is built in full before Open, and the model is made last because the statistics
  // below need one to attach to. Only the nodes in measured get statistics, so a test picks
  // success or failure just by the tree path it prints.
  void SetUp() override {
    AnimationTest::SetUp();
    Builder b;
    CComPtr<IAPNode> plate = b.Part(nullptr, "Plate", "plate.jt");
    CComPtr<IAPNode> p = b.Point(plate, "P", {0, 0, 0}, {0, 0, 1});
    CComPtr<IAPNode> q = b.Point(plate, "Q", {1, 0, 0}, {0, 0, 1});
    CComPtr<IAPNode> pair = b.Assembly(nullptr, "Pair");
    CComPtr<IAPNode> hostile = b.Assembly(nullptr, "Hostile");
    CComPtr<IAPNode> mixed = b.Assembly(nullptr, "Mixed");
    std::vector<CComPtr<IAPNode>> measured = {
        b.Measurement(b.Assembly(pair, "A"), "Gap1", AP_MEASURE_GAPFLUSH, {p}, {q}, -1, 1),
        b.Measurement(b.Assembly(pair, "B"), "Gap1", AP_MEASURE_GAPFLUSH, {p}, {q}, -1, 1),
        b.Measurement(hostile, "../evil", AP_MEASURE_GAPFLUSH, {p}, {q}, -1, 1),
        b.Measurement(hostile, "a/b:c", AP_MEASURE_GAPFLUSH, {p}, {q}, -1, 1),
        b.Measurement(mixed, "Good", AP_MEASURE_GAPFLUSH, {p}, {q}, -1, 1)};
    // Left out of measured on purpose: without statistics the view cannot produce a report for it,
    // which gives the tests a reliable failing report beside a good one.
    b.Measurement(mixed, "Broken", AP_MEASURE_GAPFLUSH, {p}, {q}, -1, 1);
    Open(b.document());
    ASSERT_EQ(mgr->HandleMenuCommand(32864), S_OK);
    Model()->samples = 3;
    // Statistics are keyed by node rather than by name, so the two measurements called Gap1 each
    // get an entry of their own.
    for (IAPNode* op : measured) {
      CComPtr<fake::Stats> s = qx::MakeObject<fake::Stats>();
      s->values = {1, 2, 3};
      Model()->stats[fake::Model::Key(op)] = s;
    }
    // The process id keeps test processes running at the same time out of each other's folder.
    // Whatever an earlier process with the same id left behind is removed first, since a leftover
    // file would shift the numbering the tests expect.
    folder = fs::temp_directory_path() / ("print_reports_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    Tree().SetReportFolder(folder.string());
  }
  void TearDown() override {
    fs::remove_all(folder);
    AnimationTest::TearDown();
  }
  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }
  HTREEITEM Item(const std::string& path) { return qx::afx::FindTreeItem(Tree().m_hWnd, TreePath(path)); }
  // The casts are unchecked and hold only because the view in this fixture is the host's
  // ProcessView. The local pointer releases its reference on return, so the result is usable only
  // while the tree view keeps the view alive.
  qx::host::ProcessView& View() {
    CComPtr<IProcessViewManager> v;
    impl->TreeView()->GetProcessView(&v);
    return *static_cast<qx::host::ProcessView*>(static_cast<IProcessViewManager8*>(
        static_cast<IProcessViewManager*>(v.p)));
  }

  // The person's answers in the selection window: the kinds ticked and
  // the two output boxes.
  void Choose(bool hst, bool prc, bool hlm, bool save, bool print) {
    // Queues the answers for one window, so it has to be called before Print, and once for each
    // window a run is expected to open. All five boxes are set, ticked or not, so no test depends
    // on the window's defaults.
    qx::afx::Agent().ScriptDialog({"Selection Window",
                                   {{DialogAction::SetCheck, IDC_OPTION1, "", hst},
                                    {DialogAction::SetCheck, IDC_OPTION2, "", prc},
                                    {DialogAction::SetCheck, IDC_OPTION3, "", hlm},
                                    {DialogAction::SetCheck, IDC_SAVE_REPORTS, "", save},
                                    {DialogAction::SetCheck, IDC_PRINT_REPORTS, "", print},
                                    {DialogAction::Press, IDOK}}});
  }
  // Clears the shown windows and the journal first, so that BoxTexts, Windows and the journal
  // speak of this run alone. The queued answers are not affected, which is why Choose can come
  // before it.
  BOOL Print(const std::string& path) {
    qx::afx::Agent().ClearShown();
    host->GetJournal().Clear();
    return Tree().OnPrintReports(Item(path));
  }
  // Looks at the top level of the folder only and returns a sorted set, so the order in which the
  // file system lists entries does not matter. The folder must exist, or the iterator throws.
  std::set<std::string> Files() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
  }
  // The comparison adds 1 for each selection window and 0 for anything else, so message boxes and
  // the print dialog are not counted.
  int Windows() const {
    int n = 0;
    for (const auto& e : qx::afx::Agent().Shown())
      n += e.kind == qx::afx::ShownKind::Dialog && e.caption == "Selection Window";
    return n;
  }

  fs::path folder;
};

// Saving keeps each name reserved after the run. The first Gap1 takes Gap1_hst, the second finds
// it taken and becomes Gap1_hst_1, and the next run goes on with _2 and _3 instead of starting
// over.
TEST_F(PrintReportsTest, SameNamesGetNumberedAcrossRunsWhenSaved) {
  Choose(true, false, false, true, false);
  EXPECT_EQ(Print("Process/Pair"), TRUE);
  EXPECT_EQ(Files(), (std::set<std::string>{"Gap1_hst.ps", "Gap1_hst_1.ps"}));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{" 2 selected reports were saved."});
  Choose(true, false, false, true, false);
  EXPECT_EQ(Print("Process/Pair"), TRUE);
  EXPECT_EQ(Files(), (std::set<std::string>{"Gap1_hst.ps", "Gap1_hst_1.ps", "Gap1_hst_2.ps", "Gap1_hst_3.ps"}));
  // Reserved names carry the kind and the number but no extension, in the order they were given
  // out.
  EXPECT_EQ(Tree().ReservedReportNames(),
            (std::vector<std::string>{"Gap1_hst", "Gap1_hst_1", "Gap1_hst_2", "Gap1_hst_3"}));
  EXPECT_TRUE(View().PrintedReports().empty());
}

// One measurement with two kinds ticked makes two reports. Printing releases their names but the
// save box keeps their files, so in the second run the file on disk is the only thing that can
// push the name on to Gap1_hst_1.
TEST_F(PrintReportsTest, PrintAndSaveKeepsFilesAndReleasesNamesButNeverOverwrites) {
  Choose(true, true, false, true, true);
  // The print dialog is a second dialog after the selection window and takes its answer from its
  // own queue, so each printing run needs an answer set beforehand.
  qx::afx::Agent().AnswerPrintDialog(std::string("LaserJet"));
  EXPECT_EQ(Print("Process/Pair/A"), TRUE);
  EXPECT_EQ(Files(), (std::set<std::string>{"Gap1_hst.ps", "Gap1_prc.ps"}));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{" 2 selected reports were sent to printer."});
  EXPECT_TRUE(Tree().ReservedReportNames().empty());
  ASSERT_EQ(View().PrintedReports().size(), 2u);
  EXPECT_EQ(View().PrintedReports()[0].device, "LaserJet");
  // The files of the first run stay as they were: the names are taken.
  Choose(true, false, false, true, true);
  qx::afx::Agent().AnswerPrintDialog(std::string("LaserJet"));
  EXPECT_EQ(Print("Process/Pair/A"), TRUE);
  EXPECT_EQ(Files(), (std::set<std::string>{"Gap1_hst.ps", "Gap1_prc.ps", "Gap1_hst_1.ps"}));
}

// Mixed yields two reports of one kind: Good is printed and its file deleted, Broken fails. A
// single failure makes the whole result FALSE, yet the successful one is still counted and
// reported in its own box.
TEST_F(PrintReportsTest, PrintOnlyDeletesEachFileAndCountsFailures) {
  Choose(true, false, false, false, true);
  qx::afx::Agent().AnswerPrintDialog(std::string("LaserJet"));
  EXPECT_EQ(Print("Process/Mixed"), FALSE);
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{" 1 selected reports were sent to printer.",
                                                  "Number of errors in printing: 1"}));
  // The failed report keeps its name for the tree's life.
  EXPECT_EQ(Tree().ReservedReportNames(), std::vector<std::string>{"Broken_hst"});
  // The view's record outlives the deleted file, so the name the report was printed under can
  // still be checked here.
  ASSERT_EQ(View().PrintedReports().size(), 1u);
  EXPECT_EQ(fs::path(View().PrintedReports()[0].file).filename(), "Good_hst.ps");
}

// Every kind ticked: a report is written only where its run computed
// something for it; one no run reached counts among the errors.
TEST_F(PrintReportsTest, OnlyReportsARunComputedAreWritten) {
  // Expected outcome for one path with all three kinds ticked. For Pair/A without an HLM run, two
  // of the three reports are written and the third is an error, so the result is FALSE; Good with
  // the run gets all three.
  struct Case {
    const char* path;
    bool hlmRun;
    BOOL result;
    std::set<std::string> files;
    std::vector<std::string> boxes;
  } const cases[] = {
      {"Process/Pair/A", false, FALSE, {"Gap1_hst.ps", "Gap1_prc.ps"},
       {" 2 selected reports were saved.", "Number of errors in printing: 1"}},
      {"Process/Mixed/Good", true, TRUE, {"Good_hst.ps", "Good_prc.ps", "Good_hlm.ps"},
       {" 3 selected reports were saved."}},
      {"Process/Mixed/Broken", true, FALSE, {}, {"Number of errors in printing: 3"}},
  };
  for (const Case& c : cases) {
    // Each case starts with an empty folder so that Files shows its own output only. The names
    // reserved by earlier cases remain, which does no harm because every case prints a different
    // measurement.
    fs::remove_all(folder);
    fs::create_directories(folder);
    Model()->hlmDone = c.hlmRun;
    Choose(true, true, true, true, false);
    EXPECT_EQ(Print(c.path), c.result) << c.path;
    EXPECT_EQ(Files(), c.files) << c.path;
    EXPECT_EQ(BoxTexts(), c.boxes) << c.path;
  }
}

TEST_F(PrintReportsTest, PrintOnlyLeavesAFileThatWasThereBefore) {
  { std::ofstream(folder / "Good_hst.ps") << "mine"; }
  Choose(true, false, false, false, true);
  qx::afx::Agent().AnswerPrintDialog(std::string("LaserJet"));
  Print("Process/Mixed/Good");
  EXPECT_EQ(Files(), std::set<std::string>{"Good_hst.ps"});
  // The listing alone could not tell the user's file from a report written over it, so the content
  // is compared as well.
  std::ifstream in(folder / "Good_hst.ps");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "mine");
  ASSERT_EQ(View().PrintedReports().size(), 1u);
  EXPECT_EQ(fs::path(View().PrintedReports()[0].file).filename(), "Good_hst_1.ps");
}

// A file another program makes at a report's name while the report is
// written is neither replaced nor, in print-only mode, taken away: that
// report fails.
TEST_F(PrintReportsTest, PrintOnlyKeepsAFileMadeAtTheReportsNameMeanwhile) {
  Choose(true, false, false, false, true);
  qx::afx::Agent().AnswerPrintDialog(std::string("LaserJet"));
  {
    // The name is still free when the report chooses it, so the check for existing files cannot
    // catch this clash; it has to be noticed when the finished report is put in place. The block
    // limits the intruder to this one run.
    const qxtest::MadeWhileSaving theirs((folder / "Good_hst.ps").string(), "theirs");
    EXPECT_EQ(Print("Process/Mixed/Good"), FALSE);
  }
  EXPECT_EQ(Files(), std::set<std::string>{"Good_hst.ps"});
  std::ifstream in(folder / "Good_hst.ps");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "theirs");
  // With nothing printed there is no box saying that 0 reports were sent, only the error count.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Number of errors in printing: 1"});
  EXPECT_TRUE(View().PrintedReports().empty());
}

// Dots, slashes and colons in a measurement name each become an underscore. "../evil" has three
// such characters before the word and turns into "___evil"; "a/b:c" turns into "a_b_c".
TEST_F(PrintReportsTest, HostileNamesStayInsideTheFolder) {
  Choose(true, false, false, true, false);
  EXPECT_EQ(Print("Process/Hostile"), TRUE);
  EXPECT_EQ(Files(), (std::set<std::string>{"___evil_hst.ps", "a_b_c_hst.ps"}));
  // This is where the file would land if "../" reached the file system unchanged.
  EXPECT_FALSE(fs::exists(folder.parent_path() / "evil_hst.ps"));
}

// The name is read twice, for the list and for the file, and each read has its own fallback: a
// single blank in the window, "unnamed" on disk. The run still succeeds, since a missing name is
// no reason to lose the report.
TEST_F(PrintReportsTest, AnUnreadableNameIsABlankInTheWindowAndUnnamedOnDisk) {
  std::vector<std::string> shown;
  // Both reads fail: the window's, and once it is up the one naming the file.
  qx::procmodel::InjectFault("IAPElement::GetNameSize", 1, E_FAIL);
  // Runs while the window is up, before the scripted answers close it. That is the one moment when
  // the list can be read and when the second fault can be armed without hitting the first read.
  qx::afx::Agent().SetPrompt([&](const qx::afx::ShownEvent& e) {
    if (e.kind == qx::afx::ShownKind::Dialog && e.caption == "Selection Window") {
      auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(qx::afx::FindControl(e.hwnd, IDC_ITEM_LIST)));
      for (int i = 0; list && i < list->GetItemCount(); ++i) shown.emplace_back(list->GetItemText(i, 0).GetString());
      qx::procmodel::InjectFault("IAPElement::GetNameSize", 1, E_FAIL);
    }
  });
  Choose(true, false, false, true, false);
  EXPECT_EQ(Print("Process/Pair/A"), TRUE);
  EXPECT_EQ(shown, std::vector<std::string>{" "});
  EXPECT_EQ(Files(), std::set<std::string>{"unnamed_hst.ps"});
}

// A folder the user has set is never created for him. The run fails before any name is reserved,
// so a later run with a proper folder starts with unnumbered names.
TEST_F(PrintReportsTest, AMissingFolderWarnsInEveryModeAndWritesNothing) {
  const fs::path missing = folder / "missing";
  // The setting ends in a slash but the expected message does not, so the text is also checked for
  // dropping it.
  Tree().SetReportFolder(missing.string() + "/");
  for (bool print : {false, true}) {
    Choose(true, true, true, true, print);
    if (print) qx::afx::Agent().AnswerPrintDialog(std::string("LaserJet"));
    EXPECT_EQ(Print("Process/Pair"), FALSE);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"To print, a " + missing.string() + " directory needs to exist"});
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_TRUE(Tree().ReservedReportNames().empty());
  }
}

// Unlike a folder that was set, the default one is created on demand, including its missing
// parents, and only its owner may enter it.
TEST_F(PrintReportsTest, TheDefaultFolderIsPrivateAndMadeWhenMissing) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied at once, because changing the environment can invalidate the pointer getenv returned.
  // Afterwards old serves only to tell a variable that was unset from one that was empty.
  const std::string kept = old ? old : "";
  ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  // An empty setting selects the default folder, which is derived from XDG_DATA_HOME; the variable
  // therefore has to be redirected into the test folder before this call.
  Tree().SetReportFolder("");
  EXPECT_EQ(Tree().ReportFolder(), (folder / "data" / "ZurEru" / "Reports").string() + "/");
  Choose(true, false, false, true, false);
  EXPECT_EQ(Print("Process/Pair/A"), TRUE);
  struct stat st {};
  ASSERT_EQ(::stat((folder / "data" / "ZurEru" / "Reports").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::exists(folder / "data" / "ZurEru" / "Reports" / "Gap1_hst.ps"));
  if (old)
    ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

// An unusable choice brings a warning and a fresh window, not the end of the command. The number
// of Choose calls before each Print decides how the second window is answered.
TEST_F(PrintReportsTest, NeitherOutputOrNoKindAsksAgainAndDoesNothingElse) {
  // Neither box: the warning, a second window (cancelled).
  Choose(true, true, true, false, false);
  // Only one window was scripted, so the second ends as a cancel. The result is TRUE here, whereas
  // cancelling the very first window gives FALSE.
  EXPECT_EQ(Print("Process/Pair"), TRUE);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Please select print or save to file."});
  EXPECT_EQ(Windows(), 2);
  // No kind: the warning, a second window that saves.
  Choose(false, false, false, true, false);
  Choose(true, false, false, true, false);
  EXPECT_EQ(Print("Process/Pair/A"), TRUE);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Please select report type.", " 1 selected reports were saved."}));
  EXPECT_EQ(Files(), std::set<std::string>{"Gap1_hst.ps"});
}

// Three early ends, each with FALSE and no file: no measurement below the item, so no window opens
// at all; the selection window cancelled; the print dialog cancelled.
TEST_F(PrintReportsTest, CancelAndEmptySubtreeEndQuietly) {
  EXPECT_EQ(Print("Process/Plate"), FALSE);
  EXPECT_EQ(Windows(), 0);
  EXPECT_TRUE(BoxTexts().empty());
  // The window cancelled: nothing written, the scene still refreshed.
  qx::afx::Agent().ScriptDialog({"Selection Window", {{DialogAction::Press, IDCANCEL}}});
  EXPECT_EQ(Print("Process/Pair"), FALSE);
  EXPECT_TRUE(Files().empty());
  // The print dialog cancelled.
  Choose(true, false, false, true, true);
  // An empty answer stands for Cancel. The save box is ticked too, yet nothing is written, so the
  // print dialog must be settled before the first report is made.
  qx::afx::Agent().AnswerPrintDialog(std::nullopt);
  EXPECT_EQ(Print("Process/Pair"), FALSE);
  EXPECT_TRUE(Files().empty());
}

TEST_F(PrintReportsTest, ARunEndsByRepaintingTheScene) {
  Choose(true, false, false, true, false);
  Print("Process/Pair/A");
  std::vector<std::string> scene;
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. Calls to other interfaces are ignored, while an extra or reordered scene call fails the
  // comparison.
  for (const auto& c : host->GetJournal().Calls())
    if (c.name.rfind("IJW3DScene::", 0) == 0) scene.push_back(c.name);
  EXPECT_EQ(scene, (std::vector<std::string>{"IJW3DScene::Invalidate", "IJW3DScene::Redraw"}));
}

}  // namespace
