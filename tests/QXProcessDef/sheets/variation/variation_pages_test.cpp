// The size, distributions and form pages on a bare sheet: the code maps,
// what each feature kind may edit, the clicks a person makes, and the
// library lock that shows the feature object's values and takes no input.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "afx/afx.h"
#include "afx/controls.h"
#include "afx/useragent.h"
#include "afx/wm.h"
#include "frame/FrameResources.h"
#include "model/CFeatData.h"
#include "sheets/variation/CTolDistPage.h"
#include "sheets/variation/CTolFormPage.h"
#include "sheets/variation/CTolSizePage.h"
#include "sheets/variation/VariationResources.h"
#include "tolerance/CSizeTolerance.h"

namespace variation_pages_test {

namespace {

using namespace qx::sheets;

// A feature object of any kind that never reaches a model.
class BareFeature : public CFeatData {
 public:
  // Hands the base class no objects besides the kind, so a test feature needs no model or
  // document. The size pointer targets this object's own member, so what a test writes to
  // feature.size is what a reader of m_pSizeTol sees.
  explicit BareFeature(int kind) : CFeatData(kind, nullptr, nullptr, nullptr) {
    m_nodeType = kind;
    m_pSizeTol = &size;
  }
  // Loading and storing report success without touching a member, so the values a test puts into
  // the feature stay as they were set.
  HRESULT LoadFromModel() override { return S_OK; }
  HRESULT StoreToModel() override { return S_OK; }
  CSizeTolerance size;
};

class VariationPagesTest : public ::testing::Test {
 protected:
  // Registers the resources under the same module handle that New() and Show() switch to. The
  // agent is reset last, so the message box counts of a test start at zero whatever ran before it.
  void SetUp() override {
    qx::afx::ResourceSet set;
    qx::frame::AddFrameResources(set);
    qx::afx::RegisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, set);
    qx::afx::Agent().Reset();
  }
  // Runs in the reverse order of the setup: the sheet and any remaining windows go first, and
  // their resources are unregistered when no window is left to use them.
  void TearDown() override {
    Close();
    qx::afx::DestroyAllWindows();
    qx::afx::Agent().Reset();
    qx::afx::UnregisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle);
  }
  // May be called with no sheet, or with one whose window is already gone, so loops can call it
  // before each case. It leaves the second page in place; the next Show() replaces that once the
  // old sheet has been dropped.
  void Close() {
    if (sheet && sheet->GetSafeHwnd()) sheet->DestroyWindow();
    sheet.reset();
  }
  // The page constructor runs with the static module state current, which is the state whose
  // instance handle the resources were registered under. The state switches back when the function
  // returns.
  template <class Page>
  static std::unique_ptr<Page> New() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return std::make_unique<Page>();
  }
  // A sheet whose first page is `first`, a second page to switch to.
  void Show(CPropertyPage* first) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    sheet = std::make_unique<CPropertySheet>("Variation");
    sheet->AddPage(first);
    // Held by the fixture because the sheet is given a raw pointer to it. The previous second page
    // is destroyed here, after the line above has replaced the sheet that referred to it.
    other = New<CTolDistPage>();
    sheet->AddPage(other.get());
    // A failed assertion leaves this helper but not the test that called it, so the failures that
    // follow in that test may be mere consequences of this one.
    ASSERT_TRUE(sheet->Create());
  }
  // Leaves the first page and comes back to it, which makes the page run its activation again. The
  // lock tests rely on this to bring values changed in the feature object onto the screen.
  void Reshow() {
    sheet->SetActivePage(1);
    sheet->SetActivePage(0);
  }
  static bool Enabled(CWnd* page, int id) { return qx::afx::IsEnabled(page->GetDlgItem(id)->GetSafeHwnd()); }
  // Gives one digit for each id in the order passed, 1 for enabled. With the upper and lower boxes
  // as ids, "10" means that the upper box is open and the lower one closed.
  static std::string States(CWnd* page, std::initializer_list<int> ids) {
    std::string s;
    for (int id : ids) s += Enabled(page, id) ? '1' : '0';
    return s;
  }
  static std::string Text(CWnd* page, int id) { return qx::afx::WindowText(page->GetDlgItem(id)->GetSafeHwnd()); }
  // Counts since the last reset or ClearShown() of the agent, not since the last call, so a test
  // compares running totals.
  static int Boxes(const std::string& caption) {
    int n = 0;
    for (const auto& e : qx::afx::Agent().Shown())
      if (e.kind == qx::afx::ShownKind::MessageBox && e.caption == caption) ++n;
    return n;
  }

  std::unique_ptr<CPropertySheet> sheet;
  std::unique_ptr<CTolDistPage> other;
};

// The order fixes the meaning of the digits in the size table: the two limit boxes come last, so
// "000011" means that they are open while the apply box and the three form buttons are closed.
constexpr std::initializer_list<int> kSizeControls = {IDC_SIZE_APPLY,  IDC_SIZE_BILATERAL, IDC_SIZE_PLUS_MINUS,
                                                      IDC_SIZE_LIMITS, IDC_SIZE_UPPER,     IDC_SIZE_LOWER};

// The maps are inverse just for the known codes. Forms 1 to 3 become buttons 0 to 2 and any other
// tested code becomes -1, which maps back to 4; so forms 0 and 7 both return as 4. Distributions
// do the same with types 1 to 4 and the fallback 5.
TEST(VariationCodeMaps, ValueFormsAndDistributionsMapBothWays) {
  const struct {
    int code, index, back;
  } forms[] = {{1, 0, 1}, {2, 1, 2}, {3, 2, 3}, {4, -1, 4}, {0, -1, 4}, {7, -1, 4}};
  for (const auto& f : forms) {
    EXPECT_EQ(f.index, CTolSizePage::IndexOfForm(f.code)) << "form " << f.code;
    EXPECT_EQ(f.back, CTolSizePage::FormOfIndex(f.index)) << "index " << f.index;
  }
  // Index 3 is one past the last form button and falls back to 4 just as -1 does.
  EXPECT_EQ(4, CTolSizePage::FormOfIndex(3));
  const struct {
    int type, choice, back;
  } dists[] = {{1, 0, 1}, {2, 1, 2}, {3, 2, 3}, {4, 3, 4}, {5, -1, 5}, {0, -1, 5}};
  for (const auto& d : dists) {
    EXPECT_EQ(d.choice, CTolDistPage::ChoiceOfType(d.type)) << "type " << d.type;
    EXPECT_EQ(d.back, CTolDistPage::TypeOfChoice(d.choice)) << "choice " << d.choice;
  }
  // Choice 4 is one past the last distribution button, so it takes the fallback type as well.
  EXPECT_EQ(5, CTolDistPage::TypeOfChoice(4));
}

TEST_F(VariationPagesTest, SizeControlsFollowTheFeatureKind) {
  // States of 295, 296, 297, 298, 299, 300 with the size applied in limits
  // form, first as made, then once the page is shown again.
  const struct {
    // The two state columns are equal in every row: showing the page again must neither open nor
    // close a control. Kind 99 stands for a kind outside the list and behaves as 56 does.
    int kind;
    const char* atStart;
    const char* reshown;
  } cases[] = {
      {50, "111111", "111111"}, {51, "111111", "111111"}, {52, "111111", "111111"}, {53, "111111", "111111"},
      {58, "111111", "111111"}, {59, "111111", "111111"}, {60, "111111", "111111"},
      {54, "000000", "000000"},  // plane
      {57, "000000", "000000"},  // general surface
      {55, "000000", "000000"},  // point
      {56, "000011", "000011"},  // a point subfeature keeps its limit boxes
      {99, "000011", "000011"},
  };
  for (const auto& c : cases) {
    Close();
    // Declared before the page so that it is destroyed after it, since the page holds raw pointers
    // to the feature and to its tolerance.
    BareFeature feature(c.kind);
    auto page = New<CTolSizePage>();
    page->m_pFeatData = &feature;
    page->m_pSizeTol = &feature.size;
    page->m_bApplySize = 1;
    page->m_nSizeKind = 2;
    Show(page.get());
    EXPECT_EQ(c.atStart, States(page.get(), kSizeControls)) << "kind " << c.kind;
    Reshow();
    EXPECT_EQ(c.reshown, States(page.get(), kSizeControls)) << "kind " << c.kind;
    // The sheet belongs to the fixture but the page to this loop body. Closing here removes the
    // sheet while the page it points to still exists.
    Close();
  }
}

TEST_F(VariationPagesTest, ApplyingSizeChoosesLimitsAndBilateralTakesNoLowerLimit) {
  BareFeature feature(51);
  auto page = New<CTolSizePage>();
  page->m_pFeatData = &feature;
  page->m_pSizeTol = &feature.size;
  Show(page.get());
  EXPECT_EQ("00", States(page.get(), {IDC_SIZE_UPPER, IDC_SIZE_LOWER}));
  // The check acts as a click would and runs the page's handler: the test never sets a form
  // itself, yet index 2, limits, is selected afterwards and both boxes open.
  ASSERT_TRUE(qx::afx::SetControlCheck(page->GetSafeHwnd(), IDC_SIZE_APPLY, 1));
  EXPECT_EQ(2, page->m_nSizeKind);
  EXPECT_EQ(1, page->IsDlgButtonChecked(IDC_SIZE_LIMITS));
  EXPECT_EQ("11", States(page.get(), {IDC_SIZE_UPPER, IDC_SIZE_LOWER}));
  ASSERT_TRUE(qx::afx::SetControlCheck(page->GetSafeHwnd(), IDC_SIZE_BILATERAL, 1));
  EXPECT_EQ("10", States(page.get(), {IDC_SIZE_UPPER, IDC_SIZE_LOWER}));
  ASSERT_TRUE(qx::afx::SetControlCheck(page->GetSafeHwnd(), IDC_SIZE_PLUS_MINUS, 1));
  EXPECT_EQ("11", States(page.get(), {IDC_SIZE_UPPER, IDC_SIZE_LOWER}));
  // Clearing the apply box closes both limit boxes although plus/minus, which had them open, was
  // the last form chosen.
  ASSERT_TRUE(qx::afx::SetControlCheck(page->GetSafeHwnd(), IDC_SIZE_APPLY, 0));
  EXPECT_EQ("00", States(page.get(), {IDC_SIZE_UPPER, IDC_SIZE_LOWER}));
  EXPECT_EQ(0, Boxes("Error"));
  // Each symbol button shows its bitmap.
  for (int id : {IDC_SIZE_BILATERAL, IDC_SIZE_PLUS_MINUS, IDC_SIZE_LIMITS})
    EXPECT_NE(nullptr, static_cast<CButton*>(page->GetDlgItem(id))->GetBitmap()) << id;
}

TEST_F(VariationPagesTest, TextThatIsNoNumberIsRefusedAndStoresNothing) {
  BareFeature feature(51);
  auto page = New<CTolSizePage>();
  page->m_pFeatData = &feature;
  // The size has to be applied in a form that opens the upper box, or the box would not take the
  // text typed below.
  page->m_bApplySize = 1;
  page->m_nSizeKind = 2;
  page->m_dUpper = 6.012;
  Show(page.get());
  // The four texts fail for different reasons: no digits, a value beyond the range of a double, a
  // word that C number parsing accepts as not-a-number, and nothing at all.
  for (const char* bad : {"abc", "1e999", "nan", ""}) {
    // Drops the box of the previous text, so that the one read below must come from this round.
    qx::afx::Agent().ClearShown();
    ASSERT_TRUE(qx::afx::SetControlText(page->GetSafeHwnd(), IDC_SIZE_UPPER, bad));
    EXPECT_FALSE(page->UpdateData(TRUE)) << bad;
    ASSERT_FALSE(qx::afx::Agent().Shown().empty()) << bad;
    EXPECT_EQ("Please enter a number.", qx::afx::Agent().Shown().back().text) << bad;
    // The refused transfer must leave the member at its earlier value instead of zero or a partly
    // parsed number.
    EXPECT_DOUBLE_EQ(6.012, page->m_dUpper) << bad;
  }
}

TEST_F(VariationPagesTest, LockedSizePageShowsTheFeaturesToleranceAndRefusesInput) {
  BareFeature feature(51);
  auto page = New<CTolSizePage>();
  page->m_pFeatData = &feature;
  page->m_pSizeTol = &feature.size;
  page->m_bApplySize = 1;
  page->m_nSizeKind = 2;
  page->m_dLower = 1.0;
  page->m_dUpper = 2.0;
  Show(page.get());
  // The library puts a plus/minus tolerance into the feature object, then
  // the sheet locks the page: nothing changes until it is shown again.
  feature.size.m_present = 1;
  feature.size.m_sizeType = 2;
  feature.size.SetLimits(-0.01, 0.02);
  // Locking alone does not reload: the upper box still reads 2 from the page's own value, not 0.02
  // from the feature.
  page->SetReadOnly(TRUE);
  EXPECT_EQ("2", Text(page.get(), IDC_SIZE_UPPER));
  Reshow();
  // The feature stores form code 2, which is button index 1 on the page.
  EXPECT_EQ(1, page->m_nSizeKind);
  EXPECT_EQ("0.02", Text(page.get(), IDC_SIZE_UPPER));
  EXPECT_EQ("-0.01", Text(page.get(), IDC_SIZE_LOWER));
  EXPECT_FALSE(qx::afx::IsEnabled(page->GetSafeHwnd()));
  EXPECT_FALSE(qx::afx::SetControlText(page->GetSafeHwnd(), IDC_SIZE_UPPER, "5"));
  EXPECT_FALSE(qx::afx::PressButton(page->GetSafeHwnd(), IDC_SIZE_APPLY));
  // A click that still arrives: "+-" explains, the other forms say nothing.
  page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SIZE_PLUS_MINUS, BN_CLICKED), 0);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SIZE_LIMITS, BN_CLICKED), 0);
  EXPECT_EQ(0, Boxes("Error"));
  // This command is the one that raises the box: the count is still 0 after the two commands
  // before it and 1 after this one.
  page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SIZE_BILATERAL, BN_CLICKED), 0);
  ASSERT_EQ(1, Boxes("Error"));
  EXPECT_EQ("Cannot change tolerance!\nThis feature is using Tolerance Library.",
            qx::afx::Agent().Shown().back().text);
  // Apply hands over what the feature holds now, even after a stray edit.
  page->m_dUpper = 9.0;
  feature.size.SetLimits(-0.03, 0.04);
  // Applying reads the feature again without the page being shown anew, so the stray 9.0 gives way
  // to 0.04 and the lower limit becomes -0.03.
  EXPECT_TRUE(page->OnApply());
  EXPECT_DOUBLE_EQ(0.04, page->m_dUpper);
  EXPECT_DOUBLE_EQ(-0.03, page->m_dLower);
  // An unset tolerance leaves the page's values; unlocking enables the page.
  feature.size.m_present = 0;
  page->SetReadOnly(FALSE);
  Reshow();
  EXPECT_TRUE(qx::afx::IsEnabled(page->GetSafeHwnd()));
  EXPECT_DOUBLE_EQ(0.04, page->m_dUpper);
}

// A locked page shows a bilateral tolerance as an open page does: its one
// value as the upper limit and 0 below; the other forms show their minimum.
TEST_F(VariationPagesTest, ALockedPageShowsABilateralToleranceWithLowerLimitZero) {
  const struct {
    int form;
    double lower;
  } cases[] = {{1, 0.0}, {2, -0.05}, {3, 5.9}};
  for (const auto& c : cases) {
    BareFeature feature(51);
    feature.size.m_present = 1;
    feature.size.m_sizeType = c.form;
    // Form 1 is stored with 0.1 as both limits, form 2 as -0.05 to 0.1 and form 3 as 5.9 to 6.4.
    // Just the first must not show its stored lower limit.
    feature.size.SetLimits(c.form == 1 ? 0.1 : c.lower, c.form == 3 ? 6.4 : 0.1);
    auto page = New<CTolSizePage>();
    page->m_pFeatData = &feature;
    page->m_pSizeTol = &feature.size;
    // Locked before the window exists, so the first showing already has to take the feature's
    // values.
    page->SetReadOnly(TRUE);
    Show(page.get());
    EXPECT_EQ(c.form - 1, page->m_nSizeKind) << c.form;
    EXPECT_DOUBLE_EQ(c.lower, page->m_dLower) << c.form;
    // Applying loads the feature a second time and must follow the same rule, or the bilateral
    // lower limit would turn from 0 into 0.1 here.
    EXPECT_TRUE(page->OnApply()) << c.form;
    EXPECT_DOUBLE_EQ(c.lower, page->m_dLower) << c.form;
  }
}

// Choice 3, which is type 4, opens the skewness and kurtosis boxes of its own group and leaves the
// other groups alone.
TEST_F(VariationPagesTest, PearsonAloneOpensItsParametersAndOtherKindsKeepThem) {
  auto page = New<CTolDistPage>();
  page->m_nLocOrtDist = 3;
  page->m_dLocOrtSkewness = 0.5;
  page->m_dSizeSkewness = 0.25;
  Show(page.get());
  const std::initializer_list<int> edits = {IDC_DIST_SIZE_SKEW,   IDC_DIST_SIZE_KURT, IDC_DIST_LOCORT_SKEW,
                                            IDC_DIST_LOCORT_KURT, IDC_DIST_FORM_SKEW, IDC_DIST_FORM_KURT};
  EXPECT_EQ("001100", States(page.get(), edits));
  // The buttons of a group have consecutive ids, so the group's first id plus n is choice n.
  ASSERT_TRUE(qx::afx::SetControlCheck(page->GetSafeHwnd(), IDC_DIST_SIZE + 3, 1));
  EXPECT_EQ("111100", States(page.get(), edits));
  ASSERT_TRUE(qx::afx::SetControlText(page->GetSafeHwnd(), IDC_DIST_SIZE_KURT, "3.5"));
  ASSERT_TRUE(qx::afx::SetControlCheck(page->GetSafeHwnd(), IDC_DIST_SIZE + 1, 1));
  EXPECT_EQ("001100", States(page.get(), edits));
  EXPECT_EQ(1, page->m_nSizeDist);
  // The test never transfers the data itself, so the typed 3.5 must have reached the member by the
  // time the other distribution was chosen. Closing the box does not clear it.
  EXPECT_DOUBLE_EQ(3.5, page->m_dSizeKurtosis);
  EXPECT_DOUBLE_EQ(0.25, page->m_dSizeSkewness);
  ASSERT_TRUE(qx::afx::SetControlCheck(page->GetSafeHwnd(), IDC_DIST_FORM + 2, 1));
  EXPECT_EQ(2, page->m_nFormDist);
}

TEST_F(VariationPagesTest, LockedDistributionsShowTheFeaturesWithNonPearsonParametersZeroed) {
  BareFeature feature(51);
  auto page = New<CTolDistPage>();
  page->m_pFeatData = &feature;
  page->m_nSizeDist = 0;
  Show(page.get());
  // Set after the page was shown and while it is still unlocked, so these values can appear only
  // through the lock and the second showing.
  feature.m_sizeDistrib = 4;
  feature.m_sizeSkewness = 1.0;
  feature.m_sizeKurtosis = 4.0;
  feature.m_locOrtDistrib = 2;
  feature.m_locOrtSkewness = 7.0;
  feature.m_formDistrib = 5;
  feature.m_formKurtosis = 8.0;
  page->SetReadOnly(TRUE);
  Reshow();
  // Types 4, 2 and 5 become choices 3, 1 and -1; the last leaves the form group without a selected
  // button. The 7.0 and 8.0 belong to the groups that are not type 4 and therefore read 0.
  EXPECT_EQ(3, page->m_nSizeDist);
  EXPECT_EQ(1, page->m_nLocOrtDist);
  EXPECT_EQ(-1, page->m_nFormDist);
  EXPECT_EQ("1", Text(page.get(), IDC_DIST_SIZE_SKEW));
  EXPECT_EQ("4", Text(page.get(), IDC_DIST_SIZE_KURT));
  EXPECT_EQ("0", Text(page.get(), IDC_DIST_LOCORT_SKEW));
  EXPECT_EQ("0", Text(page.get(), IDC_DIST_FORM_KURT));
  EXPECT_EQ(1, page->IsDlgButtonChecked(IDC_DIST_SIZE + 3));
  EXPECT_FALSE(qx::afx::IsEnabled(page->GetSafeHwnd()));
  EXPECT_FALSE(qx::afx::SetControlCheck(page->GetSafeHwnd(), IDC_DIST_SIZE, 1));
  EXPECT_EQ(3, page->m_nSizeDist);
}

// Show() is never called, so the reload has to work on the members alone, with no controls to
// write to.
TEST_F(VariationPagesTest, ALockedPageWithoutItsWindowStillTakesTheFeaturesValues) {
  BareFeature feature(51);
  feature.m_formDistrib = 3;
  feature.m_formSkewness = 2.0;
  auto page = New<CTolDistPage>();
  page->m_pFeatData = &feature;
  page->m_dFormSkewness = 5.0;
  page->ReloadFromFeature();
  EXPECT_DOUBLE_EQ(5.0, page->m_dFormSkewness) << "an unlocked page keeps its values";
  page->SetReadOnly(TRUE);
  page->ReloadFromFeature();
  EXPECT_EQ(2, page->m_nFormDist);
  // Neither the page's 5.0 nor the feature's 2.0 survives: type 3 takes no parameters, so the
  // locked page sets the skewness to zero.
  EXPECT_DOUBLE_EQ(0.0, page->m_dFormSkewness);
}

TEST_F(VariationPagesTest, FormButtonsFollowTheFeatureKind) {
  // States of 287, 288 FLAT, 289 SP, 290 STR, 291 CYL, 292 DIA, 294 (M)
  // and the zone box, with form applied.
  const struct {
    int kind;
    const char* states;
  } cases[] = {
      {50, "10111111"}, {51, "10111111"}, {59, "10111111"}, {60, "10111111"}, {52, "10100011"},
      {53, "10100011"}, {54, "11100001"}, {57, "10100001"}, {55, "00000001"}, {56, "10000001"},
      {58, "10000001"},
  };
  for (const auto& c : cases) {
    Close();
    BareFeature feature(c.kind);
    auto page = New<CTolFormPage>();
    page->m_pFeature = &feature;
    // Set directly and not by a click, because for kind 55 the apply box itself is closed; its
    // zone box is open all the same.
    page->m_bApply = 1;
    Show(page.get());
    EXPECT_EQ(c.states, States(page.get(), {IDC_FORM_APPLY, IDC_FORM_FLATNESS, IDC_FORM_PROFILE, IDC_FORM_STRAIGHTNESS,
                                            IDC_FORM_CYLINDRICITY, IDC_FORM_DIAMETER, IDC_FORM_MMC, IDC_FORM_ZONE}))
        << "kind " << c.kind;
    Close();
  }
}

TEST_F(VariationPagesTest, FormCharacteristicsSetTheModifiersTheirWay) {
  BareFeature pin(50);
  auto page = New<CTolFormPage>();
  page->m_pFeature = &pin;
  page->m_bApply = 1;
  page->m_bDiameter = 1;
  page->m_bZoneMmc = 1;
  page->m_nCharacteristic = 2;
  Show(page.get());
  const HWND h = page->GetSafeHwnd();
  // Cylindricity disables the modifiers but keeps them for the store.
  ASSERT_TRUE(qx::afx::SetControlCheck(h, IDC_FORM_CYLINDRICITY, 1));
  EXPECT_EQ("00", States(page.get(), {IDC_FORM_DIAMETER, IDC_FORM_MMC}));
  EXPECT_EQ(3, page->m_nCharacteristic);
  // A disabled modifier is not a cleared one. Both flags must survive here so that going back to
  // straightness finds them set.
  EXPECT_EQ(1, page->m_bDiameter);
  EXPECT_EQ(1, page->m_bZoneMmc);
  ASSERT_TRUE(qx::afx::SetControlCheck(h, IDC_FORM_STRAIGHTNESS, 1));
  EXPECT_EQ("11", States(page.get(), {IDC_FORM_DIAMETER, IDC_FORM_MMC}));
  // Surface profile clears them.
  ASSERT_TRUE(qx::afx::SetControlCheck(h, IDC_FORM_PROFILE, 1));
  EXPECT_EQ("00", States(page.get(), {IDC_FORM_DIAMETER, IDC_FORM_MMC}));
  EXPECT_EQ(0, page->m_bDiameter);
  EXPECT_EQ(0, page->m_bZoneMmc);
  EXPECT_EQ(0, page->IsDlgButtonChecked(IDC_FORM_MMC));
  // Without the apply check the zone box closes; the characteristics stay.
  ASSERT_TRUE(qx::afx::SetControlCheck(h, IDC_FORM_APPLY, 0));
  EXPECT_FALSE(Enabled(page.get(), IDC_FORM_ZONE));
  // The click is accepted with form not applied, so the choice of a characteristic does not depend
  // on the apply box.
  ASSERT_TRUE(qx::afx::SetControlCheck(h, IDC_FORM_STRAIGHTNESS, 1));
  EXPECT_EQ(2, page->m_nCharacteristic);
  // A plane's flatness keeps DIA off.
  Close();
  BareFeature plane(54);
  // The old page is destroyed by this assignment, which is why the sheet that points to it has to
  // be closed first.
  page = New<CTolFormPage>();
  page->m_pFeature = &plane;
  Show(page.get());
  ASSERT_TRUE(qx::afx::SetControlCheck(page->GetSafeHwnd(), IDC_FORM_FLATNESS, 1));
  EXPECT_EQ("00", States(page.get(), {IDC_FORM_DIAMETER, IDC_FORM_MMC}));
  EXPECT_EQ(0, page->m_nCharacteristic);
}

}  // namespace

}  // namespace variation_pages_test
