#pragma once
// Small steps that the feature objects share:
// an empty pointer list, the distribution reads, a template tolerance
// swapped for its copy, a unit vector that keeps its previous value.
#include <cmath>

#include "com/creation.h"
#include "com/ptr.h"
#include "geometry/KYTVector.h"
#include "model/CFeatData.h"
#include "procmodel/procmodel.h"
#include "tolerance/CTolerance.h"

namespace featreads {

inline bool Finite3(const double v[3]) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

inline HRESULT NewList(IAPPointerList** list) {
  *list = nullptr;
  if (FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(list))) ||
      !*list)
    return E_FAIL;
  return S_OK;
}

// Reads one distribution: its type, and the values of a Pearson one.
template <class TypeFn, class ValuesFn>
HRESULT ReadDistribution(TypeFn type, ValuesFn values, int* outType, double* skewness, double* kurtosis) {
  APDistribType t{};
  if (FAILED(type(&t))) return E_FAIL;
  *outType = static_cast<int>(t);
  if (*outType == 4) return FAILED(values(skewness, kurtosis)) ? E_FAIL : S_OK;
  *skewness = *kurtosis = 0.0;
  return S_OK;
}

// Reads the size, location/orientation and form distributions, in that
// order; the first failure stops the rest.
inline HRESULT ReadDistributions(IAPFeature* f, CFeatData& d) {
  if (FAILED(ReadDistribution([&](APDistribType* t) { return f->GetSizeDistributionType(t); },
                              [&](double* s, double* k) { return f->GetSizeDistributionValues(s, k); },
                              &d.m_sizeDistrib, &d.m_sizeSkewness, &d.m_sizeKurtosis)) ||
      FAILED(ReadDistribution([&](APDistribType* t) { return f->GetLocOrtDistributionType(t); },
                              [&](double* s, double* k) { return f->GetLocOrtDistributionValues(s, k); },
                              &d.m_locOrtDistrib, &d.m_locOrtSkewness, &d.m_locOrtKurtosis)) ||
      FAILED(ReadDistribution([&](APDistribType* t) { return f->GetFormDistributionType(t); },
                              [&](double* s, double* k) { return f->GetFormDistributionValues(s, k); },
                              &d.m_formDistrib, &d.m_formSkewness, &d.m_formKurtosis)))
    return E_FAIL;
  return S_OK;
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

// Replaces v by the unit vector of what the holder takes; a zero or
// non-finite v leaves the holder's previous value.
inline void MakeUnit(CKYTVector& holder, double v[3]) {
  if (Finite3(v)) holder.SetIJK(v);
  CKYTVector unit;
  holder.GetUnit(&unit);
  unit.GetIJK(v);
}

}  // namespace featreads
