// The feature property sheets as the tree opens them.
#include "QXProcessTreeCtrl.h"

#include "afx/msg.h"
#include "com/creation.h"
#include "procmodel/procmodel.h"
#include "sheets/feature/CFeatGSDialog.h"
#include "sheets/feature/CFeatHoleDialog.h"
#include "sheets/feature/CFeatPinDialog.h"
#include "sheets/feature/CFeatPlaneDialog.h"
#include "sheets/feature/CFeatPointDialog.h"
#include "sheets/feature/CFeatSlotDialog.h"
#include "sheets/feature/CFeatTabDialog.h"
#include "QXProcessTreeView.h"

namespace {
// A pattern holds one kind of member: 1 pin, 2 hole, 3 tab, 4 slot.
bool PatternRefuses(IAPElement* parent, int kind, const char* message) {
  CComQIPtr<IAPPatternFeature> pattern(parent);
  if (!pattern) return false;
  int memberKind = 0;
  if (FAILED(pattern->GetFeatureKind(&memberKind)) || memberKind == kind) return false;
  ::MessageBox(nullptr, message, "Error", MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK);
  return true;
}

// The sheet looks after itself once it has a window; the result of the
// creation is not looked at.
int Show(CFeatSheet* sheet) {
  CFeatSheet::ShowModeless(sheet);
  return 1;
}
}  // namespace

int CQXProcessTreeCtrl::OpenFeatureDialog(IAPElement* element, long type, IAPElement* parent, BOOL create,
                                          IProcessViewManager* view, IQXProcessDefMgr* manager) {
  const int mode = create ? 1 : 0;
  switch (type) {
    case 50:
    case 59:
      if (PatternRefuses(parent, 1, "Cannot add pin features to this pattern.")) return E_FAIL;
      return Show(new CFeatPinDialog(element, mode, view, manager, parent, 0, nullptr, "", nullptr, 0, 0));
    case 51:
    case 60:
      if (PatternRefuses(parent, 2, "Cannot add hole features to this pattern.")) return E_FAIL;
      return Show(new CFeatHoleDialog(element, mode, view, manager, parent, 0, nullptr, "", nullptr, 0, 0));
    case 52:
      if (PatternRefuses(parent, 3, "Cannot add tab features to this pattern.")) return E_FAIL;
      return Show(new CFeatTabDialog(element, mode, view, manager, parent, 0, nullptr, "", nullptr, 0, 0));
    case 53:
      if (PatternRefuses(parent, 4, "Cannot add slot features to this pattern.")) return E_FAIL;
      return Show(new CFeatSlotDialog(element, mode, view, manager, parent, 0, nullptr, "", nullptr, 0, 0));
    case 54: return Show(new CFeatPlaneDialog(element, mode, view, manager, parent, 0, nullptr, "", nullptr, 0, 0));
    case 55: return Show(new CFeatPointDialog(element, mode, view, manager, parent, 0, nullptr, "", nullptr, 0, 0));
    case 57: return Show(new CFeatGSDialog(element, mode, view, manager, parent, "", nullptr, 0, 0));
    default: return 0;
  }
}

int CQXProcessTreeCtrl::OpenFeatureRow(IAPElement* element, long type, IAPElement* parent, BOOL create) {
  const bool feature = (type >= 50 && type <= 55) || type == 57 || type == 59 || type == 60;
  const bool tolerance = type >= 20 && type <= 30;
  if (!feature && !tolerance) return -1;
  if (!m_ownerView || !parent || (!create && !element)) return 0;
  if (tolerance) {
    // A tolerance opens the sheet of the feature that owns it.
    CComQIPtr<IAPNode> node(parent);
    CComPtr<IAPNode> above;
    CComPtr<IAPUtilities> utilities;
    CComQIPtr<IAPFeature> owner(parent);
    int featureType = 0;
    if (!node || FAILED(node->GetParent(0, &above)) || !above) return E_FAIL;
    CComQIPtr<IAPElement> ownerParent(above);
    if (!ownerParent || !owner ||
        FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                                   reinterpret_cast<void**>(&utilities))) ||
        !utilities || FAILED(utilities->GetFeatureType(owner, &featureType)))
      return E_FAIL;
    static constexpr long kItemOfFeature[] = {0, 50, 51, 52, 53, 54, 55, 0, 57, 58, 59, 60};
    const long item = featureType >= 0 && featureType <= 11 ? kItemOfFeature[featureType] : 0;
    if (item == 0 || item == 58) return item == 0 ? 1 : -1;
    return OpenFeatureRow(parent, item, ownerParent, create);
  }
  CComPtr<IProcessViewManager> view;
  CComPtr<IQXProcessDefMgr> manager;
  if (!m_ownerView->GetProcessView(&view) || !view) return 0;
  if (FAILED(m_ownerView->GetManager(&manager)) || !manager) return 0;
  return OpenFeatureDialog(element, type, parent, create, view, manager);
}
