#include "model/CFeatData.h"
#include "model/ModelLookup.h"
#include "tolerance/CGdtTolerance.h"

namespace {

HRESULT WriteComposite(IAPGdtTolerance* gdt, int type, double lowerZone) {
  CComQIPtr<IAPGdtTolerance2> gdt2(gdt);
  if (!gdt2) return E_FAIL;
  if (FAILED(gdt2->SetCompositeType(type))) return E_FAIL;
  if (FAILED(gdt2->SetLowerZoneSize(lowerZone))) return E_FAIL;
  return S_OK;
}

}  // namespace

HRESULT CGdtTolerance::StoreToModel() {
  m_madeDatums.clear();
  const bool existing = m_present && m_pModelTol;
  if (existing && m_keptAsRead) return S_OK;
  if (existing) {
    CComQIPtr<IAPGdtTolerance> gdt(m_pModelTol.p);
    if (!gdt) return E_FAIL;
    if (FAILED(gdt->SetZoneSize(m_zoneSize))) return E_FAIL;
    if (FAILED(gdt->SetZoneShape(m_zoneShape))) return E_FAIL;
    if (FAILED(gdt->SetMaterialModifier(m_materialModifier))) return E_FAIL;
    if (FAILED(gdt->SetGdtType(m_characteristic))) return E_FAIL;
    if (FAILED(m_pModelTol->SetCategory(static_cast<APTolCategoryType>(m_category)))) return E_FAIL;
    if (m_compositeFrame == 1 && FAILED(WriteComposite(gdt, m_compositeType, m_lowerZoneSize))) return E_FAIL;
  } else if (m_present) {
    CComPtr<IAPDocument> document;
    if (FAILED(OwnerDocument(&document))) return E_FAIL;
    CComPtr<IAPTolerance> created;
    if (FAILED(document->CreateProcessElement(CLSID_APGdtTolerance, IID_IAPTolerance,
                                              reinterpret_cast<void**>(&created))) ||
        !created)
      return E_FAIL;
    m_pModelTol = created;
    auto fill = [&]() -> HRESULT {
      CComQIPtr<IAPGdtTolerance> gdt(created.p);
      if (!gdt) return E_FAIL;
      if (FAILED(gdt->SetGdtType(m_characteristic))) return E_FAIL;
      if (FAILED(gdt->SetZoneSize(m_zoneSize))) return E_FAIL;
      if (FAILED(gdt->SetZoneShape(m_zoneShape))) return E_FAIL;
      if (FAILED(gdt->SetMaterialModifier(m_materialModifier))) return E_FAIL;
      if (m_compositeFrame == 1 && FAILED(WriteComposite(gdt, m_compositeType, m_lowerZoneSize))) return E_FAIL;
      if (FAILED(created->SetCategory(static_cast<APTolCategoryType>(m_category)))) return E_FAIL;
      return AttachModelTolerance();
    };
    // An element that never reached the feature is dropped, so the next
    // store creates again instead of updating an orphan.
    if (FAILED(fill())) {
      m_pModelTol = nullptr;
      return E_FAIL;
    }
  } else {
    if (m_pModelTol) return RemoveModelTolerance();
    return S_OK;
  }

  if (m_category < 1 || m_category > 3) return S_OK;
  return WriteDatumReferences(existing);
}

HRESULT CGdtTolerance::WriteDatumReferences(bool keep) {
  IAPElement* parent = m_pOwner ? m_pOwner->m_pParent.p : nullptr;
  // Without a parent there is no part to hold datums: the element keeps the
  // references it has.
  if (!parent) return S_OK;
  CComPtr<IAPDocument> document;
  if (FAILED(parent->GetDocument(&document)) || !document) return E_FAIL;
  CComPtr<IAPPart> part;
  if (FAILED(FindPartAbove(document, parent, &part))) return E_FAIL;

  // A DRF that already stands for the segment stays: the one its datums
  // were read with, or the element's own; an unchanged frame keeps its DRF,
  // and a datum-less one adds no empty DRF to the part.
  CComQIPtr<IAPGdtTolerance> gdt(m_pModelTol.p);
  if (!gdt) return E_FAIL;
  CComPtr<IAPDrf> current;
  if (keep && FAILED(gdt->GetDrf(&current))) return E_FAIL;
  CComPtr<IAPDrf> upper;
  if (FAILED(SegmentDrf(part, m_pDrf, keep, current, m_datumModifiers, m_datumLabels, &upper))) return E_FAIL;
  if (upper.p != current.p && FAILED(gdt->SetDrf(upper))) return E_FAIL;
  m_pDrf = upper;
  if (m_compositeFrame != 1) return S_OK;
  CComQIPtr<IAPGdtTolerance2> gdt2(gdt.p);
  if (!gdt2) return E_FAIL;
  CComPtr<IAPDrf> currentLower;
  if (keep && FAILED(gdt2->GetLowerDrf(&currentLower))) return E_FAIL;
  CComPtr<IAPDrf> lower;
  if (FAILED(SegmentDrf(part, m_pLowerDrf, keep, currentLower, m_lowerDatumModifiers, m_lowerDatumLabels, &lower)))
    return E_FAIL;
  if (lower.p != currentLower.p && FAILED(gdt2->SetLowerDrf(lower))) return E_FAIL;
  m_pLowerDrf = lower;
  return S_OK;
}

HRESULT CGdtTolerance::SegmentDrf(IAPPart* part, IAPDrf* drf, bool keep, IAPDrf* current, const int* modifiers,
                                  const CString* labels, IAPDrf** out) {
  *out = nullptr;
  // The DRF the datums were read with, else the element's own, when it
  // still stands for them (one of another document, a library class's,
  // does not).
  struct Candidate {
    IAPDrf* drf;
    bool asked;
  };
  const Candidate candidates[] = {{drf, drf != nullptr}, {current, keep}};
  for (const auto& [candidate, asked] : candidates) {
    if (!asked) continue;
    bool holds = false;
    if (FAILED(HoldsSegment(part, candidate, modifiers, labels, &holds))) return E_FAIL;
    if (!holds) continue;
    *out = candidate;
    if (candidate) candidate->AddRef();
    return S_OK;
  }
  CComPtr<IAPDatum> datums[QX_DATUM_PLACES];
  for (int i = 0; i < QX_DATUM_PLACES; ++i) {
    if (FAILED(FindOrCreateDatum(part, labels[i], &datums[i]))) return E_FAIL;
  }
  int index = -1;
  return FindMatchingDrf(part, out, TRUE, &index, datums[0], modifiers[0], datums[1], modifiers[1], datums[2],
                         modifiers[2], datums[3], modifiers[3], datums[4], modifiers[4], datums[5], modifiers[5]);
}
