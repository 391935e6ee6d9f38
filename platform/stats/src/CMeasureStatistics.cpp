#include "stats/CMeasureStatistics.h"

#include <cmath>

#include "com/creation.h"

namespace {
HRESULT Put(double* out, double v, bool ok) {
  if (!out) return E_POINTER;
  *out = ok ? v : 0.0;
  return ok ? S_OK : E_FAIL;
}
}  // namespace

HRESULT CMeasureStatistics::AddValue(double value) {
  if (!std::isfinite(value)) return E_INVALIDARG;
  values_.push_back(value);
  computed_ = false;
  return S_OK;
}

HRESULT CMeasureStatistics::GetNumMeasurements(int* count) {
  if (!count) return E_POINTER;
  *count = static_cast<int>(values_.size());
  return S_OK;
}

// Two passes around the mean: one pass over raw power sums loses the spread
// of values far from 0.
const CMeasureStatistics::Moments& CMeasureStatistics::Computed() {
  if (computed_) return moments_;
  Moments m;
  const std::size_t n = values_.size();
  if (n > 0) {
    double sum = 0;
    for (double v : values_) sum += v;
    m.mean = sum / static_cast<double>(n);
    double m2 = 0, m3 = 0, m4 = 0;
    for (double v : values_) {
      const double d = v - m.mean, d2 = d * d;
      m2 += d2;
      m3 += d2 * d;
      m4 += d2 * d2;
    }
    if (n > 1) {
      const double dn = static_cast<double>(n);
      m.sd = std::sqrt(m2 / (dn - 1));
      const double pop2 = m2 / dn;
      if (pop2 > 0) {
        m.skew = (m3 / dn) / std::pow(pop2, 1.5);
        m.kurt = (m4 / dn) / (pop2 * pop2) - 3.0;
      }
    }
  }
  moments_ = m;
  computed_ = true;
  return moments_;
}

HRESULT CMeasureStatistics::GetMean(double* mean) { return Put(mean, Computed().mean, !values_.empty()); }
HRESULT CMeasureStatistics::GetStdDeviation(double* deviation) {
  return Put(deviation, Computed().sd, values_.size() > 1);
}
HRESULT CMeasureStatistics::GetSkewness(double* skewness) { return Put(skewness, Computed().skew, values_.size() > 1); }
HRESULT CMeasureStatistics::GetKurtosis(double* kurtosis) { return Put(kurtosis, Computed().kurt, values_.size() > 1); }

HRESULT CMeasureStatistics::GetNominal(int* isSet, double* nominal) {
  if (!isSet || !nominal) return E_POINTER;
  *isSet = nominalSet_ ? 1 : 0;
  *nominal = nominalSet_ ? nominal_ : 0.0;
  return S_OK;
}

HRESULT CMeasureStatistics::SetNominal(double nominal) {
  if (!std::isfinite(nominal)) return E_INVALIDARG;
  nominal_ = nominal;
  nominalSet_ = true;
  return S_OK;
}

HRESULT CMeasureStatistics::GetFirstValue(double* value) {
  cursor_ = 0;
  return GetNextValue(value);
}

HRESULT CMeasureStatistics::GetNextValue(double* value) {
  if (!value) return E_POINTER;
  if (cursor_ >= values_.size()) {
    *value = 0;
    return E_FAIL;
  }
  *value = values_[cursor_++];
  return S_OK;
}

HRESULT RegisterMeasureStatistics() { return qx::RegisterClass<CMeasureStatistics>(CLSID_MeasureStatistics); }
HRESULT RevokeMeasureStatistics() { return qx::RevokeClassObject(CLSID_MeasureStatistics); }
