/*
 * Runs a property page that edits a feature's colour and the source of its variation through
 * public members, which DoDataExchange ties to the controls. Values set before the window exists
 * appear when OnInitDialog calls its base, and the same method derives from them which controls
 * are hidden or greyed. After that the click handlers read the controls back and adjust which ones
 * are enabled. The colour takes its own path: the well is set from m_crColor at start-up and
 * reports changes by message.
 */
#include "sheets/feature/CFeatPrefPage.h"

#include "afx/controls.h"
#include "common/QORWellButton.h"
#include "sheets/feature/FeaturePageResources.h"

using namespace qx::sheets;

IMPLEMENT_DYNCREATE(CFeatPrefPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CFeatPrefPage, CPropertyPage)
  ON_BN_CLICKED(IDC_PREF_OVERRIDE, OnOverride)
  ON_BN_CLICKED(IDC_PREF_GEOMETRIC, OnSourceWithSigma)
  ON_BN_CLICKED(IDC_PREF_STATISTICAL, OnSourceWithSigma)
  ON_BN_CLICKED(IDC_PREF_SYNCHRONIZED, OnSynchronized)
  ON_MESSAGE(QOR_WM_COLORCHANGED, OnColorChanged)
END_MESSAGE_MAP()

namespace {
constexpr const char* kSigmaEntries[] = {"3 Sigma", "4 Sigma", "5 Sigma", "6 Sigma"};
}

CFeatPrefPage::CFeatPrefPage() : CPropertyPage(IDD_FEAT_PREF), m_pColorWell(new QORWellButton) {}

CFeatPrefPage::~CFeatPrefPage() {
  // The well's window has to go before its object is deleted; without a window, as when the page
  // was never shown, only the object is freed.
  if (m_pColorWell->GetSafeHwnd()) m_pColorWell->DestroyWindow();
  delete m_pColorWell;
}

void CFeatPrefPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Check(dx, IDC_PREF_SAVE_DEFAULT, m_bSaveAsDefault);
  // Each radio group is named by its first button and exchanged as a zero-based index, with -1 for
  // none selected.
  DDX_Radio(dx, IDC_PREF_COMMON_PART, m_nColorChoice);
  DDX_Check(dx, IDC_PREF_OVERRIDE, m_bOverridePreferences);
  DDX_Radio(dx, IDC_PREF_GEOMETRIC, m_nSourceChoice);
  DDX_CBIndex(dx, IDC_PREF_SIGMA, m_nSigmaIndex);
}

void CFeatPrefPage::EnableIds(std::initializer_list<int> ids, BOOL enable) {
  for (int id : ids)
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

BOOL CFeatPrefPage::OnInitDialog() {
  // The sigma entries are the template's own list, there before the first
  // exchange selects one.
  if (auto* sigma = static_cast<CComboBox*>(GetDlgItem(IDC_PREF_SIGMA)))
    if (sigma->GetCount() == 0)
      for (const char* entry : kSigmaEntries) sigma->InsertString(-1, entry);
  CPropertyPage::OnInitDialog();

  if (CWnd* placeholder = GetDlgItem(IDC_PREF_COLOR_WELL)) {
    CRect place;
    placeholder->GetWindowRect(&place);
    ScreenToClient(&place);
    // The well takes the placeholder's place and id.
    placeholder->ShowWindow(SW_HIDE);
    m_pColorWell->Create("Color Well", WS_CHILD | WS_VISIBLE, place, this, IDC_PREF_COLOR_WELL);
    m_pColorWell->SetColor(m_crColor);
    m_pColorWell->SetPopupParam(true);
  }

  // Hiding leaves the members alone, so the values they were filled with survive.
  if (m_bHideVariation || m_bHideVariation2)
    for (int id : {IDC_PREF_OVERRIDE, IDC_PREF_TOLERANCE_BOX, IDC_PREF_SIGMA_LABEL, IDC_PREF_GEOMETRIC,
                   IDC_PREF_STATISTICAL, IDC_PREF_SYNCHRONIZED, IDC_PREF_SIGMA})
      if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
  if (!m_bOverridePreferences)
    EnableIds({IDC_PREF_GEOMETRIC, IDC_PREF_STATISTICAL, IDC_PREF_SYNCHRONIZED, IDC_PREF_SIGMA, IDC_PREF_SIGMA_LABEL},
              FALSE);
  else if (m_nSourceChoice == 2)
    EnableIds({IDC_PREF_SIGMA, IDC_PREF_SIGMA_LABEL}, FALSE);
  // Comes after the override test so that the lock wins: even with the override checked, the check
  // box itself is greyed too.
  if (m_bLockVariation)
    EnableIds({IDC_PREF_OVERRIDE, IDC_PREF_GEOMETRIC, IDC_PREF_STATISTICAL, IDC_PREF_SYNCHRONIZED, IDC_PREF_SIGMA,
               IDC_PREF_SIGMA_LABEL},
              FALSE);
  if (m_bSaveAsDefaultHidden) HideSaveAsDefault();
  return TRUE;
}

BOOL CFeatPrefPage::OnApply() { return TRUE; }

void CFeatPrefPage::OnOverride() {
  // The member still holds the state before this click.
  const BOOL enable = m_bOverridePreferences ? FALSE : TRUE;
  // With the member at 0 the click has just checked the box, so the controls are enabled and
  // UpdateData then stores 1. Reading first would invert the test.
  EnableIds({IDC_PREF_GEOMETRIC, IDC_PREF_STATISTICAL, IDC_PREF_SYNCHRONIZED, IDC_PREF_SIGMA, IDC_PREF_SIGMA_LABEL},
            enable);
  UpdateData(TRUE);
}

void CFeatPrefPage::OnSourceWithSigma() {
  UpdateData(TRUE);
  EnableIds({IDC_PREF_SIGMA, IDC_PREF_SIGMA_LABEL}, TRUE);
  UpdateData(FALSE);
}

void CFeatPrefPage::OnSynchronized() {
  UpdateData(TRUE);
  // Synchronized measurement data needs no sigma range.
  EnableIds({IDC_PREF_SIGMA, IDC_PREF_SIGMA_LABEL}, FALSE);
  UpdateData(FALSE);
}

LRESULT CFeatPrefPage::OnColorChanged(WPARAM id, LPARAM colour) {
  (void)id;
  // The base page is told of the change here, because the colour is not part of the data exchange.
  SetModified(TRUE);
  m_crColor = static_cast<COLORREF>(colour);
  return 0;
}

void CFeatPrefPage::EnableSourceControls(BOOL enableOverride, BOOL enableGeometric, BOOL enableStatistical,
                                         BOOL enableSynchronized, BOOL enableSigma) {
  if (!GetSafeHwnd()) return;
  EnableIds({IDC_PREF_OVERRIDE}, enableOverride);
  EnableIds({IDC_PREF_GEOMETRIC}, enableGeometric);
  EnableIds({IDC_PREF_STATISTICAL}, enableStatistical);
  EnableIds({IDC_PREF_SYNCHRONIZED}, enableSynchronized);
  EnableIds({IDC_PREF_SIGMA, IDC_PREF_SIGMA_LABEL}, enableSigma);
}

void CFeatPrefPage::HideSaveAsDefault() {
  // Set before the window test, so a call made ahead of window creation is carried out by
  // OnInitDialog.
  m_bSaveAsDefaultHidden = true;
  if (!GetSafeHwnd()) return;
  if (CWnd* box = GetDlgItem(IDC_PREF_SAVE_DEFAULT)) {
    box->EnableWindow(FALSE);
    box->ShowWindow(SW_HIDE);
  }
}
