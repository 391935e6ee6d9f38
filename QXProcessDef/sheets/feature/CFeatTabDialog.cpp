/*
 * Sets up the tab's sheet. The constructor gives the geometry page its view, manager and owner
 * sheet, creates the feature object, and calls Build last, when the object that the sheet's hooks
 * dereference exists.
 */
#include "sheets/feature/CFeatTabDialog.h"

IMPLEMENT_DYNAMIC(CFeatTabDialog, CPropertySheet)

const QXFeatSheetTraits CFeatTabDialog::kTraits{
    "Tab Feature Properties", "Default Tab Feature Properties", 52, 52, -35, false, false, false, false, false};

CFeatTabDialog::CFeatTabDialog(IAPElement* element, int mode, IProcessViewManager* view,
                                 IQXProcessDefMgr* processDefMgr, IAPElement* parent, BYTE libraryClass,
                                 CTolLibDialog* libraryOwner, const char* caption, CWnd* parentWindow,
                                 UINT selectPage, int forcePage)
    : CFeatSlotTabSheet(kTraits, caption, parentWindow, selectPage) {
  m_GeomPage.m_spView = view;
  m_GeomPage.m_spManager = processDefMgr;
  // Owned by the sheet: the destructor of CFeatTypedSheet deletes it.
  m_pFeatData = new CFeatTabData(mode, element, view, parent, libraryClass, libraryOwner);
  m_GeomPage.SetOwnerSheet(this);
  Build(view, processDefMgr, libraryClass, mode, forcePage);
}
