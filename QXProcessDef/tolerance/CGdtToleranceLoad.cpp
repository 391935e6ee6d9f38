/*
 * Reads the tolerance an element carries for this object's category into the members, then its
 * datum references. FindModelTolerance settles first whether there is one at all; zone, shape,
 * modifier and characteristic follow, and only categories 1 to 3 go on to a DRF. ReadDrf flattens
 * three datum levels into one array of modifiers and one of labels. A failure returns at once, so
 * members read before it keep their new values.
 */
#include "model/CFeatData.h"
#include "model/ModelLookup.h"
#include "tolerance/CGdtTolerance.h"

HRESULT CGdtTolerance::LoadFromModel() { return LoadFrom(OwnerElement()); }

HRESULT CGdtTolerance::LoadFrom(IAPElement* element) {
  FindModelTolerance(element);
  // Dropped before any return, so a DRF from an earlier load is not taken for one of the tolerance
  // just found.
  m_pDrf = nullptr;
  m_pLowerDrf = nullptr;
  if (!m_present) return S_OK;

  CComQIPtr<IAPGdtTolerance> gdt(m_pModelTol.p);
  if (!gdt) return E_FAIL;
  if (FAILED(gdt->GetZoneSize(&m_zoneSize))) return E_FAIL;
  if (FAILED(gdt->GetZoneShape(&m_zoneShape))) return E_FAIL;
  if (FAILED(gdt->GetMaterialModifier(&m_materialModifier))) return E_FAIL;
  if (FAILED(gdt->GetGdtType(&m_characteristic))) return E_FAIL;
  if (m_compositeFrame == 1) {
    CComQIPtr<IAPGdtTolerance2> gdt2(gdt.p);
    if (!gdt2) return E_FAIL;
    if (FAILED(gdt2->GetCompositeType(&m_compositeType))) return E_FAIL;
    if (FAILED(gdt2->GetLowerZoneSize(&m_lowerZoneSize))) return E_FAIL;
  }
  // For other categories both DRF pointers stay null from the reset above.
  if (m_category < 1 || m_category > 3) return S_OK;

  CComQIPtr<IAPGdtTolerance> frame(m_pModelTol.p);
  if (!frame) return E_FAIL;
  CComPtr<IAPDrf> drf;
  if (FAILED(frame->GetDrf(&drf)) || !drf) return E_FAIL;
  if (FAILED(ReadDrf(drf, m_datumModifiers, m_datumLabels))) return E_FAIL;
  // Kept only once its datums were read in full, since SegmentDrf offers it as the first candidate
  // on a store.
  m_pDrf = drf;
  if (m_compositeFrame == 1) {
    CComQIPtr<IAPGdtTolerance2> frame2(frame.p);
    if (!frame2) return E_FAIL;
    CComPtr<IAPDrf> lower;
    if (FAILED(frame2->GetLowerDrf(&lower)) || !lower) return E_FAIL;
    if (FAILED(ReadDrf(lower, m_lowerDatumModifiers, m_lowerDatumLabels))) return E_FAIL;
    m_pLowerDrf = lower;
  }
  return S_OK;
}

namespace {

using CountFn = HRESULT (IAPDrf::*)(int*);
using EntryFn = HRESULT (IAPDrf::*)(int, IAPDatum**, int*);

// One entry into its place: the modifier as the model gives it; the label
// only when there is a datum (a null datum keeps the label it had).
HRESULT ReadEntry(IAPDrf* drf, EntryFn entry, int index, int* modifier, CString* label) {
  CComPtr<IAPDatum> datum;
  if (FAILED((drf->*entry)(index, &datum, modifier))) return E_FAIL;
  if (!datum) return S_OK;
  CComQIPtr<IAPElement> element(datum.p);
  if (!element) return E_FAIL;
  CString name;
  if (FAILED(ReadElementName(element, &name))) return E_FAIL;
  *label = name;
  return S_OK;
}

}  // namespace

HRESULT CGdtTolerance::ReadDrf(IAPDrf* drf, int* modifiers, CString* labels) {
  static const CountFn counts[] = {&IAPDrf::GetNumPrimaryDatums, &IAPDrf::GetNumSecondaryDatums,
                                   &IAPDrf::GetNumTertiaryDatums};
  static const EntryFn entries[] = {&IAPDrf::GetPrimaryDatum, &IAPDrf::GetSecondaryDatum,
                                    &IAPDrf::GetTertiaryDatum};
  for (int level = 0; level < 3; ++level) {
    int count = 0;
    if (FAILED((drf->*counts[level])(&count))) return E_FAIL;
    // Only a datum and a co-datum per level; further entries are not read.
    for (int i = 0; i < count && i < 2; ++i) {
      // The datum takes the even place and its co-datum the next: level 2 with entry 1 gives 2 * 2
      // + 1 = 5, the last place.
      int place = 2 * level + i;
      if (FAILED(ReadEntry(drf, entries[level], i, &modifiers[place], &labels[place]))) return E_FAIL;
    }
  }
  return S_OK;
}
