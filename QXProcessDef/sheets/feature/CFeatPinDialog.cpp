/*
 * Sets up the property sheet of a pin, in the same steps as the hole sheet but with CFeatPinData
 * and its own traits. The constructor prepares data and geometry page before Build, and the
 * overrides pass both to the shared functions in qx::sheets. A change in those functions therefore
 * affects holes and pins alike.
 */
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
  // Created before Build because the load and write steps dereference m_pFeatData without a test.
  m_pFeatData = new CFeatPinData(mode, element, view, parent, libraryClass, libraryOwner);
  m_GeomPage.SetOwnerSheet(this);
  Build(view, processDefMgr, libraryClass, mode, forcePage);
}

// A failed query that leaves inPattern at 0 gives true, as for a pin outside a pattern.
bool CFeatPinDialog::HasFramePages() const {
  int inPattern = 0;
  if (m_pFeatData) m_pFeatData->GetIsInPattern(&inPattern);
  return inPattern == 0;
}

void CFeatPinDialog::LoadTypedValues() {
  qx::sheets::LoadAxisGeometry(*m_pFeatData, m_GeomPage);
  qx::sheets::LoadLibraryTexts(*m_pFeatData, m_GeomPage);
  qx::sheets::LoadColour(*m_pFeatData, m_PrefPage);
  qx::sheets::LoadColourChoice(*m_pFeatData, m_PrefPage);
}

void CFeatPinDialog::LoadVariation() {
  // Data source and sigma range go into members of the sheet as well as to the preference page.
  qx::sheets::LoadSourceAndSigma(*m_pFeatData, m_PrefPage, &m_nDataSource, &m_nSigmaRange);
  qx::sheets::LoadTaperSpecification(*m_pFeatData, m_GeomPage);
}

bool CFeatPinDialog::BeforeProperties() { return qx::sheets::TaperAccepted(*this, m_GeomPage); }

HRESULT CFeatPinDialog::SetProperties(double r, double g, double b) {
  // The geometry and notes come from page members, so the controls must have been read into them
  // beforehand.
  return qx::sheets::SetAxisProperties(*m_pFeatData, m_GeomPage, m_NotesPage.m_strNotes, r, g, b);
}

void CFeatPinDialog::WriteTaperSpecification() { qx::sheets::WriteTaperSpecification(m_GeomPage, *m_pFeatData); }
