#include "sheets/variation/CTolSizePage.h"

#include "sheets/feature/FeatSheetResources.h"
#include "tolerance/CSizeTolerance.h"

IMPLEMENT_DYNCREATE(CTolSizePage, CPropertyPage)

CTolSizePage::CTolSizePage() : CPropertyPage(qx::sheets::IDD_TOL_SIZE) {}
CTolSizePage::~CTolSizePage() = default;

void CTolSizePage::ReloadFromTolerance() {
  if (!m_pSizeTol || !m_pSizeTol->m_present) return;
  m_bApplySize = 1;
  switch (m_pSizeTol->m_sizeType) {
    case 1:
      m_nSizeKind = 0;
      m_dLower = 0.0;
      break;
    case 2: m_nSizeKind = 1; m_dLower = m_pSizeTol->m_min; break;
    case 3: m_nSizeKind = 2; m_dLower = m_pSizeTol->m_min; break;
    default: m_nSizeKind = -1; m_dLower = m_pSizeTol->m_min; break;
  }
  m_dUpper = m_pSizeTol->m_max;
}

BOOL CTolSizePage::OnSetActive() {
  if (m_bReadOnly) ReloadFromTolerance();
  return CPropertyPage::OnSetActive();
}

BOOL CTolSizePage::OnApply() {
  if (m_bReadOnly) ReloadFromTolerance();
  return CPropertyPage::OnApply();
}
