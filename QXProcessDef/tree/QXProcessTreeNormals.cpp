// Normals and grid points in the process view: one feature, every feature
// of a subtree (children before their parent), or the features an assembly
// operation's constraints join. Which elements draw a normal is ShowNormal's
// business; these commands only choose the elements.
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "tree/TreeModel.h"

using qx::tree::As;

namespace {
// The first object and first target feature of each constraint, in order;
// what cannot be had is left out.
template <class F>
void ForEachConstrainedFeature(IAPElement* element, F f) {
  CComPtr<IAPOperation> operation = As<IAPOperation>(element);
  int count = 0;
  if (!operation || FAILED(operation->GetNumConstraints(&count))) return;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPConstraint> constraint;
    if (FAILED(operation->GetConstraint(i, &constraint)) || !constraint) continue;
    CComPtr<IAPFeature> object, target;
    if (SUCCEEDED(constraint->GetObjectFeature(0, &object)) && object)
      if (CComPtr<IAPElement> e = As<IAPElement>(object.p)) f(e.p);
    if (SUCCEEDED(constraint->GetTargetFeature(0, &target)) && target)
      if (CComPtr<IAPElement> e = As<IAPElement>(target.p)) f(e.p);
  }
}
}  // namespace

BOOL CQXProcessTreeCtrl::OnShowNormals(HTREEITEM item, BOOL subtree) {
  if (!item) return FALSE;
  if (subtree)
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) OnShowNormals(child, TRUE);
  QXTreeItemData* data = ItemData(item);
  if (!data) return FALSE;
  // Only features whose annotation is shown get a normal.
  if (data->state) ShowNormal(data->element);
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnHideNormals(HTREEITEM item, BOOL subtree) {
  if (!item) return FALSE;
  if (subtree)
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) OnHideNormals(child, TRUE);
  QXTreeItemData* data = ItemData(item);
  if (!data) return FALSE;
  HideNormal(data->element);
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnShowOperationNormals(HTREEITEM item, BOOL withChildren) {
  QXTreeItemData* data = item ? ItemData(item) : nullptr;
  if (!data) return FALSE;
  ShowElement(item, withChildren);
  RefreshVisibility(item, TRUE, TRUE);
  ForEachConstrainedFeature(data->element, [this](IAPElement* feature) { ShowNormal(feature); });
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnHideOperationNormals(HTREEITEM item, BOOL) {
  QXTreeItemData* data = item ? ItemData(item) : nullptr;
  if (!data) return FALSE;
  ForEachConstrainedFeature(data->element, [this](IAPElement* feature) { HideNormal(feature); });
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnShowGridPoints(HTREEITEM item, BOOL show) {
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView || !m_ownerView->GetProcessView(&view) || !view) return E_FAIL;
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return 0;
  ShowGridPoints(data->element, show);
  return 1;
}
