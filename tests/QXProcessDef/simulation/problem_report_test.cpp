// The problem report: its lines for rejected samples and HLM interference,
// its limits, and when it says something else or nothing.
#include <string>

#include "animation_fixture.h"
#include "afx/wm.h"

namespace {

using qx::procmodel::Builder;
using Lines = std::vector<std::string>;

// Report windows are recognised by their title alone, so any other top-level window titled
// "Message" would be counted too.
std::vector<HWND> Reports() {
  std::vector<HWND> out;
  for (HWND w : qx::afx::TopLevelWindows())
    if (qx::afx::WindowText(w) == "Message") out.push_back(w);
  return out;
}

// Eight lines, so the first operation is at index 8, an offset the tests below rely on. The
// figures match Rejected(): 500 run, 480 accepted, 20 rejected. The text is compared exactly,
// spelling and trailing blank included.
const Lines kMcHeader = {"Warning: some Monte Carlo simulation samples were rejected due to",
                         "interference in one or more Assemble Operations.",
                         "",
                         "Number of simulations: 500",
                         "Number of accepted simulations: 480",
                         "Number of rejected simulations: 20",
                         "",
                         "Assembly opertions with interference(count): "};
const Lines kHlmHeader = {"Warning: some HLM simulation samples resulted in interference in one or",
                          "more Assemble Operations. Contributor analysis results maybe unreliable.", "",
                          "Inputs which caused interference builds:"};

Lines Join(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class ProblemReportTest : public AnimationTest {
 protected:
  // The boxes are cleared at the end so that a test sees only what its own report call shows.
  void SetUp() override {
    AnimationTest::SetUp();
    Builder b;
    CComPtr<IAPNode> plate = b.Part(nullptr, "Plate", "plate.jt");
    pin = b.Pin(plate, "Pin", {0, 0, 0}, {0, 0, 1}, 2, 5);
    hole = b.Hole(plate, "Hole", {9, 0, 0}, {0, 0, 1}, 2, 5);
    place = b.AssemblyOperation(nullptr, "Place");
    mount = b.AssemblyOperation(nullptr, "Mount");
    // A second builder on the same document, kept so that a test can add nodes after the document
    // has been opened.
    builder = std::make_unique<Builder>(b.document());
    Open(b.document());
    ASSERT_EQ(mgr->HandleMenuCommand(32864), S_OK);
    ASSERT_TRUE(anim->HasModel());
    ASSERT_TRUE(Model());
    qx::afx::Agent().ClearShown();
  }
  // The figures agree with each other: 15 and 5 interferences make up the 20 samples that were not
  // accepted. Tests that need other operations must call this first and then replace the list,
  // because it assigns interfering anew.
  void Rejected() {
    Model()->samples = 500;
    Model()->accepted = 480;
    Model()->interfering = {CComQIPtr<IUnknown>(place.p), CComQIPtr<IUnknown>(mount.p)};
    Model()->interferenceCount[fake::Model::Key(place)] = 15;
    Model()->interferenceCount[fake::Model::Key(mount)] = 5;
  }
  void HlmInterference() {
    Model()->hlmDone = 1;
    Model()->hlmInputs = {CComQIPtr<IUnknown>(pin.p), CComQIPtr<IUnknown>(hole.p)};
  }
  // Expects S_OK even when no lines come back: having nothing to report is told by an empty list,
  // perhaps with a box, and not by an error code.
  Lines Gather(BOOL sayNoProblems = TRUE) {
    Lines lines;
    EXPECT_EQ(anim->GatherProblemLines(sayNoProblems, &lines), S_OK);
    return lines;
  }
  CComPtr<IAPNode> pin, hole, place, mount;
  std::unique_ptr<Builder> builder;
};

TEST_F(ProblemReportTest, MonteCarloOnly) {
  Rejected();
  EXPECT_EQ(Gather(), Join({kMcHeader, {"Process:Place (15)", "Process:Mount (5)"}}));
}

// 500 samples ran and all 500 were accepted, so the Monte Carlo section is left out although there
// was a run, and the dividing rule goes with it.
TEST_F(ProblemReportTest, HlmOnlyHasNoMonteCarloLinesAndNoRule) {
  Model()->samples = 500;
  Model()->accepted = 500;
  HlmInterference();
  EXPECT_EQ(Gather(), Join({kHlmHeader, {"Process:Plate:Pin", "Process:Plate:Hole"}}));
}

// The rule of 60 underscores and the empty line after it belong to the join, so they appear only
// when both sections do.
TEST_F(ProblemReportTest, BothSectionsAreParted) {
  Rejected();
  HlmInterference();
  EXPECT_EQ(Gather(), Join({kMcHeader, {"Process:Place (15)", "Process:Mount (5)", std::string(60, '_'), ""},
                            kHlmHeader, {"Process:Plate:Pin", "Process:Plate:Hole"}}));
}

// The 905 operations are cut to 900. With the 8 header lines, the rule and its empty line that
// makes 910, and the HLM header brings it to 914, so just 36 of the 200 inputs fit before the list
// stops at 950.
TEST_F(ProblemReportTest, ListsAtMost900OperationsAndStopsInputsAt950Lines) {
  Rejected();
  HlmInterference();
  Model()->interfering.assign(905, CComQIPtr<IUnknown>(place.p));
  Model()->hlmInputs.assign(200, CComQIPtr<IUnknown>(pin.p));
  Lines lines = Gather();
  ASSERT_EQ(lines.size(), 950u);
  EXPECT_EQ(lines[8 + 899], "Process:Place (15)");
  EXPECT_EQ(lines[8 + 900], std::string(60, '_'));
  EXPECT_EQ(lines[8 + 902], kHlmHeader[0]);
  EXPECT_EQ(lines.back(), "Process:Plate:Pin");
}

// The limit covers the whole line, prefix included: "Process:" takes 8 characters and leaves 2047
// of the 3000. The count in brackets would come after the name and is cut off with the rest.
TEST_F(ProblemReportTest, LongNamesAreCutAt2055Characters) {
  const std::string longName(3000, 'x');
  CComPtr<IAPNode> op = builder->AssemblyOperation(nullptr, longName.c_str());
  // The change dropped the model: a new one.
  ASSERT_FALSE(anim->HasModel());
  ASSERT_EQ(anim->HandleMenuCommand(32864), S_OK);
  Rejected();
  Model()->interfering = {CComQIPtr<IUnknown>(op.p)};
  Lines lines = Gather();
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[8], ("Process:" + longName).substr(0, 2055));
}

struct QuietCase {
  const char* what;
  int samples, accepted;
  long hlm;
  BOOL sayNoProblems;
  const char* box;  // null: no box
};

class ProblemReportQuiet : public ProblemReportTest, public ::testing::WithParamInterface<QuietCase> {};

// In none of these states are there lines to show; they differ only in the box. sayNoProblems
// decides whether a clean run is mentioned, so a report started by a finished run can stay silent.
TEST_P(ProblemReportQuiet, ShowsAtMostOneBoxAndNoDialog) {
  const QuietCase& c = GetParam();
  Model()->samples = c.samples;
  Model()->accepted = c.accepted;
  Model()->hlmDone = c.hlm;
  EXPECT_TRUE(Gather(c.sayNoProblems).empty()) << c.what;
  EXPECT_EQ(BoxTexts(), c.box ? Lines{c.box} : Lines{}) << c.what;
}

// The first and last rows both have no samples. A finished HLM run alone counts as having run
// something, which changes the answer from "run first" to "no problems".
INSTANTIATE_TEST_SUITE_P(
    Cases, ProblemReportQuiet,
    ::testing::Values(QuietCase{"nothing ran", 0, 0, 0, TRUE, "Run Simulations before running report"},
                      QuietCase{"all accepted, asked", 100, 100, 0, TRUE, "No problems to report"},
                      QuietCase{"all accepted, after a run", 100, 100, 0, FALSE, nullptr},
                      QuietCase{"HLM without samples, no interference", 0, 0, 1, TRUE, "No problems to report"}));

// Freeing the simulation removes the model itself, and the user gets the same message as for a
// model that never ran.
TEST_F(ProblemReportTest, WithoutAModelTheUserIsToldToRunFirst) {
  ASSERT_EQ(anim->NotifyAnimationFreeSim(), S_OK);
  EXPECT_TRUE(Gather().empty());
  EXPECT_EQ(BoxTexts(), Lines{"Run Simulations before running report"});
  EXPECT_EQ(Boxes()[0].caption, "ERROR");
}

// Rejected samples are needed for the report to get as far as all three reads. A fault in any of
// them drops the lines already gathered, so the user never sees half a report.
TEST_F(ProblemReportTest, AFailingReadShowsNothing) {
  Rejected();
  for (const char* method : {"GetNumberAcceptedSimulations", "GetInterferenceAssemblyOperations",
                             "GetAssemblyOperationInterferenceCount"}) {
    fake::Arm(method);
    EXPECT_EQ(anim->ReportSimulationProblems(TRUE), E_FAIL) << method;
  }
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Reports().empty());
}

// Each report is a window of its own that goes, object and all, when closed.
TEST_F(ProblemReportTest, EachReportOpensItsOwnDialogWhichGoesWhenClosed) {
  // Both reports come from the same model state, so the second call shows that an open report is
  // neither reused nor replaced.
  Rejected();
  ASSERT_EQ(anim->ReportSimulationProblems(TRUE), S_OK);
  ASSERT_EQ(anim->ReportSimulationProblems(TRUE), S_OK);
  std::vector<HWND> reports = Reports();
  ASSERT_EQ(reports.size(), 2u);
  qx::afx::PressButton(reports[0], IDOK);
  EXPECT_FALSE(::IsWindow(reports[0]));
  EXPECT_TRUE(::IsWindow(reports[1]));
}

}  // namespace
