#pragma once
// "Slot Feature Properties": the property sheet of a slot, of the
// document's default slot, or of a slot class of the tolerance library.
// Modeless; deletes itself when its window is gone.
#include "model/CFeatSlotData.h"
#include "sheets/feature/CFeatSlotGeomPage.h"
#include "sheets/feature/CFeatSlotTabSheet.h"

class CFeatSlotDialog : public CFeatSlotTabSheet<CFeatSlotData, CFeatSlotGeomPage> {
  DECLARE_DYNAMIC(CFeatSlotDialog)

 public:
  CFeatSlotDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* processDefMgr,
                  IAPElement* parent, BYTE libraryClass, CTolLibDialog* libraryOwner, const char* caption,
                  CWnd* parentWindow, UINT selectPage, int forcePage);

  static const QXFeatSheetTraits kTraits;
};
