// The pages of the preference sheet: each page's data exchange in range,
// out of range and past its guards, the search-path forms, the report
// kinds, and the page's control rules.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "preferences_fixture.h"
#include "qxtest/procmodel.h"
#include "simmodel/CKytSimModel.h"
#include "simulation/CGlobalGeneralDialog.h"
#include "simulation/PreferenceResources.h"

namespace {

using namespace qx::simulation;

// A snapshot of the eleven run figures the tree control hands out together, so a test can name the
// one it checks. The int, LONG and float types must match the out pointers GetAnimAndSimPrefs
// takes.
struct SimValues {
  int sbsCycles, sbsSteps, mc, hlCycles, hlSteps;
  LONG hlm, animate, bar, problems;
  float mcAmp, hlAmp;
};

class PreferencePages : public PreferencesTest {
 protected:
  SimValues Sim() {
    // Zeroed first, because the result of the call is not checked and a figure left unwritten
    // would otherwise be indeterminate.
    SimValues v{};
    // The arguments do not follow the order of the struct: hlm sits between mc and mcAmp, and
    // hlSteps comes last, after problems. Neighbours of the same type can be swapped without a
    // compile error.
    Tree().GetAnimAndSimPrefs(&v.sbsCycles, &v.sbsSteps, &v.mc, &v.hlm, &v.mcAmp, &v.animate, &v.bar, &v.hlAmp,
                              &v.hlCycles, &v.problems, &v.hlSteps);
    return v;
  }
  // Opens a sheet on the page, takes the actions, presses OK. A value the
  // page refuses keeps the sheet open; it is cancelled then.
  void Apply(int page, const std::vector<qx::afx::DialogAction>& actions, bool refused = false) {
    HWND h = OpenSheet(page);
    ASSERT_TRUE(h);
    ASSERT_TRUE(Act(h, actions));
    ASSERT_TRUE(Act(h, {act::Press(IDOK)}));
    ASSERT_EQ(::IsWindow(h), refused) << (refused ? "a refused value closed the sheet" : "the sheet stayed open");
    // The tables call Apply row after row, so a sheet held open by a refused value has to go
    // before the next row opens its own.
    if (refused) {
      ASSERT_TRUE(Act(h, {act::Press(IDCANCEL)}));
    }
  }
};

// A number passing its range is taken; one outside it raises the range
// message, keeps the sheet open and leaves the tree control's value.
TEST_F(PreferencePages, SimulationNumbersAreTakenOnlyInRange) {
  struct Case {
    int id;
    const char* text;
    // Reads one figure as a double, so int and float figures fit one table. A double holds the
    // whole numbers used here exactly, so the comparison needs no tolerance.
    std::function<double(const SimValues&)> field;
    double expected;  // NAN: unchanged
    bool message;
  };
  auto mc = [](const SimValues& v) { return double(v.mc); };
  auto hlSteps = [](const SimValues& v) { return double(v.hlSteps); };
  auto sbsCycles = [](const SimValues& v) { return double(v.sbsCycles); };
  auto mcAmp = [](const SimValues& v) { return double(v.mcAmp); };
  auto hlAmp = [](const SimValues& v) { return double(v.hlAmp); };
  // The rows build on each other. After the second row the tree holds 1000000 simulations, so "0",
  // "1000001" and "many" must each leave 1000000 and not the default of 500. Text that is no
  // number raises the message just as a number out of range does.
  const Case cases[] = {
      {IDC_MC_SIMULATIONS, "1", mc, 1, false},
      {IDC_MC_SIMULATIONS, "1000000", mc, 1000000, false},
      {IDC_MC_SIMULATIONS, "0", mc, NAN, true},
      {IDC_MC_SIMULATIONS, "1000001", mc, NAN, true},
      {IDC_MC_SIMULATIONS, "many", mc, NAN, true},
      {IDC_HL_STEPS, "50", hlSteps, 50, false},
      {IDC_HL_STEPS, "51", hlSteps, NAN, true},
      {IDC_SBS_CYCLES, "1000", sbsCycles, 1000, false},
      {IDC_SBS_CYCLES, "0", sbsCycles, NAN, true},
      {IDC_MC_AMPLIFICATION, "100", mcAmp, 100, false},
      {IDC_MC_AMPLIFICATION, "101", mcAmp, NAN, true},
      {IDC_HL_AMPLIFICATION, "7", hlAmp, 7, false},
  };
  for (const Case& c : cases) {
    const double before = c.field(Sim());
    // Forgets the messages of the row before, so the count below belongs to this row alone.
    qx::afx::Agent().ClearShown();
    Apply(kPreferenceSimulation, {act::Set(c.id, c.text)}, c.message);
    // NAN compares unequal even to itself, so it is tested with isnan and swapped for the value
    // read before the sheet was opened.
    const double expected = std::isnan(c.expected) ? before : c.expected;
    EXPECT_EQ(c.field(Sim()), expected) << c.id << " = " << c.text;
    EXPECT_EQ(Boxes().size(), c.message ? 1u : 0u) << c.id << " = " << c.text;
  }
}

// A document's run figures are taken as the page takes an entry: each just
// inside its range is used, each just outside keeps the tree control's
// default, and the opening says so once, naming every figure refused.
TEST_F(PreferencePages, RunFiguresADocumentBringsAreBoundAsThePageBoundsThem) {
  // Simulations come first here, unlike in SimValues. The table rows below are plain number lists
  // and rely on this order.
  struct Figures {
    int mc, sbsCycles, sbsSteps, hlCycles, hlSteps;
    float mcAmp, hlAmp;
  };
  // What a new document's tree shows when a figure is refused. The side-by-side steps and the
  // high-low cycles are both 3; the upper bounds row tells them apart with 100 and 1000.
  const Figures defaults{500, 2, 3, 3, 5, 1.0f, 2.0f};
  // An amplitude is compared with its fraction: 100.5 is refused against a limit of 100, and 0.5
  // against a lower limit of 1. The 3e38 row is far beyond what an int can hold, so the range has
  // to be tested before any conversion to a whole number.
  struct Case {
    const char* what;
    Figures stored, taken;
    std::size_t refused;  // lines of the one message
  } cases[] = {
      {"upper bounds", {1000000, 1000, 100, 1000, 50, 100, 100}, {1000000, 1000, 100, 1000, 50, 100, 100}, 0},
      {"lower bounds", {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, 0},
      {"past the upper bounds", {1000001, 1001, 101, 1001, 51, 100.5f, 101}, defaults, 7},
      {"below the lower bounds", {0, 0, 0, 0, -1, 0.5f, 0}, defaults, 7},
      {"amplitudes past every whole number", {500, 2, 3, 3, 5, 3e38f, -3e38f}, defaults, 2},
      {"one count of 30,000,000", {30000000, 2, 3, 3, 5, 1, 2}, defaults, 1},
  };
  for (const Case& c : cases) {
    qx::procmodel::Builder doc;
    CComPtr<IAPElement3> root = qxtest::As<IAPElement3>(doc.root());
    ASSERT_TRUE(root);
    // The figures go onto the root before a view is opened, because it is the opening that checks
    // them and fills the tree control.
    root->SetNumMCSims(c.stored.mc);
    root->SetSBSAnimNumCycles(c.stored.sbsCycles);
    root->SetSBSAnimNumSteps(c.stored.sbsSteps);
    root->SetHighLowNumCycles(c.stored.hlCycles);
    root->SetHighLowNumSteps(c.stored.hlSteps);
    root->SetMCSimAnimateAmp(c.stored.mcAmp);
    root->SetHighLowSimAmpFactor(c.stored.hlAmp);
    // The Builder ends with this row while nothing here closes the view, so the document also goes
    // into the fixture's list.
    documents.emplace_back(doc.document());
    // Cleared before the view opens, because the message comes with the opening. Clearing later
    // would throw away what the row is about to check.
    qx::afx::Agent().ClearShown();
    const ULONG opened = host->OpenView(doc.document());
    host->ActivateView(opened);
    CComPtr<IQXProcessDefMgr> manager = ManagerOf(opened);
    ASSERT_TRUE(manager) << c.what;
    // The static_casts check nothing at run time; they hold because the manager behind the
    // interface is a CQXProcessDefMgr. The raw pointer takes no reference, so manager has to
    // outlive it.
    auto* other = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(manager.p));
    // Read from this manager's own tree control, since Sim() goes through the fixture's Tree().
    SimValues v{};
    other->TreeView()->Tree().GetAnimAndSimPrefs(&v.sbsCycles, &v.sbsSteps, &v.mc, &v.hlm, &v.mcAmp, &v.animate,
                                                 &v.bar, &v.hlAmp, &v.hlCycles, &v.problems, &v.hlSteps);
    EXPECT_EQ(v.mc, c.taken.mc) << c.what;
    EXPECT_EQ(v.sbsCycles, c.taken.sbsCycles) << c.what;
    EXPECT_EQ(v.sbsSteps, c.taken.sbsSteps) << c.what;
    EXPECT_EQ(v.hlCycles, c.taken.hlCycles) << c.what;
    EXPECT_EQ(v.hlSteps, c.taken.hlSteps) << c.what;
    EXPECT_EQ(v.mcAmp, c.taken.mcAmp) << c.what;
    EXPECT_EQ(v.hlAmp, c.taken.hlAmp) << c.what;
    const std::vector<std::string> boxes = BoxTexts();
    if (c.refused == 0) {
      EXPECT_TRUE(boxes.empty()) << c.what;
      continue;
    }
    // Stops the test here unless there is exactly one box, since the next line indexes boxes[0].
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    // The heading ends in a line break and the last refusal does not, so the breaks equal the
    // refusals: one refusal gives one break, seven give the heading's break plus six between the
    // lines.
    EXPECT_EQ(static_cast<std::size_t>(std::count(boxes[0].begin(), boxes[0].end(), '\n')), c.refused) << boxes[0];
  }
  // These are still the boxes of the last row, as nothing has cleared them since. The text below
  // therefore depends on the row with 30,000,000 staying last in the table.
  const std::vector<std::string> boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "The document's preferences hold values the preference pages do not take:\n"
            "\"Number of Monte Carlo Simulations:\" 30000000 is outside 1 to 1000000: 500 is used.");
}

// Every preference a page bounds is bound so when a file brings it: the
// sigma levels (3 to 6, the combos' choices), the decimal places (0 to 8),
// the HLM cutoff (0 to 20) and the two offsets. Just inside is taken; just
// outside keeps the default, in the tree control and on the root the run
// reads, and the one Warning names each value refused.
TEST_F(PreferencePages, RootPreferencesAFileBringsAreBoundAsThePagesBoundThem) {
  struct Values {
    int tolSigma, rptSigma, places;
    double cutoff, offset, angle;
  };
  const Values defaults{3, 3, 4, 1.0, 0.1, 1.0};
  // The rows also fix the ranges of the two offsets: an offset of 0 and 9999 is taken, -0.1 and
  // 10000 are not; an angle of 0 and 5 is taken, -1 and 5.5 are not. The row with -1e308 holds a
  // cutoff no integer type could take, so it must be compared as a double.
  struct Case {
    const char* what;
    Values stored, taken;
    std::size_t refused;
  } cases[] = {
      {"lower bounds", {3, 3, 0, 0, 0, 0}, {3, 3, 0, 0, 0, 0}, 0},
      {"upper bounds", {6, 6, 8, 20, 9999, 5}, {6, 6, 8, 20, 9999, 5}, 0},
      {"below the lower bounds", {2, 0, -1, -0.5, -0.1, -1}, defaults, 6},
      {"past the upper bounds", {7, 40, 9, 20.5, 10000, 5.5}, defaults, 6},
      {"report places and cutoff outside", {3, 3, 9, 25, 0.1, 1}, defaults, 2},
      {"a cutoff past every whole number", {3, 3, 4, -1e308, 0.1, 1}, defaults, 1},
      {"one sigma of 9", {9, 3, 4, 1, 0.1, 1}, defaults, 1},
  };
  // The address of the test object goes into the name to keep it apart from files of other tests.
  // The rows share this one path, each save replacing the file of the row before.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("qx_bounds_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".pdo"))
                               .string();
  for (const Case& c : cases) {
    {
      // The inner block ends the Builder and its pointers before the file is read, so the values
      // checked later have come through the file and not from the document that was built.
      qx::procmodel::Builder doc;
      CComPtr<IAPElement5> root = qxtest::As<IAPElement5>(doc.root());
      ASSERT_TRUE(root);
      root->SetToleranceSigmaLevel(c.stored.tolSigma);
      root->SetProcessRptSigmaLevel(c.stored.rptSigma);
      CComPtr<IAPUtilities3> u;
      ASSERT_HRESULT_SUCCEEDED(QORCoCreateInstance(CLSID_APUtilities, nullptr, 1, IID_IAPUtilities3,
                                                   reinterpret_cast<void**>(&u)));
      u->SetReportDecimalPlaces(doc.root(), c.stored.places);
      u->SetHlmCutoffPercent(doc.root(), c.stored.cutoff);
      u->SetAssemblyOffsetParams(doc.root(), c.stored.offset, c.stored.angle);
      // Results of a run under those values.
      CComPtr<IAPNode> part = doc.Part(nullptr, "Plate", "");
      CComPtr<IAPNode> top = doc.Plane(part, "Top", {0, 0, 10}, {0, 0, 1}, 20, 20);
      CComPtr<IAPNode> corner = doc.Point(part, "Corner", {5, 0, 10}, {0, 0, 1});
      // The measurement is made with no parent, after the part, which makes it the second child of
      // the process root. The lookup by index further down relies on that order.
      CComQIPtr<IAPMeasurementOperation2> gap(doc.Measurement(nullptr, "Gap", AP_MEASURE_PT2PLANE, {corner}, {top}, -1, 1).p);
      ASSERT_TRUE(gap);
      // Two stored values make the outcome readable as a count: 2 means the results were kept, 0
      // that they were dropped.
      gap->SetNumResultValues(2);
      gap->SetResultValue(0, 0.1);
      gap->SetResultValue(1, 0.2);
      ASSERT_HRESULT_SUCCEEDED(doc.document()->Save(path.c_str()));
    }
    CComPtr<IAPDocument> read = qx::procmodel::NewDocument();
    ASSERT_HRESULT_SUCCEEDED(read->OpenDocument(path.c_str())) << c.what;
    documents.emplace_back(read);
    qx::afx::Agent().ClearShown();
    const ULONG opened = host->OpenView(read);
    host->ActivateView(opened);
    CComPtr<IQXProcessDefMgr> manager = ManagerOf(opened);
    ASSERT_TRUE(manager) << c.what;
    CQXProcessTreeCtrl& tree = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(manager.p))->TreeView()->Tree();
    LONG tol = 0, rpt = 0;
    tree.GetToleranceSigmaLevel(&tol);
    tree.GetProcessRptSigmaLevel(&rpt);
    int places = 0;
    double cutoff = 0, offset = 0, angle = 0;
    tree.GetReportDecimalPlaces(&places);
    tree.GetHlmCutoffPercent(&cutoff);
    tree.GetAssemblyOffsetParams(&offset, &angle);
    EXPECT_EQ(tol, c.taken.tolSigma) << c.what;
    EXPECT_EQ(rpt, c.taken.rptSigma) << c.what;
    EXPECT_EQ(places, c.taken.places) << c.what;
    // The doubles are compared exactly, so a cutoff of 0.5 or an offset of 0.1 must come back from
    // the file bit for bit.
    EXPECT_EQ(cutoff, c.taken.cutoff) << c.what;
    EXPECT_EQ(offset, c.taken.offset) << c.what;
    EXPECT_EQ(angle, c.taken.angle) << c.what;
    // The run reads the root: it holds what the page shows.
    CComPtr<IAPElement5> root = qxtest::As<IAPElement5>(tree.ProcessRoot().p);
    int level = 0;
    root->GetToleranceSigmaLevel(&level);
    EXPECT_EQ(level, c.taken.tolSigma) << c.what;
    // The results hold for the run preferences they were computed under:
    // one the open took otherwise leaves them not holding.
    const bool runTakenAsStored = c.taken.tolSigma == c.stored.tolSigma && c.taken.rptSigma == c.stored.rptSigma;
    int hasModel = 0, sims = 0, hlm = 0;
    tree.CheckSimModelState(&hasModel, &sims, &hlm);
    CComPtr<IAPNode> gap;
    // Index 1 is the measurement, as the part was added first. The assertion guards the next use
    // of gap, which would otherwise go through a null pointer.
    ASSERT_HRESULT_SUCCEEDED(tree.ProcessRoot()->GetChild(1, &gap)) << c.what;
    int values = 0;
    qxtest::As<IAPMeasurementOperation2>(gap.p)->GetNumResultValues(&values);
    EXPECT_EQ(values, runTakenAsStored ? 2 : 0) << c.what;
    const std::vector<std::string> boxes = BoxTexts();
    if (c.refused == 0) {
      EXPECT_TRUE(boxes.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_EQ(static_cast<std::size_t>(std::count(boxes[0].begin(), boxes[0].end(), '\n')), c.refused) << boxes[0];
  }
  std::filesystem::remove(path);
  // Calling back() on an empty vector is undefined, hence the assertion. The box comes from the
  // last row, so the row with a sigma of 9 has to stay last.
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_EQ(BoxTexts().back(),
            "The document's preferences hold values the preference pages do not take:\n"
            "\"Tolerance Sigma Range\" 9 is outside 3 to 6: 3 is used.");
}

// Offsets in range reach the document; one out of range is refused and the
// document keeps both.
TEST_F(PreferencePages, OffsetsOutOfRangeAreRefusedAndTheDocumentKeepsItsOwn) {
  struct Case {
    int id;
    const char* text;
    double offset, angle;
    bool refused;
  };
  // Expected values carry over from row to row. The first row sets the offset to 25.5 and leaves
  // the angle at 1; the second sets the angle to 4.5 and must keep 25.5; the three refused rows
  // must leave that pair alone.
  const Case cases[] = {
      {IDC_MAX_OFFSET, "25.5", 25.5, 1.0, false},
      {IDC_MAX_ANGLE, "4.5", 25.5, 4.5, false},
      {IDC_MAX_OFFSET, "12000", 25.5, 4.5, true},
      {IDC_MAX_ANGLE, "6", 25.5, 4.5, true},
      {IDC_MAX_ANGLE, "-0.5", 25.5, 4.5, true},
  };
  for (const Case& c : cases) {
    Apply(kPreferenceSimulation, {act::Set(c.id, c.text)}, c.refused);
    // Both start outside their ranges, so a getter that wrote nothing could not pass for a stored
    // value.
    double offset = -1, angle = -1;
    ASSERT_EQ(Tree().GetAssemblyOffsetParams(&offset, &angle), S_OK);
    EXPECT_EQ(offset, c.offset) << c.id << " = " << c.text;
    EXPECT_EQ(angle, c.angle) << c.id << " = " << c.text;
  }
  Apply(kPreferenceSimulation, {act::Check(IDC_ACCEPT_INTERFERENCE, 1)});
  long accept = 0;
  ASSERT_EQ(Tree().GetAcceptInterferenceBuilds(&accept), S_OK);
  EXPECT_EQ(accept, 1);
}

// The page edits this amplitude as a whole number. A stored 2.5 is shown as "2", and pressing OK
// without touching the field writes 2.0 back, so the fraction is lost by confirming alone.
TEST_F(PreferencePages, AmplificationShowsItsWholePartAndIsStoredBackWhole) {
  SimValues v = Sim();
  // The setter replaces all the figures at once, so the current ones are read first and passed
  // back; only the high-low amplitude differs.
  Tree().SetAnimAndSimPrefs(v.sbsCycles, v.sbsSteps, v.mc, v.hlm, v.mcAmp, v.animate, v.bar, 2.5f, v.hlCycles,
                            v.problems, v.hlSteps);
  HWND h = OpenSheet(kPreferenceSimulation);
  ASSERT_TRUE(h);
  EXPECT_EQ(Text(h, IDC_HL_AMPLIFICATION), "2");
  ASSERT_TRUE(Act(h, {act::Press(IDOK)}));
  EXPECT_EQ(Sim().hlAmp, 2.0f);
}

// Shows the order in which the page writes: the run figures first, then the offsets, then the
// mode. With the offsets failing, the 900 simulations have already arrived while the mode stays 0.
// The sheet still closes, as Apply expects here.
TEST_F(PreferencePages, FailedWriteOfTheOffsetsEndsTheSimulationApply) {
  qx::procmodel::InjectFault("IAPUtilities::SetAssemblyOffsetParams", 1, E_FAIL);
  Apply(kPreferenceSimulation, {act::Set(IDC_MC_SIMULATIONS, "900"), act::Check(IDC_MODE_STATISTICAL, 1)});
  EXPECT_EQ(Sim().mc, 900);
  EXPECT_EQ(Tree().GlobalSimulationMode(), 0);
}

// A sigma combo whose text matches no entry has no index: the level stays.
TEST_F(PreferencePages, SigmaComboWithoutSelectionKeepsTheLevel) {
  HWND h = OpenSheet(kPreferenceSimulation);
  ASSERT_TRUE(h);
  ASSERT_TRUE(Act(h, {act::Set(IDC_PROCESS_REPORT_SIGMA, "9 Sigma")}));
  // Started after the combo has been set, so the journal holds just what OK causes.
  StartJournals(*host);
  ASSERT_TRUE(Act(h, {act::Press(IDOK)}));
  LONG level = 0;
  Tree().GetProcessRptSigmaLevel(&level);
  EXPECT_EQ(level, 3);
  // With no number edited, this OK writes no simulation count to the model.
  EXPECT_TRUE(ModelCalls("IAPElement3::SetNumMCSims").empty());
}

// The two controls clear each other without a message. Ticking extreme simulations moves the mode
// from statistical back to geometric; choosing statistical again unticks extreme simulations.
TEST_F(PreferencePages, ExtremeSimulationsAndTheModeExcludeEachOther) {
  HWND h = OpenSheet(kPreferenceSimulation);
  ASSERT_TRUE(h);
  ASSERT_TRUE(Act(h, {act::Check(IDC_MODE_STATISTICAL, 1), act::Check(IDC_EXTREME_SIMULATIONS, 1)}));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
  auto check = [&](int id) {
    HWND c = qx::afx::FindControl(h, id);
    return static_cast<int>(::SendMessage(c, BM_GETCHECK, 0, 0));
  };
  EXPECT_EQ(check(IDC_MODE_GEOMETRIC), 1);
  EXPECT_EQ(check(IDC_MODE_STATISTICAL), 0);
  ASSERT_TRUE(Act(h, {act::Check(IDC_MODE_STATISTICAL, 1)}));
  EXPECT_EQ(check(IDC_EXTREME_SIMULATIONS), 0);
}

TEST_F(PreferencePages, PartBasedCorrelationIsOfferedOnlyWhenSwitchedOn) {
  struct Case {
    const char* env;  // null: unset
    bool offered;
  };
  // Mode 3 and the MSC flag are set once for all three rows, and the sheets are cancelled, so each
  // row starts from the same state. Where the part-correlated mode is offered, the MSC box must be
  // disabled and unticked in spite of the stored 1; elsewhere it is enabled and ticked.
  Tree().SetGlobalSimulationMode(3);
  Tree().SetMscWithMcFlag(1);
  for (const Case& c : {Case{nullptr, false}, Case{"off", false}, Case{"On", true}}) {
    if (c.env)
      ::setenv("ZURERU_PRINCIPAL_COMPONENT", c.env, 1);
    else
      ::unsetenv("ZURERU_PRINCIPAL_COMPONENT");
    // The variable has to be set before the sheet opens. The rows run in one process and expect
    // different answers, so it must be read anew and not remembered from the first sheet.
    HWND h = OpenSheet(kPreferenceSimulation);
    ASSERT_TRUE(h);
    // The first row streams a null env, which googletest prints as (null).
    EXPECT_EQ(qx::afx::IsEnabled(qx::afx::FindControl(h, IDC_MODE_PART_CORRELATED)), c.offered) << c.env;
    EXPECT_EQ(qx::afx::IsEnabled(qx::afx::FindControl(h, IDC_MSC_WITH_MC)), !c.offered) << c.env;
    EXPECT_EQ(::SendMessage(qx::afx::FindControl(h, IDC_MSC_WITH_MC), BM_GETCHECK, 0, 0), c.offered ? 0 : 1)
        << c.env;
    Act(h, {act::Press(IDCANCEL)});
  }
  ::unsetenv("ZURERU_PRINCIPAL_COMPONENT");
}

// Decimal places 0 to 8, cutoff 0 to 20, MSC whole part 0 to 20: a value
// past its range raises the range message and the document keeps its own.
TEST_F(PreferencePages, ResultsNumbersReachTheDocumentOnlyInRange) {
  struct Case {
    int id;
    const char* text;
    int places;
    double cutoff, msc;
    bool refused;
  };
  // The cutoff is compared with its fraction, so 20.5 is refused, while the MSC count is judged by
  // its whole part, so 20.9 counts as 20 and is stored as 20.9. Accepted values carry over: the 8
  // places of the first row are expected to the end.
  const Case cases[] = {
      {IDC_DECIMAL_PLACES, "8", 8, 1.0, 1.0, false},
      {IDC_DECIMAL_PLACES, "9", 8, 1.0, 1.0, true},
      {IDC_HLM_CUTOFF, "20", 8, 20.0, 1.0, false},
      {IDC_HLM_CUTOFF, "20.5", 8, 20.0, 1.0, true},
      {IDC_MSC_SHOWN, "20.9", 8, 20.0, 20.9, false},
      {IDC_MSC_SHOWN, "0", 8, 20.0, 0.0, false},
  };
  for (const Case& c : cases) {
    Apply(kPreferenceResults, {act::Set(c.id, c.text)}, c.refused);
    int places = -1;
    double cutoff = -1, msc = -1;
    Tree().GetReportDecimalPlaces(&places);
    Tree().GetHlmCutoffPercent(&cutoff);
    Tree().GetMscShownCount(&msc);
    EXPECT_EQ(places, c.places) << c.id << " = " << c.text;
    EXPECT_EQ(cutoff, c.cutoff) << c.id << " = " << c.text;
    EXPECT_EQ(msc, c.msc) << c.id << " = " << c.text;
  }
}

// The replacement happens while typing, before OK: 25 and -1 raise the message and turn into 10. A
// lone minus sign is not yet a number and stays as typed, as do 0 and 20.
TEST_F(PreferencePages, TypedMscCountOutsideZeroToTwentyIsReplacedByTen) {
  struct Case {
    const char* text;
    bool replaced;
  };
  for (const Case& c : {Case{"25", true}, Case{"-1", true}, Case{"0", false}, Case{"-", false}, Case{"20", false}}) {
    HWND h = OpenSheet(kPreferenceResults);
    ASSERT_TRUE(h);
    qx::afx::Agent().ClearShown();
    ASSERT_TRUE(Act(h, {act::Set(IDC_MSC_SHOWN, c.text)}));
    EXPECT_EQ(BoxTexts(), c.replaced ? std::vector<std::string>{"Must choose a number between 1 and 20"}
                                     : std::vector<std::string>{})
        << c.text;
    EXPECT_EQ(Text(h, IDC_MSC_SHOWN), c.replaced ? "10" : c.text) << c.text;
    Act(h, {act::Press(IDCANCEL)});
  }
}

// The fault is planted before the sheet opens, because the page reads the count as it fills its
// controls. The field then shows 10, not the 1 a new document holds.
TEST_F(PreferencePages, UnreadableMscCountShowsTen) {
  qx::procmodel::InjectFault("IAPUtilities4::GetMscShownCount", 1, E_FAIL);
  HWND h = OpenSheet(kPreferenceResults);
  ASSERT_TRUE(h);
  EXPECT_EQ(Text(h, IDC_MSC_SHOWN), "10");
}

TEST_F(PreferencePages, ReportKindsFollowTheirFixedOrder) {
  struct Case {
    std::vector<qx::afx::DialogAction> actions;
    std::vector<int> kinds;
  };
  // The list does not follow the order of the clicks. The first row shows that control chart and
  // table are kinds 3 and 2; the last row ticks these two first, yet they come after 1 and 4.
  const Case cases[] = {
      {{act::Check(IDC_REPORT_BOX_WHISKER, 0), act::Check(IDC_REPORT_CONTROL_CHART, 1), act::Check(IDC_REPORT_TABLE, 1)},
       {3, 2}},
      {{act::Check(IDC_REPORT_CONTROL_CHART, 0), act::Check(IDC_REPORT_TABLE, 0)}, {}},
      {{act::Check(IDC_REPORT_CONTROL_CHART, 1), act::Check(IDC_REPORT_TABLE, 1), act::Check(IDC_REPORT_HISTOGRAM, 1),
        act::Check(IDC_REPORT_BOX_WHISKER, 1)},
       {1, 4, 3, 2}},
  };
  for (const Case& c : cases) {
    Apply(kPreferenceResults, c.actions);
    int* kinds = nullptr;
    int count = -1;
    Tree().GetDefaultReportKinds(&kinds, &count);
    // For the row without kinds the count is 0, so begin and end are equal and the vector is empty
    // even if the pointer is null.
    EXPECT_EQ(std::vector<int>(kinds, kinds + count), c.kinds);
  }
  // Y is not touched and is expected to be 0 still, so the flags are stored separately.
  Apply(kPreferenceResults, {act::Check(IDC_SPC_X, 0), act::Check(IDC_SPC_Z, 1)});
  int x = -1, y = -1, z = -1;
  Tree().GetSpcXyzReportFlags(&x, &y, &z);
  EXPECT_EQ(std::vector<int>({x, y, z}), std::vector<int>({0, 0, 1}));
}

// One row for the normalizer: the text as typed and the exact text expected in its place.
struct PathCase {
  const char* name;
  const char* input;
  const char* stored;
};

TEST_F(PreferencePages, SearchPathsTakeTheirStoredForm) {
  // Entries end at a semicolon. Blanks, line breaks and stars around them go, empty entries
  // vanish, and an entry gets a closing backslash unless it ends in a slash, a backslash or a
  // percent sign. So " D:\b*;" becomes "D:\b\;", while "%HOME%;" stays. Text with no semicolon
  // after it is dropped.
  const PathCase cases[] = {
      {"the example", "C:\\a; D:\\b*;\r\nE:\\c;", "C:\\a\\;D:\\b\\;E:\\c\\;"},
      {"ends kept", "/a/;%HOME%;C:\\b\\;", "/a/;%HOME%;C:\\b\\;"},
      {"leading separators and blanks", " ;*\r\n/a;", "/a\\;"},
      {"text after the last separator dropped", "/a;/b", "/a\\;"},
      {"blanks only", " \r\n\t ", ""},
  };
  for (const PathCase& c : cases) {
    CString text = c.input;
    // The string is rewritten in place; the return value just tells whether that worked.
    ASSERT_TRUE(CGlobalGeneralDialog::NormalizeSearchPath(text)) << c.name;
    EXPECT_EQ(text.str(), c.stored) << c.name;
  }
  // Display puts a line break after each semicolon, the last one included. Normalizing drops these
  // breaks again, so showing a path and storing it does not change it.
  CString shown = "C:\\a\\;D:\\b\\;";
  ASSERT_TRUE(CGlobalGeneralDialog::FormatSearchPathForDisplay(shown));
  EXPECT_EQ(shown.str(), "C:\\a\\;\r\nD:\\b\\;\r\n");
  CString trimmed = "/a;\r\n \t";
  ASSERT_TRUE(CGlobalGeneralDialog::TrimTrailingWhitespace(trimmed));
  EXPECT_EQ(trimmed.str(), "/a;");
}

// What the person types on the General page: the last entry without its
// separator counts; a path of blanks is stored empty and leaves the
// host's search path alone; reopening shows one entry per line.
TEST_F(PreferencePages, GeneralPageStoresThePathsAndShowsThemOnePerLine) {
  host->View3DOf(view)->Settings().SetPath("/host/*");
  // NormalizeSearchPath alone would drop "/jt/b", which has no semicolon after it, so the page has
  // to complete the last entry before normalizing.
  Apply(kPreferenceGeneral, {act::Set(IDC_JT_SEARCH_PATH, "/jt/a;\r\n/jt/b"), act::Set(IDC_XML_SEARCH_PATH, "/xml"),
                             act::Check(IDC_STANDARD_ISO, 1), act::Check(IDC_LEADER_LINE, 0),
                             act::Check(IDC_SHOW_DESCRIPTION, 1)});
  EXPECT_EQ(Tree().JtSearchPath(), "/jt/a\\;/jt/b\\;");
  EXPECT_EQ(Tree().XmlSearchPath(), "/xml\\;");
  EXPECT_EQ(Tree().GdtStandard(), 1);
  EXPECT_EQ(Tree().AnnotationLeaderLine(), 0);
  EXPECT_EQ(Tree().ShowMeasurementDescription(), 1);
  EXPECT_EQ(host->View3DOf(view)->Settings().FileSearchPath(), "/host/*/jt/a\\*/jt/b\\*");
  HWND h = OpenSheet(kPreferenceGeneral);
  ASSERT_TRUE(h);
  EXPECT_EQ(Text(h, IDC_JT_SEARCH_PATH), "/jt/a\\;\r\n/jt/b\\;\r\n");
  // Started after the first round, so the calls checked below come from the second OK alone.
  StartJournals(*host);
  ASSERT_TRUE(Act(h, {act::Set(IDC_JT_SEARCH_PATH, " \r\n "), act::Check(IDC_STANDARD_ASME, 1), act::Press(IDOK)}));
  EXPECT_EQ(Tree().JtSearchPath(), "");
  EXPECT_EQ(Tree().GdtStandard(), 0);
  EXPECT_TRUE(ViewCalls("IJW3DViewSettings::SetFileSearchPath").empty());
  // The leader line flag is sent again although this round did not change it; 0 is the value
  // stored by the first round.
  EXPECT_EQ(ViewCalls("IProcessViewManager7::SetAnnotationLeaderLine"),
            std::vector<std::string>{"IProcessViewManager7::SetAnnotationLeaderLine(0)"});
}

// Each default button opens its type's sheet on the document's default
// feature, which OK registers as the default and places nowhere; the
// preference sheet stays as it was.
TEST_F(PreferencePages, FeatureDefaultButtonsOpenTheDefaultFeatureSheets) {
  const struct {
    int button;
    const char* title;
  } cases[] = {
      {IDC_PIN_DEFAULTS, "Default Pin Feature Properties"},
      {IDC_HOLE_DEFAULTS, "Default Hole Feature Properties"},
      {IDC_PLANE_DEFAULTS, "Default Plane Feature Properties"},
      {IDC_TAB_DEFAULTS, "Default Tab Feature Properties"},
      {IDC_SLOT_DEFAULTS, "Default Slot Feature Properties"},
      {IDC_POINT_DEFAULTS, "Default Point Feature Properties"},
      {IDC_SURFACE_DEFAULTS, "Default General Surface Feature Properties"},
  };
  HWND h = OpenSheet(kPreferenceGeneral);
  ASSERT_TRUE(h);
  // The property sheets are left open side by side, so each title must be found exactly once and
  // the preference sheet must survive all seven.
  for (const auto& c : cases) {
    ASSERT_TRUE(Act(h, {act::Press(c.button)})) << c.title;
    EXPECT_EQ(Windows(c.title).size(), 1u) << c.title;
  }
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(::IsWindow(h));

  // Taken before OK so that an equal count afterwards shows the confirmed feature was not added to
  // the part.
  int before = 0;
  ASSERT_EQ(S_OK, part->GetNumChildren(&before));
  HWND hole = Newest("Default Hole Feature Properties");
  ASSERT_TRUE(Act(hole, {act::Press(IDOK)}));
  EXPECT_FALSE(::IsWindow(hole));
  CComPtr<IAPPointerList> defaults = qx::procmodel::NewPointerList();
  ASSERT_EQ(S_OK, b.document()->GetDefaults(defaults));
  int count = 0;
  defaults->GetLength(&count);
  // Seven sheets were opened but just the hole sheet was confirmed, so a single default shows that
  // opening a sheet registers nothing.
  ASSERT_EQ(count, 1);
  CComPtr<IAPElement> registered;
  defaults->GetElement(0, IID_IAPElement, reinterpret_cast<void**>(&registered));
  EXPECT_TRUE(qxtest::As<IAPHoleFeature>(registered.p));
  int after = 0;
  ASSERT_EQ(S_OK, part->GetNumChildren(&after));
  EXPECT_EQ(after, before);
  EXPECT_TRUE(::IsWindow(h));
}

// Three boxes are set and three left alone. Features, measurement operations and assembly
// operations must keep their 1, which would reveal a check copied to the wrong filter.
TEST_F(PreferencePages, FiltersCopyTheSixChecks) {
  Apply(kPreferenceFilters, {act::Check(IDC_FILTER_TOLERANCES, 1), act::Check(IDC_FILTER_PARTS, 0),
                             act::Check(IDC_FILTER_KINEMATIC_OPS, 0)});
  const CQXProcessTreeCtrl::DisplayFilters f = Tree().GetDisplayFilters();
  EXPECT_EQ(std::vector<int>({f.parts, f.features, f.tolerances, f.measurementOps, f.assemblyOps, f.kinematicOps}),
            std::vector<int>({0, 1, 1, 1, 1, 0}));
}

}  // namespace

namespace {
// A view that does not answer IProcessViewManager7 keeps its annotation
// flags; the tree control takes the new ones all the same.
TEST_F(PreferencePages, ViewWithoutAnnotationFlagsStillLeavesThemInTheTree) {
  // Level 6 gives a view that does not answer the newer interface, which is the condition under
  // test.
  qx::host::ViewOptions older;
  older.level = 6;
  qx::procmodel::Builder other;
  documents.emplace_back(other.document());
  ULONG second = host->OpenView(other.document(), nullptr, older);
  host->ActivateView(second);
  CComPtr<IQXProcessDefMgr> secondMgr = ManagerOf(second);
  ASSERT_TRUE(secondMgr);
  auto* secondImpl =
      static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(secondMgr.p)));
  CQXProcessTreeCtrl& tree = secondImpl->TreeView()->Tree();
  // The sheet is opened on this view's own tree control, as OpenSheet takes a page and no tree;
  // the window is then found by its title.
  ASSERT_EQ(tree.ShowDocumentPreferences(kPreferenceGeneral), S_OK);
  HWND h = Newest("Process Document Preferences");
  ASSERT_TRUE(h);
  StartJournals(*host);
  ASSERT_TRUE(Act(h, {act::Check(IDC_LEADER_LINE, 0), act::Press(IDOK)}));
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(tree.AnnotationLeaderLine(), 0);
  EXPECT_TRUE(ViewCalls("IProcessViewManager7::SetAnnotationLeaderLine").empty());
}
}  // namespace

namespace {
// The number of MSC shown a file brings is bound as its page binds it: the
// whole part 0 to 20. Past it the default is taken, on the root too, and
// the one Warning says so.
TEST_F(PreferencePages, TheNumberOfMscShownAFileBringsIsBoundAsItsPageBoundsIt) {
  // The whole part is cut toward zero: -0.5 gives 0 and is kept with its fraction, where rounding
  // down would give -1 and a refusal. Likewise 20.5 gives 20 and passes, while 21 does not.
  struct Case {
    double stored, taken;
    const char* refusal;  // null: none
  } cases[] = {
      {20.5, 20.5, nullptr},  // whole part 20
      {-0.5, -0.5, nullptr},  // whole part 0
      {21, 1, "\"Number of MSC shown:\" 21 is outside 0 to 20: 1 is used."},
      {-1, 1, "\"Number of MSC shown:\" -1 is outside 0 to 20: 1 is used."},
  };
  for (const Case& c : cases) {
    qx::procmodel::Builder doc;
    CComPtr<IAPUtilities4> u;
    ASSERT_HRESULT_SUCCEEDED(
        QORCoCreateInstance(CLSID_APUtilities, nullptr, 1, IID_IAPUtilities4, reinterpret_cast<void**>(&u)));
    u->SetMscShownCount(doc.root(), c.stored);
    documents.emplace_back(doc.document());
    qx::afx::Agent().ClearShown();
    const ULONG opened = host->OpenView(doc.document());
    host->ActivateView(opened);
    CComPtr<IQXProcessDefMgr> manager = ManagerOf(opened);
    ASSERT_TRUE(manager) << c.stored;
    CQXProcessTreeCtrl& tree =
        static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(manager.p))->TreeView()->Tree();
    double shown = 0, onRoot = 0;
    ASSERT_HRESULT_SUCCEEDED(tree.GetMscShownCount(&shown));
    // The same root that was given the stored value is read again after the opening. For a stored
    // 21 it must now hold 1, so the default was written back and not just shown.
    u->GetMscShownCount(doc.root(), &onRoot);
    EXPECT_EQ(shown, c.taken) << c.stored;
    EXPECT_EQ(onRoot, c.taken) << c.stored;
    const std::vector<std::string> boxes = BoxTexts();
    if (!c.refusal) {
      EXPECT_TRUE(boxes.empty()) << c.stored;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.stored;
    EXPECT_EQ(boxes[0],
              std::string("The document's preferences hold values the preference pages do not take:\n") + c.refusal);
  }
}

// A run preference changed is a change of the document when it is set,
// once: the model a run made after it describes the document, and an
// export that stores the preference on the root keeps it.
TEST_F(PreferencePages, AnExportAfterARunUnderAChangedCountKeepsTheModel) {
  // Registered before the run that has to create the model, and revoked at the end of the test.
  ASSERT_EQ(RegisterKytSimModel(), S_OK);
  SimValues v = Sim();
  // Only the count changes, to 40; the other figures are passed back as read, because the setter
  // takes them all.
  Tree().SetAnimAndSimPrefs(v.sbsCycles, v.sbsSteps, 40, v.hlm, v.mcAmp, v.animate, v.bar, v.hlAmp, v.hlCycles,
                            v.problems, v.hlSteps);
  ASSERT_EQ(mgr->HandleMenuCommand(32864), S_OK);  // Monte Carlo mode
  ASSERT_EQ(mgr->HandleMenuCommand(32879), S_OK);  // run all samples
  int exists = 0, runs = 0, hlm = 0;
  Tree().CheckSimModelState(&exists, &runs, &hlm);
  // Without a model after the run the last check would say nothing about the export, so the test
  // stops here.
  ASSERT_EQ(exists, 1);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("qx_export_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".pdo")).string();
  // The answer has to be waiting before the export starts, because the file dialog opens inside
  // that call.
  qx::afx::Agent().AnswerFileDialog(path);
  EXPECT_TRUE(Tree().OnExportDocument(qx::afx::FindTreeItem(Tree().m_hWnd, TreePath("Process/Plate"))));
  std::filesystem::remove(path);
  int count = 0;
  qxtest::As<IAPElement3>(b.root())->GetNumMCSims(&count);
  EXPECT_EQ(count, 40) << "the export stores the count";
  Tree().CheckSimModelState(&exists, &runs, &hlm);
  EXPECT_EQ(exists, 1) << "the model of the run under it stays";
  RevokeKytSimModel();
}
}  // namespace
