#include "sheets/variation/CTolDistPage.h"

#include "model/CFeatData.h"
#include "sheets/feature/FeatSheetResources.h"

IMPLEMENT_DYNCREATE(CTolDistPage, CPropertyPage)

CTolDistPage::CTolDistPage() : CPropertyPage(qx::sheets::IDD_TOL_DIST) {}
CTolDistPage::~CTolDistPage() = default;

int CTolDistPage::ChoiceOfType(int type) { return type >= 1 && type <= 4 ? type - 1 : -1; }

void CTolDistPage::LoadFrom(const CFeatData& f) {
  m_nSizeDist = ChoiceOfType(f.m_sizeDistrib);
  m_dSizeSkewness = f.m_sizeSkewness;
  m_dSizeKurtosis = f.m_sizeKurtosis;
  m_nLocOrtDist = ChoiceOfType(f.m_locOrtDistrib);
  m_dLocOrtSkewness = f.m_locOrtSkewness;
  m_dLocOrtKurtosis = f.m_locOrtKurtosis;
  m_nFormDist = ChoiceOfType(f.m_formDistrib);
  m_dFormSkewness = f.m_formSkewness;
  m_dFormKurtosis = f.m_formKurtosis;
}

BOOL CTolDistPage::OnSetActive() {
  if (m_bReadOnly && m_pFeatData) LoadFrom(*m_pFeatData);
  return CPropertyPage::OnSetActive();
}

BOOL CTolDistPage::OnApply() {
  if (m_bReadOnly && m_pFeatData) LoadFrom(*m_pFeatData);
  return CPropertyPage::OnApply();
}
