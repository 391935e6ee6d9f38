// What the tree asked the process view to show of an element besides its
// annotation (datum annotation, normal, grid points), and what its items
// show while the document has the element out of its place: a store takes
// an element out and puts it back, a paste places it, a take-back removes
// it again. The person's displays leave the view with the element and come
// back with it; only its deletion ends them.
#include <new>
#include <utility>
#include <vector>

#include "common/ComObjects.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"

using qx::As;

void CQXProcessTreeCtrl::RemoveFeatureDisplays(IAPElement* feature, bool onlyTracked) {
  if (!feature) return;
  const bool datum = m_datumAnnotations.count(feature) > 0;
  const bool normal = m_shownNormals.count(feature) > 0;
  const bool grid = m_shownGridPoints.count(feature) > 0;
  CComPtr<IProcessViewManager> view;
  if (m_ownerView && (datum || grid || !onlyTracked)) m_ownerView->GetProcessView(&view);
  if (view && (datum || !onlyTracked)) view->DeleteAnnForDatumFeat(feature);
  if (view && grid) view->RemoveDiscPoints(feature);
  if (normal || !onlyTracked) HideNormal(feature);
  // Forgotten once gone from the view: memory that runs out on the way
  // leaves them to be removed again.
  m_datumAnnotations.erase(feature);
  m_shownNormals.erase(feature);
  m_shownGridPoints.erase(feature);
}

void CQXProcessTreeCtrl::RemoveItemDisplays(HTREEITEM item) {
  QXTreeItemData* data = ItemData(item);
  if (!data) return;
  // The item goes with its element whatever the view can do for its
  // displays: memory that runs out there leaves what the view shows, never
  // an item for an element the document no longer holds there.
  try {
    if (IsDisplayable(data->type)) DeleteItemAnnotation(item);
    IAPElement* e = data->element;
    if (e && (m_shownNormals.count(e) || m_datumAnnotations.count(e) || m_shownGridPoints.count(e)))
      RemoveFeatureDisplays(e, true);
  } catch (const std::bad_alloc&) {
  }
}

void CQXProcessTreeCtrl::RemoveDisplaysOfDeleted(IAPElement* element) {
  // The element's own, a part's features, the features of an assembly's
  // parts.
  auto removeChildFeatures = [&](IAPNode* parent) {
    int count = 0;
    if (FAILED(parent->GetNumChildren(&count))) return;
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> child;
      if (FAILED(parent->GetChild(i, &child)) || !child || !As<IAPFeature>(child.p)) continue;
      if (CComPtr<IAPElement> feature = As<IAPElement>(child.p)) RemoveFeatureDisplays(feature, false);
    }
  };
  CComPtr<IAPNode> node = As<IAPNode>(element);
  if (As<IAPFeature>(element)) {
    RemoveFeatureDisplays(element, false);
  } else if (node && As<IAPPart>(element)) {
    removeChildFeatures(node);
  } else if (node && As<IAPAssembly>(element)) {
    int count = 0;
    if (FAILED(node->GetNumChildren(&count))) return;
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> child;
      if (SUCCEEDED(node->GetChild(i, &child)) && child && As<IAPPart>(child.p)) removeChildFeatures(child);
    }
  }
}

BOOL CQXProcessTreeCtrl::ShowGridPoints(IAPElement* element, BOOL show) {
  CComPtr<IProcessViewManager> view;
  if (!element || !m_ownerView || !m_ownerView->GetProcessView(&view) || !view) return FALSE;
  if (show) {
    if (FAILED(view->ShowDiscPoints(element))) return FALSE;
    m_shownGridPoints[element] = element;
    return TRUE;
  }
  if (FAILED(view->RemoveDiscPoints(element))) return FALSE;
  m_shownGridPoints.erase(element);
  return TRUE;
}

void CQXProcessTreeCtrl::KeepDisplays(HTREEITEM item) {
  QXTreeItemData* top = ItemData(item);
  if (!top || !top->element) return;
  const HTREEITEM selected = GetSelectedItem();
  try {
    std::vector<KeptDisplay> kept;
    std::vector<HTREEITEM> open{item};
    while (!open.empty()) {
      const HTREEITEM at = open.back();
      open.pop_back();
      // Children in their order: pushed last to first.
      std::vector<HTREEITEM> children;
      for (HTREEITEM child = GetChildItem(at); child; child = GetNextSiblingItem(child)) children.push_back(child);
      open.insert(open.end(), children.rbegin(), children.rend());
      QXTreeItemData* data = ItemData(at);
      if (!data || !data->element) continue;
      IAPElement* e = data->element;
      KeptDisplay d{e, data->state, CheckValueOf(at), m_datumAnnotations.count(e) > 0, m_shownNormals.count(e) > 0,
                    m_shownGridPoints.count(e) > 0, at == selected};
      if (d.Shows() || at == item) kept.push_back(std::move(d));
    }
    if (kept.size() == 1 && !kept[0].Shows()) return;
    m_keptDisplays[top->element] = std::move(kept);
  } catch (const std::bad_alloc&) {
    // Nothing kept: the element comes back as a new one would.
    m_keptDisplays.erase(top->element);
  }
}

void CQXProcessTreeCtrl::ForgetDisplays(IAPElement* element) {
  if (element) m_keptDisplays.erase(element);
}

void CQXProcessTreeCtrl::RestoreDisplays(IAPElement* element) {
  auto found = element ? m_keptDisplays.find(element) : m_keptDisplays.end();
  if (found == m_keptDisplays.end()) return;
  std::vector<KeptDisplay> kept = std::move(found->second);
  m_keptDisplays.erase(found);
  CComPtr<IProcessViewManager> view;
  if (m_ownerView) m_ownerView->GetProcessView(&view);
  // What the view cannot take back (memory, a refusal) stays away, as for
  // any display the view refuses.
  try {
    std::vector<std::pair<HTREEITEM, const KeptDisplay*>> items;
    HTREEITEM select = nullptr;
    for (const KeptDisplay& d : kept) {
      long type = qxitem::kInvalid;
      CQXProcessTreeView::GetItemType(d.element, &type);
      // Gone with the edit (a tolerance removed): nothing to give back.
      HTREEITEM item = FindItem(type, d.element);
      if (!item) continue;
      items.emplace_back(item, &d);
      if (d.shown) ShowItemAnnotation(item, TRUE);
      SetCheckValue(item, d.check);
    }
    // The rest once every annotation is back: a normal's length follows
    // the scene the annotations make.
    for (const auto& [item, d] : items) {
      if (d->datum && view && SUCCEEDED(view->CreateAnnForDatumFeat(d->element)))
        m_datumAnnotations[d->element] = d->element;
      // Drawn again from the element as it stands now.
      if (d->normal) ShowNormal(d->element);
      if (d->gridPoints) ShowGridPoints(d->element, TRUE);
      if (d->selected) select = item;
    }
    // Each item's check as its children and its shown flag now call for,
    // children before their parents; then the ancestors.
    for (auto it = items.rbegin(); it != items.rend(); ++it) SetCheckValue(it->first, ComputeVisibilityState(it->first));
    if (!items.empty())
      if (HTREEITEM parent = GetParentItem(items.front().first)) RefreshVisibility(parent, TRUE, TRUE);
    // The selection it lost comes back, unless another item took it since
    // (a paste asked for on its new parent).
    if (select && !GetSelectedItem()) SelectItem(select);
  } catch (const std::bad_alloc&) {
  }
}
