// What the results displays show of the results a document holds, along a
// run's life: saved and reopened, loaded by "Update Stored Results", a new
// run, its Monte Carlo mode ended, an OK that changes nothing, the model
// released by a change the run makes nothing of. Each display shows the results that hold or says to run first;
// none fails for results that are there. The reports count against the
// measurement's limits as the document holds them now, the same before and
// after a save and reopen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hostimpl/host.h"
#include "hostimpl/view.h"
#include "stored_results_document.h"

namespace stored_results_shown_test {
namespace {

using qx::afx::Agent;
using qx::afx::DialogAction;

constexpr UINT kMonteCarloMode = 32864, kRunAll = 32879, kRunHlm = 32915, kRunMeanShift = 33089,
               kTextReport = 32926, kUpdateStoredResults = 32982, kPrintReports = 32962,
               kAddGroupNode = 33090;

enum class Shows { kResults, kRunFirst, kNothing };
const char* NameOf(Shows s) {
  return s == Shows::kResults ? "the results" : s == Shows::kRunFirst ? "run first" : "nothing";
}

// The displays of a measurement, by the first line each shows.
struct Display {
  const char* name;
  UINT command;  // of the measurement's menu; the text report's of the toolbar
  const char* shown;
};
constexpr Display kDisplays[] = {
    {"Show Histogram", 32826, "Histogram of Gap:"},
    {"Show Process Report", 32827, "Process report of Gap:"},
    {"Show Contributors", 32828, "HLM report of Gap:"},
    {"Show Mean Shift", 33079, "Mean shift report of Gap:"},
    {"Draw Box Whisker", 32829, "Annotation of kind 1 on Gap"},
    {"Create Text Report", kTextReport, "Text report written to "},
};
const char* const kRunFirst[] = {"Please initialize stored results or run simulations first",
                                 "Please run HLM simulations first.", "Please run Mean Shift simulations first."};

class StoredResultsShown : public stored_results_document::StoredResultsDocument {
 protected:
  qx::host::ProcessView& View() { return *host->View(view); }
  HTREEITEM Item(const std::string& path) { return qx::afx::FindTreeItem(Tree().m_hWnd, TreePath(path)); }
  bool Choose(const std::string& path, UINT command) {
    Agent().ChoosePopupCommand(command);
    Tree().ShowContextMenu(Item(path), 0, 0);
    return Agent().TakeScriptFailure().empty();
  }
  std::string Path(const std::string& name) const { return (folder / name).string(); }
  // A run of all samples, with its HLM and mean-shift analyses.
  void Run() {
    ASSERT_EQ(mgr->HandleMenuCommand(kMonteCarloMode), S_OK);
    for (UINT id : {kRunAll, kRunHlm, kRunMeanShift}) ASSERT_EQ(mgr->HandleMenuCommand(id), S_OK) << id;
  }
  void Save(const std::string& name) {
    Agent().AnswerFileDialog(Path(name));
    ASSERT_EQ(Tree().OnSave(FALSE), S_OK);
  }
  // The file open in a view of its own, the one before it closed.
  void Reopen(const std::string& name) {
    Agent().AnswerMessageBox(IDNO);
    host->CloseView(view);
    Agent().DropAnswers();
    CComPtr<IAPDocument> document = qx::procmodel::NewDocument();
    ASSERT_EQ(document->OpenDocument(Path(name).c_str()), S_OK);
    documents.push_back(document);
    view = host->OpenView(document);
    host->ActivateView(view);
    mgr = ManagerOf(view);
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
    Agent().ClearShown();
  }
  // The item's Properties, the actions taken on the sheet it opens.
  void OnSheet(const std::string& path, std::vector<DialogAction> actions) {
    const std::vector<HWND> before = qx::afx::TopLevelWindows();
    ASSERT_TRUE(Choose(path, 32778)) << path;
    int opened = 0;
    for (HWND h : qx::afx::TopLevelWindows()) {
      if (std::find(before.begin(), before.end(), h) != before.end()) continue;
      ++opened;
      EXPECT_TRUE(Agent().ActOnWindow(h, actions)) << path;
    }
    EXPECT_EQ(opened, 1) << path;
  }
  void UntouchedOk() { OnSheet("Process/Plate/Top", {DialogAction{DialogAction::Press, IDOK, "", 0}}); }

  // What a display showed: its report, its message to run first, or
  // nothing; a failure box fails the test.
  Shows Show(const Display& d, const std::string& when, std::vector<std::string>* lines = nullptr) {
    Agent().ClearShown();
    View().ClearActions();
    if (d.command == kTextReport) {
      Agent().AnswerFileDialog(Path("report" + std::to_string(++reports_) + ".txt"));
      EXPECT_EQ(mgr->HandleMenuCommand(kTextReport), S_OK) << when;
      Agent().DropAnswers();
    } else {
      EXPECT_TRUE(Choose("Process/Gap", d.command)) << when << ": " << d.name;
    }
    Shows shows = Shows::kNothing;
    for (const std::string& line : View().Actions())
      if (line.rfind(d.shown, 0) == 0) shows = Shows::kResults;
    if (lines) *lines = View().Actions();
    for (const auto& e : Agent().Shown()) {
      if (e.kind != qx::afx::ShownKind::MessageBox) continue;
      bool asks = false;
      for (const char* text : kRunFirst) asks = asks || e.text == text;
      if (asks && shows == Shows::kNothing)
        shows = Shows::kRunFirst;
      else
        ADD_FAILURE() << when << ": " << d.name << " shows \"" << e.caption << "\" \"" << e.text << "\"";
    }
    return shows;
  }
  bool HasModel() {
    int has = 0, sims = 0, hlm = 0;
    Tree().CheckSimModelState(&has, &sims, &hlm);
    return has != 0;
  }

  int reports_ = 0;
};

// Shown after every step, and only after the last: what a display shows
// does not depend on the displays shown before it.
TEST_F(StoredResultsShown, EachDisplayShowsTheResultsThatHoldOrSaysToRunFirst) {
  using S = Shows;
  std::string run;
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<Shows> shows;  // in the order of kDisplays
  };
  const Step steps[] = {
      // A held HLM or mean shift is enough for its report (this model's
      // mean shifts store no contributors, but their values).
      {"reopened", [&] { Reopen(run); },
       {S::kRunFirst, S::kRunFirst, S::kResults, S::kResults, S::kRunFirst, S::kNothing}},
      {"Update Stored Results", [&] { ASSERT_TRUE(Choose("Process", kUpdateStoredResults)); },
       {S::kResults, S::kResults, S::kResults, S::kResults, S::kResults, S::kResults}},
      {"a new run", [&] { Run(); }, {S::kResults, S::kResults, S::kResults, S::kResults, S::kResults, S::kResults}},
      {"the Monte Carlo mode ended", [&] { ASSERT_EQ(mgr->HandleMenuCommand(kMonteCarloMode), S_OK); },
       {S::kResults, S::kResults, S::kResults, S::kResults, S::kResults, S::kResults}},
      {"an untouched OK", [&] { UntouchedOk(); },
       {S::kResults, S::kResults, S::kResults, S::kResults, S::kResults, S::kResults}},
      // A change the run makes nothing of: the model goes, the results stay.
      {"the model released by an empty group node",
       [&] {
         ASSERT_TRUE(Choose("Process", kAddGroupNode));
         ASSERT_FALSE(HasModel());
       },
       {S::kResults, S::kResults, S::kResults, S::kResults, S::kResults, S::kResults}},
  };
  for (bool everyStep : {true, false}) {
    Rebuild();
    Run();
    run = everyStep ? "run.pdo" : "run_once.pdo";
    Save(run);
    std::map<std::string, std::vector<std::string>> reports;
    for (const Step& step : steps) {
      step.act();
      if (!everyStep && &step != &steps[std::size(steps) - 1]) continue;
      const std::string when = std::string(step.what) + (everyStep ? "" : " (the first display)");
      for (std::size_t i = 0; i < std::size(kDisplays); ++i) {
        std::vector<std::string> lines;
        const Shows shows = Show(kDisplays[i], when, &lines);
        EXPECT_EQ(shows, step.shows[i]) << when << ": " << kDisplays[i].name << " shows " << NameOf(shows);
        if (kDisplays[i].command == 32827) reports[step.what] = lines;
      }
    }
    if (everyStep) {
      EXPECT_EQ(reports["the model released by an empty group node"], reports["Update Stored Results"])
          << "the stored results, as loaded";
    }
  }
}

// Every display of every measurement shows after a save, a reopen and
// "Update Stored Results" what it showed after the run: its report and
// figures, or none. A mean shift is held by its values as the HLM by its
// contributors. The results are the run's alone (those the document held
// before are taken away first); a measurement the run has no statistics
// for says so in its own words before and after.
TEST_F(StoredResultsShown, EveryDisplayShowsAfterAReopenWhatItShowedAfterTheRun) {
  const std::vector<std::string> paths = {"Process/Height", "Process/Gap", "Process/Checks/Spread",
                                          "Process/Checks/Reach", "Process/Checks/Skin Gap",
                                          "Process/Custom Check"};
  auto everything = [&](std::vector<std::string>* boxes) {
    std::vector<std::string> out;
    for (const std::string& path : paths)
      for (const Display& d : kDisplays) {
        const bool custom = path == "Process/Custom Check";
        if (d.command == kTextReport || (custom && d.command == 33079)) continue;
        Agent().ClearShown();
        View().ClearActions();
        // A custom measurement's menu has its own box whisker and no mean shift.
        EXPECT_TRUE(Choose(path, custom && d.command == 32829 ? 32958 : d.command)) << path << ": " << d.name;
        out.push_back(path + ": " + d.name);
        for (const std::string& line : View().Actions()) out.push_back("  " + line);
        for (const auto& e : Agent().Shown())
          if (e.kind == qx::afx::ShownKind::MessageBox) boxes->push_back(path + ": " + d.name + ": " + e.text);
      }
    return out;
  };
  for (IAPNode* m : measurements) ASSERT_EQ(CComQIPtr<IAPMeasurementOperation2>(m)->SetResults(nullptr), S_OK);
  Run();
  std::vector<std::string> runBoxes, reopenedBoxes;
  const std::vector<std::string> run = everything(&runBoxes);
  Save("shown.pdo");
  Reopen("shown.pdo");
  ASSERT_TRUE(Choose("Process", kUpdateStoredResults));
  const std::vector<std::string> reopened = everything(&reopenedBoxes);
  for (std::size_t i = 0; i < std::max(run.size(), reopened.size()); ++i)
    if (i >= run.size() || i >= reopened.size() || run[i] != reopened[i]) {
      ADD_FAILURE() << "line " << i << " after the run: " << (i < run.size() ? run[i] : "(none)")
                    << "\nreopened: " << (i < reopened.size() ? reopened[i] : "(none)");
      break;
    }
  for (const auto* boxes : {&runBoxes, &reopenedBoxes})
    for (const std::string& box : *boxes)
      EXPECT_TRUE(box.rfind("Process/Height", 0) != 0 && box.rfind("Process/Gap", 0) != 0) << box;
  for (const char* shown : {"Mean shift report of Gap:", "Mean shift report of Height:", "HLM report of Height:",
                            "Histogram of Gap:", "Annotation of kind 1 on Height"})
    EXPECT_NE(std::find_if(run.begin(), run.end(), [&](const std::string& l) { return l.find(shown) != std::string::npos; }),
              run.end())
        << shown;
}

// The limits widened after the results were loaded: the shown and the
// printed process report count against them, as after a save and reopen.
TEST_F(StoredResultsShown, ReportsCountAgainstTheLimitsAsTheyStand) {
  ASSERT_TRUE(Choose("Process", kUpdateStoredResults));
  // Its stored values are 10.00, 10.01 and 10.02; the limits were 9 to 11.
  OnSheet("Process/Height", {DialogAction{DialogAction::SetText, 208, "10.005", 0},
                             DialogAction{DialogAction::SetText, 209, "10.015", 0},
                             DialogAction{DialogAction::Press, IDOK, "", 0}});
  ASSERT_TRUE(ResultsHeld()) << "the run does not read the limits";
  Tree().SetReportFolder(Path(""));
  auto shownAndPrinted = [&](const std::string& when) {
    View().ClearActions();
    EXPECT_TRUE(Choose("Process/Height", 32827)) << when;
    std::vector<std::string> shown = View().Actions();
    Agent().ScriptDialog({"Selection Window",
                          {DialogAction{DialogAction::SetCheck, 559, "", 1},
                           DialogAction{DialogAction::SetCheck, 563, "", 0},
                           DialogAction{DialogAction::Press, IDOK, "", 0}}});
    EXPECT_TRUE(Choose("Process", kPrintReports)) << when;
    Agent().DropAnswers();
    std::ifstream in(Path("Height_prc.ps"));
    std::ostringstream printed;
    printed << in.rdbuf();
    std::filesystem::remove(Path("Height_prc.ps"));
    return std::make_pair(shown, printed.str());
  };
  const auto changed = shownAndPrinted("after the change");
  std::string shown;
  for (const std::string& line : changed.first) shown += line + "\n";
  for (const char* figure : {"limits 10.0050 to 10.0150", "out of spec 66.6667 %"}) {
    EXPECT_NE(shown.find(figure), std::string::npos) << figure << " in\n" << shown;
    EXPECT_NE(changed.second.find(figure), std::string::npos) << figure << " in\n" << changed.second;
  }
  Save("limits.pdo");
  Reopen("limits.pdo");
  ASSERT_TRUE(Choose("Process", kUpdateStoredResults));
  Tree().SetReportFolder(Path(""));
  const auto reopened = shownAndPrinted("reopened");
  EXPECT_EQ(reopened.first, changed.first);
  EXPECT_EQ(reopened.second, changed.second);
}

}  // namespace
}  // namespace stored_results_shown_test
