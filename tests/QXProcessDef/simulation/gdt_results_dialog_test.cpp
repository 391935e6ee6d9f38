// The GD&T results dialog: the report lines in report order, and "Save to
// File" chosen, cancelled and failing.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "afx/useragent.h"
#include "afx/wm.h"
#include "kc_strls.h"
#include "qxtest/made_while_saving.h"
#include "simulation/GdtResultsDialog.h"

namespace gdt_results_dialog_test {

namespace {

namespace fs = std::filesystem;
using qx::afx::DialogAction;
using qx::tolerance::IDC_GDT_RESULTS_LIST;
using qx::tolerance::IDC_GDT_SAVE_TO_FILE;

// The fixture matches on this text twice, to recognise the dialog as it opens and to address the
// scripted steps to it, so it has to equal the dialog's real title.
constexpr const char* kCaption = "Results of GD&T Analysis";

// Read in binary, so line ends are compared byte for byte. A file that is missing gives the same
// empty string as an empty one.
std::string Contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A test fills the list, queues the answers a person would give, and then calls Run, which blocks
// until the scripted OK closes the dialog. Answers therefore have to be queued before Run.
// Afterwards the test looks at what the prompt callback copied, at the message boxes the agent
// recorded and at the files in a folder of its own.
class GdtResultsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qx::afx::ResourceSet set;
    qx::tolerance::AddGdtResultsResources(set);
    qx::afx::RegisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, set);
    qx::afx::Agent().Reset();
    // The list box is read while the dialog is open, because its window is gone once DoModal
    // returns.
    qx::afx::Agent().SetPrompt([this](const qx::afx::ShownEvent& e) {
      if (e.kind == qx::afx::ShownKind::Dialog && e.caption == kCaption)
        shown = qx::afx::ListItems(qx::afx::FindControl(e.hwnd, IDC_GDT_RESULTS_LIST));
    });
    // The process id keeps test programs that run at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("gdtresults_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_EQ(kc_strls_init(&lines, 1), 0);
  }
  void TearDown() override {
    kc_strls_free(&lines);
    fs::remove_all(dir);
    qx::afx::DestroyAllWindows();
    qx::afx::Agent().Reset();
    qx::afx::UnregisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle);
  }
  // A failed assertion here leaves only this helper; the calling test goes on.
  void Add(std::initializer_list<std::string> texts) {
    for (const std::string& t : texts) ASSERT_EQ(kc_strls_add(&lines, t.c_str()), 0);
  }
  // Runs the dialog; the person takes these steps, then presses OK.
  INT_PTR Run(Kc_StrList* list, std::vector<DialogAction> steps = {}) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());  // the dialog's template is this binary's
    steps.push_back(DialogAction{DialogAction::Press, IDOK});
    qx::afx::Agent().ScriptDialog({kCaption, steps});
    CGdtResultsDialog dialog(list, nullptr);
    INT_PTR result = dialog.DoModal();
    EXPECT_EQ(dialog.m_pResults, nullptr) << "OK forgets the caller's list";
    return result;
  }
  static std::vector<DialogAction> Save() { return {DialogAction{DialogAction::Press, IDC_GDT_SAVE_TO_FILE}}; }
  // Boxes come in the order they were shown since the last reset or ClearShown, so index 0 is the
  // first question asked.
  std::vector<qx::afx::ShownEvent> Boxes() const {
    std::vector<qx::afx::ShownEvent> out;
    for (const auto& e : qx::afx::Agent().Shown())
      if (e.kind == qx::afx::ShownKind::MessageBox) out.push_back(e);
    return out;
  }
  // Files in the folder other than the expected one: what a save left behind.
  std::vector<std::string> Strays(const std::string& keep) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != keep) out.push_back(e.path().filename().string());
    return out;
  }

  // The fixture initialises and frees this list; the dialog is handed only its address.
  Kc_StrList lines{};
  std::vector<std::string> shown;
  fs::path dir;
};

TEST_F(GdtResultsDialogTest, ShowsTheLinesInReportOrderDespiteTheSortedList) {
  // Sorted, these would read "", "  centred  ", "alpha", "zeta", so the expected order can't come
  // from sorting. The blank line and the outer spaces have to survive too.
  Add({"zeta", "", "alpha", "  centred  "});
  EXPECT_EQ(Run(&lines), IDOK);
  EXPECT_EQ(shown, (std::vector<std::string>{"zeta", "", "alpha", "  centred  "}));
}

TEST_F(GdtResultsDialogTest, NoListOrAnEmptyListShowsNothing) {
  EXPECT_EQ(Run(nullptr), IDOK);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Run(&lines), IDOK);
  EXPECT_TRUE(shown.empty());
}

TEST_F(GdtResultsDialogTest, SaveWritesEveryLineWholeAndReplacesAnEarlierFile) {
  const std::string longLine(300, 'x');  // longer than the engine's line buffer
  Add({"first", longLine, "", "last"});
  const fs::path target = dir / "report.txt";
  std::ofstream(target) << "an older and much longer report that must go away entirely\n";
  qx::afx::Agent().AnswerFileDialog(target.string());
  qx::afx::Agent().AnswerMessageBox(IDYES);  // asked before the earlier file is replaced
  Run(&lines, Save());
  // Every entry ends with a newline, the last one included, so the empty third entry shows up as
  // two newlines in a row.
  EXPECT_EQ(Contents(target), "first\n" + longLine + "\n\nlast\n");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, target.string() + " already exists.\nDo you want to replace it?");
  EXPECT_TRUE(Strays("report.txt").empty());
  // The file dialog was asked for a text file, with the overwrite prompt.
  for (const auto& e : qx::afx::Agent().Shown())
    if (e.kind == qx::afx::ShownKind::FileDialog) {
      EXPECT_EQ(e.caption, "Save As");
      EXPECT_TRUE(e.flags & OFN_OVERWRITEPROMPT);
      EXPECT_EQ(e.lines.at(1), "Text Files (*.txt)|*.txt||");
    }
}

// A file another program makes under the chosen name before the results
// are written is replaced only when the person says so; a No keeps it and
// says nothing more.
TEST_F(GdtResultsDialogTest, AFileMadeUnderTheChosenNameSinceIsReplacedOnlyWhenAsked) {
  Add({"mine"});
  const fs::path target = dir / "report.txt";
  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
    // With no file there when the name is chosen, the file dialog has nothing to ask about, and
    // the queued answer is left for the later question.
    fs::remove(target);
    qx::afx::Agent().ClearShown();
    qx::afx::Agent().AnswerFileDialog(target.string());
    qx::afx::Agent().AnswerMessageBox(answer);
    {
      // Lives only for the run, so each answer meets a newly made file.
      const qxtest::MadeWhileSaving theirs(target.string(), "theirs\n");
      Run(&lines, Save());
    }
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, target.string() + " has been changed since it was chosen.\nDo you want to replace it?");
    EXPECT_EQ(Contents(target), answer == IDYES ? "mine\n" : "theirs\n");
    EXPECT_TRUE(Strays("report.txt").empty());
  }
}

TEST_F(GdtResultsDialogTest, SaveOfAnEmptyListGivesAnEmptyFileAndTheDefaultExtension) {
  qx::afx::Agent().AnswerFileDialog((dir / "empty").string());
  Run(&lines, Save());
  // Checked first because file_size throws when the file doesn't exist.
  ASSERT_TRUE(fs::exists(dir / "empty.txt"));
  EXPECT_EQ(fs::file_size(dir / "empty.txt"), 0u);
}

TEST_F(GdtResultsDialogTest, CancelledSaveWritesNothing) {
  Add({"line"});
  qx::afx::Agent().AnswerFileDialog(std::nullopt);
  // Cancelling the file dialog only returns to the results, which the scripted OK then closes as
  // usual.
  EXPECT_EQ(Run(&lines, Save()), IDOK);
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(GdtResultsDialogTest, FileThatCannotBeCreatedIsReportedAndLeavesNothing) {
  Add({"line"});
  const fs::path target = dir / "no such folder" / "report.txt";
  qx::afx::Agent().AnswerFileDialog(target.string());
  EXPECT_EQ(Run(&lines, Save()), IDOK);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].flags, 0x2030u);
  EXPECT_NE(boxes[0].text.find(target.string()), std::string::npos) << boxes[0].text;
  EXPECT_TRUE(fs::is_empty(dir));
}

// A write that fails half way (the file size limit stands in for a full
// disk) keeps the earlier file whole and leaves no partial one.
TEST_F(GdtResultsDialogTest, WriteFailingHalfWayKeepsTheEarlierFile) {
  // With their newlines the 200 lines come to 8090 bytes, far over the 1024 allowed below, so the
  // write starts and then fails.
  for (int i = 0; i < 200; ++i) Add({"a report line of some length, number " + std::to_string(i)});
  const fs::path target = dir / "report.txt";
  std::ofstream(target) << "earlier report\n";
  qx::afx::Agent().AnswerFileDialog(target.string());
  qx::afx::Agent().AnswerMessageBox(IDYES);  // replace it
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default this signal ends the process. Ignored, it lets the write past the limit fail with
  // an error the dialog can report.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered; the hard one stays, so the process may raise it again
  // afterwards.
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Run(&lines, Save());
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  // Limit and signal handler are restored before any assertion, since a failing ASSERT returns at
  // once and would leave them in force for later tests.
  auto boxes = Boxes();
  // The first box is the question about replacing the file, the second the failure.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].caption, "Error");
  // Opening the target itself for writing would already have emptied it, so the old text shows it
  // was untouched when the write failed.
  EXPECT_EQ(Contents(target), "earlier report\n");
  EXPECT_TRUE(Strays("report.txt").empty()) << ::testing::PrintToString(Strays("report.txt"));
}

}  // namespace

}  // namespace gdt_results_dialog_test
