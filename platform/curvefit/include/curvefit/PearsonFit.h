#pragma once
// A member of the Pearson system of distributions chosen and fitted by its
// first four moments. The type follows Pearson's criterion
//   kappa = b1 (b2 + 3)^2 / (4 (4 b2 - 3 b1) (2 b2 - 3 b1 - 6)),
// b1 = skewness^2, b2 = excess kurtosis + 3:
//   normal       b1 = 0, b2 = 3
//   I (beta)     2 b2 - 3 b1 - 6 < 0 (II: the symmetric case)
//   III (gamma)  2 b2 - 3 b1 - 6 = 0
//   IV           0 < kappa < 1, closed-form density, integrated numerically
//   V (inverse gamma) kappa = 1
//   VI (beta prime)   kappa > 1
//   VII (Student's t) b1 = 0, b2 > 3
// The fit works on the standardised variable with non-negative skewness and
// mirrors it for a negative one.
#include <string>
#include <vector>

namespace qx {

class PearsonFit {
 public:
  enum class Type { None, Normal, I, II, III, IV, V, VI, VII };

  // Moments within this of a type boundary count as on it.
  static constexpr double kBoundaryTolerance = 1e-4;

  // False (no distribution) for non-finite input, sd <= 0 or impossible
  // moments (kurt - skew^2 + 2 <= 0).
  bool Fit(double mean, double sd, double skew, double kurt);
  Type GetType() const { return type_; }
  double Cdf(double x) const;
  double Pdf(double x) const;
  // The point below which the fraction p lies, 0 < p < 1.
  double Quantile(double p) const;
  // Type and parameters, e.g. "Pearson IV: m=..., nu=..., ...".
  std::string Describe() const;

 private:
  // Standardised distribution S (mean 0, sd 1, skewness >= 0).
  double StdCdf(double z) const;
  double StdPdf(double z) const;
  double StdQuantile(double p) const;
  void SetUpTypeIV();
  double LogF(double theta) const;
  double PanelIntegral(double from, double to) const;
  double TypeIVCumulative(double theta) const;

  Type type_ = Type::None;
  double mean_ = 0, sd_ = 1;
  bool mirrored_ = false;
  // Parameters by type: beta (p1, p2) over [lo, lo + range]; gamma shape p1,
  // scale p2, location lo; t degrees p1, scale p2; inverse gamma shape p1,
  // scale p2, location lo; beta prime (p1, p2) with x = lo + range * y;
  // type IV m = p1, nu = p2, a = range, lambda = lo.
  double p1_ = 0, p2_ = 0, lo_ = 0, range_ = 1;
  // Type IV: the integration grid in theta and the cumulative integral at
  // each panel edge, normalised to 1 at the end.
  double thetaLo_ = 0, thetaStep_ = 0, logPeak_ = 0;
  std::vector<double> cumulative_;
};

}  // namespace qx
