/*
 * Holds a size tolerance's limits and size type and moves them between this object and the model.
 * LoadFrom finds the element by category and reads the three values; StoreToModel updates that
 * element, creates one or removes it, as m_present and m_pModelTol say. WriteValues serves both
 * update and creation and works through m_pModelTol.
 */
#include "tolerance/CSizeTolerance.h"

#include <string>

#include "common/DecimalNumber.h"
#include "model/CFeatData.h"

CSizeTolerance::CSizeTolerance(CFeatData* owner, int category) {
  m_pOwner = owner;
  m_category = category;
}

CSizeTolerance::CSizeTolerance(IAPTolerance* source, IProcessViewManager* view, IAPElement* ownerElement,
                               int category, CFeatData* owner)
    : CTolerance(source, view, ownerElement) {
  // Owner and category go in before the load, because FindModelTolerance compares against
  // m_category, which is 0 until set.
  m_pOwner = owner;
  m_category = category;
  LoadFrom(ownerElement);
}

CSizeTolerance::CSizeTolerance(double min, double max) : m_max(max), m_min(min) {}

HRESULT CSizeTolerance::LoadFromModel() { return LoadFrom(OwnerElement()); }

HRESULT CSizeTolerance::LoadFrom(IAPElement* element) {
  FindModelTolerance(element);
  if (!m_present) return S_OK;
  CComQIPtr<IAPSizeTolerance> size(m_pModelTol.p);
  if (!size) return E_FAIL;
  if (FAILED(size->GetMinValue(&m_min))) return E_FAIL;
  if (FAILED(size->GetMaxValue(&m_max))) return E_FAIL;
  if (FAILED(size->GetSizeType(&m_sizeType))) return E_FAIL;
  return S_OK;
}

HRESULT CSizeTolerance::WriteValues() {
  CComQIPtr<IAPSizeTolerance> size(m_pModelTol.p);
  if (!size) return E_FAIL;
  if (FAILED(size->SetMinValue(m_min))) return E_FAIL;
  if (FAILED(size->SetMaxValue(m_max))) return E_FAIL;
  if (FAILED(size->SetSizeType(m_sizeType))) return E_FAIL;
  if (FAILED(m_pModelTol->SetCategory(static_cast<APTolCategoryType>(m_category)))) return E_FAIL;
  return S_OK;
}

HRESULT CSizeTolerance::StoreToModel() {
  if (m_present && m_pModelTol) return WriteValues();
  if (m_present) {
    CComPtr<IAPDocument> document;
    if (FAILED(OwnerDocument(&document))) return E_FAIL;
    CComPtr<IAPTolerance> created;
    if (FAILED(document->CreateProcessElement(CLSID_APSizeTolerance, IID_IAPTolerance,
                                              reinterpret_cast<void**>(&created))) ||
        !created)
      return E_FAIL;
    // Set before WriteValues and AttachModelTolerance, as both take the element from this member
    // and not from a parameter.
    m_pModelTol = created;
    // An element that never reached the feature is dropped, so the next
    // store creates again instead of updating an orphan.
    if (FAILED(WriteValues()) || FAILED(AttachModelTolerance())) {
      m_pModelTol = nullptr;
      return E_FAIL;
    }
    return S_OK;
  }
  if (m_pModelTol) return RemoveModelTolerance();
  return S_OK;
}

HRESULT CSizeTolerance::Clone(CTolerance** out) {
  // The copy gets no m_pModelTol, so a present copy creates an element of its own on its first
  // store instead of writing into this one's. The owner pointer is shared and still not owned.
  auto* copy = new CSizeTolerance();
  copy->m_present = m_present;
  copy->m_characteristic = m_characteristic;
  copy->m_category = m_category;
  copy->m_pOwner = m_pOwner;
  copy->m_pSourceTol = m_pSourceTol;
  copy->m_sizeType = m_sizeType;
  copy->m_min = m_min;
  copy->m_max = m_max;
  *out = copy;
  return S_OK;
}

HRESULT CSizeTolerance::CloneWithDatums(CTolerance** out) { return Clone(out); }

CString CSizeTolerance::GetDescription() {
  CString text("Size ");
  // A bilateral minimum carries no sign of its own, so the minus comes from the text.
  text += (std::string(m_sizeType == 1 ? " Min: -" : " Min: ") + qx::FixedText(m_min) + "  Max: " +
           qx::FixedText(m_max))
              .c_str();
  return text;
}

int CSizeTolerance::SetLimits(double min, double max) {
  m_min = min;
  m_max = max;
  return 0;
}

int CSizeTolerance::GetLimits(double* min, double* max) const {
  if (min) *min = m_min;
  if (max) *max = m_max;
  return 0;
}
