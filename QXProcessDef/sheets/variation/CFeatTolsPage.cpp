/*
 * Lists a feature object's tolerances as text and runs the variation sheet that edits the same
 * object. Page and sheet point at each other: the page keeps the sheet so that no second one
 * opens, and the sheet calls back to refill the list and to report its end. Closing the page cuts
 * both links before it takes the sheet down.
 */
#include "sheets/variation/CFeatTolsPage.h"

#include "afx/app.h"
#include "afx/controls.h"
#include "model/CFeatData.h"
#include "sheets/variation/CTolDialog.h"
#include "sheets/variation/VariationResources.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

using namespace qx::sheets;

IMPLEMENT_DYNCREATE(CFeatTolsPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CFeatTolsPage, CPropertyPage)
  ON_BN_CLICKED(IDC_TOLS_EDIT, OnEditToleranceInfo)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CFeatTolsPage::CFeatTolsPage() : CPropertyPage(IDD_FEAT_TOLS) {}

CFeatTolsPage::~CFeatTolsPage() { CloseVariationSheet(); }

BOOL CFeatTolsPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  FillToleranceList();
  return TRUE;
}

int CFeatTolsPage::FillToleranceList() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TOLS_LIST));
  if (!list) return 0;
  list->ResetContent();
  if (!m_pFeature) return 0;
  CFeatData& f = *m_pFeature;
  auto set = [](CTolerance* t) { return t && t->m_present; };
  for (CTolerance* t : std::initializer_list<CTolerance*>{f.m_pSizeTol, f.m_pLocTol, f.m_pOrtTol, f.m_pFormTol})
    if (set(t)) list->AddString(t->GetDescription());
  list->AddString("");
  if (set(f.m_pSizeTol)) list->AddString(f.GetSizeDistributionText());
  // Location and orientation share one distribution, so a single line stands for both when either
  // is set.
  if (set(f.m_pLocTol) || set(f.m_pOrtTol)) list->AddString(f.GetLocOrtDistributionText());
  if (set(f.m_pFormTol)) list->AddString(f.GetFormDistributionText());
  return 0;
}

void CFeatTolsPage::OnEditToleranceInfo() {
  // One sheet at a time edits the feature object.
  if (!m_pFeature || m_pVariationSheet) return;
  auto* sheet = new CTolDialog(m_pFeature, m_nMode == 2 ? 1 : 0, m_spMgr, "", nullptr, 0);
  sheet->m_pOpenerPage = this;
  // Set before Create so that the sheet's destructor can clear it; if it is still set after a
  // failure, the sheet is alive and has to be deleted here.
  m_pVariationSheet = sheet;
  if (!sheet->Create(AfxGetMainWnd(), static_cast<DWORD>(-1), 0)) {
    // A window that was made and went again has deleted its sheet already.
    if (m_pVariationSheet) {
      sheet->m_pOpenerPage = nullptr;
      m_pVariationSheet = nullptr;
      delete sheet;
    }
  }
}

void CFeatTolsPage::VariationSheetGone(CTolDialog* sheet) {
  if (m_pVariationSheet == sheet) m_pVariationSheet = nullptr;
}

void CFeatTolsPage::CloseVariationSheet() {
  CTolDialog* sheet = m_pVariationSheet;
  if (!sheet) return;
  m_pVariationSheet = nullptr;
  // Cleared before the window goes, or PostNcDestroy would refill the list of a page that is
  // closing.
  sheet->m_pOpenerPage = nullptr;
  // DestroyWindow ends with the sheet deleting itself; without a window nothing would, so the page
  // does it.
  if (sheet->GetSafeHwnd())
    sheet->DestroyWindow();
  else
    delete sheet;
}

void CFeatTolsPage::OnDestroy() {
  CloseVariationSheet();
  CPropertyPage::OnDestroy();
}
