#include "sheets/feature/CFeatTabDialog.h"

#include "sheets/feature/FeatSheetSteps.h"

IMPLEMENT_DYNAMIC(CFeatTabDialog, CPropertySheet)

const QXFeatSheetTraits CFeatTabDialog::kTraits{
    "Tab Feature Properties", "Default Tab Feature Properties", 52, 52, -35, false, false, false, false, false};

CFeatTabDialog::CFeatTabDialog(IAPElement* element, int mode, IProcessViewManager* view,
                                 IQXProcessDefMgr* processDefMgr, IAPElement* parent, BYTE libraryClass,
                                 CTolLibDialog* libraryOwner, const char* caption, CWnd* parentWindow,
                                 UINT selectPage, int forcePage)
    : CFeatTypedSheet(kTraits, caption, parentWindow, selectPage) {
  m_GeomPage.m_spView = view;
  m_GeomPage.m_spManager = processDefMgr;
  m_pFeatData = new CFeatTabData(mode, element, view, parent, libraryClass, libraryOwner);
  m_GeomPage.SetOwnerSheet(this);
  Build(view, processDefMgr, libraryClass, mode, forcePage);
}

bool CFeatTabDialog::HasFramePages() const {
  int inPattern = 0;
  if (m_pFeatData) m_pFeatData->GetIsInPattern(&inPattern);
  return inPattern == 0;
}

void CFeatTabDialog::LoadTypedValues() {
  CFeatTabGeomPage& g = m_GeomPage;
  m_pFeatData->GetGeometry(&g.m_dX, &g.m_dY, &g.m_dZ, &g.m_dI, &g.m_dJ, &g.m_dK, &g.m_dLi, &g.m_dLj, &g.m_dLk,
                           &g.m_dMajorDiameter, &g.m_dWidth, &g.m_dDepth);
  qx::sheets::LoadLibraryTexts(*m_pFeatData, g);
  qx::sheets::LoadColour(*m_pFeatData, m_PrefPage);
  qx::sheets::LoadColourChoice(*m_pFeatData, m_PrefPage);
}

void CFeatTabDialog::LoadVariation() {
  qx::sheets::LoadSourceAndSigma(*m_pFeatData, m_PrefPage, &m_nDataSource, &m_nSigmaRange);
}

HRESULT CFeatTabDialog::SetProperties(double r, double g, double b) {
  const CFeatTabGeomPage& p = m_GeomPage;
  return m_pFeatData->SetProperties(p.m_strName, p.m_strDescription, m_NotesPage.m_strNotes, p.m_dX, p.m_dY, p.m_dZ,
                                    p.m_dI, p.m_dJ, p.m_dK, p.m_dLi, p.m_dLj, p.m_dLk, p.m_dMajorDiameter,
                                    p.m_dWidth, p.m_dDepth, r, g, b);
}
