// The document settings the tree control keeps on the process root, its
// defaults for a document without a root, and its owned preference arrays.
#include <functional>

#include "frame_fixture.h"
#include "procmodel/journal.h"
#include "frame/QXProcessTreeView.h"

namespace {

using qx::procmodel::Builder;

// Fixture that opens the builder's document in a docked, active view, so each test starts with a
// live tree control and can also reach the same document through b.
class TreePrefs : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    documents.emplace_back(b.document());
    view = host->OpenView(b.document());
    host->ActivateView(view);
    mgr = ManagerOf(view);
    // The static casts step down through IQXProcessDefMgr7 without a run-time check, so they hold
    // only while the manager really is a CQXProcessDefMgr. The result is a raw pointer that takes
    // no reference; mgr keeps the object alive.
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
  }
  void TearDown() override {
    // Disarms faults even when a test ends early on a failed ASSERT or, like the failing-step
    // test, leaves its last one armed.
    qx::procmodel::ClearFaults();
    // The reference is dropped before the base fixture tears down; impl must not be used after
    // this.
    mgr = nullptr;
    FrameTest::TearDown();
  }
  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }

  Builder b;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
};

// Every field starts at -1, which is neither a default nor a value written here, so a getter that
// succeeds without filling its output shows up.
struct Settings {
  int places = -1;
  double cutoff = -1, msc = -1, offset = -1, angle = -1;
  long accept = -1;
};

// The && chain stops at the first getter that fails and leaves later fields at -1, so the result
// counts only when *allOk is true.
Settings Read(CQXProcessTreeCtrl& tree, bool* allOk) {
  Settings s;
  *allOk = tree.GetReportDecimalPlaces(&s.places) == S_OK && tree.GetHlmCutoffPercent(&s.cutoff) == S_OK &&
           tree.GetMscShownCount(&s.msc) == S_OK && tree.GetAssemblyOffsetParams(&s.offset, &s.angle) == S_OK &&
           tree.GetAcceptInterferenceBuilds(&s.accept) == S_OK;
  return s;
}

// Stops at the first refused setter; those before it have already taken effect.
bool WriteAll(CQXProcessTreeCtrl& tree, const Settings& s) {
  return tree.SetReportDecimalPlaces(s.places) == S_OK && tree.SetHlmCutoffPercent(s.cutoff) == S_OK &&
         tree.SetMscShownCount(s.msc) == S_OK && tree.SetAssemblyOffsetParams(s.offset, s.angle) == S_OK &&
         tree.SetAcceptInterferenceBuilds(s.accept) == S_OK;
}

TEST_F(TreePrefs, StoredSettingsGoToTheProcessRootAtOnce) {
  ASSERT_TRUE(WriteAll(Tree(), Settings{7, 2.5, 12.75, 0.35, 2.0, 1}));
  // Read back past the tree control: nothing is cached there.
  CComPtr<IAPUtilities4> u;
  ASSERT_HRESULT_SUCCEEDED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities4,
                                               reinterpret_cast<void**>(&u)));
  // None of the expected values is 0, so a getter that fails is caught below although its result
  // is ignored.
  int places = 0;
  double msc = 0, cutoff = 0, offset = 0, angle = 0;
  long accept = 0;
  u->GetReportDecimalPlaces(b.root(), &places);
  u->GetMscShownCount(b.root(), &msc);
  u->GetHlmCutoffPercent(b.root(), &cutoff);
  u->GetAssemblyOffsetParams(b.root(), &offset, &angle);
  u->GetAcceptInterferenceBuilds(b.root(), &accept);
  EXPECT_EQ(places, 7);
  EXPECT_EQ(msc, 12.75);  // a double, not a count
  EXPECT_EQ(cutoff, 2.5);
  EXPECT_EQ(offset, 0.35);
  EXPECT_EQ(angle, 2.0);
  EXPECT_EQ(accept, 1);
  bool ok = false;
  Settings s = Read(Tree(), &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(s.msc, 12.75);
}

TEST_F(TreePrefs, DocumentWithoutRootReadsDefaultsAndWritesNothing) {
  ASSERT_HRESULT_SUCCEEDED(b.document()->DeleteNodeFromProcess(b.root()));
  // Cleared only after the root is deleted, so the journal holds just the calls made by the writes
  // and reads below.
  qx::procmodel::Journal::Clear();
  qx::procmodel::Journal::Enable(true);
  // Without a root the setters still return S_OK but keep nothing: places is written as 7 and
  // reads back as 4.
  ASSERT_TRUE(WriteAll(Tree(), Settings{7, 2.5, 12.75, 0.35, 2.0, 1}));
  bool ok = false;
  Settings s = Read(Tree(), &ok);
  const std::string journal = qx::procmodel::Journal::Text();
  qx::procmodel::Journal::Enable(false);
  ASSERT_TRUE(ok);
  EXPECT_EQ(s.places, 4);
  EXPECT_EQ(s.cutoff, 1.0);
  EXPECT_EQ(s.msc, 1.0);
  EXPECT_EQ(s.offset, 0.1);
  EXPECT_EQ(s.angle, 1.0);
  EXPECT_EQ(s.accept, 0);
  // The name is a prefix, so this also rules out calls on IAPUtilities2, 3 and 4.
  EXPECT_EQ(journal.find("IAPUtilities"), std::string::npos) << journal;
}

// Each failing step gives E_FAIL and leaves the getter's output as it was.
TEST_F(TreePrefs, FailingStepLeavesTheOutputAndFails) {
  const char* steps[] = {"IAPDocument::GetRoots", "IAPPointerList::GetLength", "IAPPointerList::GetElement",
                         "IAPUtilities3::GetHlmCutoffPercent"};
  for (const char* step : steps) {
    qx::procmodel::InjectFault(step, 1, E_FAIL);
    // Differs from the default cutoff of 1.0, so falling back to the default would be noticed too.
    double cutoff = -7;
    EXPECT_EQ(Tree().GetHlmCutoffPercent(&cutoff), E_FAIL) << step;
    EXPECT_EQ(cutoff, -7) << step;
    // Cleared on each pass so that the next step fails through its own fault alone.
    qx::procmodel::ClearFaults();
  }
  qx::procmodel::InjectFault("IAPUtilities2::SetAcceptInterferenceBuilds", 1, E_FAIL);
  EXPECT_EQ(Tree().SetAcceptInterferenceBuilds(1), E_FAIL);
}

TEST_F(TreePrefs, ReportKindsAreReplacedByACopyAndANullArrayChangesNothing) {
  int* kinds = nullptr;
  int count = 0;
  Tree().GetDefaultReportKinds(&kinds, &count);
  EXPECT_EQ(std::vector<int>(kinds, kinds + count), std::vector<int>({1}));
  int mine[] = {4, 2};
  EXPECT_TRUE(Tree().SetDefaultReportKinds(mine, 2));
  // Had the control kept the caller's pointer, the next read would give {9, 2}.
  mine[0] = 9;
  Tree().GetDefaultReportKinds(&kinds, &count);
  EXPECT_EQ(std::vector<int>(kinds, kinds + count), std::vector<int>({4, 2}));
  // A null array is accepted but ignored whatever its count: the list stays at two entries, not
  // five.
  EXPECT_TRUE(Tree().SetDefaultReportKinds(nullptr, 5));
  Tree().GetDefaultReportKinds(&kinds, &count);
  EXPECT_EQ(count, 2);
  // A non-null array with count 0 does empty the list, unlike a null one.
  EXPECT_TRUE(Tree().SetDefaultReportKinds(mine, 0));
  Tree().GetDefaultReportKinds(&kinds, &count);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(Tree().SetProcessAnnotationPrefs(nullptr, 3));
  Tree().GetProcessAnnotationPrefs(&kinds, &count);
  EXPECT_EQ(count, 0);
}

TEST_F(TreePrefs, FreshControlHoldsTheDefaults) {
  int sbsCycles, sbsSteps, mc, hlCycles, hlSteps;
  LONG hlm, animate, bar, problems;
  float mcAmp, hlAmp;
  ASSERT_TRUE(Tree().GetAnimAndSimPrefs(&sbsCycles, &sbsSteps, &mc, &hlm, &mcAmp, &animate, &bar, &hlAmp, &hlCycles,
                                        &problems, &hlSteps));
  // Integers and floats are widened to double for a single comparison in argument order; 1.0 and
  // 2.0 are exact as floats, so equality is sound.
  EXPECT_EQ(std::vector<double>({double(sbsCycles), double(sbsSteps), double(mc), double(hlm), mcAmp,
                                 double(animate), double(bar), hlAmp, double(hlCycles), double(problems),
                                 double(hlSteps)}),
            std::vector<double>({2, 3, 500, 0, 1.0, 1, 1, 2.0, 3, 1, 5}));
  int x, y, z;
  Tree().GetSpcXyzReportFlags(&x, &y, &z);
  EXPECT_EQ(std::vector<int>({x, y, z}), std::vector<int>({1, 0, 0}));
}

}  // namespace
