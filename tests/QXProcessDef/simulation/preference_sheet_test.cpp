// The "Process Document Preferences" sheet: start pages by opener, its
// buttons and registration, which pages apply and in what order, and when
// the tree control's preferences are stored at once.
#include <algorithm>
#include <functional>

#include "afx/propsheet.h"
#include "preferences_fixture.h"
#include "simulation/DocumentPreferences.h"
#include "simulation/PreferenceResources.h"

namespace {

using namespace qx::simulation;

// Gives the position of the first call that starts with the prefix, or calls.size() when none
// does. A missing call therefore sorts after every found one, so a caller that compares positions
// must first check that the largest one is below calls.size().
size_t IndexOf(const std::vector<std::string>& calls, const std::string& prefix) {
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].rfind(prefix, 0) == 0) return i;
  return calls.size();
}

// Adds nothing to the fixture; it gives these tests their own suite name. Each test gets a fresh
// document, view and tree from SetUp, so values set in one test do not reach the next, though they
// do carry over between the rows of a loop inside one test.
class PreferenceSheet : public PreferencesTest {};

TEST_F(PreferenceSheet, OpensOnTheOpenersPageKeepingOkAndCancelAndRegistersItsWindow) {
  struct Case {
    const char* opener;
    std::function<void()> open;
    int page;
  };
  const Case cases[] = {
      {"process root's properties", [this] { Tree().OnProperties(Tree().GetRootItem(), FALSE); }, kPreferenceFilters},
      {"menu command 32873", [this] { mgr->HandleMenuCommand(32873); }, kPreferenceSimulation},
      {"simulation preferences", [this] { mgr->DisplayGlobalSimPrefs(); }, kPreferenceSimulation},
      {"3-D view's preferences", [this] { impl->TreeView()->OnContextMenuCommand(CComQIPtr<IAPElement>(hole.p), 2); }, kPreferenceResults},
      {"point-cloud preferences", [this] { CComQIPtr<IQXProcessDefMgr5>(mgr.p)->DisplayGlobalScanPointPrefs(); },
       kPreferencePointCloud},
  };
  for (const Case& c : cases) {
    c.open();
    // The openers hand back no window, so the sheet is found by its caption, taking the newest
    // one.
    HWND h = Newest("Process Document Preferences");
    ASSERT_TRUE(h) << c.opener;
    CGlobalPreferenceDialog* sheet = SheetOf(h);
    ASSERT_TRUE(sheet) << c.opener;
    EXPECT_EQ(sheet->GetActiveIndex(), c.page) << c.opener;
    // A page has a window only once it has been shown. Right after opening, that holds for the
    // start page alone, which is how the later tests can tell shown pages from unshown ones.
    for (int i = 0; i < sheet->GetPageCount(); ++i)
      EXPECT_EQ(sheet->GetPage(i)->m_hWnd != nullptr, i == c.page) << c.opener << ": page " << i;
    EXPECT_FALSE(qx::afx::IsVisible(qx::afx::FindControl(h, ID_APPLY_NOW))) << c.opener;
    EXPECT_TRUE(qx::afx::IsVisible(qx::afx::FindControl(h, IDOK))) << c.opener;
    EXPECT_TRUE(qx::afx::IsVisible(qx::afx::FindControl(h, IDCANCEL))) << c.opener;
    // The frame must know the sheet while it is open, with the value 1, and must have dropped it
    // once Cancel has destroyed the window. The count is asserted first because at() throws for an
    // unknown handle.
    const auto& modeless = host->Frame().ModelessWindows();
    ASSERT_EQ(modeless.count(h), 1u) << c.opener;
    EXPECT_EQ(modeless.at(h), 1) << c.opener;
    ASSERT_TRUE(Act(h, {act::Press(IDCANCEL)})) << c.opener;
    EXPECT_FALSE(::IsWindow(h)) << c.opener;
    EXPECT_EQ(host->Frame().ModelessWindows().count(h), 0u) << c.opener;
  }
}

TEST_F(PreferenceSheet, EachRequestOpensAFurtherSheet) {
  HWND first = OpenSheet(kPreferenceSimulation);
  HWND second = OpenSheet(kPreferenceSimulation);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(Windows("Process Document Preferences").size(), 2u);
}

// Pages never shown are not applied: what they would show is written
// nowhere, neither into the tree control nor into the document.
TEST_F(PreferenceSheet, OkRightAfterOpeningAppliesOnlyTheStartPage) {
  // These values are set straight in the tree before the sheet opens, so a page applied without
  // having been shown would have something to overwrite.
  Tree().SetDisplayFilters({0, 0, 1, 0, 0, 0});
  Tree().SetXmlSearchPath("/xml/\\;");
  const int kinds[] = {2};
  Tree().SetDefaultReportKinds(kinds, 1);
  ASSERT_EQ(Tree().SetReportDecimalPlaces(6), S_OK);
  HWND h = OpenSheet(kPreferenceSimulation);
  ASSERT_TRUE(h);
  // Started only now, so the SetReportDecimalPlaces call made above is not counted and what is
  // recorded comes from OK.
  StartJournals(*host);
  ASSERT_TRUE(Act(h, {act::Press(IDOK)}));
  EXPECT_FALSE(::IsWindow(h));
  const CQXProcessTreeCtrl::DisplayFilters f = Tree().GetDisplayFilters();
  EXPECT_EQ(std::vector<int>({f.parts, f.features, f.tolerances, f.measurementOps, f.assemblyOps, f.kinematicOps}),
            std::vector<int>({0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(Tree().XmlSearchPath(), "/xml/\\;");
  int* now = nullptr;
  int count = 0;
  Tree().GetDefaultReportKinds(&now, &count);
  EXPECT_EQ(std::vector<int>(now, now + count), std::vector<int>({2}));
  EXPECT_TRUE(ModelCalls("IAPUtilities::SetReportDecimalPlaces").empty());
  EXPECT_TRUE(ViewCalls("IProcessViewManager7::SetAnnotationLeaderLine").empty());
  // The counterpart to the empty lists above: one call from the Simulation page shows that OK did
  // apply the start page and that the journal was recording.
  EXPECT_EQ(ModelCalls("IAPUtilities::SetAssemblyOffsetParams").size(), 1u);
  int places = 0;
  EXPECT_EQ(Tree().GetReportDecimalPlaces(&places), S_OK);
  EXPECT_EQ(places, 6);
}

TEST_F(PreferenceSheet, CancelAndClosingLeaveTheTreeAndTheDocumentAsTheyWere) {
  // The first pass presses Cancel, the second sends WM_CLOSE. Both use the same tree, so the
  // second pass also relies on the first having left nothing behind.
  for (bool close : {false, true}) {
    HWND h = OpenSheet(kPreferenceSimulation);
    ASSERT_TRUE(h);
    ASSERT_TRUE(Act(h, {act::Set(IDC_MC_SIMULATIONS, "42")}));
    ASSERT_TRUE(Act(h, {act::Check(IDC_MODE_STATISTICAL, 1)}));
    // Moving on to Results means two shown and edited pages have to be discarded, not just the one
    // in front.
    ASSERT_TRUE(Act(h, {act::Page(kPreferenceResults)}));
    ASSERT_TRUE(Act(h, {act::Set(IDC_DECIMAL_PLACES, "2")}));
    StartJournals(*host);
    if (close)
      ::SendMessage(h, WM_CLOSE, 0, 0);
    else
      ASSERT_TRUE(Act(h, {act::Press(IDCANCEL)}));
    EXPECT_FALSE(::IsWindow(h)) << close;
    EXPECT_EQ(host->Frame().ModelessWindows().count(h), 0u) << close;
    int sbsCycles, sbsSteps, mc, hlCycles, hlSteps;
    LONG hlm, animate, bar, problems;
    float mcAmp, hlAmp;
    Tree().GetAnimAndSimPrefs(&sbsCycles, &sbsSteps, &mc, &hlm, &mcAmp, &animate, &bar, &hlAmp, &hlCycles, &problems,
                              &hlSteps);
    // The test never sets a count or mode outside the sheet, so 500 and 0 are what the tree held
    // beforehand; the typed 42 and the checked statistical mode must not appear.
    EXPECT_EQ(mc, 500) << close;
    EXPECT_EQ(Tree().GlobalSimulationMode(), 0) << close;
    EXPECT_TRUE(ModelCalls("IAP").empty()) << close;
  }
}

// Rows: what the person changes on the Simulation page, and whether the
// tree control's preferences reach the document at once.
TEST_F(PreferenceSheet, StoresThePreferencesAtOnceOnlyForModeSigmaOrExtremeChanges) {
  struct Case {
    const char* change;
    std::vector<qx::afx::DialogAction> actions;
    bool stored;
  };
  // The order of the rows matters. The first two change only the tree, and their values wait there
  // until the sigma row causes a store; the final checks depend on that.
  const Case cases[] = {
      {"build steps", {act::Set(IDC_SBS_STEPS, "7")}, false},
      {"Monte Carlo count", {act::Set(IDC_MC_SIMULATIONS, "800")}, false},
      {"process report sigma", {act::Select(IDC_PROCESS_REPORT_SIGMA, 2)}, true},
      {"tolerance sigma", {act::Select(IDC_TOLERANCE_SIGMA, 3)}, true},
      {"extreme simulations", {act::Check(IDC_EXTREME_SIMULATIONS, 1)}, true},
      {"mode", {act::Check(IDC_MODE_SYNCHRONIZED, 1)}, true},
  };
  for (const Case& c : cases) {
    HWND h = OpenSheet(kPreferenceSimulation);
    ASSERT_TRUE(h) << c.change;
    ASSERT_TRUE(Act(h, c.actions)) << c.change;
    StartJournals(*host);
    ASSERT_TRUE(Act(h, {act::Press(IDOK)})) << c.change;
    // SetNumMCSims stands for the whole store: it is expected even in rows that leave the count
    // alone, and must be absent in the row that changes just the count.
    EXPECT_EQ(!ModelCalls("IAPElement3::SetNumMCSims").empty(), c.stored) << c.change;
  }
  // The last rows are in the document now.
  CComQIPtr<IAPElement5> root(b.root());
  int level = 0;
  root->GetProcessRptSigmaLevel(&level);
  // The selected index is not the level: index 2 gives level 5 here, and index 3 gives level 6
  // below.
  EXPECT_EQ(level, 5);
  root->GetToleranceSigmaLevel(&level);
  EXPECT_EQ(level, 6);
  int source = 0;
  root->GetSimulationDataSource(&source);
  EXPECT_EQ(source, 3);
  // The count changed earlier reached the document with them.
  int count = 0;
  CComQIPtr<IAPElement3>(b.root())->GetNumMCSims(&count);
  // The 800 was typed in the second row, which stored nothing, and went out with the store of a
  // later row.
  EXPECT_EQ(count, 800);
}

// Filters, General, Simulation, Results, ...; the store comes last, so it
// writes what the Results page set.
TEST_F(PreferenceSheet, AppliesTheShownPagesInOrderAndStoresLast) {
  HWND h = OpenSheet(kPreferenceSimulation);
  ASSERT_TRUE(h);
  // The mode change is needed to make OK store at all; checking the report table or a filter is
  // not among the changes known to cause it. The pages are visited as Simulation, Results,
  // General, Filters, which differs from the order in which they are applied.
  ASSERT_TRUE(Act(h, {act::Check(IDC_MODE_STATISTICAL, 1), act::Page(kPreferenceResults),
                      act::Check(IDC_REPORT_TABLE, 1), act::Page(kPreferenceGeneral), act::Page(kPreferenceFilters),
                      act::Check(IDC_FILTER_TOLERANCES, 1)}));
  StartJournals(*host);
  ASSERT_TRUE(Act(h, {act::Press(IDOK)}));
  const std::vector<std::string> calls = ModelCalls("IAP");
  const size_t offsets = IndexOf(calls, "IAPUtilities::SetAssemblyOffsetParams");
  const size_t places = IndexOf(calls, "IAPUtilities::SetReportDecimalPlaces");
  const size_t store = IndexOf(calls, "IAPElement3::SetDefaultAnnReports");
  // With the store found, the two comparisons below also prove that the other calls were made,
  // since a missing one would have the position calls.size().
  ASSERT_LT(store, calls.size());
  EXPECT_LT(offsets, places);
  EXPECT_LT(places, store);
  int count = 0;
  int* stored = nullptr;
  ASSERT_HRESULT_SUCCEEDED(CComQIPtr<IAPElement3>(b.root())->GetDefaultAnnReports(&count, &stored));
  EXPECT_EQ(std::vector<int>(stored, stored + count), std::vector<int>({1, 3}));
  // The array from the document belongs to the caller and is released with the COM task allocator.
  CoTaskMemFree(stored);
  EXPECT_EQ(Tree().GetDisplayFilters().tolerances, 1);
  EXPECT_EQ(ViewCalls("IProcessViewManager7::SetAnnotationLeaderLine").size(), 1u);
}

// Every edit of every page given a text that is no number: where the page
// refuses it, its message is said, the sheet stays open on that page and
// nothing of any page is applied (the Filters page was shown and changed
// too); where it takes any text, OK closes the sheet.
TEST_F(PreferenceSheet, AValueAPageRefusesKeepsTheSheetOpenAndAppliesNothing) {
  // Snapshot of what the tree holds: the preferences in the table, the six filters and the lengths
  // of both search paths. The optional keeps a preference that is not held apart from one that is
  // zero.
  auto held = [this] {
    std::vector<std::optional<double>> values;
    for (const DocumentPreference& row : kDocumentPreferences) values.push_back(Tree().HeldPreference(row.key));
    const CQXProcessTreeCtrl::DisplayFilters f = Tree().GetDisplayFilters();
    for (int filter : {f.parts, f.features, f.tolerances, f.measurementOps, f.assemblyOps, f.kinematicOps})
      values.emplace_back(static_cast<double>(filter));
    values.emplace_back(static_cast<double>(Tree().XmlSearchPath().size()));
    values.emplace_back(static_cast<double>(Tree().JtSearchPath().size()));
    return values;
  };
  int refusals = 0, taken = 0;
  for (int page = kPreferenceGeneral; page <= kPreferencePointCloud; ++page) {
    if (page == kPreferenceFilters) continue;
    // A first sheet is opened at the page just to collect its edits, because the controls exist
    // only once the page is shown. Hidden and disabled edits are left out, as a person could not
    // type in them.
    HWND probe = OpenSheet(page);
    ASSERT_TRUE(probe);
    std::vector<int> edits;
    for (HWND c : qx::afx::Children(SheetOf(probe)->GetPage(page)->m_hWnd))
      if (qx::afx::WindowClass(c) == "EDIT" && qx::afx::IsVisible(c) && qx::afx::IsEnabled(c))
        edits.push_back(qx::afx::ControlId(c));
    ASSERT_TRUE(Act(probe, {act::Press(IDCANCEL)}));
    for (int id : edits) {
      SCOPED_TRACE("page " + std::to_string(page) + ", edit " + std::to_string(id));
      HWND h = OpenSheet(page);
      ASSERT_TRUE(h);
      // The filter is flipped from its present value so that it is a real change each time. After
      // an OK that was taken, the flipped value is the new starting point: 0 becomes 1, and the
      // next round asks for 0.
      const int tolerances = Tree().GetDisplayFilters().tolerances;
      ASSERT_TRUE(Act(h, {act::Page(kPreferenceFilters), act::Check(IDC_FILTER_TOLERANCES, !tolerances),
                          act::Page(page), act::Set(id, "not a number")}));
      // Taken after the typing and before OK, so a difference can only come from OK itself. The
      // boxes are cleared next for the same reason: whether one appears decides between refused
      // and taken.
      const auto before = held();
      qx::afx::Agent().ClearShown();
      ASSERT_TRUE(Act(h, {act::Press(IDOK)}));
      if (Boxes().empty()) {
        ++taken;
        EXPECT_FALSE(::IsWindow(h)) << "taken, yet the sheet stayed open";
        continue;
      }
      ++refusals;
      ASSERT_TRUE(::IsWindow(h)) << "refused with \"" << Boxes()[0].text << "\", yet the sheet closed";
      EXPECT_EQ(SheetOf(h)->GetActiveIndex(), page);
      EXPECT_EQ(held(), before) << "a refused OK applied something";
      ASSERT_TRUE(Act(h, {act::Press(IDCANCEL)}));
    }
  }
  // The exact totals keep the loop from passing with no edits found, and they must be adjusted
  // when a page gains or loses an edit.
  EXPECT_EQ(refusals, 13) << "every number of the Simulation (9), Results (3) and Point Cloud (1) pages";
  EXPECT_EQ(taken, 2) << "the two search paths take any text";
}

}  // namespace

namespace {
// The view goes while its preference sheet is open: the sheet goes with it
// as its Cancel would, and what was typed there is not applied.
TEST_F(PreferenceSheet, ClosesWithItsViewAsItsCancelWould) {
  int sbsCycles, sbsSteps, mc, hlCycles, hlSteps;
  LONG hlm, animate, bar, problems;
  float mcAmp, hlAmp;
  auto simulations = [&] {
    Tree().GetAnimAndSimPrefs(&sbsCycles, &sbsSteps, &mc, &hlm, &mcAmp, &animate, &bar, &hlAmp, &hlCycles, &problems,
                              &hlSteps);
    return mc;
  };
  const int before = simulations();
  // If the tree already held 77, the final comparison could not tell a discarded value from an
  // applied one.
  ASSERT_NE(before, 77);
  HWND h = OpenSheet(kPreferenceSimulation);
  ASSERT_TRUE(h);
  // Turning to General leaves the typed count on a page that is no longer in front when the view
  // closes.
  ASSERT_TRUE(Act(h, {act::Set(IDC_MC_SIMULATIONS, "77"), act::Page(kPreferenceGeneral)}));
  // The answer has to be in place before CloseView, so that a question asked while closing gets
  // No.
  qx::afx::Agent().AnswerMessageBox(IDNO);
  EXPECT_TRUE(host->CloseView(view));
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(simulations(), before);
}
}  // namespace
