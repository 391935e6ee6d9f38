// The element dispatch: which window opens for a node type, with the
// element, view, manager and parent, where a new operation, measurement or
// group goes, and the refusal of a feature of the wrong kind in a pattern.
// Sheets not built yet say so in a box and open nothing.
#include <string>

#include "afx/app.h"
#include "frame/CCyclePointCloudDialog.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "sheets/operation/CCustomDialog.h"
#include "sheets/operation/CAsmOpDialog.h"
#include "sheets/operation/CKinematicAsmOpDialog.h"
#include "measurement/CSpcMeasPropertiesDialog.h"
#include "measurement/CSpcMeasurementDialog.h"
#include "sheets/operation/CGroupMeasurementDialog.h"
#include "sheets/operation/CPt2PtMeasurementDialog.h"
#include "sheets/part/CAssemblyDialog.h"
#include "sheets/part/CGroupNodeDialog.h"
#include "sheets/part/CPartDialog.h"
#include "sheets/part/CPatternDialog.h"
#include "tree/TreeModel.h"

using qx::tree::As;
using qx::tree::FirstParent;
using qx::tree::SheetArgs;

namespace {
constexpr long kCycleDialogType = 150;

// Where a new or re-stored element goes: the container and the index it
// goes after.
struct Placement {
  CComPtr<IAPNode> container;
  // Index of the sibling the element follows, so -1 stands for a place before the first child.
  int position = 0;
};

// Callers hand in the results of As and FirstParent unchecked, because a null on either side ends
// here as E_FAIL. The index is preset to -1, so a search that succeeds without finding the child
// fails too.
int IndexIn(IAPNode* parent, IAPNode* child, int* index) {
  *index = -1;
  if (!parent || !child || FAILED(parent->FindChild(child, index)) || *index < 0) return E_FAIL;
  return S_OK;
}

// A new operation goes straight after the element it was asked for on.
HRESULT NewOperationPlace(IAPElement* parent, Placement* out) {
  // The container is the parent of the element asked on, and the position is that element's own
  // index. Asked on the child at index 2, the operation gets position 2 and so lands as its next
  // sibling.
  CComPtr<IAPNode> node = As<IAPNode>(parent);
  out->container = FirstParent(node);
  if (!out->container) return E_FAIL;
  return IndexIn(out->container, node, &out->position);
}

// A new measurement goes after the element and the operations following
// it, before the next part or assembly.
HRESULT NewMeasurementPlace(IAPElement* parent, Placement* out) {
  CComPtr<IAPNode> node = As<IAPNode>(parent);
  out->container = FirstParent(node);
  int index = 0, count = 0;
  if (!out->container || FAILED(IndexIn(out->container, node, &index)) ||
      FAILED(out->container->GetNumChildren(&count)))
    return E_FAIL;
  // Holds when no part or assembly follows: the measurement then goes after the last child.
  out->position = count - 1;
  for (int i = index + 1; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(out->container->GetChild(i, &child)) || !child) return E_FAIL;
    if (As<IAPPart>(child.p) || As<IAPAssembly>(child.p)) {
      // The place is just before the part or assembly found. With children part, operation,
      // operation, part and the request on index 0, the loop stops at i = 3 and gives position 2,
      // after the second operation.
      out->position = i - 1;
      break;
    }
  }
  return S_OK;
}

// An existing element is stored back where it stands in its parent.
HRESULT ExistingPlace(IAPElement* element, IAPElement* parent, Placement* out) {
  out->container = As<IAPNode>(parent);
  int index = 0;
  if (FAILED(IndexIn(out->container, As<IAPNode>(element), &index))) return E_FAIL;
  // One less than the element's index, since a position names the sibling before it. An element at
  // index 3 gives 2, and the first child gives -1.
  out->position = index - 1;
  return S_OK;
}

// The pattern member kind a feature sheet needs, 0 for sheets that go
// anywhere.
int PatternKindOf(long type) {
  // These numbers are compared with what the pattern's GetFeatureKind reports and also index
  // kRefusals in OpenElementDialog, so all three have to stay in step.
  switch (type) {
    case qxitem::kPinFeature: case qxitem::kTaperedPinFeature: return 1;
    case qxitem::kHoleFeature: case qxitem::kTaperedHoleFeature: return 2;
    case qxitem::kTabFeature: return 3;
    case qxitem::kSlotFeature: return 4;
    default: return 0;
  }
}

// Turns the feature type reported by IAPUtilities into the item type that OpenElementDialog
// dispatches on. The listed types map to 49 plus their number, so 4 gives 53; 7 and anything else
// outside the list give 0, which the caller takes as nothing to open.
long ItemTypeOfFeatureType(int featureType) {
  switch (featureType) {
    case 1: return 50;
    case 2: return 51;
    case 3: return 52;
    case 4: return 53;
    case 5: return 54;
    case 6: return 55;
    case 8: return 57;
    case 9: return 58;
    case 10: return 59;
    case 11: return 60;
    default: return 0;
  }
}

bool IsMeasurementSheetType(long type) {
  return type == 7 || (type >= 75 && type <= 78) || (type >= 83 && type <= 86);
}
}  // namespace

// TRUE means that the item and its data were found, not that a window opened, because the result
// of OpenElementDialog is dropped. An item without a parent passes a null parent, which the
// dispatch accepts just for an assembly or the cycle dialog.
BOOL CQXProcessTreeCtrl::OnProperties(HTREEITEM item, BOOL datumsPage) {
  QXTreeItemData* data = ItemData(item);
  if (!data) return FALSE;
  HTREEITEM parentItem = GetParentItem(item);
  if (!parentItem) {
    OpenElementDialog(data->element, data->type, nullptr, FALSE, FALSE);
    return TRUE;
  }
  QXTreeItemData* parent = ItemData(parentItem);
  if (!parent || !data->element) return FALSE;
  OpenElementDialog(data->element, data->type, parent->element, FALSE, datumsPage);
  return TRUE;
}

// Tries features first, then tolerances, then measurements, and leaves the rest to the switch. The
// result is 0 when a precondition fails, E_FAIL when a place or kind cannot be read or a pattern
// refuses the feature, and otherwise 1 or the called dialog's own result. A 1 does not prove that
// a window opened: unmapped tolerance owners and unknown types return it as well.
int CQXProcessTreeCtrl::OpenElementDialog(IAPElement* element, long type, IAPElement* parent, BOOL create,
                                          BOOL datumsPage) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The top item's assembly and the cycle dialog need no parent.
  if (!m_ownerView || (!parent && type != qxitem::kAssembly && type != kCycleDialogType) || (!create && !element))
    return 0;
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView->GetProcessView(&view) || !view) return 0;
  CComPtr<IQXProcessDefMgr> manager;
  if (FAILED(m_ownerView->GetManager(&manager)) || !manager) return 0;
  const int mode = create ? 1 : 0;
  SheetArgs args;
  args.element = element;
  args.mode = mode;
  args.parent = parent;
  // Captures args by reference and passes them on as they stand at the call, so each branch has to
  // fill its fields before it traces.
  auto trace = [&](const char* sheet) {
    args.sheet = sheet;
    if (m_sheetTrace) m_sheetTrace(args);
  };

  if (CQXProcessTreeView::IsFeatureType(type) && type != 56 && type != qxitem::kPatternFeature) {
    if (const int kind = PatternKindOf(type)) {
      // Under a parent that is no pattern the cast gives null and the feature is let through. A
      // hole sheet has kind 2; in a pattern whose members are of kind 1 it is refused with
      // kRefusals[2]. The check runs for existing features as well as new ones.
      if (CComPtr<IAPPatternFeature> pattern = As<IAPPatternFeature>(parent)) {
        int members = 0;
        if (FAILED(pattern->GetFeatureKind(&members))) return E_FAIL;
        if (members != kind) {
          static const char* const kRefusals[] = {
              "", "Cannot add pin features to this pattern.", "Cannot add hole features to this pattern.",
              "Cannot add tab features to this pattern.", "Cannot add slot features to this pattern."};
          ::MessageBox(nullptr, kRefusals[kind], "Error", qx::tree::kBoxOk);
          return E_FAIL;
        }
      }
    }
    trace("Feature");
    return OpenFeatureDialog(element, type, parent, create, view, manager);
  }

  if (CQXProcessTreeView::IsToleranceType(type)) {
    // A tolerance is edited in the sheet of the feature that owns it.
    CComPtr<IAPNode> featureNode = As<IAPNode>(parent);
    // Here the parent is the feature holding the tolerance, so the feature's own parent has to be
    // found to serve as parent in the second call.
    CComPtr<IAPElement> owner = As<IAPElement>(FirstParent(featureNode).p);
    CComPtr<IAPUtilities> utilities = qx::tree::NewUtilities();
    CComPtr<IAPFeature> feature = As<IAPFeature>(parent);
    int featureType = 0;
    if (!featureNode || !owner || !utilities || !feature || FAILED(utilities->GetFeatureType(feature, &featureType)))
      return E_FAIL;
    const long mapped = ItemTypeOfFeatureType(featureType);
    if (mapped == 0) return 1;
    // Runs the dispatch again with the feature as the element. A feature of type 2 comes back as
    // item type 51, so it passes the same pattern check as one opened directly.
    return OpenElementDialog(parent, mapped, owner, create, FALSE);
  }

  if (IsMeasurementSheetType(type)) {
    // Place is where the measurement, or the group it belongs to, stands in the outer container;
    // memberPosition is its place inside the group. For a group member both are needed, and place
    // is then worked out from the group itself.
    Placement place;
    CComPtr<IAPGroupNode> group = As<IAPGroupNode>(parent);
    int memberPosition = 0;
    if (create) {
      if (FAILED(NewMeasurementPlace(parent, &place))) return E_FAIL;
    } else if (group) {
      if (FAILED(NewMeasurementPlace(parent, &place))) return E_FAIL;
      int index = 0;
      if (FAILED(IndexIn(As<IAPNode>(parent), As<IAPNode>(element), &index))) return E_FAIL;
      memberPosition = index - 1;
    } else if (FAILED(ExistingPlace(element, parent, &place))) {
      return E_FAIL;
    }
    // A null element passes, as a new measurement may have none yet; an element of another kind
    // opens nothing.
    if (element && !As<IAPMeasurementOperation>(element)) return 0;
    double contributors = 0;
    if (FAILED(GetMscShownCount(&contributors))) contributors = 0;
    if (group && create) {
      int count = 0;
      if (FAILED(As<IAPNode>(parent)->GetNumChildren(&count))) return E_FAIL;
      // A new member goes last: in a group of three it gets 2, in an empty group -1.
      memberPosition = count - 1;
    }
    args.container = As<IAPElement>(place.container.p);
    args.position = place.position;
    args.contributors = contributors;
    if (group) {
      args.groupNode = parent;
      args.memberPosition = memberPosition;
    }
    // The nominal is rounded as the document's reports are.
    int places = 0;
    // Unreadable report settings do not stop the sheet; it then works with four places.
    if (FAILED(GetReportDecimalPlaces(&places))) places = 4;
    trace("CPt2PtMeasurementDialog");
    // The longer constructor also takes the group and the place inside it. The sheet is made on
    // the heap because Create, unlike DoModal, returns while the window is still open.
    CPt2PtMeasurementDialog* sheet =
        group ? new CPt2PtMeasurementDialog(element, place.position, mode, places, view, manager, args.container,
                                            parent, memberPosition, "", nullptr, 0)
              : new CPt2PtMeasurementDialog(element, place.position, mode, places, view, manager, args.container,
                                            "", nullptr, 0);
    sheet->Create(nullptr);
    return 1;
  }

  switch (type) {
    case 12: {
      if (create) {
        trace("CSpcMeasurementDialog");
        // Both dialogs of this type are modal and live on the stack, so the caller gets the
        // DoModal result here instead of 1.
        CSpcMeasurementDialog dialog(element, mode, view, manager, parent, nullptr);
        return static_cast<int>(dialog.DoModal());
      }
      trace("CSpcMeasPropertiesDialog");
      CSpcMeasPropertiesDialog dialog(element, nullptr);
      return static_cast<int>(dialog.DoModal());
    }
    case qxitem::kGroup: {
      CComPtr<IAPNode> node = As<IAPNode>(parent);
      if (!node) return E_FAIL;
      int position = 0;
      if (create) {
        int count = 0;
        if (FAILED(node->GetNumChildren(&count))) return E_FAIL;
        // A new group becomes the last child of the parent itself, unlike a new operation, which
        // goes beside the element it was asked on. An empty parent gives -1.
        position = count - 1;
      } else {
        int index = 0;
        if (FAILED(IndexIn(node, As<IAPNode>(element), &index))) return E_FAIL;
        position = index - 1;
      }
      if (element && !As<IAPMeasurementGroup>(element)) return 0;
      args.position = position;
      trace("CGroupMeasurementDialog");
      auto* sheet = new CGroupMeasurementDialog(element, position, mode, view, parent, "", nullptr, 0);
      sheet->Create(nullptr);
      return 1;
    }
    case 6: case 15: case 10: case 11: {
      Placement place;
      // The two helpers read parent differently: for a new operation it is the sibling to follow,
      // for an existing one it is the container.
      if (FAILED(create ? NewOperationPlace(parent, &place) : ExistingPlace(element, parent, &place)))
        return E_FAIL;
      args.container = As<IAPElement>(place.container.p);
      args.position = place.position;
      if (type == 6) {
        trace("CAsmOpDialog");
        auto* sheet = new CAsmOpDialog(element, place.position, mode, view, manager,
                                       As<IAPElement>(place.container.p), "", nullptr, 0);
        sheet->Create(nullptr);
        return 1;
      }
      if (type == 15) {
        trace("CKinematicAsmOpDialog");
        auto* sheet = new CKinematicAsmOpDialog(element, place.position, mode, view, manager,
                                                As<IAPElement>(place.container.p), "", nullptr, 0);
        sheet->Create(nullptr);
        return 1;
      }
      // Only types 10 and 11 get this far; they share one sheet and differ in the kind passed to
      // it, 2 for type 10 and 1 for type 11.
      args.kind = type == 10 ? 2 : 1;
      trace("CCustomDialog");
      auto* sheet = new CCustomDialog(element, place.position, mode, view, manager, args.container, args.kind, "",
                                      nullptr, 0);
      sheet->Create(nullptr);
      return 1;
    }
    case qxitem::kAssembly: {
      // An assembly without a parent is the top item, which shows the document's preferences in
      // place of an assembly sheet.
      if (!parent) {
        trace("Document Preferences");
        ShowDocumentPreferences(1);
        return 1;
      }
      trace("CAssemblyDialog");
      auto* sheet = new CAssemblyDialog(element, mode, view, manager, parent, "", nullptr, 0);
      sheet->Create(nullptr);
      return 1;
    }
    case 3: case qxitem::kPartWithJt: case qxitem::kPartWithoutJt: {
      args.datumsPage = datumsPage;
      trace("CPartDialog");
      auto* sheet = new CPartDialog(element, mode, view, manager, parent, this, 0, nullptr, "", nullptr, 0);
      // Set before Create, so that the choice of page is already there when the window is built.
      sheet->m_bShowDatumsPage = datumsPage ? 1 : 0;
      sheet->Create(nullptr);
      return 1;
    }
    case qxitem::kPatternFeature: {
      trace("CPatternDialog");
      auto* sheet = new CPatternDialog(element, mode, view, manager, parent, "", nullptr, 0);
      sheet->Create(nullptr);
      return 1;
    }
    case qxitem::kGroupNode: {
      trace("CGroupNodeDialog");
      auto* sheet = new CGroupNodeDialog(element, mode, view, manager, parent, "", nullptr, 0);
      sheet->Create(nullptr);
      return 1;
    }
    case kCycleDialogType: {
      trace("CCyclePointCloudDialog");
      // One cycle dialog at a time: the one before goes, unregistered.
      SetCycleDialog(nullptr);
      auto* dialog = new CCyclePointCloudDialog(element, view, manager, this, m_pointCloudHeaderCount, nullptr);
      SetCycleDialog(dialog);
      // The dialog is registered before its window exists, so a failed Create has to take the
      // registration back; otherwise the tree would go on holding a dialog without a window.
      if (!dialog->Create(qx::frame::IDD_CYCLE_POINT_CLOUD, nullptr)) {
        SetCycleDialog(nullptr);
        return 0;
      }
      return 1;
    }
    default:
      // Types with no case above open nothing and show no message, yet report 1 like an opened
      // sheet.
      return 1;
  }
}
