#include "sheets/feature/CFeatHoleDialog.h"

#include "sheets/feature/FeatSheetSteps.h"

IMPLEMENT_DYNAMIC(CFeatHoleDialog, CPropertySheet)

const QXFeatSheetTraits CFeatHoleDialog::kTraits{
    "Hole Feature Properties", "Default Hole Feature Properties", 51, 51, -35, false, false, false, true, true};

CFeatHoleDialog::CFeatHoleDialog(IAPElement* element, int mode, IProcessViewManager* view,
                                 IQXProcessDefMgr* processDefMgr, IAPElement* parent, BYTE libraryClass,
                                 CTolLibDialog* libraryOwner, const char* caption, CWnd* parentWindow,
                                 UINT selectPage, int forcePage)
    : CFeatTypedSheet(kTraits, caption, parentWindow, selectPage) {
  m_GeomPage.m_spView = view;
  m_pFeatData = new CFeatHoleData(mode, element, view, parent, libraryClass, libraryOwner);
  m_GeomPage.SetOwnerSheet(this);
  Build(view, processDefMgr, libraryClass, mode, forcePage);
}

bool CFeatHoleDialog::HasFramePages() const {
  int inPattern = 0;
  if (m_pFeatData) m_pFeatData->GetIsInPattern(&inPattern);
  return inPattern == 0;
}

void CFeatHoleDialog::LoadTypedValues() {
  CFeatHoleGeomPage& g = m_GeomPage;
  m_pFeatData->GetTaperedGeometry(&g.m_dX, &g.m_dY, &g.m_dZ, &g.m_dI, &g.m_dJ, &g.m_dK, &g.m_dDiameter, &g.m_dHeight,
                                  &g.m_dHeight2, &g.m_dTaperAngle);
  qx::sheets::LoadLibraryTexts(*m_pFeatData, g);
  qx::sheets::LoadColour(*m_pFeatData, m_PrefPage);
  qx::sheets::LoadColourChoice(*m_pFeatData, m_PrefPage);
}

void CFeatHoleDialog::LoadVariation() {
  qx::sheets::LoadSourceAndSigma(*m_pFeatData, m_PrefPage, &m_nDataSource, &m_nSigmaRange);
  qx::sheets::LoadTaperSpecification(*m_pFeatData, m_GeomPage);
}

bool CFeatHoleDialog::BeforeProperties() { return qx::sheets::TaperAccepted(*this, m_GeomPage); }

HRESULT CFeatHoleDialog::SetProperties(double r, double g, double b) {
  const CFeatHoleGeomPage& p = m_GeomPage;
  return m_pFeatData->SetProperties(p.m_strName, p.m_strDescription, m_NotesPage.m_strNotes, p.m_dX, p.m_dY, p.m_dZ,
                                    p.m_dI, p.m_dJ, p.m_dK, p.m_dDiameter, p.m_dHeight, p.m_dHeight2,
                                    p.m_dTaperAngle, r, g, b);
}

void CFeatHoleDialog::WriteTaperSpecification() { qx::sheets::WriteTaperSpecification(m_GeomPage, *m_pFeatData); }
