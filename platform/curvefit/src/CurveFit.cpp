/*
 * Answers the ICurveFit calls from one PearsonFit, turning its NaN results into E_FAIL. SetMoments
 * has to succeed before the other answers are available.
 */
#include "curvefit/CurveFit.h"

#include <cmath>
#include <cstring>

HRESULT CCurveFit::GetDescription(long /*n*/, long /*flag*/, char* text) {
  if (text == nullptr) return E_POINTER;
  // Emptied first, so the caller holds a valid string even on E_FAIL.
  text[0] = 0;
  if (fit_.GetType() == qx::PearsonFit::Type::None) return E_FAIL;
  std::string d = fit_.Describe();
  // Longer descriptions are cut to 135 characters, which leaves room for the terminating zero.
  std::size_t n = std::min<std::size_t>(d.size(), kCurveFitDescriptionSize - 1);
  std::memcpy(text, d.data(), n);
  text[n] = 0;
  return S_OK;
}

HRESULT CCurveFit::GetPercentiles(double p1, double p2, double* x1, double* x2) {
  if (x1 == nullptr || x2 == nullptr) return E_POINTER;
  double a = fit_.Quantile(p1), b = fit_.Quantile(p2);
  // Both are checked before either output is written, so a failure changes neither.
  if (!std::isfinite(a) || !std::isfinite(b)) return E_FAIL;
  *x1 = a;
  *x2 = b;
  return S_OK;
}

HRESULT CCurveFit::GetCumulative(double* fraction, double x) {
  if (fraction == nullptr) return E_POINTER;
  double f = fit_.Cdf(x);
  if (!std::isfinite(f)) return E_FAIL;
  *fraction = f;
  return S_OK;
}

HRESULT CCurveFit::GetDensity(double* density, double x) {
  if (density == nullptr) return E_POINTER;
  double d = fit_.Pdf(x);
  if (!std::isfinite(d)) return E_FAIL;
  *density = d;
  return S_OK;
}

HRESULT CCurveFit::SetMoments(double mean, double sd, double skew, double kurt) {
  return fit_.Fit(mean, sd, skew, kurt) ? S_OK : E_FAIL;
}

HRESULT CCurveFit::SetSampleSize(long n) {
  sampleSize_ = n;
  return S_OK;
}
