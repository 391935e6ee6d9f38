#pragma once
// The size, location/orientation and form distributions of a feature,
// read into its record and written back.
#include "model/CFeatData.h"
#include "procmodel/procmodel.h"

namespace featsteps {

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

// Writes one distribution: its type, and the values of a Pearson one.
template <class TypeFn, class ValuesFn>
bool WriteDistribution(TypeFn setType, ValuesFn setValues, int type, double skewness, double kurtosis) {
  if (FAILED(setType(static_cast<APDistribType>(type)))) return false;
  return type != 4 || SUCCEEDED(setValues(skewness, kurtosis));
}

// Writes the size, location/orientation and form distributions, in that
// order; the first failure stops the rest.
inline HRESULT WriteDistributions(IAPFeature* f, const CFeatData& d) {
  if (!WriteDistribution([&](APDistribType t) { return f->SetSizeDistributionType(t); },
                         [&](double s, double k) { return f->SetSizeDistributionValues(s, k); }, d.m_sizeDistrib,
                         d.m_sizeSkewness, d.m_sizeKurtosis) ||
      !WriteDistribution([&](APDistribType t) { return f->SetLocOrtDistributionType(t); },
                         [&](double s, double k) { return f->SetLocOrtDistributionValues(s, k); },
                         d.m_locOrtDistrib, d.m_locOrtSkewness, d.m_locOrtKurtosis) ||
      !WriteDistribution([&](APDistribType t) { return f->SetFormDistributionType(t); },
                         [&](double s, double k) { return f->SetFormDistributionValues(s, k); }, d.m_formDistrib,
                         d.m_formSkewness, d.m_formKurtosis))
    return E_FAIL;
  return S_OK;
}

}  // namespace featsteps
