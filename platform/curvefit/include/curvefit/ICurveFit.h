#pragma once
// The curve-fitting component: fits a distribution to the first four moments
// of a sample and answers its quantiles, cumulative fractions and densities.
#include "com/guid.h"
#include "com/unknown.h"

// Size of the caller's buffer for GetDescription, terminator included.
inline constexpr int kCurveFitDescriptionSize = 136;

struct ICurveFit : IUnknown {
  // A short text naming the fitted distribution and its parameters, at most
  // kCurveFitDescriptionSize - 1 characters, into text. flag is 0. E_FAIL
  // (text empty) before a successful SetMoments.
  virtual HRESULT GetDescription(long n, long flag, char* text) = 0;
  // *x1, *x2: the points below which the fractions p1 and p2 lie. E_FAIL
  // before a fit or for a fraction outside (0, 1).
  virtual HRESULT GetPercentiles(double p1, double p2, double* x1, double* x2) = 0;
  // *fraction: the part of the distribution below x. E_FAIL before a fit.
  virtual HRESULT GetCumulative(double* fraction, double x) = 0;
  // *density: the probability density at x. E_FAIL before a fit.
  virtual HRESULT GetDensity(double* density, double x) = 0;
  // Fits the distribution to mean, standard deviation, skewness and excess
  // kurtosis. E_FAIL (no distribution) for non-finite input, sd not above 0,
  // or impossible moments (kurt - skew^2 + 2 not above 0).
  virtual HRESULT SetMoments(double mean, double sd, double skew, double kurt) = 0;
  // The size of the sample the moments came from; always S_OK.
  virtual HRESULT SetSampleSize(long n) = 0;

 protected:
  ~ICurveFit() = default;
};
QX_DEFINE_IID(ICurveFit, "{6C1E7A40-3B5D-4E1F-9A2C-8D4B0F6E2A11}");
QX_DEFINE_CLSID(CurveFit, "{6C1E7A41-3B5D-4E1F-9A2C-8D4B0F6E2A11}");
