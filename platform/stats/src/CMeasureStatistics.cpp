#include "stats/CMeasureStatistics.h"

#include <cmath>
#include <string>
#include <string_view>

#include "com/CallJournal.h"
#include "com/creation.h"

namespace {
// A spread at or below this is none: skewness and kurtosis stay 0.
constexpr double kZeroSpread = 1e-9;

// Armed faults only; the statistics object keeps no call record.
qx::CallJournal& Faults() {
  static qx::CallJournal faults;
  return faults;
}
// The armed result of this call of the method, or S_OK.
HRESULT Injected(std::string_view method) { return Faults().Enter(method); }

HRESULT Put(std::string_view method, double* out, double v, bool ok) {
  if (!out) return E_POINTER;
  if (const HRESULT hr = Injected(method); FAILED(hr)) {
    *out = 0.0;
    return hr;
  }
  *out = ok ? v : 0.0;
  return ok ? S_OK : E_FAIL;
}
}  // namespace

namespace qx::stats {
void InjectFault(std::string_view method, int nth, HRESULT hr) {
  Faults().InjectFault(method, nth, hr);
}
void ClearFaults() { Faults().ClearFaults(); }
}  // namespace qx::stats

HRESULT CMeasureStatistics::AddValue(double value) {
  if (const HRESULT hr = Injected("IMeasureStatistics::AddValue"); FAILED(hr)) return hr;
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
// of values far from 0. The estimators are the quality engine's, so that a
// computed read and its histogram agree.
const CMeasureStatistics::Moments& CMeasureStatistics::Computed() {
  if (computed_) return moments_;
  Moments m;
  const std::size_t n = values_.size();
  if (n > 0) {
    double sum = 0;
    for (double v : values_) sum += v;
    const double N = static_cast<double>(n);
    m.mean = sum / N;
    double s2 = 0;
    for (double v : values_) s2 += (v - m.mean) * (v - m.mean);
    if (n > 1) m.sd = std::sqrt(s2 / (N - 1));
    if (m.sd > kZeroSpread) {
      double s3 = 0, s4 = 0;
      // Divided as the engine divides, so that both give the same digits.
      for (double v : values_) {
        const double z = (v - m.mean) / m.sd, z2 = z * z;
        s3 += z2 * z;
        s4 += z2 * z2;
      }
      if (n >= 3) m.skew = N / ((N - 1) * (N - 2)) * s3;
      if (n >= 4)
        m.kurt = N * (N + 1) / ((N - 1) * (N - 2) * (N - 3)) * s4 - 3 * (N - 1) * (N - 1) / ((N - 2) * (N - 3));
    }
  }
  moments_ = m;
  computed_ = true;
  return moments_;
}

HRESULT CMeasureStatistics::GetMean(double* mean) {
  return Put("IMeasureStatistics::GetMean", mean, Computed().mean, !values_.empty());
}
HRESULT CMeasureStatistics::GetStdDeviation(double* deviation) {
  return Put("IMeasureStatistics::GetStdDeviation", deviation, Computed().sd, values_.size() > 1);
}
HRESULT CMeasureStatistics::GetSkewness(double* skewness) {
  return Put("IMeasureStatistics::GetSkewness", skewness, Computed().skew, values_.size() > 1);
}
HRESULT CMeasureStatistics::GetKurtosis(double* kurtosis) {
  return Put("IMeasureStatistics::GetKurtosis", kurtosis, Computed().kurt, values_.size() > 1);
}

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
