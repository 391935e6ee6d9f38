#include "sheets/feature/CFeatPinDialog.h"

#include "sheets/feature/FeatSheetSteps.h"

IMPLEMENT_DYNAMIC(CFeatPinDialog, CPropertySheet)

const QXFeatSheetTraits CFeatPinDialog::kTraits{
    "Pin Feature Properties", "Default Pin Feature Properties", 50, 50, -35, false, false, false, true, false};

CFeatPinDialog::CFeatPinDialog(IAPElement* element, int mode, IProcessViewManager* view,
                                 IQXProcessDefMgr* processDefMgr, IAPElement* parent, BYTE libraryClass,
                                 CTolLibDialog* libraryOwner, const char* caption, CWnd* parentWindow,
                                 UINT selectPage, int forcePage)
    : CFeatTypedSheet(kTraits, caption, parentWindow, selectPage) {
  m_GeomPage.m_spView = view;
  m_pFeatData = new CFeatPinData(mode, element, view, parent, libraryClass, libraryOwner);
  m_GeomPage.SetOwnerSheet(this);
  Build(view, processDefMgr, libraryClass, mode, forcePage);
}

bool CFeatPinDialog::HasFramePages() const {
  int inPattern = 0;
  if (m_pFeatData) m_pFeatData->GetIsInPattern(&inPattern);
  return inPattern == 0;
}

void CFeatPinDialog::LoadTypedValues() {
  CFeatPinGeomPage& g = m_GeomPage;
  m_pFeatData->GetTaperedGeometry(&g.m_dX, &g.m_dY, &g.m_dZ, &g.m_dI, &g.m_dJ, &g.m_dK, &g.m_dDiameter, &g.m_dHeight,
                                  &g.m_dHeight2, &g.m_dTaperAngle);
  qx::sheets::LoadLibraryTexts(*m_pFeatData, g);
  qx::sheets::LoadColour(*m_pFeatData, m_PrefPage);
  qx::sheets::LoadColourChoice(*m_pFeatData, m_PrefPage);
}

void CFeatPinDialog::LoadVariation() {
  qx::sheets::LoadSourceAndSigma(*m_pFeatData, m_PrefPage, &m_nDataSource, &m_nSigmaRange);
  qx::sheets::LoadTaperSpecification(*m_pFeatData, m_GeomPage);
}

bool CFeatPinDialog::BeforeProperties() { return qx::sheets::TaperAccepted(*this, m_GeomPage); }

HRESULT CFeatPinDialog::SetProperties(double r, double g, double b) {
  const CFeatPinGeomPage& p = m_GeomPage;
  return m_pFeatData->SetProperties(p.m_strName, p.m_strDescription, m_NotesPage.m_strNotes, p.m_dX, p.m_dY, p.m_dZ,
                                    p.m_dI, p.m_dJ, p.m_dK, p.m_dDiameter, p.m_dHeight, p.m_dHeight2,
                                    p.m_dTaperAngle, r, g, b);
}

void CFeatPinDialog::WriteTaperSpecification() { qx::sheets::WriteTaperSpecification(m_GeomPage, *m_pFeatData); }
