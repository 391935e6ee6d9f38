/*
 * Sets up the property sheet for a slot: the constructor gives the geometry page its links,
 * creates the slot data and then calls Build.
 */
#include "sheets/feature/CFeatSlotDialog.h"

IMPLEMENT_DYNAMIC(CFeatSlotDialog, CPropertySheet)

const QXFeatSheetTraits CFeatSlotDialog::kTraits{
    "Slot Feature Properties", "Default Slot Feature Properties", 53, 53, -35, false, false, false, false, false};

CFeatSlotDialog::CFeatSlotDialog(IAPElement* element, int mode, IProcessViewManager* view,
                                 IQXProcessDefMgr* processDefMgr, IAPElement* parent, BYTE libraryClass,
                                 CTolLibDialog* libraryOwner, const char* caption, CWnd* parentWindow,
                                 UINT selectPage, int forcePage)
    : CFeatSlotTabSheet(kTraits, caption, parentWindow, selectPage) {
  m_GeomPage.m_spView = view;
  m_GeomPage.m_spManager = processDefMgr;
  m_pFeatData = new CFeatSlotData(mode, element, view, parent, libraryClass, libraryOwner);
  // The page answers its library questions through this sheet and its m_pFeatData; while either is
  // null, the library link query returns false.
  m_GeomPage.SetOwnerSheet(this);
  Build(view, processDefMgr, libraryClass, mode, forcePage);
}
