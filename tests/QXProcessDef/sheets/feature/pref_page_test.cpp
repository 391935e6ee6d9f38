// The feature preferences page: what its start-up enables and shows for a
// feature's variation settings, the override box and the source radios as
// a person clicks them, and a colour chosen in the well.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "afx/afx.h"
#include "afx/useragent.h"
#include "afx/wm.h"
#include "common/QORWellButton.h"
#include "frame/FrameResources.h"
#include "sheets/feature/CFeatPrefPage.h"
#include "sheets/feature/FeaturePageResources.h"

namespace {

using namespace qx::sheets;

// Builds the preferences page in a real property sheet and compares its controls with the page's
// members. A test sets the members first and then calls Show(), because the page's start-up reads
// them to check, enable, hide and fill the controls; later clicks are judged by enable states and
// members. The helpers share one page pointer and one sheet pointer, and the sheet refers to the
// page without owning it, so Close() has to run before the page is replaced.
class PrefPageTest : public ::testing::Test {
 protected:
  // gtest constructs the fixture, and with it the first page, before SetUp() runs, so the
  // templates have to be registered by the time Show() creates the window. They go under the same
  // module handle whose state NewPage() and Show() switch to.
  void SetUp() override {
    qx::afx::ResourceSet set;
    qx::frame::AddFrameResources(set);
    qx::afx::RegisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, set);
    qx::afx::Agent().Reset();
  }
  // Made under the module's state, where its templates are.
  static std::unique_ptr<CFeatPrefPage> NewPage() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return std::make_unique<CFeatPrefPage>();
  }
  void TearDown() override {
    Close();
    qx::afx::DestroyAllWindows();
    qx::afx::Agent().Reset();
    qx::afx::UnregisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle);
  }
  // Leaves the page alone and copes with a sheet that was never shown, which lets the table loops
  // call it on their first pass.
  void Close() {
    if (sheet && sheet->GetSafeHwnd()) sheet->DestroyWindow();
    sheet.reset();
  }
  void Show() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    sheet = std::make_unique<CPropertySheet>("Hole Feature Properties");
    sheet->AddPage(page.get());
    ASSERT_TRUE(sheet->Create());
  }
  HWND Control(int id) { return page->GetDlgItem(id)->GetSafeHwnd(); }
  bool Enabled(int id) { return qx::afx::IsEnabled(Control(id)); }
  bool Visible(int id) { return qx::afx::IsVisible(Control(id)); }
  int Check(int id) { return static_cast<int>(page->IsDlgButtonChecked(id)); }
  // Enable states of 628, 568, 569, 570, 658 and 723, as a string of 0 and 1.
  std::string EnableStates() {
    std::string s;
    for (int id : {IDC_PREF_OVERRIDE, IDC_PREF_GEOMETRIC, IDC_PREF_STATISTICAL, IDC_PREF_SYNCHRONIZED, IDC_PREF_SIGMA,
                   IDC_PREF_SIGMA_LABEL})
      s += Enabled(id) ? '1' : '0';
    return s;
  }

  // Declared before the sheet, so it is destroyed after it.
  std::unique_ptr<CFeatPrefPage> page = NewPage();
  std::unique_ptr<CPropertySheet> sheet;
};

TEST_F(PrefPageTest, StartUpEnablesWhatTheFeaturesSettingsAllow) {
  struct Case {
    int override, source, sigmaIndex;
    BYTE lock;
    std::string enabled;
    int checkedRadio;
    std::string sigmaText;
    const char* edge;
  };
  // Sources 0, 1 and 2 check geometric, statistical and synchronized; sigma index 0 to 3 picks 3
  // to 6 Sigma. With the override on and no lock, source 2 alone switches the sigma pair off,
  // giving 111100. The lock byte beats the override, giving 000000.
  const Case cases[] = {
      {0, 0, 0, 0, "100000", IDC_PREF_GEOMETRIC, "3 Sigma", "global preferences: only the override box"},
      {1, 2, 1, 0, "111100", IDC_PREF_SYNCHRONIZED, "4 Sigma", "synchronized: no sigma range"},
      {1, 1, 3, 0, "111111", IDC_PREF_STATISTICAL, "6 Sigma", "statistical with its sigma range"},
      {1, 0, 2, 1, "000000", IDC_PREF_GEOMETRIC, "5 Sigma", "extreme simulations lock everything"},
      {1, 0, 4, 0, "111111", IDC_PREF_GEOMETRIC, "", "an index past the list selects nothing"},
  };
  for (const Case& c : cases) {
    Close();
    page = NewPage();
    page->m_bOverridePreferences = c.override;
    page->m_nSourceChoice = c.source;
    page->m_nSigmaIndex = c.sigmaIndex;
    page->m_bLockVariation = c.lock;
    Show();
    EXPECT_EQ(c.enabled, EnableStates()) << c.edge;
    EXPECT_EQ(c.override, Check(IDC_PREF_OVERRIDE)) << c.edge;
    EXPECT_EQ(1, Check(c.checkedRadio)) << c.edge;
    EXPECT_EQ(c.sigmaText, qx::afx::WindowText(Control(IDC_PREF_SIGMA))) << c.edge;
    EXPECT_EQ((std::vector<std::string>{"3 Sigma", "4 Sigma", "5 Sigma", "6 Sigma"}),
              qx::afx::ListItems(Control(IDC_PREF_SIGMA)))
        << c.edge;
  }
}

TEST_F(PrefPageTest, HiddenVariationHidesTheToleranceGroupButKeepsTheColour) {
  for (int which = 0; which < 2; ++which) {
    Close();
    // A fresh page on each pass leaves just one of the two flags set, so each is shown to be
    // enough by itself.
    page = NewPage();
    (which == 0 ? page->m_bHideVariation : page->m_bHideVariation2) = 1;
    Show();
    for (int id : {IDC_PREF_OVERRIDE, IDC_PREF_TOLERANCE_BOX, IDC_PREF_SIGMA_LABEL, IDC_PREF_GEOMETRIC,
                   IDC_PREF_STATISTICAL, IDC_PREF_SYNCHRONIZED, IDC_PREF_SIGMA})
      EXPECT_FALSE(Visible(id)) << which << " control " << id;
    EXPECT_TRUE(Visible(IDC_PREF_COMMON_PART));
    EXPECT_TRUE(qx::afx::IsVisible(page->m_pColorWell->GetSafeHwnd()));
  }
}

TEST_F(PrefPageTest, TheOverrideBoxFollowsItsStateBeforeTheClick) {
  page->m_bOverridePreferences = 1;
  page->m_nSourceChoice = 2;
  page->m_nSigmaIndex = 0;
  Show();
  ASSERT_TRUE(qx::afx::SetControlCheck(*page, IDC_PREF_OVERRIDE, 0));
  EXPECT_EQ("100000", EnableStates());
  EXPECT_EQ(0, page->m_bOverridePreferences);
  ASSERT_TRUE(qx::afx::SetControlCheck(*page, IDC_PREF_OVERRIDE, 1));
  // Start-up with these same members gives 111100; switching the box back on enables all six until
  // a radio is clicked.
  EXPECT_EQ("111111", EnableStates()) << "the sigma range too, with synchronized data still chosen";
  ASSERT_TRUE(qx::afx::SetControlCheck(*page, IDC_PREF_GEOMETRIC, 1));
  ASSERT_TRUE(qx::afx::SetControlCheck(*page, IDC_PREF_SYNCHRONIZED, 1));
  EXPECT_EQ("111100", EnableStates());
  EXPECT_EQ(2, page->m_nSourceChoice);
  ASSERT_TRUE(qx::afx::SetControlCheck(*page, IDC_PREF_STATISTICAL, 1));
  EXPECT_EQ("111111", EnableStates());
  EXPECT_EQ(1, page->m_nSourceChoice);
}

TEST_F(PrefPageTest, AColourChosenInTheWellMarksThePageModified) {
  page->m_crColor = RGB(10, 20, 30);
  Show();
  EXPECT_EQ(RGB(10, 20, 30), page->m_pColorWell->GetColor());
  EXPECT_FALSE(page->IsModified());
  // The answer is queued before the press that uses it up; the second press finds none and acts as
  // Escape.
  qx::afx::Agent().AnswerColorDialog(RGB(0, 128, 0));
  ASSERT_TRUE(qx::afx::PressButton(*page, IDC_PREF_COLOR_WELL));
  EXPECT_EQ(RGB(0, 128, 0), page->m_crColor);
  EXPECT_TRUE(page->IsModified());
  // Escape in the popup keeps the colour and the page as they are.
  page->SetModified(FALSE);
  ASSERT_TRUE(qx::afx::PressButton(*page, IDC_PREF_COLOR_WELL));
  EXPECT_EQ(RGB(0, 128, 0), page->m_crColor);
  EXPECT_FALSE(page->IsModified());
}

TEST_F(PrefPageTest, SaveAsDefaultHiddenBeforeTheWindowStaysHidden) {
  page->HideSaveAsDefault();
  page->EnableSourceControls(FALSE, FALSE, FALSE, FALSE, FALSE);  // no window yet: nothing to do
  page->m_bOverridePreferences = 1;
  page->m_nSourceChoice = 0;
  Show();
  EXPECT_FALSE(Visible(IDC_PREF_SAVE_DEFAULT));
  EXPECT_FALSE(Enabled(IDC_PREF_SAVE_DEFAULT));
  // Had the call made before the window been remembered, this would read 000000.
  EXPECT_EQ("111111", EnableStates()) << "the start-up derives the states from the members";
  // Five flags drive six controls: the sigma list and its label are both off here.
  page->EnableSourceControls(TRUE, FALSE, TRUE, FALSE, FALSE);
  EXPECT_EQ("101000", EnableStates());
}

}  // namespace
