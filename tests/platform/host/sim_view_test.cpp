// The view's simulation services against a bound model: runs, reports,
// the text report, the build steps and the high-low builds, with the
// journal and the failures a module must see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "afx/useragent.h"
#include "com/creation.h"
#include "curvefit/CurveFit.h"
#include "hostimpl/host.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "qxtest/made_while_saving.h"
#include "simmodel/CKytSimModel.h"
#include "stats/CMeasureStatistics.h"

namespace {

using qx::procmodel::Builder;

// Asks an object for another interface, with the identifier taken from the type so that the two
// cannot disagree. Null in gives null out, and so does an interface the object lacks; the result
// code is dropped, so a caller who needs the interface has to check the pointer.
template <class I>
CComPtr<I> As(IUnknown* p) {
  CComPtr<I> q;
  if (p) p->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&q));
  return q;
}

// A plate seated on a fixture face (form 0.02 + 0.04), a point on it with a
// position zone of 0.1, measured in Z; a second, empty operation.
struct SimViewTest : ::testing::Test {
  // Runs once, before the first fixture object exists. The classes have to be registered by then,
  // because the builder is a member and the constructor already creates nodes with it.
  static void SetUpTestSuite() {
    qx::procmodel::RegisterClasses();
    RegisterCurveFit();
  }
  // The constructor builds the whole process before it opens the view and initialises the model on
  // it. The model is left unbound: each test binds it when it wants to, so that the calls can also
  // be tried without one.
  SimViewTest() {
    CComPtr<IAPNode> fixture = b.Fixture(nullptr, "Fixture");
    CComPtr<IAPNode> face = b.Plane(fixture, "Face", {0, 0, 0}, {0, 0, 1}, 10, 10);
    // This tolerance and the two below add up to the linear worst case, 0.02 + 0.04 + 0.1 = 0.16.
    // The shares follow from it: 12.5 % for the fixture face, 25 % for the plate's bottom and 62.5
    // % for the point. Many expected texts below depend on these three numbers.
    b.GdtTolerance(face, "Face Flat", 6, 0.02);
    CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
    CComPtr<IAPNode> bottom = b.Plane(plate, "Bottom", {0, 0, 0}, {0, 0, -1}, 10, 10);
    b.GdtTolerance(bottom, "Bottom Flat", 6, 0.04);
    // The height of 3 is the nominal of the measurement, and the limits given to it further down,
    // 2.9 and 3.1, lie evenly around it.
    CComPtr<IAPNode> point = b.Point(plate, "Top", {0, 0, 3}, {0, 0, 1});
    b.GdtTolerance(point, "Top Position", 10, 0.1);
    CComPtr<IAPNode> place = b.AssemblyOperation(nullptr, "Place Plate");
    b.Constraint(place, 1, {bottom}, {face});
    // Holds no constraint, yet it counts as a build step: the step test expects two operations.
    b.AssemblyOperation(nullptr, "Inspect");
    height = b.Measurement(nullptr, "Height", AP_MEASURE_ZCOORD, {point}, {}, 2.9, 3.1);
    handle = host.OpenView(b.document());
    view = host.View(handle);
    model = qx::MakeObject<CKytSimModel>();
    // A constructor cannot use the ASSERT macros, since they return from the function. A failure
    // here is reported, but the test body still runs.
    EXPECT_EQ(model->Init(b.document(), b.root()), S_OK);
  }
  // The agent that answers dialogs is shared by the whole process, so it is put back after each
  // test to keep answers and shown messages from reaching the next one.
  ~SimViewTest() override { qx::afx::Agent().Reset(); }

  std::vector<std::string> Journal(const char* prefix = "IProcessViewManager") {
    return host.GetJournal().Names(prefix);
  }
  // The returned pointer is a temporary that holds its reference until the end of the full
  // expression, so it can be passed straight into a call.
  CComPtr<IAPElement> Height() { return As<IAPElement>(height); }
  // Hands out a borrowed pointer: the reference taken by the query is released on return, so the
  // result relies on the builder holding the root.
  IAPGeometryNode* Root() { return As<IAPGeometryNode>(b.root()); }

  // Members are destroyed in reverse order, so the model and the host go before the builder whose
  // document they work on. Keep the builder first.
  Builder b;
  CComPtr<IAPNode> height;
  qx::host::Host host;
  ULONG handle = 0;
  qx::host::ProcessView* view = nullptr;
  CComPtr<CKytSimModel> model;
};

TEST_F(SimViewTest, RunsReportsAndAnalysesGoThroughTheBoundModel) {
  // Switched on only here, so the opening of the view in the constructor is not part of the
  // expected list.
  host.GetJournal().Enable(true);
  // Binding comes first because the runs, the analyses and the reports all work on the bound model
  // and fail without one.
  ASSERT_EQ(view->BindIKytSimModel(model), S_OK);
  ASSERT_EQ(view->AnimateMonteCarloInit(Root(), 1.0f, 1, 0), S_OK);
  ASSERT_EQ(view->AnimateMonteCarloSims(200), S_OK);
  ASSERT_EQ(view->PerformHlmAnalysisWithStatus(0), S_OK);
  ASSERT_EQ(view->PerformMeanShiftAnalysis(), S_OK);
  // The reports are read after both analyses, so that the report checked below has its HLM value
  // as well as its samples.
  ASSERT_EQ(view->InitializeMeasurementReports(), S_OK);
  ASSERT_EQ(view->CreateAllMeasIcons(BITMAP_BOX_WHISKER), S_OK);
  ASSERT_EQ(view->DrawHLMRpt(Height()), S_OK);
  // The default prefix also matches the numbered interfaces, so the list holds the calls to
  // IProcessViewManager7 and 8 in the same order as they were made.
  EXPECT_EQ(Journal(), (std::vector<std::string>{
                           "IProcessViewManager::BindIKytSimModel", "IProcessViewManager::AnimateMonteCarloInit",
                           "IProcessViewManager::AnimateMonteCarloSims",
                           "IProcessViewManager7::PerformHlmAnalysisWithStatus",
                           "IProcessViewManager8::PerformMeanShiftAnalysis",
                           "IProcessViewManager::InitializeMeasurementReports",
                           "IProcessViewManager::CreateAllMeasIcons", "IProcessViewManager::DrawHLMRpt"}));
  ASSERT_EQ(view->Reports().size(), 1u);
  const auto& r = view->Reports()[0];
  EXPECT_EQ(r.values.size(), 200u);
  EXPECT_TRUE(r.nominalSet);
  EXPECT_EQ(r.nominal, 3);
  EXPECT_TRUE(r.hlmSet);
  EXPECT_NEAR(r.hlm, 0.16, 1e-12);  // 0.02 + 0.04 + 0.1
  EXPECT_EQ(r.annotations, std::vector<int>{BITMAP_BOX_WHISKER});
  EXPECT_EQ(view->Actions().front(), "Monte Carlo: 200 samples run, 200 in all, 200 accepted");
  // The contributor report follows its title line.
  const auto title = std::find(view->Actions().begin(), view->Actions().end(), "HLM report of Height: 0.1600");
  ASSERT_NE(title, view->Actions().end());
  // Six lines from the title to the end also prove that nothing was written after the report.
  EXPECT_EQ(view->Actions().end() - title, 6) << "title, builds, heading and three contributors";
}

TEST_F(SimViewTest, WithoutAModelOrItsRunsTheCallsFail) {
  // Lambdas that capture nothing convert to plain function pointers, so each row can hold its
  // call. Calls that need no measurement ignore the second argument.
  struct Case {
    const char* what;
    HRESULT (*call)(qx::host::ProcessView&, IAPElement*);
  } cases[] = {
      {"samples", [](qx::host::ProcessView& v, IAPElement*) { return v.AnimateMonteCarloSims(5); }},
      {"HLM", [](qx::host::ProcessView& v, IAPElement*) { return v.PerformHlmAnalysisWithStatus(1); }},
      {"mean shift", [](qx::host::ProcessView& v, IAPElement*) { return v.PerformMeanShiftAnalysis(); }},
      {"reports", [](qx::host::ProcessView& v, IAPElement*) { return v.InitializeMeasurementReports(); }},
      {"histogram", [](qx::host::ProcessView& v, IAPElement* m) { return v.DrawHistogramRpt(m); }},
      {"high build", [](qx::host::ProcessView& v, IAPElement* m) { return v.AnimateHighLowHighForMeasOp(m); }},
      {"text report", [](qx::host::ProcessView& v, IAPElement*) { return v.WriteTextReportFile(); }},
      {"stored reports", [](qx::host::ProcessView& v, IAPElement*) { return v.InitializeStoredMeasurementReports(); }},
  };
  // The fixture has made a model, but this view has not been given it, so each call has to fail by
  // itself.
  for (const Case& c : cases) EXPECT_EQ(c.call(*view, Height()), E_FAIL) << c.what;
  EXPECT_EQ(view->CreateAllMeasIcons(1), S_FALSE) << "no reports to put icons on";
  // Bound but never run: still no reports; no HLM yet: no high build.
  view->BindIKytSimModel(model);
  // The high-low mode is set up first, so that the failure of the high build below can only come
  // from the HLM that has not been run.
  view->AnimateHighLowInit(Root(), 1.0f, 10);
  EXPECT_EQ(view->InitializeMeasurementReports(), E_FAIL);
  EXPECT_EQ(view->AnimateHighLowHighForMeasOp(Height()), E_FAIL);
  // An injected fault fails the call before it runs anything.
  host.GetJournal().InjectFault("IProcessViewManager::AnimateMonteCarloSims", 1, E_OUTOFMEMORY);
  EXPECT_EQ(view->AnimateMonteCarloSims(5), E_OUTOFMEMORY);
  // Starts at -1 so that a call which leaves the value alone is not taken for a count of zero. The
  // zero then shows that the injected fault stopped the run before it reached the model.
  int samples = -1;
  model->GetNumberSimulations(&samples);
  EXPECT_EQ(samples, 0);
}

TEST_F(SimViewTest, SkipResultsIsTheHostsSwitchTheModuleCanClear) {
  LONG skip = -1;
  // The host sets the switch through one method, while the module reads and clears it through the
  // two flag methods. The checks show that both sides see the same value.
  view->SetSkipResults(1);
  EXPECT_EQ(view->GetSkipResultsFlag(&skip), S_OK);
  EXPECT_EQ(skip, 1);
  view->SetSkipResultsFlag(0);
  view->GetSkipResultsFlag(&skip);
  EXPECT_EQ(skip, 0);
}

TEST_F(SimViewTest, BuildStepsOverTheAssemblyOperationsStartingAssembled) {
  LONG status[4];
  EXPECT_EQ(view->AnimateStepByStepAssembleNext(), E_FAIL) << "before Init";
  ASSERT_EQ(view->AnimateStepByStepInit(Root()), S_OK);
  EXPECT_EQ(view->BuildOperationCount(), 2);
  // The rows form one sequence: each starts from the state the row before it left, so they cannot
  // be reordered or run alone. With two operations the count goes from 0 to 2. A step past either
  // end returns S_FALSE and changes nothing, and at a count of 1 both directions are open and
  // neither "all" flag is set.
  struct Step {
    HRESULT (qx::host::ProcessView::*call)();
    HRESULT result;
    int assembled;
    std::vector<LONG> status;  // next, previous, all assembled, all exploded
  } steps[] = {
      {nullptr, S_OK, 2, {0, 1, 1, 0}},
      {&qx::host::ProcessView::AnimateStepByStepAssembleNext, S_FALSE, 2, {0, 1, 1, 0}},
      {&qx::host::ProcessView::AnimateStepByStepExplodePrevious, S_OK, 1, {1, 1, 0, 0}},
      {&qx::host::ProcessView::AnimateStepByStepExplodeAll, S_OK, 0, {1, 0, 0, 1}},
      {&qx::host::ProcessView::AnimateStepByStepExplodePrevious, S_FALSE, 0, {1, 0, 0, 1}},
      {&qx::host::ProcessView::AnimateStepByStepAssembleNext, S_OK, 1, {1, 1, 0, 0}},
      {&qx::host::ProcessView::AnimateStepByStepAssembleAll, S_OK, 2, {0, 1, 1, 0}},
  };
  int i = 0;
  for (const Step& s : steps) {
    // The first row has no call, because it checks the state that Init leaves: everything
    // assembled.
    if (s.call) {
      EXPECT_EQ((view->*s.call)(), s.result) << "step " << i;
    }
    EXPECT_EQ(view->BuildAssembled(), s.assembled) << "step " << i;
    ASSERT_EQ(view->AnimateStepByStepGetStatus(&status[0], &status[1], &status[2], &status[3]), S_OK);
    EXPECT_EQ(std::vector<LONG>(status, status + 4), s.status) << "step " << i;
    ++i;
  }
  // The cycles start from the fully assembled state left by the last row and end fully exploded.
  EXPECT_EQ(view->AnimateStepByStepExplodeCycles(2), S_OK);
  EXPECT_EQ(view->BuildAssembled(), 0);
  EXPECT_EQ(view->AnimateStepByStepFree(), S_OK);
  // Freeing ends the mode, and the status call fails again until the next Init.
  EXPECT_EQ(view->AnimateStepByStepGetStatus(&status[0], &status[1], &status[2], &status[3]), E_FAIL);
}

TEST_F(SimViewTest, HighAndLowBuildsLieHalfTheHlmValueAroundTheMedian) {
  view->BindIKytSimModel(model);
  view->AnimateHighLowInit(Root(), 2.0f, 10);
  // The builds need the HLM value of 0.16. Half of it on each side of 3 gives 3 + 0.08 = 3.08 and
  // 3 - 0.08 = 2.92.
  view->PerformHlmAnalysisWithStatus(0);
  // Drops the lines of the analysis, so that the list compared below holds the builds alone.
  view->ClearActions();
  ASSERT_EQ(view->AnimateHighLowHighForMeasOp(Height()), S_OK);
  ASSERT_EQ(view->AnimateHighLowLowForMeasOp(Height()), S_OK);
  // Three cycles are asked for, but they are reported as one line with both ends.
  ASSERT_EQ(view->AnimateHighLowSimsForMeasOp(Height(), 3), S_OK);
  EXPECT_EQ(view->Actions(), (std::vector<std::string>{"High build of Height: 3.0800", "Low build of Height: 2.9200",
                                                       "High-low builds of Height: 2.9200 to 3.0800"}));
  EXPECT_EQ(view->AnimateHighLowFree(1), S_OK);
  EXPECT_EQ(view->AnimateHighLowHighForMeasOp(Height()), E_FAIL) << "after Free";
}

// A 10.000/10.015 hole and a 9.985/9.995 pin, both of nominal size 10: the
// clearance is 0.005 at its worst and 0.030 at its best, whatever was run
// besides, and the report and the build commands say the same.
TEST_F(SimViewTest, ClearanceBuildsOfTheReportAndOfTheBuildCommandsAreTheWorstCases) {
  Builder c;
  CComPtr<IAPNode> hole = c.Hole(c.Part(nullptr, "Plate"), "Hole", {0, 0, 0}, {0, 0, 1}, 5, 10);
  // The smallest hole less the largest pin is 10.000 - 9.995 = 0.005, and the largest hole less
  // the smallest pin is 10.015 - 9.985 = 0.030. The HLM value is the difference, 0.025; the hole's
  // 0.015 of it makes 60 % and the pin's 0.010 makes 40 %.
  c.SizeTolerance(hole, "Hole Size", 10.0, 10.015, 3);
  CComPtr<IAPNode> pin = c.Pin(c.Part(nullptr, "Cover"), "Pin", {0, 0, 0}, {0, 0, -1}, 5, 12);
  c.SizeTolerance(pin, "Pin Size", 9.985, 9.995, 3);
  CComPtr<IAPElement> clearance =
      As<IAPElement>(c.Measurement(nullptr, "Clearance", AP_MEASURE_MIN_VIRTCLEARANCE, {pin}, {hole}, 0, 1));
  // The fixture's host opens a second view on this other document, so the view and the model used
  // here are not those of the fixture.
  qx::host::ProcessView* v = host.View(host.OpenView(c.document()));
  CComPtr<CKytSimModel> m = qx::MakeObject<CKytSimModel>();
  ASSERT_EQ(m->Init(c.document(), c.root()), S_OK);
  ASSERT_EQ(v->BindIKytSimModel(m), S_OK);
  ASSERT_EQ(v->AnimateHighLowInit(As<IAPGeometryNode>(c.root()), 2.0f, 10), S_OK);
  // The builds do not lie around the nominal of 0: half of 0.025 on each side of it would give
  // -0.0125 and 0.0125. Their middle is 0.0175, the clearance at the middle of both size ranges.
  const std::vector<std::string> expected = {
      "HLM report of Clearance: 0.0250",
      "  nominal 0.0000, low build 0.0050, high build 0.0300",
      "  contributors, shares of the linear worst case (HLM):",
      "   1. Process:Plate:Hole  60.0000 % |" + std::string(24, '#'),
      "   2. Process:Cover:Pin   40.0000 % |" + std::string(16, '#'),
      "Low build of Clearance: 0.0050",
      "High build of Clearance: 0.0300",
  };
  ASSERT_EQ(v->AnimateMonteCarloSims(100), S_OK);
  ASSERT_EQ(v->PerformHlmAnalysisWithStatus(0), S_OK);
  // The second pass repeats the same commands after a mean shift analysis and must give the same
  // lines, so its result may not move the builds.
  for (bool shifted : {false, true}) {
    if (shifted) {
      ASSERT_EQ(v->PerformMeanShiftAnalysis(), S_OK);
    }
    v->ClearActions();
    ASSERT_EQ(v->DrawHLMRpt(clearance), S_OK);
    ASSERT_EQ(v->AnimateHighLowLowForMeasOp(clearance), S_OK);
    ASSERT_EQ(v->AnimateHighLowHighForMeasOp(clearance), S_OK);
    EXPECT_EQ(v->Actions(), expected) << (shifted ? "after the mean shift" : "HLM only");
  }
}

// Reopened, a document's stored contributors are shown without loading
// the stored results, and while the bound model has no HLM run of its own.
TEST_F(SimViewTest, ContributorReportsShowWhatTheDocumentStoresUntilTheModelHasItsOwn) {
  CComPtr<IAPMeasurementOperation4> op = As<IAPMeasurementOperation4>(height);
  // The number of values is set before the value itself is stored at index 0.
  op->SetNumResultValues(1);
  op->SetResultValue(0, 3.01);
  op->SetResultNominal(3);
  // A stored value of 0.5 differs from the 0.16 the model computes, so the title of each report
  // tells which source it came from. The stored mean shift moves the builds: 3 + 0.02 - 0.25 =
  // 2.77 and 3 + 0.02 + 0.25 = 3.27.
  op->SetHlmValue(0.5);
  op->AddHlmContributor("Process:Plate:Top", 62.5, -500);
  op->SetMeanShiftValue(0.02);
  op->AddMeanShiftContributor("Process:Plate:Top", 100, -500);
  ASSERT_EQ(view->DrawHLMRpt(Height()), S_OK);
  EXPECT_EQ(view->Actions(), (std::vector<std::string>{
                                 "HLM report of Height: 0.5000",
                                 "  nominal 3.0000, low build 2.7700, high build 3.2700",
                                 "  contributors, shares of the linear worst case (HLM):",
                                 "   1. Process:Plate:Top  62.5000 % |" + std::string(25, '#'),
                             }));
  ASSERT_EQ(view->DrawMeanShiftRpt(Height()), S_OK);
  // The HLM report took the first four lines, so the title of the next one is at index 4.
  EXPECT_EQ(view->Actions()[4], "Mean shift report of Height: 0.0200, sampled 0.0000");
  EXPECT_TRUE(view->Reports().empty()) << "drawing loads nothing";
  EXPECT_EQ(view->DrawHistogramRpt(Height()), E_FAIL) << "samples are shown once the stored results are loaded";
  view->BindIKytSimModel(model);
  // Samples alone do not displace the stored contributors; only an HLM run of the model's own
  // does, as the next two reports show.
  view->AnimateMonteCarloSims(5);
  view->ClearActions();
  ASSERT_EQ(view->DrawHLMRpt(Height()), S_OK);
  EXPECT_EQ(view->Actions()[0], "HLM report of Height: 0.5000") << "the model has run no HLM";
  view->PerformHlmAnalysisWithStatus(0);
  view->ClearActions();
  ASSERT_EQ(view->DrawHLMRpt(Height()), S_OK);
  EXPECT_EQ(view->Actions()[0], "HLM report of Height: 0.1600");
  // Nothing stored and no run: nothing to show.
  op->SetHlmValue(0);
  // Both the value and the contributor are taken out of the document. The mean shift stays stored,
  // and it is not enough for an HLM report.
  op->RemoveHlmContributor(0);
  CComPtr<CKytSimModel> fresh = qx::MakeObject<CKytSimModel>();
  ASSERT_EQ(fresh->Init(b.document(), b.root()), S_OK);
  view->BindIKytSimModel(fresh);
  EXPECT_EQ(view->DrawHLMRpt(Height()), E_FAIL);
}

TEST_F(SimViewTest, TextReportGoesWholeToTheFileTheUserPicks) {
  view->BindIKytSimModel(model);
  view->AnimateMonteCarloSims(10);
  view->InitializeMeasurementReports();
  const std::string path = ::testing::TempDir() + "sim_report.txt";
  // Removes what an earlier run may have left, since the check after the cancelled dialog relies
  // on the file not being there.
  std::remove(path.c_str());
  // No path stands for a cancelled dialog, which returns S_FALSE. A path that cannot be written
  // returns E_FAIL, as the last step shows, so a caller can tell the two apart.
  qx::afx::Agent().AnswerFileDialog(std::nullopt);
  EXPECT_EQ(view->WriteTextReportFile(), S_FALSE) << "cancelled";
  EXPECT_FALSE(std::ifstream(path).good());
  qx::afx::Agent().AnswerFileDialog(path);
  ASSERT_EQ(view->WriteTextReportFile(), S_OK);
  std::stringstream text;
  // The temporary stream lives until the end of this statement, long enough for its buffer to be
  // copied.
  text << std::ifstream(path).rdbuf();
  EXPECT_EQ(text.str(), view->TextReport());
  EXPECT_NE(text.str().find("Measurement: Height\n  Samples: 10\n  Nominal: 3.0000\n"), std::string::npos)
      << text.str();
  // A folder that does not exist: an error, nothing written.
  qx::afx::Agent().AnswerFileDialog(::testing::TempDir() + "no/such/folder/report.txt");
  EXPECT_EQ(view->WriteTextReportFile(), E_FAIL);
}

// A file another program makes under the report's name after it was chosen
// (or, for a printed report, asked for) is not replaced unasked: the text
// report asks, and a No keeps that file; a printed report is refused.
TEST_F(SimViewTest, AReportFileMadeSinceItsNameWasChosenIsNotReplacedUnasked) {
  view->BindIKytSimModel(model);
  view->AnimateMonteCarloSims(10);
  ASSERT_EQ(view->InitializeMeasurementReports(), S_OK);
  const std::string path = ::testing::TempDir() + "sim_report_made_since.txt";
  // Reads the file afresh on each call; a file that is not there gives an empty text.
  auto read = [&] {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
  };
  const struct {
    const char* name;
    int answer;  // 0: a printed report, nobody asked
    HRESULT result;
    bool replaced;
  } cases[] = {
      {"text report, No", IDNO, S_FALSE, false},
      {"text report, Yes", IDYES, S_OK, true},
      {"printed report", 0, E_FAIL, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(path.c_str());
    qx::afx::Agent().ClearShown();
    // Starts with a code that no row expects, so a call that was skipped could not pass as a
    // result.
    HRESULT hr = E_UNEXPECTED;
    {
      // The helper lives for this block only, so it is gone before the file is read and compared.
      const qxtest::MadeWhileSaving theirs(path, "theirs\n");
      if (c.answer) {
        // The text report takes its path from the file dialog and then needs an answer to the
        // question whether to replace. The printed report is handed its path directly and has
        // nobody to ask.
        qx::afx::Agent().AnswerFileDialog(path);
        qx::afx::Agent().AnswerMessageBox(c.answer);
        hr = view->WriteTextReportFile();
      } else {
        hr = view->PrintProcessReport(Height(), 0, nullptr, path.c_str());
      }
    }
    EXPECT_EQ(hr, c.result);
    int asked = 0;
    for (const auto& e : qx::afx::Agent().Shown())
      asked += e.kind == qx::afx::ShownKind::MessageBox &&
               e.text == path + " has been changed since it was chosen.\nDo you want to replace it?";
    // The whole text of the message is matched, so the dialog's own question about an existing
    // file would not be counted here.
    EXPECT_EQ(asked, c.answer ? 1 : 0);
    // The two sides must agree: the other program's text is still in the file exactly when the row
    // expects no replacement.
    EXPECT_EQ(read() == "theirs\n", !c.replaced) << read();
  }
  std::remove(path.c_str());
}

// The text report reads the model when it is written: an HLM and a mean
// shift run after the reports were read have their lines.
TEST_F(SimViewTest, TextReportHasTheAnalysesRunAfterTheReportsWereRead) {
  view->BindIKytSimModel(model);
  view->AnimateMonteCarloSims(20);
  ASSERT_EQ(view->InitializeMeasurementReports(), S_OK);
  const std::string path = ::testing::TempDir() + "sim_report_hlm.txt";
  std::remove(path.c_str());
  qx::afx::Agent().AnswerFileDialog(path);
  ASSERT_EQ(view->WriteTextReportFile(), S_OK);
  std::stringstream before;
  before << std::ifstream(path).rdbuf();
  // Without an HLM run the report leaves its lines out altogether instead of showing a zero.
  EXPECT_EQ(before.str().find("HLM"), std::string::npos) << before.str();
  EXPECT_NE(before.str().find("  Lower Limit: 2.9000\n  Upper Limit: 3.1000\n  Out of Spec: "),
            std::string::npos)
      << before.str();
  // The reports are not read again after these two runs, so the new lines can only come from the
  // model at the time of writing.
  ASSERT_EQ(view->PerformHlmAnalysisWithStatus(0), S_OK);
  ASSERT_EQ(view->PerformMeanShiftAnalysis(), S_OK);
  // The file is there now: the dialog asks before it is replaced.
  qx::afx::Agent().ClearShown();
  qx::afx::Agent().AnswerFileDialog(path);
  qx::afx::Agent().AnswerMessageBox(IDYES);
  ASSERT_EQ(view->WriteTextReportFile(), S_OK);
  const auto& shown = qx::afx::Agent().Shown();
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const auto& e) { return e.caption == "Confirm Save As"; }), 1);
  std::stringstream after;
  after << std::ifstream(path).rdbuf();
  EXPECT_EQ(after.str(), view->TextReport());
  // Each line is looked for by itself, so their order is not checked. The sampled mean shift
  // depends on the samples drawn, and only its label is compared.
  for (const char* line : {"  HLM: 0.1600\n", "  HLM Contributor: Process:Plate:Top 62.5000 %\n",
                           "  HLM Contributor: Process:Plate:Bottom 25.0000 %\n",
                           "  HLM Contributor: Process:Fixture:Face 12.5000 %\n", "  Mean Shift: 0.0000\n",
                           "  Sampled Mean Shift: "})
    EXPECT_NE(after.str().find(line), std::string::npos) << line << " in\n" << after.str();
  std::remove(path.c_str());
}

// The saved text report holds every measurement of the document, those
// the run has no statistics for with the reason, then what the run left
// out; the HLM builds go with each measurement's HLM value.
TEST_F(SimViewTest, TextReportNamesEveryMeasurementAndWhatTheRunLeftOut) {
  // The names cross over here: face receives the plate's bottom and top the fixture's face.
  CComPtr<IAPNode> face, top;
  b.document()->GetNodeWithCompoundName("Process:Plate:Bottom", &face);
  b.document()->GetNodeWithCompoundName("Process:Fixture:Face", &top);
  // The model leaves angles out, so this measurement gets a section with the reason in place of
  // figures.
  b.Measurement(nullptr, "Face Angle", AP_MEASURE_ANGLE, {face}, {top}, 179, 181);
  b.CustomOperation(nullptr, "Check", 1);
  // The fixture's model was initialised before these two nodes were added, so a new one is made
  // from the document as it stands now.
  CComPtr<CKytSimModel> m = qx::MakeObject<CKytSimModel>();
  ASSERT_EQ(m->Init(b.document(), b.root()), S_OK);
  view->BindIKytSimModel(m);
  view->AnimateMonteCarloSims(10);
  view->PerformHlmAnalysisWithStatus(0);
  ASSERT_EQ(view->InitializeMeasurementReports(), S_OK);
  const std::string path = ::testing::TempDir() + "sim_report_left_out.txt";
  qx::afx::Agent().AnswerFileDialog(path);
  ASSERT_EQ(view->WriteTextReportFile(), S_OK);
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  std::remove(path.c_str());
  const std::string report = text.str();
  const std::string angle = "is an angle (type 6), which the model leaves out";
  std::size_t at = 0;
  // Each part is searched from the end of the one before, so this checks their order while
  // allowing other lines between them. The plain literals are wrapped because the list's type can
  // be deduced only if every element is a std::string.
  for (const std::string& part :
       {std::string("Simulation report\nSamples: 10 run, 10 accepted\n\nMeasurement: Height\n  Samples: 10\n"),
        std::string("  HLM: 0.1600\n  HLM Low Build: 2.9200\n  HLM High Build: 3.0800\n"),
        "\nMeasurement: Face Angle\n  No statistics: the measurement " + angle + "\n",
        std::string("\nMeasurement: Check\n  No statistics: the model computes none for custom operations\n"),
        "\nProblems:\n  \"Process:Check\" custom operation is active, but the model runs no custom "
        "operations: left out\n  \"Process:Face Angle\" measurement " + angle + ": no statistics\n"}) {
    const std::size_t found = report.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << " after " << at << " in\n" << report;
    at = found + part.size();
  }
  // The last part must also end the report, so nothing may follow the problems.
  EXPECT_EQ(at, report.size()) << report;
}

// The document's decimal places and process report sigma level reach every
// display: the reports, the build commands and the text report.
TEST_F(SimViewTest, DisplaysShowTheDocumentsDecimalPlacesAndSigmaLevel) {
  CComPtr<IAPUtilities> u;
  QORCoCreateInstance(CLSID_APUtilities, nullptr, 1, IID_IAPUtilities, reinterpret_cast<void**>(&u));
  // Both settings are stored on the root element, not on the view, and are made here before
  // anything is run or shown.
  ASSERT_EQ(u->SetReportDecimalPlaces(b.root(), 6), S_OK);
  ASSERT_EQ(As<IAPElement5>(b.root())->SetProcessRptSigmaLevel(6), S_OK);
  view->BindIKytSimModel(model);
  view->AnimateHighLowInit(Root(), 2.0f, 10);
  view->AnimateMonteCarloSims(40);
  view->PerformHlmAnalysisWithStatus(0);
  ASSERT_EQ(view->InitializeMeasurementReports(), S_OK);
  const auto& r = view->Reports().at(0);
  view->ClearActions();
  ASSERT_EQ(view->DrawProcessRpt(Height()), S_OK);
  ASSERT_EQ(view->AnimateHighLowHighForMeasOp(Height()), S_OK);
  const std::vector<std::string>& shown = view->Actions();
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[1], "  nominal 3.000000");
  // The spread line closes the process report, and the high build adds one line after it, so it is
  // the last but one. Mean and deviation vary with the samples, so the expected text is worked out
  // from the report.
  EXPECT_EQ(shown[shown.size() - 2],
            qx::host::ResultsDisplay::Format("  mean - 6 std dev %.6f, mean + 6 std dev %.6f", r.mean - 6 * r.deviation,
                                             r.mean + 6 * r.deviation));
  EXPECT_EQ(shown.back(), "High build of Height: 3.080000");
  EXPECT_NE(view->TextReport().find("  Nominal: 3.000000\n  Mean: "), std::string::npos) << view->TextReport();
  // Places beyond what the preference page offers show as its most.
  ASSERT_EQ(u->SetReportDecimalPlaces(b.root(), 40), S_OK);
  view->ClearActions();
  ASSERT_EQ(view->AnimateHighLowHighForMeasOp(Height()), S_OK);
  // A setting of 40 is shown with eight places.
  EXPECT_EQ(view->Actions().back(), "High build of Height: 3.08000000");
}

// Limits are shown as the measurement gives them: relative ones around the
// nominal (3), none when the user never gave any.
TEST_F(SimViewTest, ReportsShowTheMeasurementsLimitsMadeAbsolute) {
  // In the second row the limits are offsets: 3 - 0.05 = 2.95 and 3 + 0.02 = 3.02. In the third
  // the same offsets are still stored, but they are not marked as specified and must not be shown.
  struct Case {
    long relative, specified;
    double low, high;
    std::string line;
  } cases[] = {
      {0, 1, 2.9, 3.1, "  limits 2.9000 to 3.1000"},
      {1, 1, -0.05, 0.02, "  limits 2.9500 to 3.0200"},
      {1, 0, -0.05, 0.02, "  no limits"},
  };
  view->BindIKytSimModel(model);
  // One run serves all rows. Only the limits change between them, so the display has to read those
  // from the measurement each time it draws.
  view->AnimateMonteCarloSims(10);
  CComPtr<IAPMeasurementOperation4> op = As<IAPMeasurementOperation4>(height);
  for (const Case& c : cases) {
    op->SetIsRelative(c.relative);
    op->SetLimitsSpecified(c.specified);
    op->SetLowDesignLimit(c.low);
    op->SetHighDesignLimit(c.high);
    view->ClearActions();
    ASSERT_EQ(view->DrawProcessRpt(Height()), S_OK);
    ASSERT_GE(view->Actions().size(), 3u);
    EXPECT_EQ(view->Actions()[1], "  nominal 3.0000");
    EXPECT_EQ(view->Actions()[2], c.line) << c.relative << c.specified;
  }
}

// Each printed report file holds the lines its display shows.
// Over every kind, with and without each run: a report is printed exactly
// where its display shows one, and holds what the display shows; where
// nothing was computed for it no file is written.
TEST_F(SimViewTest, PrintedReportsCarryWhatTheirDisplaysShowAndNothingElse) {
  // Pairs the display of a report with its printing, so that one loop can hold both to the same
  // result. The title has to match the one the view passes to the PostScript.
  struct Kind {
    const char* title;
    HRESULT (qx::host::ProcessView::*draw)(IAPElement*);
    HRESULT (qx::host::ProcessView::*print)(IAPElement*, LONG, const char*, const char*);
  } const kinds[] = {
      {"Histogram of Height", &qx::host::ProcessView::DrawHistogramRpt, &qx::host::ProcessView::PrintHistogramReport},
      {"Process report of Height", &qx::host::ProcessView::DrawProcessRpt,
       &qx::host::ProcessView::PrintProcessReport},
      {"HLM report of Height", &qx::host::ProcessView::DrawHLMRpt, &qx::host::ProcessView::PrintHlmReport},
  };
  // The last row stores an HLM value in the document without running anything, which is enough for
  // the HLM report but not for the other two.
  struct Run {
    const char* what;
    int samples;
    bool hlm;
    bool hlmStored;
    bool printed[3];  // histogram, process, HLM
  } const runs[] = {
      {"nothing run", 0, false, false, {false, false, false}},
      {"Monte Carlo alone", 30, false, false, {true, true, false}},
      {"Monte Carlo and HLM", 30, true, false, {true, true, true}},
      {"HLM alone", 0, true, false, {false, false, true}},
      {"an HLM the document stores, no run", 0, false, true, {false, false, true}},
  };
  const std::string file = ::testing::TempDir() + "height_report.ps";
  for (const Run& run : runs) {
    // A fresh model for each row, so that no samples or HLM results carry over from the row
    // before.
    CComPtr<CKytSimModel> fresh = qx::MakeObject<CKytSimModel>();
    ASSERT_EQ(fresh->Init(b.document(), b.root()), S_OK);
    view->BindIKytSimModel(fresh);
    if (run.samples) view->AnimateMonteCarloSims(run.samples);
    if (run.hlm) view->PerformHlmAnalysisWithStatus(0);
    // Writing zero when the row stores nothing also clears the value an earlier row may have left.
    As<IAPMeasurementOperation4>(height)->SetHlmValue(run.hlmStored ? 0.5 : 0);
    for (std::size_t k = 0; k < 3; ++k) {
      const Kind& c = kinds[k];
      // The file must be gone before each print, or one left by the previous report would pass for
      // the output of this one.
      std::remove(file.c_str());
      view->ClearActions();
      const HRESULT drawn = (view->*c.draw)(Height());
      // Copied before printing, so the comparison uses the lines of the drawing alone.
      const std::vector<std::string> shown = view->Actions();
      const HRESULT printed = (view->*c.print)(Height(), 0, nullptr, file.c_str());
      EXPECT_EQ(printed == S_OK, run.printed[k]) << run.what << ": " << c.title;
      // The two codes are compared directly, so a display that fails must fail with the same code
      // when printed.
      EXPECT_EQ(drawn, printed) << run.what << ": " << c.title << " printed where it is not shown, or not where it is";
      std::ifstream in(file);
      if (printed != S_OK) {
        EXPECT_FALSE(in.is_open()) << run.what << ": " << c.title;
        continue;
      }
      std::stringstream text;
      text << in.rdbuf();
      EXPECT_EQ(text.str(), qx::host::ResultsDisplay::PostScript(c.title, shown)) << run.what;
    }
  }
  std::remove(file.c_str());
}

TEST_F(SimViewTest, StoredReportsComeFromTheOperations) {
  CComPtr<IAPMeasurementOperation4> op = As<IAPMeasurementOperation4>(height);
  op->SetNumResultValues(2);
  // Two values are announced, then stored at index 0 and 1; no model is bound, so the report can
  // only come from the document.
  op->SetResultValue(0, 2.95);
  op->SetResultValue(1, 3.05);
  op->SetResultNominal(3);
  op->SetHlmValue(0.16);
  ASSERT_EQ(view->InitializeStoredMeasurementReports(), S_OK);
  ASSERT_EQ(view->Reports().size(), 1u);
  EXPECT_TRUE(view->ReportsFromStore());
  EXPECT_EQ(view->Reports()[0].values, (std::vector<double>{2.95, 3.05}));
  EXPECT_TRUE(view->Reports()[0].hlmSet);
  op->AddHlmContributor("Process:Plate:Bottom", 25, -500);
  // The second contributor has the larger share and must come first: 75 % of 40 marks gives the
  // bar of 30. Its name of 300 characters checks that nothing cuts it.
  op->AddHlmContributor(std::string(300, 'L').c_str(), 75, -500);
  // The stored results were read before the contributors were added, so they are loaded again.
  ASSERT_EQ(view->InitializeStoredMeasurementReports(), S_OK);
  view->ClearActions();
  EXPECT_EQ(view->DrawHLMRpt(Height()), S_OK);
  ASSERT_EQ(view->Actions().size(), 5u);
  EXPECT_EQ(view->Actions()[3], "   1. " + std::string(300, 'L') + "  75.0000 % |" + std::string(30, '#'))
      << "a long stored name whole";
  // Only the first 26 characters are compared, 6 for the rank and 20 for the name, because padding
  // to the long name follows.
  EXPECT_EQ(view->Actions()[4].substr(0, 26), "   2. Process:Plate:Bottom");
  EXPECT_EQ(view->DrawMeanShiftRpt(Height()), E_FAIL) << "no mean shift stored";
  EXPECT_EQ(view->FreeStoredResults(), S_OK);
  EXPECT_TRUE(view->Reports().empty());
  // A second call finds nothing to free and says so with S_FALSE, which is not a failure.
  EXPECT_EQ(view->FreeStoredResults(), S_FALSE);
  // A model's reports are not the stored ones.
  view->BindIKytSimModel(model);
  view->AnimateMonteCarloSims(3);
  view->InitializeMeasurementReports();
  // Reports read from a model are left in place, so freeing the stored results cannot take away
  // those of a run.
  EXPECT_EQ(view->FreeStoredResults(), S_FALSE);
  EXPECT_EQ(view->Reports().size(), 1u);
}

// Reports follow the bound model as it is when drawn or printed: an HLM
// run after the reports were read still reaches the contributor report.
TEST_F(SimViewTest, DrawAndPrintUseTheModelAsItIsNow) {
  view->BindIKytSimModel(model);
  view->AnimateMonteCarloInit(Root(), 1.0f, 1, 0);
  view->AnimateMonteCarloSims(50);
  ASSERT_EQ(view->InitializeMeasurementReports(), S_OK);
  // The reports have been read but no HLM has been run, so this fails. The same call succeeds
  // after the analysis without the reports being read again.
  EXPECT_EQ(view->DrawHLMRpt(Height()), E_FAIL);
  ASSERT_EQ(view->PerformHlmAnalysisWithStatus(0), S_OK);
  EXPECT_EQ(view->DrawHLMRpt(Height()), S_OK);
  const std::string file = ::testing::TempDir() + "height_hlm.ps";
  ASSERT_EQ(view->PrintHlmReport(Height(), 1, "LaserJet", file.c_str()), S_OK);
  ASSERT_EQ(view->PrintedReports().size(), 1u);
  EXPECT_EQ(view->PrintedReports()[0].device, "LaserJet");
  EXPECT_EQ(view->PrintedReports()[0].file, file);
  std::ifstream in(file);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "%!PS-Adobe-3.0");
  // Saving only records no printer.
  ASSERT_EQ(view->PrintHistogramReport(Height(), 0, nullptr, file.c_str()), S_OK);
  EXPECT_EQ(view->PrintedReports().size(), 1u);
  std::remove(file.c_str());
}

TEST_F(SimViewTest, TheSceneRepaintsWhatWasInvalidated) {
  ULONG h3d = 0;
  view->Get3DViewHandle(&h3d);
  CComPtr<IJW3DScene> scene;
  // The handle comes from the process view, and the broker turns it into the scene's interface.
  ASSERT_EQ(host.Broker().GetInterface(h3d, IID_IJW3DScene, reinterpret_cast<void**>(&scene)), S_OK);
  // Nothing has been invalidated yet, so there is nothing to paint. This call must not count as a
  // repaint, which is why the count at the end is 1 and not 2.
  EXPECT_EQ(scene->Redraw(), S_FALSE);
  EXPECT_EQ(scene->Invalidate(), S_OK);
  EXPECT_EQ(scene->Redraw(), S_OK);
  EXPECT_EQ(host.View3DOf(handle)->Repaints(), 1);
}

}  // namespace
