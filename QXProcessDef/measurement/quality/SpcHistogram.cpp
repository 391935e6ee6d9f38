// The histogram step: sample statistics, bins and the fitted curve.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "com/ptr.h"
#include "common/DomHelpers.h"
#include "measurement/quality/CurveFitSource.h"
#include "measurement/quality/SpcSupport.h"
#include "measurement/quality/SpcTables.h"
#include "measurement/quality/SpcValueMeas.h"

using xercesc::DOMNode;
using namespace qx::spc;

namespace {

// A value this far beyond a limit counts as beyond it.
constexpr double kLimitSlack = 1e-9;
// The fractions of the fitted distribution taken as its extremes.
constexpr double kLowFraction = 0.00135, kHighFraction = 0.99865;
// log10 of a power of ten may come out a hair low.
constexpr double kLogSlack = 1e-12;
// Bins the layout may add so that every value has one.
constexpr int kMaxExtraBins = 1000;

double Floor10(double x) { return std::floor(std::log10(x) + kLogSlack); }

// Past 2^52 a double no longer tells an odd multiple from an even one.
constexpr double kOddMultiples = 4503599627370496.0;

// The narrowest odd multiple k * unit (k at least 3) that covers the share,
// or the unit alone when it does. Found in closed form: stepping k by 2
// stops changing it once the share is far above the unit. Where the
// multiple is beyond telling odd from even, the share itself is the width.
double BinWidth(double share, double unit) {
  if (!(unit < share)) return unit;
  const double q = share / unit;
  if (!(q < kOddMultiples)) return share;
  double k = std::max(3.0, std::ceil(q));
  if (std::fmod(k, 2.0) == 0.0) k += 1.0;
  // The rounded quotient leaves k at most one odd step off either way.
  for (int i = 0; i < 2 && k * unit < share; ++i) k += 2.0;
  for (int i = 0; i < 2 && k >= 5.0 && (k - 2.0) * unit >= share; ++i) k -= 2.0;
  return k * unit;
}

}  // namespace

HRESULT CSpcValueMeas::GetMeasurementUnit(double* unit) {
  if (unit == nullptr) return E_FAIL;
  double mu = 0.0;
  // A unit must be a positive resolution; anything else counts as absent.
  if (SUCCEEDED(DomGetAttributeDouble(element_, "mu", &mu)) && mu > 0.0 && std::isfinite(mu)) {
    *unit = mu;
    return S_OK;
  }
  // The values the histogram of this analysis gathered, when it has.
  if (haveHistogramValues_) {
    *unit = UnitFromValues(histogramValues_.data(), static_cast<int>(histogramValues_.size()));
    return S_OK;
  }
  CDoubleTupleArray values;
  if (FAILED(CollectValues(&values))) return E_FAIL;
  *unit = UnitFromValues(values.columns ? values.columns[0] : nullptr, values.count);
  return S_OK;
}

// One thousandth of the decimal order of the largest integer part. The
// order grows with the part, so only the largest part needs its logarithm.
double CSpcValueMeas::UnitFromValues(const double* values, int count) const {
  if (count <= 0) return std::pow(10.0, -3.0);
  double largest = 1.0;
  for (int i = 0; i < count; ++i) largest = std::max(largest, std::fabs(std::trunc(values[i])));
  return std::pow(10.0, Floor10(largest) - 3.0);
}

HRESULT CSpcValueMeas::GetHistogramMoments(double* mean, double* sd, double* skew, double* kurt) {
  DOMNode* histo = nullptr;
  if (FAILED(DomFindChildElement(element_, "histo", &histo))) return E_FAIL;
  double m = 0, s = 0, k3 = 0, k4 = 0;
  if (FAILED(DomGetAttributeDouble(histo, "mn", &m)) || FAILED(DomGetAttributeDouble(histo, "sd", &s)) ||
      FAILED(DomGetAttributeDouble(histo, "sk", &k3)) || FAILED(DomGetAttributeDouble(histo, "ku", &k4)))
    return E_FAIL;
  if (mean) *mean = m;
  if (sd) *sd = s;
  if (skew) *skew = k3;
  if (kurt) *kurt = k4;
  return S_OK;
}

HRESULT CSpcValueMeas::ComputeMoments(CXmlErrorHandler* /*messages*/) {
  Moments moments{};
  return WriteMoments(&moments);
}

HRESULT CSpcValueMeas::WriteMoments(Moments* out) {
  DOMNode* histo = nullptr;
  if (FAILED(FindOrAppendResult("histo", &histo))) return E_FAIL;
  DomRemoveAttributes(histo, {"ns", "nm", "min", "max", "blw", "abv", "mn", "sd", "ms", "sk", "ku", "cp", "cpk",
                              "nbins", "binwid", "binpt", "bincnt", "curve", "estmin", "estmax", "estrng",
                              "estblw", "estabv", "esty"});

  CSpcNodeTable scratch;
  const CSpcNodeTable* shared = nullptr;
  if (FAILED(Subgroups(&scratch, &shared))) return E_FAIL;
  const CSpcNodeTable& subgroups = *shared;
  std::vector<double> values, list;
  std::vector<char> missing;
  long missingCount = 0, below = 0, above = 0;
  double lo = 0.0, hi = 0.0, sum = 0.0;
  auto take = [&](double v) {
    if (values.empty()) {
      lo = hi = v;
    } else if (v < lo) {
      lo = v;
    } else if (v > hi) {
      hi = v;
    }
    if (hasLsl_ && v < lsl_ - kLimitSlack) ++below;
    if (hasUsl_ && v > usl_ + kLimitSlack) ++above;
    sum += v;
    values.push_back(v);
  };
  if (haveSummaries_ && static_cast<int>(summaries_.size()) == subgroups.count) {
    // The values ReadSubgroups just read from these subgroups.
    values.reserve(keptValues_.size());
    for (double v : keptValues_) take(v);
    missingCount = keptMissing_;
  } else {
    for (int i = 0; i < subgroups.count; ++i) {
      DOMNode* vals = nullptr;
      if (FAILED(DomFindChildElement(subgroups.columns[0][i], "vals", &vals))) return E_FAIL;
      if (FAILED(DomReadDoubleList(vals, &list, &missing))) return E_FAIL;
      for (std::size_t k = 0; k < list.size(); ++k) {
        if (missing[k])
          ++missingCount;
        else
          take(list[k]);
      }
    }
  }
  const long n = static_cast<long>(values.size());
  if (n == 0) return E_FAIL;
  const double N = static_cast<double>(n);
  if (FAILED(DomSetAttributeLong(histo, "ns", n)) || FAILED(DomSetAttributeLong(histo, "nm", missingCount)) ||
      FAILED(DomSetAttributeDouble(histo, "min", lo)) || FAILED(DomSetAttributeDouble(histo, "max", hi)))
    return E_FAIL;
  if (hasLsl_ && FAILED(DomSetAttributeLong(histo, "blw", below))) return E_FAIL;
  if (hasUsl_ && FAILED(DomSetAttributeLong(histo, "abv", above))) return E_FAIL;

  // Two passes, so that fine resolutions keep their spread.
  const double mean = sum / N;
  double s2 = 0.0;
  for (double v : values) s2 += (v - mean) * (v - mean);
  const double sd = n > 1 ? std::sqrt(std::max(0.0, s2 / (N - 1.0))) : 0.0;
  histogramSd_ = sd;
  if (FAILED(DomSetAttributeDouble(histo, "mn", mean)) || FAILED(DomSetAttributeDouble(histo, "sd", sd)))
    return E_FAIL;
  double target = 0.0;
  if (SUCCEEDED(DomGetAttributeDouble(element_, "tar", &target)) &&
      FAILED(DomSetAttributeDouble(histo, "ms", mean - target)))
    return E_FAIL;

  // Adjusted Fisher-Pearson skewness and sample excess kurtosis.
  double skew = 0.0, kurt = 0.0;
  if (sd > kZeroSigma) {
    double s3 = 0.0, s4 = 0.0;
    for (double v : values) {
      const double z = (v - mean) / sd;
      s3 += z * z * z;
      s4 += z * z * z * z;
    }
    if (n >= 3) skew = N / ((N - 1.0) * (N - 2.0)) * s3;
    if (n >= 4)
      kurt = N * (N + 1.0) / ((N - 1.0) * (N - 2.0) * (N - 3.0)) * s4 -
             3.0 * (N - 1.0) * (N - 1.0) / ((N - 2.0) * (N - 3.0));
  }
  if (FAILED(DomSetAttributeDouble(histo, "sk", skew)) || FAILED(DomSetAttributeDouble(histo, "ku", kurt)))
    return E_FAIL;
  if (sd > kZeroSigma) {
    if (hasLsl_ && hasUsl_ && FAILED(DomSetAttributeDouble(histo, "cp", (usl_ - lsl_) / (6.0 * sd)))) return E_FAIL;
    if (hasLsl_ || hasUsl_) {
      double k = hasLsl_ ? (mean - lsl_) / sd : (usl_ - mean) / sd;
      if (hasLsl_ && hasUsl_) k = std::min(k, (usl_ - mean) / sd);
      if (FAILED(DomSetAttributeDouble(histo, "cpk", k * (1.0 / 3.0)))) return E_FAIL;
    }
  }
  // Kept for the bins, the measuring unit and the box-whisker summary.
  histogramValues_ = std::move(values);
  haveHistogramValues_ = true;
  *out = {histo, n, lo, hi, mean, sd, skew, kurt};
  return S_OK;
}

HRESULT CSpcValueMeas::ComputeHistogram(CXmlErrorHandler* /*messages*/) {
  Moments moments{};
  if (FAILED(WriteMoments(&moments))) return E_FAIL;
  const auto& [histo, n, lo, hi, mean, sd, skew, kurt] = moments;
  const std::vector<double>& values = histogramValues_;
  const double N = static_cast<double>(n);

  // Bins: the span runs over the values and the limits.
  double spanLo = lo, spanHi = hi;
  if (hasLsl_ && lsl_ <= spanLo) spanLo = lsl_;
  if (hasUsl_ && usl_ >= spanHi) spanHi = usl_;
  const double L = std::log10(N);
  int nbins = static_cast<int>(std::ceil(2.22985 * L * L - 0.54517 * L + 2.14947));
  double unit = 0.0;
  if (FAILED(GetMeasurementUnit(&unit))) return E_FAIL;
  // Each bin's share of the span; where the span itself passes the double
  // range, each end is divided first.
  double w0 = (spanHi - spanLo) / nbins;
  if (!std::isfinite(w0)) w0 = spanHi / nbins - spanLo / nbins;
  const double width = BinWidth(w0, unit);
  const double step = std::pow(10.0, Floor10(unit) + 1.0);
  double top = std::floor(spanHi / step + 0.5) * step;
  // A step too fine (or too coarse) for the double range rounds nothing.
  if (!std::isfinite(top)) top = spanHi;
  double first = top - (nbins - 1) * width;
  // Bins too wide to lay out below the top within the double range start
  // at the foot of the span instead.
  if (!std::isfinite(first)) first = spanLo;
  // The layout centres the last bin on a round number; where that leaves a
  // value outside every bin, bins are added on that side, so every value
  // lands in the bin that holds it.
  for (int extra = 0; extra < kMaxExtraBins && lo < first - width / 2.0; ++extra) {
    first -= width;
    ++nbins;
  }
  for (int extra = 0; extra < kMaxExtraBins && hi > first - width / 2.0 + nbins * width; ++extra) ++nbins;
  if (FAILED(DomSetAttributeLong(histo, "nbins", nbins)) || FAILED(DomSetAttributeDouble(histo, "binwid", width)) ||
      FAILED(DomSetAttributeDouble(histo, "binpt", first)))
    return E_FAIL;
  std::vector<long> counts(static_cast<std::size_t>(nbins), 0);
  const double left = first - width / 2.0;
  for (double v : values) {
    const double t = std::floor((v - left) / width);
    // Rounding at the outer edges stays inside; a value that is no number
    // lands in the first.
    const long index = t >= nbins ? nbins - 1 : t >= 0.0 ? static_cast<long>(t) : 0;
    ++counts[static_cast<std::size_t>(index)];
  }
  std::string text;
  for (long c : counts) text += Format("%ld ", c);
  if (FAILED(DomSetAttributeString(histo, "bincnt", text.c_str()))) return E_FAIL;

  bool noCurve = false;
  DomGetAttributeBool(element_, "nocurvefit", &noCurve);
  if (!(sd > kZeroSigma) || noCurve) return S_OK;
  CComPtr<ICurveFit> fit;
  if (FAILED(CreateCurveFit(&fit)) || !fit) return E_FAIL;
  if (FAILED(fit->SetMoments(mean, sd, skew, kurt)) || FAILED(fit->SetSampleSize(n))) return S_OK;
  char description[kCurveFitDescriptionSize] = {};
  if (SUCCEEDED(fit->GetDescription(n, 0, description))) {
    description[kCurveFitDescriptionSize - 1] = 0;
    if (FAILED(DomSetAttributeString(histo, "curve", description))) return E_FAIL;
  }
  double x1 = 0.0, x2 = 0.0;
  if (SUCCEEDED(fit->GetPercentiles(kLowFraction, kHighFraction, &x1, &x2))) {
    if (FAILED(DomSetAttributeDouble(histo, "estmin", x1)) || FAILED(DomSetAttributeDouble(histo, "estmax", x2)) ||
        FAILED(DomSetAttributeDouble(histo, "estrng", x2 - x1)))
      return E_FAIL;
  }
  double f = 0.0;
  if (hasLsl_ && SUCCEEDED(fit->GetCumulative(&f, lsl_)) && FAILED(DomSetAttributeDouble(histo, "estblw", f)))
    return E_FAIL;
  if (hasUsl_ && SUCCEEDED(fit->GetCumulative(&f, usl_)) &&
      FAILED(DomSetAttributeDouble(histo, "estabv", 1.0 - f)))
    return E_FAIL;
  std::string expected;
  for (int i = 0; i < nbins; ++i) {
    double d = 0.0;
    if (SUCCEEDED(fit->GetDensity(&d, i * width + first))) expected += Format("%.6f ", d * N * width);
  }
  if (!expected.empty() && FAILED(DomSetAttributeString(histo, "esty", expected.c_str()))) return E_FAIL;
  return S_OK;
}
