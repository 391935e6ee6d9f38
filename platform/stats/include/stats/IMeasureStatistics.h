#pragma once
// The measured-data statistics object: keeps the values added, in order, and
// answers their count, moments and an optional nominal.
#include "com/guid.h"
#include "com/unknown.h"

struct IMeasureStatistics : IUnknown {
  // Appends one value; E_INVALIDARG (nothing kept) for a value that is no
  // finite number.
  virtual HRESULT AddValue(double value) = 0;
  virtual HRESULT GetNumMeasurements(int* count) = 0;
  // Moments of the values kept: mean, sample standard deviation (n - 1),
  // adjusted Fisher-Pearson skewness (0 below three values) and sample excess
  // kurtosis (0 below four); both 0 while the spread is 0. E_FAIL (out set
  // to 0) without values; the deviation, skewness and kurtosis also need two
  // values.
  virtual HRESULT GetMean(double* mean) = 0;
  virtual HRESULT GetStdDeviation(double* deviation) = 0;
  virtual HRESULT GetSkewness(double* skewness) = 0;
  virtual HRESULT GetKurtosis(double* kurtosis) = 0;
  // *isSet is nonzero when a nominal was given; *nominal is 0 without one.
  virtual HRESULT GetNominal(int* isSet, double* nominal) = 0;
  virtual HRESULT SetNominal(double nominal) = 0;
  // The values in the order added: the first, then each next one; E_FAIL
  // (value 0) past the last or without values.
  virtual HRESULT GetFirstValue(double* value) = 0;
  virtual HRESULT GetNextValue(double* value) = 0;

 protected:
  ~IMeasureStatistics() = default;
};
QX_DEFINE_IID(IMeasureStatistics, "{5BE5E5A6-2011-4592-BFB1-6DA1686158DD}");
QX_DEFINE_CLSID(MeasureStatistics, "{BEE7F6CC-2681-4884-8290-35F9908B4341}");
