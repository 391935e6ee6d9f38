// The feature property sheets as the tree opens them (the element dispatch
// has made the pattern check).
#include "frame/QXProcessTreeCtrl.h"

#include "afx/msg.h"
#include "procmodel/procmodel.h"
#include "sheets/feature/CFeatGSDialog.h"
#include "sheets/feature/CFeatHoleDialog.h"
#include "sheets/feature/CFeatPinDialog.h"
#include "sheets/feature/CFeatPlaneDialog.h"
#include "sheets/feature/CFeatPointDialog.h"
#include "sheets/feature/CFeatSlotDialog.h"
#include "sheets/feature/CFeatTabDialog.h"

namespace {
// The sheet looks after itself once it has a window; the result of the
// creation is not looked at.
int Show(CFeatSheet* sheet) {
  CFeatSheet::ShowModeless(sheet);
  // The 1 tells the caller that the type has a sheet, not that its window came up, because a
  // failed creation is not reported here.
  return 1;
}
}  // namespace

namespace {
// Picks the sheet class by type and passes the rest through. Mode is 0 for an existing element, 1
// for one being created and 2 for the defaults, where element and parent are both null.
int OpenSheet(IAPElement* element, long type, IAPElement* parent, int mode, IProcessViewManager* view,
              IQXProcessDefMgr* manager) {
  switch (type) {
    // Two types can share a sheet: 50 and 59 open the pin sheet, 51 and 60 the hole sheet. A type
    // without a case opens nothing and gives 0.
    case 50:
    case 59:
      return Show(new CFeatPinDialog(element, mode, view, manager, parent, 0, nullptr, "", nullptr, 0, 0));
    case 51:
    case 60:
      return Show(new CFeatHoleDialog(element, mode, view, manager, parent, 0, nullptr, "", nullptr, 0, 0));
    case 52:
      return Show(new CFeatTabDialog(element, mode, view, manager, parent, 0, nullptr, "", nullptr, 0, 0));
    case 53:
      return Show(new CFeatSlotDialog(element, mode, view, manager, parent, 0, nullptr, "", nullptr, 0, 0));
    case 54: return Show(new CFeatPlaneDialog(element, mode, view, manager, parent, 0, nullptr, "", nullptr, 0, 0));
    case 55: return Show(new CFeatPointDialog(element, mode, view, manager, parent, 0, nullptr, "", nullptr, 0, 0));
    case 57: return Show(new CFeatGSDialog(element, mode, view, manager, parent, "", nullptr, 0, 0));
    default: return 0;
  }
}
}  // namespace

int CQXProcessTreeCtrl::OpenFeatureDialog(IAPElement* element, long type, IAPElement* parent, BOOL create,
                                          IProcessViewManager* view, IQXProcessDefMgr* manager) {
  return OpenSheet(element, type, parent, create ? 1 : 0, view, manager);
}

// Uses the same type switch as OpenFeatureDialog, so a type added there gets its defaults sheet
// too; that sheet must then cope with a null element and parent in mode 2.
int CQXProcessTreeCtrl::OpenDefaultFeatureDialog(long type, IProcessViewManager* view, IQXProcessDefMgr* manager) {
  return OpenSheet(nullptr, type, nullptr, 2, view, manager);
}
