#pragma once
// CMeasureStatistics: the statistics object (CLSID_MeasureStatistics).
#include <cstddef>
#include <string_view>
#include <vector>

#include "com/object.h"
#include "stats/IMeasureStatistics.h"

class CMeasureStatistics : public qx::ComObject<IMeasureStatistics> {
  QX_BEGIN_INTERFACE_MAP(CMeasureStatistics)
  QX_INTERFACE_ENTRY(IMeasureStatistics)
  QX_END_INTERFACE_MAP()

 public:
  HRESULT AddValue(double value) override;
  HRESULT GetNumMeasurements(int* count) override;
  HRESULT GetMean(double* mean) override;
  HRESULT GetStdDeviation(double* deviation) override;
  HRESULT GetSkewness(double* skewness) override;
  HRESULT GetKurtosis(double* kurtosis) override;
  HRESULT GetNominal(int* isSet, double* nominal) override;
  HRESULT SetNominal(double nominal) override;
  HRESULT GetFirstValue(double* value) override;
  HRESULT GetNextValue(double* value) override;

  // Owner side: room for n values, and the values themselves.
  void Reserve(std::size_t n) { values_.reserve(n); }
  const std::vector<double>& Values() const { return values_; }

 private:
  struct Moments {
    double mean = 0, sd = 0, skew = 0, kurt = 0;
  };
  // Computed on demand and kept until the next value.
  const Moments& Computed();

  std::vector<double> values_;
  std::size_t cursor_ = 0;
  bool nominalSet_ = false;
  double nominal_ = 0;
  bool computed_ = false;
  Moments moments_;
};

namespace qx::stats {
// Fault injection for tests: the nth call of a method from now on
// ("IMeasureStatistics::GetMean", "IMeasureStatistics::AddValue", ...) fails
// with hr, its output 0. Process-wide.
void InjectFault(std::string_view method, int nth, HRESULT hr);
void ClearFaults();
}  // namespace qx::stats

// Serves CLSID_MeasureStatistics in this process through the creation library.
HRESULT RegisterMeasureStatistics();
HRESULT RevokeMeasureStatistics();
