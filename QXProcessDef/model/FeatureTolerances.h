#pragma once
// A typed feature record's four tolerance objects: made, deleted, loaded,
// stored, and swapped for their template copies.
#include "model/CFeatData.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"
#include "tolerance/CTolerance.h"

namespace featsteps {

// The typed objects' own tolerance objects: location, orientation, form
// and size, made in that order.
inline void MakeTolerances(CFeatData& d) {
  d.m_pLocTol = new CGdtTolerance(&d, 1);
  d.m_pOrtTol = new CGdtTolerance(&d, 2);
  d.m_pFormTol = new CGdtTolerance(&d, 3);
  d.m_pSizeTol = new CSizeTolerance(&d, 4);
}

inline void DeleteTolerances(CFeatData& d) {
  delete d.m_pSizeTol;
  delete d.m_pLocTol;
  delete d.m_pOrtTol;
  delete d.m_pFormTol;
}

// The four tolerances in their order: size, location, orientation, form.
inline void LoadTolerances(CFeatData& d) {
  d.m_pSizeTol->LoadFromModel();
  d.m_pLocTol->LoadFromModel();
  d.m_pOrtTol->LoadFromModel();
  d.m_pFormTol->LoadFromModel();
}

// The first frame row goes back through the location object with the
// category of its characteristic. When that row is the orientation or form
// tolerance the feature already holds (the location object has none, the
// orientation or form object let it go), the location object takes over
// its element, so it is updated in place and keeps its name.
inline void TakeOverFirstRow(CFeatData& d) {
  CGdtTolerance* loc = d.m_pLocTol;
  if (!loc || !loc->m_present || loc->m_pModelTol) return;
  for (CGdtTolerance* other : {d.m_pOrtTol, d.m_pFormTol}) {
    if (!other || other->m_present || !other->m_pModelTol || other->m_category != loc->m_category) continue;
    loc->m_pModelTol = other->m_pModelTol;
    other->m_pModelTol = nullptr;
    return;
  }
}

// The four in their order: size, location, orientation, form. E_FAIL at the
// first one the model refuses: a feature stored without a tolerance it
// holds is no success.
inline HRESULT StoreEachTolerance(CFeatData& d) {
  for (CTolerance* t : {static_cast<CTolerance*>(d.m_pSizeTol), static_cast<CTolerance*>(d.m_pLocTol),
                        static_cast<CTolerance*>(d.m_pOrtTol), static_cast<CTolerance*>(d.m_pFormTol)})
    if (t && FAILED(t->StoreToModel())) return E_FAIL;
  return S_OK;
}

inline HRESULT StoreTolerances(CFeatData& d) {
  TakeOverFirstRow(d);
  return StoreEachTolerance(d);
}

// Loads a tolerance object from the template, then swaps it for its copy
// (the copy holds no model tolerance, so a store makes a new one).
template <class T>
void ReplaceByCopy(T*& tolerance, bool withDatums) {
  tolerance->LoadFromModel();
  CTolerance* copy = nullptr;
  if (FAILED(withDatums ? tolerance->CloneWithDatums(&copy) : tolerance->Clone(&copy)) || !copy) return;
  delete tolerance;
  tolerance = static_cast<T*>(copy);
}

// Swaps all four tolerances for their template copies, in load order.
inline void ReplaceAllByCopy(CFeatData& d, bool withDatums) {
  ReplaceByCopy(d.m_pSizeTol, withDatums);
  ReplaceByCopy(d.m_pLocTol, withDatums);
  ReplaceByCopy(d.m_pOrtTol, withDatums);
  ReplaceByCopy(d.m_pFormTol, withDatums);
}

}  // namespace featsteps
