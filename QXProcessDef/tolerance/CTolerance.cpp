/*
 * Carries what the tolerance kinds share: finding the model element of a category, and attaching
 * it to or removing it from the owner's feature. The document, attach and remove helpers go
 * through OwnerElement and return E_FAIL without an owner or its element. FindModelTolerance takes
 * the element as a parameter instead, so a constructor can load from one it was handed.
 */
#include "tolerance/CTolerance.h"

#include "model/CFeatData.h"

CTolerance::CTolerance(IAPTolerance* source, IProcessViewManager* view, IAPElement* parent) : m_pSourceTol(source) {
  m_nodeData.SetView(view);
  m_nodeData.SetParent(parent);
}

CTolerance::CTolerance(IAPTolerance* model, int category) : m_pModelTol(model), m_category(category) {}

IAPElement* CTolerance::OwnerElement() const { return m_pOwner ? m_pOwner->m_pElement.p : nullptr; }

void CTolerance::FindModelTolerance(IAPElement* element) {
  m_pModelTol = nullptr;
  m_present = 0;
  CComQIPtr<IAPFeature> feature(element);
  int count = 0;
  if (!feature || FAILED(feature->GetNumTolerances(&count))) return;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPTolerance> tolerance;
    APTolCategoryType category = AP_TOL_CAT_UNKNOWN;
    // An unreadable index is passed over, not reported.
    if (FAILED(feature->GetTolerance(i, &tolerance)) || !tolerance) continue;
    if (FAILED(tolerance->GetCategory(&category))) continue;
    if (category == m_category) {
      m_pModelTol = tolerance;
      m_present = 1;
      return;
    }
  }
}

HRESULT CTolerance::OwnerDocument(IAPDocument** document) const {
  *document = nullptr;
  IAPElement* element = OwnerElement();
  if (!element) return E_FAIL;
  if (FAILED(element->GetDocument(document)) || !*document) return E_FAIL;
  return S_OK;
}

HRESULT CTolerance::RemoveModelTolerance() {
  CComQIPtr<IAPFeature> feature(OwnerElement());
  if (!feature || FAILED(feature->RemoveTolerance(m_pModelTol))) return E_FAIL;
  // Cleared only after the feature let go of it, so a failed removal is tried again by the next
  // store.
  m_pModelTol = nullptr;
  return S_OK;
}

HRESULT CTolerance::AttachModelTolerance() {
  CComQIPtr<IAPFeature> feature(OwnerElement());
  if (!feature || FAILED(feature->AddTolerance(m_pModelTol))) return E_FAIL;
  return S_OK;
}
