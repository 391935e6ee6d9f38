#pragma once
// "Tab Feature Properties": the property sheet of a tab, of the
// document's default tab, or of a tab class of the tolerance library.
// Modeless; deletes itself when its window is gone.
#include "model/CFeatTabData.h"
#include "sheets/feature/CFeatSlotTabSheet.h"
#include "sheets/feature/CFeatTabGeomPage.h"

class CFeatTabDialog : public CFeatSlotTabSheet<CFeatTabData, CFeatTabGeomPage> {
  DECLARE_DYNAMIC(CFeatTabDialog)

 public:
  CFeatTabDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* processDefMgr,
                  IAPElement* parent, BYTE libraryClass, CTolLibDialog* libraryOwner, const char* caption,
                  CWnd* parentWindow, UINT selectPage, int forcePage);

  static const QXFeatSheetTraits kTraits;
};
