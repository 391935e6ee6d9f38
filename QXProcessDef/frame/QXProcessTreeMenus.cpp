// Context menus of the process tree: which menu an item gets, the rules
// that enable, gray, check or remove its items by command id, and the
// dispatch of the chosen command.
#include <cstdlib>
#include <string>
#include <strings.h>

#include "afx/app.h"
#include "afx/menu.h"
#include "common/ComObjects.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "model/OperationActivity.h"

namespace {
using qx::As;

// True for "on" in any letter case; an unset variable or another value such as "1" counts as off.
// The environment is read at each call, so nothing is cached between two menus.
bool SwitchOn(const char* name) {
  const char* value = std::getenv(name);
  return value && strcasecmp(value, "on") == 0;
}

// Changes menu items by command id rather than by position, so the rules hold wherever an item
// sits in the menu or its submenus. An id that the loaded menu does not have is simply not found,
// which lets one set of rules serve all the menu resources.
struct Rules {
  CMenu* menu;
  void Gray(UINT id) const { menu->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED); }
  void Enable(UINT id) const { menu->EnableMenuItem(id, MF_BYCOMMAND | MF_ENABLED); }
  // Clears the mark as well as setting it, so a later call for the same id overrides an earlier
  // one.
  void Check(UINT id, bool on) const { menu->CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); }
  void Remove(UINT id) const { menu->RemoveMenu(id, MF_BYCOMMAND); }
};

// The menu resource of an item type; 0 for a type without one.
UINT MenuOf(long type, bool isRoot) {
  // Single types are tested before the wider predicates: a point feature gets 240 before
  // IsFeatureType can answer 224, and an SPC measurement gets 385 before IsMeasurementType can
  // answer 238. Keep that order when adding a type.
  if (type == qxitem::kAssembly) return isRoot ? 223 : 202;
  if (type == qxitem::kFixture || CQXProcessTreeView::IsPartType(type)) return 216;
  if (type == qxitem::kGroup) return 339;
  if (type == qxitem::kGroupNode) return 427;
  if (type == qxitem::kPointFeature) return 240;
  if (CQXProcessTreeView::IsFeatureType(type)) return 224;
  if (type == qxitem::kAssemblyOp) return 246;
  if (type == qxitem::kKinematicAssemblyOp) return 428;
  if (type == qxitem::kCustomAssemblyOp) return 369;
  if (type == qxitem::kCustomMeasurementOp) return 370;
  if (type == qxitem::kSpcMeasurement) return 385;
  if (CQXProcessTreeView::IsMeasurementType(type)) return 238;
  if (CQXProcessTreeView::IsToleranceType(type)) return 231;
  return 0;
}
}  // namespace

// Selects the item, loads the menu for its type, lets AdjustContextMenu apply the rules, then
// tracks the popup and hands the chosen id to DispatchCommand. It runs to the end of the command
// before it returns.
void CQXProcessTreeCtrl::ShowContextMenu(HTREEITEM item, int x, int y) {
  // Resources are looked up in the current module, so the state is switched to this one before
  // LoadMenu.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SelectItem(item);
  QXTreeItemData* data = ItemData(item);
  if (!data || !m_ownerView) return;
  const UINT id = MenuOf(data->type, item == GetRootItem());
  if (!id) {
    ::MessageBox(nullptr, "This feature has not been implemented.", "Warning", 0x2030);
    return;
  }
  CMenu menu;
  if (!menu.LoadMenu(id)) return;
  // Menu 202 is for an assembly below the root; the root's own menu is 223 and skips this.
  // AdjustContextMenu has no rule for 32789, so the gray set here stays.
  if (id == 202) menu.EnableMenuItem(32789, MF_BYCOMMAND | MF_GRAYED);
  // Show and Hide Normals (32964 and 32965) are left usable in menu 224 for a plane feature alone.
  if (id == 224 && data->type != qxitem::kPlaneFeature) {
    menu.EnableMenuItem(32964, MF_BYCOMMAND | MF_GRAYED);
    menu.EnableMenuItem(32965, MF_BYCOMMAND | MF_GRAYED);
  }
  // The rules work on the same menu handle that is tracked below, so they must run before the
  // popup opens.
  AdjustContextMenu(item, menu.m_hMenu);
  CMenu* popup = menu.GetSubMenu(0);
  UINT command = 0;
  // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message, and 0
  // when the menu is dismissed.
  if (popup) command = static_cast<UINT>(popup->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x, y, this));
  // The item's data is not read after this, as a command such as Delete may take the item away.
  if (command) DispatchCommand(item, command);
  menu.DestroyMenu();
}

// Applies the rules in sequence, and a later rule for the same id wins over an earlier one. Some
// rules also change members of the tree, so building a menu is not free of side effects.
void CQXProcessTreeCtrl::AdjustContextMenu(HTREEITEM item, HMENU handle) {
  CMenu* menu = handle ? CMenu::FromHandle(handle) : nullptr;
  if (!item || !menu) return;
  const Rules r{menu};
  r.Check(33066, m_individualSelectionMode);
  r.Check(33062, m_multipleSelectionMode);
  // With an empty slot there is nothing to paste, insert or paste as a link, so those four
  // commands go gray.
  if (!m_slot.Node()) {
    for (UINT id : {32796u, 32793u, 32794u, 32824u}) r.Gray(id);
  }
  QXTreeItemData* data = ItemData(item);
  if (!data) return;
  const long type = data->type;
  IAPElement* element = data->element;
  // Paste Link needs a part in the slot. A held measurement operation enables Paste on a group
  // node, whatever state the menu resource gave it.
  if (IAPNode* held = m_slot.Node()) {
    if (!As<IAPPart>(held)) r.Gray(32824);
    if (As<IAPMeasurementOperation>(held) && type == qxitem::kGroupNode) r.Enable(32796);
  }
  // A library closed while the view stays has nothing to update from.
  if (!ToleranceLibraryOpen()) r.Gray(33077);
  if (type == qxitem::kPartWithJt) r.Check(32777, true);
  if (element && (As<IAPPlaneFeature>(element) || As<IAPPointFeature>(element) ||
                  As<IAPGeneralSurfaceFeature>(element))) {
    r.Gray(32894);
    r.Gray(32895);
  }
  if (type == qxitem::kCustomAssemblyOp || type == qxitem::kAssemblyOp || type == qxitem::kKinematicAssemblyOp) {
    // Starts as active, so an operation that lacks the interface or fails to answer is not checked
    // as inactive.
    long active = 1;
    if (type == qxitem::kCustomAssemblyOp) {
      if (CComPtr<IAPCustomOperation2> op = As<IAPCustomOperation2>(element)) op->GetActive(&active);
    } else if (CComPtr<IAPOperation2> op = As<IAPOperation2>(element)) {
      op->GetActive(&active);
    }
    // The command is the inactive toggle, so its check mark is the reverse of the active flag.
    r.Check(32985, !active);
  }
  if (type == qxitem::kAssembly) {
    int hasModel = 0, sims = 0, hlm = 0;
    CheckSimModelState(&hasModel, &sims, &hlm);
    if (!hasModel) r.Gray(32929);
    CComPtr<IAPPointerList> roots;
    int length = 0;
    CComPtr<IAPNode> root;
    if (!m_document ||
        FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                   reinterpret_cast<void**>(&roots))) ||
        !roots || FAILED(m_document->GetRoots(roots)) || FAILED(roots->GetLength(&length)) || length < 1 ||
        FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root))) || !root)
      return;
    // Both sides are IAPElement pointers. The root's IAPNode pointer could have another address
    // for the same object, so it is converted before the comparison.
    const bool isRoot = As<IAPElement>(root.p).p == element;
    // Stored results are asked about for the root assembly alone; for an assembly further down the
    // answer is false without a query.
    const bool stored = isRoot && HasStoredResults(item);
    if (!stored) r.Gray(33014);
    else m_storedResults.SetLoadable(!hasModel);
    // With a model, Update Stored Results is gray and Print Reports stays. With no model but
    // stored results, both stay. With neither, both are gray.
    if (hasModel) {
      r.Gray(32982);
    } else if (!stored) {
      r.Gray(32982);
      r.Gray(32962);
    }
  }
  long category = qxitem::kCategoryInvalid;
  GetNodeCategory(type, &category);
  // A pattern loses its Properties (32807) and new point (32810) items altogether and cannot take
  // a paste. This comes after the slot rules, so it also overrides what they enabled.
  if (type == qxitem::kPatternFeature) {
    r.Remove(32810);
    r.Remove(32807);
    r.Gray(32796);
    r.Gray(32824);
    int kind = 0;
    if (CComPtr<IAPPatternFeature> pattern = As<IAPPatternFeature>(element)) pattern->GetPatternType(&kind);
    // A pattern takes members of one kind. For example, kind 2 or 11 keeps 32808, which creates
    // type 51, and grays 32791, 32860 and 32861. For any other kind keep stays 0 and none of the
    // four is grayed here.
    UINT keep = 0;
    if (kind == 1 || kind == 10) keep = 32791;
    else if (kind == 2 || kind == 11) keep = 32808;
    else if (kind == 3) keep = 32861;
    else if (kind == 4) keep = 32860;
    if (keep)
      for (UINT id : {32791u, 32808u, 32860u, 32861u})
        if (id != keep) r.Gray(id);
  } else if (category == qxitem::kCategoryFeature) {
    // Any other feature takes no member features, so the four creation commands are removed rather
    // than grayed.
    for (UINT id : {32791u, 32808u, 32861u, 32860u}) r.Remove(id);
  }
  if (category == qxitem::kCategoryFeature) {
    CComPtr<IAPNode> node = As<IAPNode>(element);
    CComPtr<IAPNode> parent;
    // A feature inside a pattern is not edited or pasted onto by itself: its Properties, paste and
    // insert commands go gray.
    if (node && SUCCEEDED(node->GetParent(0, &parent)) && As<IAPPatternFeature>(parent.p)) {
      for (UINT id : {32807u, 32796u, 32793u, 32794u, 32824u}) r.Gray(id);
    }
  }
  if (category == qxitem::kCategoryTolerance) {
    CComPtr<IAPTolerance> tolerance = As<IAPTolerance>(element);
    CComPtr<IAPFeature> feature;
    long linked = 0;
    if (tolerance && SUCCEEDED(tolerance->GetToleranceFeature(&feature)) && feature) {
      // The library link is read from the feature that the tolerance belongs to, not from the
      // tolerance. Linked is nonzero when there is one, and Properties (32817) is then gray.
      if (CComPtr<IAPFeature3> f3 = As<IAPFeature3>(feature.p))
        if (int library = 0; SUCCEEDED(f3->GetLibraryLink(&linked, &library)) && linked) r.Gray(32817);
    }
  }
  // Point-cloud items (menu 216 only).
  const bool thisCloud = m_pointCloudElement && m_pointCloudElement.p == element;
  // The tree holds one point cloud element at a time, and cycling or showing its points and
  // normals is offered on that element's item alone.
  if (!thisCloud) {
    for (UINT id : {33000u, 33009u, 33010u}) r.Gray(id);
  }
  if (m_pointCloudElement && m_pointCloudHeaderCount <= 0) r.Gray(33000);
  // Opening a point cloud file and having scan points exclude each other: without points there is
  // nothing to delete or show, and with them the open command is gray until they are deleted.
  if (!HasScanPoints(item)) {
    for (UINT id : {32999u, 33009u, 33010u}) r.Gray(id);
  } else {
    r.Gray(32998);
  }
  // While points are being cycled, deleting and showing them are blocked and the show flag is
  // reset. Normals are enabled again here, even if the rules above grayed them.
  if (m_cycleMode) {
    for (UINT id : {33000u, 32999u, 33009u}) r.Gray(id);
    m_showPoints = 0;
    r.Check(33009, false);
    r.Enable(33010);
  }
  if (m_showPoints) {
    r.Check(33009, true);
  } else {
    // Normals depend on shown points: outside cycle mode, turning the points off also resets the
    // normals flag, so it cannot stay set behind a gray command.
    r.Check(33009, false);
    if (!m_cycleMode) {
      r.Gray(33010);
      m_showNormals = 0;
      r.Check(33010, false);
    }
  }
  r.Check(33010, m_showNormals != 0);
  // These commands depend on an environment switch as well as the type. With the switch off they
  // keep the state the menu resource gave them.
  if ((type == qxitem::kPartWithJt || type == qxitem::kPartWithoutJt || type == qxitem::kFixture) &&
      SwitchOn("ZURERU_PRINCIPAL_COMPONENT")) {
    for (UINT id = 33032; id <= 33036; ++id) r.Enable(id);
  }
  // A fixture is classified as a part; the analysis is for parts only.
  long fixture = 0;
  // Stays 0 for an element that is not an IAPPart2, such as an assembly, so the test below lets it
  // through.
  if (CComPtr<IAPPart2> part = As<IAPPart2>(element)) part->IsFixture(&fixture);
  if ((type == 0 || type == qxitem::kPartWithJt || type == qxitem::kPartWithoutJt || type == qxitem::kAssembly) &&
      !fixture && SwitchOn("ZURERU_ANALYZE_GDT")) {
    for (UINT id : {33024u, 33026u, 33025u}) r.Enable(id);
  }
}

// Maps a command id to its handler. The handlers' results are dropped, so a handler has to tell
// the person of a failure itself.
void CQXProcessTreeCtrl::DispatchCommand(HTREEITEM item, UINT id) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The kinematic operation's Show/Hide Normals lie just past the range and
  // do what the assembly operation's do: both join features by constraints.
  if (id == 33100u || id == 33101u) {
    id == 33100u ? OnShowOperationNormals(item, TRUE) : OnHideOperationNormals(item, TRUE);
    return;
  }
  // One unsigned comparison checks both ends of 32777 to 33099: 33099 gives 322 and passes, while
  // 32776 wraps round to a huge number and is refused.
  if (id - 32777u > 322u) return;
  // For each kind, 1 shows, 0 hides and -1 leaves it as it is. The wait cursor lasts until the
  // lambda returns, so it covers the whole walk.
  auto kinds = [&](int parts, int features, int tolerances, int meas, int asmOps, int spc, int kin) {
    [[maybe_unused]] CWaitCursor wait;
    SetKindVisibility(item, parts, features, tolerances, meas, asmOps, spc, kin, TRUE);
  };
  switch (id) {
    case 32777: {
      QXTreeItemData* data = ItemData(item);
      // A toggle: an item whose type is displayable has its JT link taken off, any other gets one.
      OnLinkJt(item, data && IsDisplayable(data->type) ? FALSE : TRUE);
      break;
    }
    case 32778: case 32807: case 32817: OnProperties(item, FALSE); break;
    case 32779: OnNewAssembly(item); break;
    case 32780: OnNewFixture(item); break;
    case 32781: OnNewPart(item); break;
    case 32786: OnImportJtAssembly(item, FALSE); break;
    case 32787: OnImportJtPart(item); break;
    case 32793: OnInsert(item, FALSE); break;
    case 32794: OnInsert(item, TRUE); break;
    case 32795: OnDelete(item); break;
    case 32796: OnPaste(item); break;
    // The copy sets the copy flag itself once the slot holds the copy.
    case 32797: OnCopy(item); break;
    case 32798: OnCut(item); break;
    case 32818: OnImportDocument(item); break;
    case 32821: OnImportJtAssembly(item, TRUE); break;
    case 32824: OnPasteLink(item); break;
    case 32826: OnShowHistogram(item); break;
    case 32827: OnShowProcessReport(item); break;
    case 32828: OnShowContributors(item); break;
    case 32829: case 32958: OnDrawBoxWhisker(item); break;
    case 32830: OnRemoveBoxWhisker(item); break;
    case 32832: OnCreateAllMeasIcons(item); break;
    case 32833: OnRemoveAllMeasIcons(item); break;
    case 32882: OnTransparency(item); break;
    case 32894: OnShowGridPoints(item, TRUE); break;
    case 32895: OnShowGridPoints(item, FALSE); break;
    case 32903: OnImportPointFile(item); break;
    case 32918:
      // Hidden first and then shown, so the annotations are put up anew before the properties
      // open.
      ShowDatumAnnotations(item, FALSE);
      ShowDatumAnnotations(item, TRUE);
      OnProperties(item, TRUE);
      break;
    case 32919: OnValidate(item); break;
    case 32927: ShowDatumAnnotations(item, TRUE); break;
    case 32928: ShowDatumAnnotations(item, FALSE); break;
    case 32929: ReportSimulationProblems(); break;
    case 32962: OnPrintReports(item); break;
    case 32964: OnShowNormals(item, FALSE); break;
    case 32965: OnHideNormals(item, FALSE); break;
    case 32982: {
      // The braces keep the wait cursor up for the length of the update and no longer.
      [[maybe_unused]] CWaitCursor wait;
      OnUpdateStoredResults();
      break;
    }
    case 32985: OnToggleInactive(item); break;
    case 32989: OnShowNormals(item, TRUE); break;
    case 32990: OnHideNormals(item, TRUE); break;
    case 32998: OnOpenPointCloudFile(item); break;
    case 32999: OnDeleteScanPoints(item); break;
    case 33000: OnCyclePoints(150, item); break;
    case 33009: OnShowScanPoints(item); break;
    case 33010: OnShowScanNormals(item); break;
    case 33011: OnCustomOperationReport(item); break;
    case 33012: OnShowOperationNormals(item, TRUE); break;
    case 33013: OnHideOperationNormals(item, TRUE); break;
    case 33014: OnDeleteStoredResults(); break;
    case 33018: OnActivateAllCustomAsmOps(item); break;
    case 33019: OnActivateAllAsmOps(item); break;
    case 33020: OnDeactivateAllCustomAsmOps(item); break;
    case 33021: OnDeactivateAllAsmOps(item); break;
    case 33022: OnExportDocument(item); break;
    case 33023: OnUpdateFromDocument(item); break;
    case 33024: case 33025: case 33026: OnAnalyzeGdt(item); break;
    case 33029: OnShowToleranceLibrary(); break;
    case 33030: OnHideToleranceLibrary(); break;
    case 33032: case 33033: case 33034: case 33035: case 33036:
      // The id carries the component's index: 33032 gives 0 and 33036 gives 4.
      OnAnimatePrincipalComponent(item, static_cast<int>(id - 33032));
      break;
    case 33062: OnSelectMultipleElements(); break;
    case 33063: OnCancelMultipleSelect(); break;
    case 33064: OnDeleteMultipleSelection(); break;
    case 33066: OnSelectIndividualElements(); break;
    case 33077: OnUpdateFromToleranceLibrary(); break;
    case 33078: OnResetToleranceSimulationMode(); break;
    case 33079: OnShowMeanShift(item); break;
    case 33090: OnNewGroupNode(item); break;
    case 33096: OnActivateAllKinematicOps(item); break;
    case 33097: OnDeactivateAllKinematicOps(item); break;
    // Creation sheets by node type.
    case 32783: OnCreateNode(6, item, TRUE); break;
    // Two command ids create the same node type, 7.
    case 32784: case 33094: OnCreateNode(7, item, TRUE); break;
    // This and the next three are the commands that AdjustContextMenu grays or removes by pattern
    // kind; their types 50 to 53 open the pin, hole, tab and slot sheets.
    case 32791: OnCreateNode(50, item, FALSE); break;
    case 32808: OnCreateNode(51, item, FALSE); break;
    case 32861: OnCreateNode(52, item, FALSE); break;
    case 32860: OnCreateNode(53, item, FALSE); break;
    case 32809: OnCreateNode(54, item, FALSE); break;
    case 32810: OnCreateNode(55, item, FALSE); break;
    case 32859: OnCreateNode(57, item, FALSE); break;
    case 32992: OnCreateNode(58, item, FALSE); break;
    case 32916: OnCreateNode(9, item, FALSE); break;
    case 32934: OnCreateNode(10, item, TRUE); break;
    case 32960: OnCreateNode(11, item, TRUE); break;
    case 32969: OnCreateNode(12, item, TRUE); break;
    case 33095: OnCreateNode(15, item, TRUE); break;
    // Show and hide by kind over the subtree.
    case 32844: kinds(1, -1, -1, -1, -1, -1, -1); break;
    case 32856: kinds(0, -1, -1, -1, -1, -1, -1); break;
    case 32845: kinds(-1, 1, -1, -1, -1, -1, -1); break;
    // Hiding features hides their tolerances as well, while 32845 shows features and leaves
    // tolerances alone; 32846 shows both.
    case 32848: kinds(-1, 0, 0, -1, -1, -1, -1); break;
    case 32846: kinds(-1, 1, 1, -1, -1, -1, -1); break;
    case 32849: kinds(-1, -1, 0, -1, -1, -1, -1); break;
    case 32883: kinds(-1, -1, -1, 1, -1, -1, -1); break;
    case 32885: kinds(-1, -1, -1, 0, -1, -1, -1); break;
    case 32884: kinds(-1, -1, -1, -1, 1, -1, -1); break;
    case 32886: kinds(-1, -1, -1, -1, 0, -1, -1); break;
    case 32976: kinds(-1, -1, -1, -1, -1, 1, -1); break;
    case 32977: kinds(-1, -1, -1, -1, -1, 0, -1); break;
    case 33098: kinds(-1, -1, -1, -1, -1, -1, 1); break;
    case 33099: kinds(-1, -1, -1, -1, -1, -1, 0); break;
    default: break;
  }
}

// The item then shows the operation's state (and update mark) by the tree's
// one rule, as a reopen shows it; a marked item keeps its mark.
BOOL CQXProcessTreeCtrl::OnToggleInactive(HTREEITEM item) {
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return FALSE;
  IAPElement* e = data->element;
  // For any other type there is nothing to toggle, and that counts as success.
  if (data->type != qxitem::kCustomAssemblyOp && data->type != qxitem::kAssemblyOp &&
      data->type != qxitem::kKinematicAssemblyOp)
    return TRUE;
  const HRESULT set = qx::model::SetOperationActive(e, !qx::model::IsOperationActive(e));
  // Runs even when the change failed, so the item shows the state the operation really has.
  if (!IsMarkedForDeletion(e)) Unmark(item);
  return SUCCEEDED(set) ? TRUE : FALSE;
}

namespace {
// One of the six subtree walks: children first, then the item itself,
// which then shows its state as OnToggleInactive leaves it.
bool WalkOperations(CQXProcessTreeCtrl& tree, HTREEITEM item, long kind, bool activate) {
  if (!item) return false;
  // The results for the children are dropped: the return value speaks for the item itself, so an
  // operation that fails deeper down does not show in it.
  for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
    WalkOperations(tree, child, kind, activate);
  QXTreeItemData* data = tree.ItemData(item);
  // Comes after the loop, so the operations below an item without an element are still changed.
  if (!data || !data->element) return false;
  if (data->type != kind) return true;
  const HRESULT set = qx::model::SetOperationActive(data->element, activate);
  if (!tree.IsMarkedForDeletion(data->element)) tree.Unmark(item);
  return SUCCEEDED(set);
}
}  // namespace

// The kind is compared with the item's type: 6, 10 and 15 are the types that the creation commands
// 32783, 32934 and 33095 make.
BOOL CQXProcessTreeCtrl::OnActivateAllAsmOps(HTREEITEM item) { return WalkOperations(*this, item, 6, true); }
BOOL CQXProcessTreeCtrl::OnActivateAllCustomAsmOps(HTREEITEM item) { return WalkOperations(*this, item, 10, true); }
BOOL CQXProcessTreeCtrl::OnActivateAllKinematicOps(HTREEITEM item) { return WalkOperations(*this, item, 15, true); }
BOOL CQXProcessTreeCtrl::OnDeactivateAllAsmOps(HTREEITEM item) { return WalkOperations(*this, item, 6, false); }
BOOL CQXProcessTreeCtrl::OnDeactivateAllCustomAsmOps(HTREEITEM item) {
  return WalkOperations(*this, item, 10, false);
}
BOOL CQXProcessTreeCtrl::OnDeactivateAllKinematicOps(HTREEITEM item) {
  return WalkOperations(*this, item, 15, false);
}

// Walks the subtree once for each of the three kinds. TRUE means that an item was given, not that
// every operation took the change.
BOOL CQXProcessTreeCtrl::ActivateAllOperations(HTREEITEM item) {
  if (!item) return FALSE;
  OnActivateAllCustomAsmOps(item);
  OnActivateAllAsmOps(item);
  OnActivateAllKinematicOps(item);
  return TRUE;
}

BOOL CQXProcessTreeCtrl::DeactivateAllOperations(HTREEITEM item) {
  if (!item) return FALSE;
  OnDeactivateAllCustomAsmOps(item);
  OnDeactivateAllAsmOps(item);
  OnDeactivateAllKinematicOps(item);
  return TRUE;
}
