/*
 * Sets up the property sheet of a hole: the constructor creates the feature data, connects the
 * geometry page to the view and the sheet, and then calls Build. The overrides hand that data and
 * the pages to shared functions in qx::sheets, which the pin sheet uses as well. Loading and
 * writing therefore need m_pFeatData to exist.
 */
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
  // View, data and owner are set before Build: the geometry page finds its library through the
  // view and its feature through the sheet.
  m_GeomPage.m_spView = view;
  m_pFeatData = new CFeatHoleData(mode, element, view, parent, libraryClass, libraryOwner);
  m_GeomPage.SetOwnerSheet(this);
  Build(view, processDefMgr, libraryClass, mode, forcePage);
}

// False only for a pattern member. inPattern starts at 0, so missing data counts as not in a
// pattern.
bool CFeatHoleDialog::HasFramePages() const {
  int inPattern = 0;
  if (m_pFeatData) m_pFeatData->GetIsInPattern(&inPattern);
  return inPattern == 0;
}

void CFeatHoleDialog::LoadTypedValues() {
  qx::sheets::LoadAxisGeometry(*m_pFeatData, m_GeomPage);
  qx::sheets::LoadLibraryTexts(*m_pFeatData, m_GeomPage);
  qx::sheets::LoadColour(*m_pFeatData, m_PrefPage);
  qx::sheets::LoadColourChoice(*m_pFeatData, m_PrefPage);
}

void CFeatHoleDialog::LoadVariation() {
  qx::sheets::LoadSourceAndSigma(*m_pFeatData, m_PrefPage, &m_nDataSource, &m_nSigmaRange);
  qx::sheets::LoadTaperSpecification(*m_pFeatData, m_GeomPage);
}

bool CFeatHoleDialog::BeforeProperties() { return qx::sheets::TaperAccepted(*this, m_GeomPage); }

HRESULT CFeatHoleDialog::SetProperties(double r, double g, double b) {
  // m_strNotes holds what the last exchange of the Notes page left there, so typed text has to be
  // read from the control first.
  return qx::sheets::SetAxisProperties(*m_pFeatData, m_GeomPage, m_NotesPage.m_strNotes, r, g, b);
}

void CFeatHoleDialog::WriteTaperSpecification() { qx::sheets::WriteTaperSpecification(m_GeomPage, *m_pFeatData); }
