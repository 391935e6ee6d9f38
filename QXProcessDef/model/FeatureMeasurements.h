#pragma once
// A point's two measured-data groups, as its record holds them and the
// model reads and writes them.
#include <memory>
#include <vector>

#include "afx/cstring.h"
#include "com/ptr.h"
#include "procmodel/procmodel.h"

// Measured location: local X and Y of measured points in the frame whose
// axes are given; both series have the sample size.
struct QXLocationMeasurement {
  CString fileName;
  double xKurtosis = 0.0;
  double xMeanShift = 0.0;
  CString measurementName;
  int sampleSize = 0;
  double xSkewness = 0.0;
  double xStdDev = 0.0;
  double yMeanShift = 0.0;
  double yStdDev = 0.0;
  double ySkewness = 0.0;
  double yKurtosis = 0.0;
  double xAxis[3] = {0.0, 0.0, 0.0};
  double yAxis[3] = {0.0, 0.0, 0.0};
  int fileDateTime = 0;
  std::vector<double> xValues;  // empty: none
  std::vector<double> yValues;
  bool operator==(const QXLocationMeasurement&) const = default;
};

struct QXSizeMeasurement {
  CString fileName;
  double kurtosis = 0.0;
  double meanShift = 0.0;
  CString measurementName;
  int sampleSize = 0;
  double skewness = 0.0;
  double stdDev = 0.0;
  int fileDateTime = 0;
  std::vector<double> values;  // empty: none
  bool operator==(const QXSizeMeasurement&) const = default;
};

namespace featsteps {

// The model's measurement texts travel in buffers of this size.
inline constexpr int kMeasurementText = 1024;

struct TaskMemory {
  void operator()(double* p) const { CoTaskMemFree(p); }
};
using TaskArray = std::unique_ptr<double, TaskMemory>;

// A series of size values from source; none for a null source.
inline std::vector<double> Series(const double* source, int size) {
  if (!source || size <= 0) return {};
  return std::vector<double>(source, source + size);
}

// The model's arrays are freed whichever way the reads end; each series
// takes as many values as its sample size says, none for a null array.
inline HRESULT ReadMeasurements(IAPPointFeature2* point, QXSizeMeasurement* size, QXLocationMeasurement* location) {
  QXSizeMeasurement& s = *size;
  QXLocationMeasurement& l = *location;
  double* raw = nullptr;
  HRESULT hr = point->GetSizeMeasurement(&s.meanShift, &s.stdDev, &s.skewness, &s.kurtosis, &s.sampleSize, &raw);
  TaskArray sizeValues(raw);
  if (FAILED(hr)) return E_FAIL;
  s.sampleSize = s.sampleSize > 0 ? s.sampleSize : 0;
  s.values = Series(sizeValues.get(), s.sampleSize);

  raw = nullptr;
  hr = point->GetLocationMeasurementX(&l.xMeanShift, &l.xStdDev, &l.xSkewness, &l.xKurtosis, &l.sampleSize, &raw);
  TaskArray xValues(raw);
  if (FAILED(hr)) return E_FAIL;
  l.sampleSize = l.sampleSize > 0 ? l.sampleSize : 0;
  l.xValues = Series(xValues.get(), l.sampleSize);

  raw = nullptr;
  hr = point->GetLocationMeasurementY(&l.yMeanShift, &l.yStdDev, &l.ySkewness, &l.yKurtosis, &raw, l.xAxis,
                                      l.yAxis);
  TaskArray yValues(raw);
  if (FAILED(hr)) return E_FAIL;
  l.yValues = Series(yValues.get(), l.sampleSize);

  char file[kMeasurementText] = "", name[kMeasurementText] = "";
  if (FAILED(point->GetSizeMeasurementSource(file, name, &s.fileDateTime, kMeasurementText))) return E_FAIL;
  s.fileName.Format("%s", file);
  s.measurementName.Format("%s", name);
  file[0] = name[0] = '\0';
  if (FAILED(point->GetLocationMeasurementSource(file, name, &l.fileDateTime, kMeasurementText))) return E_FAIL;
  l.fileName.Format("%s", file);
  l.measurementName.Format("%s", name);
  return S_OK;
}

// What the model may hold of a text: its first 1023 characters.
inline CString CutMeasurementText(const CString& text) {
  return text.GetLength() < kMeasurementText ? text : text.Left(kMeasurementText - 1);
}

// A series written with its sample size: null when there is none.
inline const double* SeriesData(const std::vector<double>& series, int size) {
  return static_cast<int>(series.size()) == size && size > 0 ? series.data() : nullptr;
}

inline HRESULT WriteMeasurements(IAPPointFeature2* point, const QXSizeMeasurement& s, const QXLocationMeasurement& l) {
  if (FAILED(point->SetSizeMeasurement(s.meanShift, s.stdDev, s.skewness, s.kurtosis, s.sampleSize,
                                       SeriesData(s.values, s.sampleSize))) ||
      FAILED(point->SetLocationMeasurementX(l.xMeanShift, l.xStdDev, l.xSkewness, l.xKurtosis, l.sampleSize,
                                            SeriesData(l.xValues, l.sampleSize))) ||
      FAILED(point->SetLocationMeasurementY(l.yMeanShift, l.yStdDev, l.ySkewness, l.yKurtosis,
                                            SeriesData(l.yValues, l.sampleSize), l.xAxis, l.yAxis)) ||
      FAILED(point->SetSizeMeasurementSource(CutMeasurementText(s.fileName), CutMeasurementText(s.measurementName),
                                             s.fileDateTime)) ||
      FAILED(point->SetLocationMeasurementSource(CutMeasurementText(l.fileName),
                                                 CutMeasurementText(l.measurementName), l.fileDateTime)))
    return E_FAIL;
  return S_OK;
}

}  // namespace featsteps
