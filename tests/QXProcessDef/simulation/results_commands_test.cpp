// The tree's results commands over the states that decide them: whether a
// simulation model exists and how many samples it ran, whether stored
// results were loaded, and what the measurement itself stores.
#include <ostream>
#include <string>
#include <vector>

#include "animation_fixture.h"

namespace {

using qx::procmodel::Builder;

// The two refusals differ in scope: this one means that no results are available at all, the next
// that results are loaded but the chosen measurement has none.
constexpr const char* kNoResults = "Please initialize stored results or run simulations first";
constexpr const char* kNotForThis = "Results do not exist for this measurement";

// The count is set before the values because each value is then stored by index into that range.
void StoreValues(IAPNode* node, std::vector<double> values) {
  CComQIPtr<IAPMeasurementOperation2> m(node);
  ASSERT_TRUE(m);
  m->SetNumResultValues(static_cast<int>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) m->SetResultValue(static_cast<int>(i), values[i]);
}

// Process
//   Plate (part: points A, C)
//   Gap (measurement, stored values, a stored HLM and mean-shift contributor)
//   Bare (measurement, nothing stored)
//   Custom (custom measurement, stored values)
class ResultsCommandsTest : public AnimationTest {
 protected:
  // Everything stored is put on the document before it is opened. Opening does not load it: the
  // tree's flag stays clear until LoadStored, and several tests depend on that gap.
  void SetUp() override {
    AnimationTest::SetUp();
    Builder b;
    CComPtr<IAPNode> plate = b.Part(nullptr, "Plate", "plate.jt");
    CComPtr<IAPNode> a = b.Point(plate, "A", {0, 0, 0}, {0, 0, 1});
    CComPtr<IAPNode> c = b.Point(plate, "C", {1, 0, 0}, {0, 0, 1});
    gap = b.Measurement(nullptr, "Gap", AP_MEASURE_GAPFLUSH, {a}, {c}, -1, 1);
    bare = b.Measurement(nullptr, "Bare", AP_MEASURE_GAPFLUSH, {a}, {c}, -1, 1);
    StoreValues(gap, {0.1, 0.2, 0.3});
    custom = b.CustomOperation(nullptr, "Custom", 1);
    // A custom measurement keeps its values behind an interface of its own, so StoreValues cannot
    // be used for it.
    CComQIPtr<IAPCustomOperation2> stored(custom.p);
    stored->SetNumResultValues(2);
    stored->SetResultValue(0, 4);
    stored->SetResultValue(1, 5);
    CComQIPtr<IAPMeasurementOperation4> g(gap.p);
    g->AddHlmContributor("Process:Plate", 100, -500);
    g->AddMeanShiftContributor("Process:Plate", 100, -500);
    Open(b.document());
  }
  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }
  HTREEITEM Item(const std::string& path) { return qx::afx::FindTreeItem(Tree().m_hWnd, TreePath(path)); }

  // Loads the stored results (no model may exist yet).
  void LoadStored() {
    ASSERT_EQ(Tree().OnUpdateStoredResults(), TRUE);
    ASSERT_TRUE(Tree().StoredResultsLoaded());
  }
  // A model with `samples` samples; its statistics cover both measurements.
  void MakeModel(int samples) {
    // Creating the model and giving it samples are separate steps, because a model with 0 samples
    // is a state of its own: it exists, but does not count as simulation results.
    ASSERT_EQ(mgr->HandleMenuCommand(32864), S_OK);
    ASSERT_TRUE(Model());
    Model()->samples = samples;
    // Bare is covered too, so with a model it can be drawn although it stores nothing.
    for (IAPNode* op : {gap.p, bare.p}) {
      CComPtr<fake::Stats> s = qx::MakeObject<fake::Stats>();
      s->values = {1, 2};
      Model()->stats[fake::Model::Key(op)] = s;
    }
  }
  // Call it after the setup and just before the command under test; loading and model creation
  // leave boxes and view calls of their own that would spoil the counts.
  void Reset() {
    qx::afx::Agent().ClearShown();
    host->GetJournal().Clear();
  }
  int CallsOf(const std::string& name) const {
    int n = 0;
    for (const std::string& c : Calls()) n += c == name;
    return n;
  }

  CComPtr<IAPNode> gap, bare, custom;
};

// For the combined state the stored results are loaded first and the model is added afterwards, so
// it shows whether a new model without samples disturbs what was loaded.
enum class Setup { kNothing, kStored, kStoredThenEmptyModel, kModel };

// The result, the boxes and the number of draws are listed apart because they do not follow from
// each other: a measurement that stores nothing gets a box and no drawing, yet the command returns
// TRUE.
struct DisplayCase {
  const char* guards;
  Setup setup;
  const char* item;
  BOOL result;
  std::vector<std::string> boxes;
  int draws;
  bool loadedAfter;
};
// GoogleTest finds this overload by argument type and uses it to name a failing case by its guards
// text instead of dumping the bytes.
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.guards; }

class ShowHistogramTest : public ResultsCommandsTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(ShowHistogramTest, FollowsModelFlagAndStoredValues) {
  const DisplayCase& c = GetParam();
  if (c.setup == Setup::kStored || c.setup == Setup::kStoredThenEmptyModel) LoadStored();
  if (c.setup == Setup::kStoredThenEmptyModel) MakeModel(0);
  if (c.setup == Setup::kModel) MakeModel(5);
  Reset();
  EXPECT_EQ(Tree().OnShowHistogram(Item(c.item)), c.result);
  EXPECT_EQ(BoxTexts(), c.boxes);
  EXPECT_EQ(CallsOf("IProcessViewManager::DrawHistogramRpt"), c.draws);
  EXPECT_EQ(Tree().StoredResultsLoaded(), c.loadedAfter);
}

// Gap and Bare form the contrast. With loaded results Bare is refused because it stores nothing;
// with 5 samples the same item is drawn, since the model's statistics then take the place of
// stored values.
const DisplayCase kDisplayCases[] = {
    {"nothing to show", Setup::kNothing, "Process/Gap", FALSE, {kNoResults}, 0, false},
    {"stored values shown without a model", Setup::kStored, "Process/Gap", TRUE, {}, 1, true},
    {"loaded, but this one stores nothing", Setup::kStored, "Process/Bare", TRUE, {kNotForThis}, 0, true},
    {"a model without samples leaves the stored values shown", Setup::kStoredThenEmptyModel, "Process/Gap", TRUE, {},
     1, true},
    {"a model with samples shows every measurement", Setup::kModel, "Process/Bare", TRUE, {}, 1, false},
    {"a custom measurement's stored values", Setup::kStored, "Process/Custom", TRUE, {}, 1, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, ShowHistogramTest, ::testing::ValuesIn(kDisplayCases));

// The same two checks guard these commands: results must be loaded or simulated, and this
// measurement must have some. The second half covers a failure after both have passed.
TEST_F(ResultsCommandsTest, BoxWhiskerAndProcessReportShareTheTests) {
  LoadStored();
  Reset();
  EXPECT_EQ(Tree().OnDrawBoxWhisker(Item("Process/Gap")), TRUE);
  EXPECT_EQ(CallsOf("IProcessViewManager::CreateAMeasurementAnnotation"), 1);
  EXPECT_EQ(Tree().OnShowProcessReport(Item("Process/Bare")), TRUE);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kNotForThis});
  // A model whose measurement the view cannot draw: the process report says so.
  MakeModel(3);
  // With its statistics gone, Gap passes the checks but the view cannot draw it. The process
  // report tells the user so, while the histogram below just returns FALSE without a box.
  Model()->stats.erase(fake::Model::Key(gap));
  Reset();
  EXPECT_EQ(Tree().OnShowProcessReport(Item("Process/Gap")), FALSE);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Drawing of Process Report failed."});
  Reset();
  EXPECT_EQ(Tree().OnShowHistogram(Item("Process/Gap")), FALSE);
  EXPECT_TRUE(BoxTexts().empty());
}

// With nothing to remove the commands return TRUE and never reach the view. For removing all
// icons, loaded results are not enough, whereas the mere existence of a model is, even one with 0
// samples.
TEST_F(ResultsCommandsTest, RemovingAnnotationsNeedsResultsButNeverWarns) {
  Reset();
  EXPECT_EQ(Tree().OnRemoveBoxWhisker(Item("Process/Gap")), TRUE);
  EXPECT_EQ(Tree().OnRemoveAllMeasIcons(Item("Process")), TRUE);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(CallsOf("IProcessViewManager::RemoveAMeasurementAnnotation"), 0);
  EXPECT_EQ(CallsOf("IProcessViewManager::RemoveAllMeasIcons"), 0);
  // Icons made from stored results stay: the handler needs a model.
  LoadStored();
  EXPECT_EQ(Tree().OnRemoveAllMeasIcons(Item("Process")), TRUE);
  EXPECT_EQ(CallsOf("IProcessViewManager::RemoveAllMeasIcons"), 0);
  EXPECT_TRUE(Tree().StoredResultsLoaded());
  MakeModel(0);
  EXPECT_EQ(Tree().OnRemoveAllMeasIcons(Item("Process")), TRUE);
  EXPECT_EQ(CallsOf("IProcessViewManager::RemoveAllMeasIcons"), 1);
  EXPECT_TRUE(Tree().StoredResultsLoaded()) << "removing all icons leaves the flag";
}

// Creating the icons without results is refused with a box, unlike removing them, which passes
// over the same state in silence.
TEST_F(ResultsCommandsTest, AllIconsNeedResults) {
  Reset();
  EXPECT_EQ(Tree().OnCreateAllMeasIcons(Item("Process")), FALSE);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kNoResults});
  MakeModel(2);
  Reset();
  EXPECT_EQ(Tree().OnCreateAllMeasIcons(Item("Process")), TRUE);
  EXPECT_EQ(CallsOf("IProcessViewManager::CreateAllMeasIcons"), 1);
}

// One row serves either contributor report, chosen by meanShift. A row that warns must not draw,
// and one that does not warn must draw exactly once.
struct ContributorCase {
  const char* guards;
  bool meanShift;
  bool model;
  const char* item;
  BOOL result;
  bool warns;
  bool valueHeld = false;  // Bare holds an HLM value, or a sampled mean shift, without contributors
};
void PrintTo(const ContributorCase& c, std::ostream* os) { *os << c.guards << (c.meanShift ? " (mean shift)" : ""); }

class ContributorsTest : public ResultsCommandsTest, public ::testing::WithParamInterface<ContributorCase> {};

// The stored-results flag plays no part: a held result is enough, its
// contributors or its values.
TEST_P(ContributorsTest, NeedARunOrStoredContributors) {
  const ContributorCase& c = GetParam();
  // The value has to be on the measurement before the view reads the stored reports below, or the
  // view would not know of it.
  if (c.valueHeld) {
    CComQIPtr<IAPMeasurementOperation4> held(bare.p);
    ASSERT_EQ(c.meanShift ? held->SetMeanShiftValue2(-0.0002) : held->SetHlmValue(0.08), S_OK);
  }
  if (c.model) {
    MakeModel(4);
    (c.meanShift ? Model()->meanShiftDone : Model()->hlmDone) = 1;
    // Both sets of values are filled in either way; which report counts as run is decided by the
    // single flag set above.
    for (IAPNode* op : {gap.p, bare.p}) {
      Model()->hlmValue[fake::Model::Key(op)] = 0.5;
      Model()->meanShift1[fake::Model::Key(op)] = 0.5;
      Model()->meanShift2[fake::Model::Key(op)] = 0.25;
    }
  } else {
    // The view is told to load directly, past the tree's command, so the stored data is there
    // while the tree's own flag stays clear. That is what separates these cases from LoadStored.
    CComPtr<IProcessViewManager> view;
    impl->TreeView()->GetProcessView(&view);
    CComQIPtr<IProcessViewManager4>(view.p)->InitializeStoredMeasurementReports();
  }
  Reset();
  const BOOL result = c.meanShift ? Tree().OnShowMeanShift(Item(c.item)) : Tree().OnShowContributors(Item(c.item));
  EXPECT_EQ(result, c.result);
  std::vector<std::string> expected;
  if (c.warns) expected.push_back(c.meanShift ? "Please run Mean Shift simulations first." : "Please run HLM simulations first.");
  EXPECT_EQ(BoxTexts(), expected);
  EXPECT_EQ(CallsOf(c.meanShift ? "IProcessViewManager8::DrawMeanShiftRpt" : "IProcessViewManager::DrawHLMRpt"),
            c.warns ? 0 : 1);
}

// Each situation is listed once for HLM and once for the mean shift. Bare has no contributors, so
// it warns when nothing ran, and needs either a run or a held value to be drawn.
const ContributorCase kContributorCases[] = {
    {"stored contributors, no model, flag clear", false, false, "Process/Gap", TRUE, false},
    {"neither run nor stored", false, false, "Process/Bare", FALSE, true},
    {"a run suffices", false, true, "Process/Bare", TRUE, false},
    {"stored contributors, no model, flag clear", true, false, "Process/Gap", TRUE, false},
    {"neither run nor stored", true, false, "Process/Bare", FALSE, true},
    {"a run suffices", true, true, "Process/Bare", TRUE, false},
    {"a held value, no contributors", false, false, "Process/Bare", TRUE, false, true},
    {"a held value, no contributors", true, false, "Process/Bare", TRUE, false, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, ContributorsTest, ::testing::ValuesIn(kContributorCases));

// Gap has stored mean-shift contributors, but once a model exists it is asked first. When that
// question fails the command stops with FALSE and does not fall back on the stored ones or tell
// the user to run a simulation.
TEST_F(ResultsCommandsTest, MeanShiftWithoutTheModelsMeanShiftResultsEndsSilently) {
  MakeModel(4);
  fake::Arm("WasMeanShiftAnalysisPerformed");
  Reset();
  EXPECT_EQ(Tree().OnShowMeanShift(Item("Process/Gap")), FALSE);
  EXPECT_TRUE(BoxTexts().empty());
}

// Loading comes first, then one CreateAllMeasIcons call for each default kind, so two kinds make
// two calls. The full list is compared because icons made before loading would have no data.
TEST_F(ResultsCommandsTest, UpdateStoredResultsLoadsAndShowsEachDefaultKind) {
  const int kinds[] = {1, 4};
  Tree().SetDefaultReportKinds(kinds, 2);
  Reset();
  EXPECT_EQ(Tree().OnUpdateStoredResults(), TRUE);
  EXPECT_TRUE(Tree().StoredResultsLoaded());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"IProcessViewManager4::InitializeStoredMeasurementReports",
                                               "IProcessViewManager::CreateAllMeasIcons",
                                               "IProcessViewManager::CreateAllMeasIcons"}));
  // No default kind (an empty list; a null one changes nothing): loaded, no
  // icon.
  const int none[1] = {0};
  // The count of 0 makes the list empty, not the 0 in the array. The pointer must still be a real
  // one, since null would leave the two kinds set above in force.
  Tree().SetDefaultReportKinds(none, 0);
  Reset();
  EXPECT_EQ(Tree().OnUpdateStoredResults(), TRUE);
  EXPECT_EQ(CallsOf("IProcessViewManager::CreateAllMeasIcons"), 0);
}

// A single sample is enough to refuse, and the refusal comes before the view is touched. With the
// count set back to 0 the same model no longer blocks the command.
TEST_F(ResultsCommandsTest, UpdateStoredResultsIsRefusedWhileSimulationResultsExist) {
  MakeModel(1);
  Reset();
  EXPECT_EQ(Tree().OnUpdateStoredResults(), FALSE);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Can not initialize stored results if simulation results exist"});
  EXPECT_EQ(CallsOf("IProcessViewManager4::InitializeStoredMeasurementReports"), 0);
  EXPECT_FALSE(Tree().StoredResultsLoaded());
  // A model without samples does not stand in the way.
  Model()->samples = 0;
  EXPECT_EQ(Tree().OnUpdateStoredResults(), TRUE);
}

TEST_F(ResultsCommandsTest, UpdateStoredResultsEndsSilentlyWhenTheViewCannotLoad) {
  // The fault survives the Reset that follows, which clears the recorded calls but not what has
  // been injected.
  host->GetJournal().InjectFault("IProcessViewManager4::InitializeStoredMeasurementReports", 1, E_FAIL);
  Reset();
  EXPECT_EQ(Tree().OnUpdateStoredResults(), FALSE);
  EXPECT_TRUE(BoxTexts().empty());
  // The flag is raised only after the view has loaded, so a failed load leaves the other commands
  // still reporting that there are no results.
  EXPECT_FALSE(Tree().StoredResultsLoaded());
}

}  // namespace
