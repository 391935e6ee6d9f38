// A virtual clearance's Nominal as its sheet shows it is the nominal the
// run reports, and the limits typed relative to it on the sheet are the
// limits the run judges against: a pin to a plain hole, to pattern members
// with and without a location tolerance of their own, to a member of a
// pattern with two, and a pin with two of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "afx/useragent.h"
#include "afx/wm.h"
#include "frame/QXProcessTreeView.h"
#include "frame_fixture.h"
#include "procmodel/builder.h"
#include "simmodel/CKytSimModel.h"

namespace clearance_nominal_test {
namespace {

using qx::afx::Agent;
using qx::afx::DialogAction;

constexpr int kPosition = 10, kFloating = 1;
// The first two are chosen from the tree's context menu, while the mode and run commands go
// straight to the manager's HandleMenuCommand.
constexpr UINT kProperties = 32778, kProcessReport = 32827, kMonteCarloMode = 32864, kRunAll = 32879;

// Drives a real frame window, tree and property sheet over a document the test builds first. Open
// has to run before Tree, Choose, OnSheet or Reported, because it sets the view and manager they
// use.
class ClearanceNominal : public FrameTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegisterKytSimModel(), S_OK);
    FrameTest::SetUp();
    StartAndDock();
  }
  void TearDown() override {
    // Teardown mirrors SetUp: the windows go first, then the manager reference, then the base
    // fixture, and the model class is revoked last.
    qx::afx::DestroyAllWindows();
    mgr = nullptr;
    FrameTest::TearDown();
    RevokeKytSimModel();
  }
  void Open() {
    documents.emplace_back(b.document());
    view = host->OpenView(b.document());
    host->ActivateView(view);
    mgr = ManagerOf(view);
    // The casts are not checked at run time, so they hold only while the manager is a
    // CQXProcessDefMgr. The result is a borrowed pointer that mgr keeps alive.
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
  }
  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }
  bool Choose(const std::string& path, UINT command) {
    // The answer to the popup is queued before the menu opens. A script failure collected
    // afterwards makes Choose return false.
    Agent().ChoosePopupCommand(command);
    Tree().ShowContextMenu(qx::afx::FindTreeItem(Tree().m_hWnd, TreePath(path)), 0, 0);
    return Agent().TakeScriptFailure().empty();
  }
  // The measurement's sheet: its Nominal as shown, then the actions.
  std::string OnSheet(const std::string& path, const std::vector<DialogAction>& actions) {
    // A window absent from this snapshot is taken as the sheet the command opened. If none opens,
    // the result stays empty and std::stod in the test throws.
    const std::vector<HWND> before = qx::afx::TopLevelWindows();
    EXPECT_TRUE(Choose(path, kProperties)) << path;
    std::string nominal;
    for (HWND h : qx::afx::TopLevelWindows()) {
      if (std::find(before.begin(), before.end(), h) != before.end()) continue;
      // Read before the actions run, since they end by pressing a button and may change the
      // values.
      nominal = qx::afx::WindowText(qx::afx::ShownControl(h, 207));
      EXPECT_TRUE(Agent().ActOnWindow(h, actions)) << path;
    }
    return nominal;
  }
  // The figure after `label` in the run's process report of the measurement.
  std::vector<double> Reported(const std::string& path, const char* label) {
    // Drops lines recorded earlier, so a match can only come from the report requested next.
    host->View(view)->ClearActions();
    EXPECT_TRUE(Choose(path, kProcessReport)) << path;
    for (const std::string& line : host->View(view)->Actions()) {
      double a = 0, b = 0;
      // The two-figure form is tried first because the one-figure form would also match a range
      // line and return only its lower end. For example, "  limits -0.15 to -0.05" converts two
      // numbers here and gives both.
      if (std::sscanf(line.c_str(), (std::string("  ") + label + " %lf to %lf").c_str(), &a, &b) == 2) return {a, b};
      if (std::sscanf(line.c_str(), (std::string("  ") + label + " %lf").c_str(), &a) == 1) return {a};
    }
    ADD_FAILURE() << path << ": no " << label << " reported";
    // The empty result makes the caller's size assertions stop the test before it indexes into the
    // vector.
    return {};
  }

  qx::procmodel::Builder b;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
};

TEST_F(ClearanceNominal, TheSheetShowsTheRunsNominalAndItsRelativeLimitsAreTheRuns) {
  CComPtr<IAPNode> base = b.Part(nullptr, "Base");
  CComPtr<IAPNode> plain = b.Hole(base, "Plain", {0, 0, 0}, {0, 0, 1}, 3.1, 10);
  b.SizeTolerance(plain, "Plain Size", 6.2, 6.3, 3);
  b.GdtTolerance(plain, "Plain Position", kPosition, 0.2);
  // Member has no position tolerance, so its case expects the pattern's 0.2. Own carries 0.05,
  // which is expected to replace the pattern's 0.2, not to add to it.
  CComPtr<IAPNode> patternA = b.Pattern(base, "Holes A", 2);
  b.SizeTolerance(patternA, "A Size", 6.2, 6.3, 3);
  b.GdtTolerance(patternA, "A Position", kPosition, 0.2);
  CComPtr<IAPNode> member = b.Hole(patternA, "Member", {20, 0, 0}, {0, 0, 1}, 3.1, 10);
  CComPtr<IAPNode> own = b.Hole(patternA, "Own", {40, 0, 0}, {0, 0, 1}, 3.1, 10);
  b.GdtTolerance(own, "Own Position", kPosition, 0.05);
  // The two zones differ so that the result tells which one was used: the first gives 0.2 + 0.1 +
  // 0.1 = 0.4, while the second would give 0.6.
  CComPtr<IAPNode> patternB = b.Pattern(base, "Holes B", 2);
  b.SizeTolerance(patternB, "B Size", 6.2, 6.3, 3);
  b.GdtTolerance(patternB, "B Position", kPosition, 0.1);
  b.GdtTolerance(patternB, "B Second Position", kPosition, 0.3);
  CComPtr<IAPNode> twice = b.Hole(patternB, "Twice", {60, 0, 0}, {0, 0, 1}, 3.1, 10);
  CComPtr<IAPNode> cover = b.Part(nullptr, "Cover");
  CComPtr<IAPNode> pin = b.Pin(cover, "Pin", {0, 0, 0}, {0, 0, 1}, 3, 6);
  b.SizeTolerance(pin, "Pin Size", 5.95, 6, 3);
  b.GdtTolerance(pin, "Pin Position", kPosition, 0.1);
  // The same check on the pin side: against the plain hole the first zone gives 0.2 - 0.2 - 0.05 =
  // -0.05, the second would give -0.1.
  CComPtr<IAPNode> twoZones = b.Pin(cover, "Two Zones", {0, 0, 0}, {0, 0, 1}, 3, 6);
  b.SizeTolerance(twoZones, "Two Zones Size", 5.95, 6, 3);
  b.GdtTolerance(twoZones, "First Position", kPosition, 0.05);
  b.GdtTolerance(twoZones, "Second Position", kPosition, 0.1);
  // The node pointers are borrowed from the CComPtr locals above, which outlive the table.
  struct Case {
    const char* name;
    APMeasureType type;
    IAPNode* pin;
    IAPNode* hole;
    double nominal;  // hole less pin, less (min) or plus (max) both first zones
  };
  // 6.2 is the low size limit of the holes and 6 the high limit of the pins, so each case starts
  // from 0.2. The plain hole then gives 0.2 - 0.2 - 0.1 = -0.1, a negative nominal, meaning
  // overlap.
  const Case cases[] = {
      {"Plain Hole", AP_MEASURE_MIN_VIRTCLEARANCE, pin, plain, 6.2 - 6 - 0.2 - 0.1},
      {"Member Without Its Own", AP_MEASURE_MIN_VIRTCLEARANCE, pin, member, 6.2 - 6 - 0.2 - 0.1},
      {"Member With Its Own", AP_MEASURE_MIN_VIRTCLEARANCE, pin, own, 6.2 - 6 - 0.05 - 0.1},
      {"Member Of A Pattern With Two", AP_MEASURE_MAX_VIRTCLEARANCE, pin, twice, 6.2 - 6 + 0.1 + 0.1},
      {"Pin With Two", AP_MEASURE_MIN_VIRTCLEARANCE, twoZones, plain, 6.2 - 6 - 0.2 - 0.05},
  };
  for (const Case& c : cases) b.Measurement(nullptr, c.name, c.type, {c.pin}, {c.hole}, 0, 0);
  Open();
  // The two texts are offsets from the nominal, not absolute limits: with a nominal of -0.1 the
  // run has to judge against -0.15 and -0.05. OK comes last to close the sheet with the edits
  // entered.
  const std::vector<DialogAction> relative = {
      {DialogAction::SetCheck, 737, "", 1},      {DialogAction::SetCheck, 220, "", 1},
      {DialogAction::SetText, 208, "-0.05", 0}, {DialogAction::SetText, 209, "0.05", 0},
      {DialogAction::Press, IDOK, "", 0}};
  std::vector<double> shown;
  // Each nominal is captured before the limits are typed and before any run, so it is an
  // independent figure to hold the report against.
  for (const Case& c : cases) shown.push_back(std::stod(OnSheet(std::string("Process/") + c.name, relative)));
  ASSERT_EQ(mgr->HandleMenuCommand(kMonteCarloMode), S_OK);
  ASSERT_EQ(mgr->HandleMenuCommand(kRunAll), S_OK);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string path = std::string("Process/") + c.name;
    // The expected value is worked out by hand from the tolerances, so agreement between sheet and
    // run alone cannot pass the test. The margin is half a unit in the fourth decimal.
    EXPECT_NEAR(shown[i], c.nominal, 5e-5) << "the sheet before the run";
    const std::vector<double> nominal = Reported(path, "nominal"), limits = Reported(path, "limits");
    ASSERT_EQ(nominal.size(), 1u);
    ASSERT_EQ(limits.size(), 2u);
    EXPECT_NEAR(nominal[0], shown[i], 5e-5) << "the run's nominal";
    EXPECT_NEAR(limits[0], shown[i] - 0.05, 5e-5) << "the run's lower limit";
    EXPECT_NEAR(limits[1], shown[i] + 0.05, 5e-5) << "the run's upper limit";
    // Reopened after the run and cancelled, so this look enters no new values.
    EXPECT_NEAR(std::stod(OnSheet(path, {{DialogAction::Press, IDCANCEL, "", 0}})), shown[i], 5e-5)
        << "the sheet after the run";
  }
}

}  // namespace
}  // namespace clearance_nominal_test
