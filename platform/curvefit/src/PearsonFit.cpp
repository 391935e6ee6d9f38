/*
 * Fits a Pearson distribution to four moments and evaluates it. Fit picks the type and stores the
 * parameters of a standardised form with mean 0, sd 1 and non-negative skewness; what p1_, p2_,
 * lo_ and range_ mean depends on type_. Cdf, Pdf and Quantile convert between the caller's scale
 * and that form, and the Std functions branch on the type. Most types go to Boost, while type IV
 * uses a table of integrals that Fit prepares. Without a successful Fit the queries return NaN.
 */
#include "curvefit/PearsonFit.h"

#include <algorithm>
#include <boost/math/distributions/beta.hpp>
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/inverse_gamma.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <cstdio>
#include <limits>

namespace qx {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Double throughout: the default promotion to long double costs several
// times the work for accuracy far below what the fit itself carries.
using Policy = boost::math::policies::policy<boost::math::policies::promote_float<false>,
                                             boost::math::policies::promote_double<false>>;
using Normal = boost::math::normal_distribution<double, Policy>;
using Beta = boost::math::beta_distribution<double, Policy>;
using Gamma = boost::math::gamma_distribution<double, Policy>;
using InverseGamma = boost::math::inverse_gamma_distribution<double, Policy>;
using StudentsT = boost::math::students_t_distribution<double, Policy>;
constexpr double kHalfPi = 1.57079632679489661923;
// Panels of the type IV integration grid, and how many standard widths of
// the integrand's peak the grid spans on either side.
constexpr int kPanels = 256;
// At 40 widths the bound is exp(-800), which is zero in a double, so cutting the grid there loses
// nothing.
constexpr double kPeakWidths = 40.0;
// The type IV quantile's root search: at most as many steps as bisection
// needs for full precision, ending when a step moves theta by less than a
// few units in the last place.
constexpr int kMaxRootSteps = 60;
constexpr double kRootTolerance = 4.0 * std::numeric_limits<double>::epsilon();

// Five-point Gauss-Legendre rule on [-1, 1].
constexpr double kNodes[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                              0.9061798459386640};
// The weights add up to 2, the length of [-1, 1], which is why PanelIntegral multiplies by half
// the panel's width.
constexpr double kWeights[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                0.2369268850561891, 0.2369268850561891};

const char* TypeName(PearsonFit::Type t) {
  switch (t) {
    case PearsonFit::Type::Normal: return "Normal";
    case PearsonFit::Type::I: return "Pearson I (beta)";
    case PearsonFit::Type::II: return "Pearson II (symmetric beta)";
    case PearsonFit::Type::III: return "Pearson III (gamma)";
    case PearsonFit::Type::IV: return "Pearson IV";
    case PearsonFit::Type::V: return "Pearson V (inverse gamma)";
    case PearsonFit::Type::VI: return "Pearson VI (beta prime)";
    case PearsonFit::Type::VII: return "Pearson VII (Student's t)";
    default: return "None";
  }
}

}  // namespace

bool PearsonFit::Fit(double mean, double sd, double skew, double kurt) {
  // Cleared first, so a failed fit leaves no distribution, not even the previous one.
  type_ = Type::None;
  cumulative_.clear();
  if (!std::isfinite(mean) || !std::isfinite(sd) || !std::isfinite(skew) || !std::isfinite(kurt)) return false;
  // Written as negated tests so that a NaN from overflow is refused as well. Skewness 1 with
  // excess kurtosis -1 gives exactly 0 and is refused.
  if (!(sd > 0.0) || !(kurt - skew * skew + 2.0 > 0.0)) return false;
  mean_ = mean;
  sd_ = sd;
  mirrored_ = skew < 0.0;
  const double g = std::fabs(skew);
  const double b1 = g * g;
  const double b2 = kurt + 3.0;
  const double tol = kBoundaryTolerance;
  const double typeThree = 2.0 * b2 - 3.0 * b1 - 6.0;  // sign splits the bounded from the open types

  Type type;
  // The order matters. Near-zero skewness is used up by the first three branches, so types III to
  // VI can divide by g.
  if (g < tol && std::fabs(kurt) < tol) {
    type = Type::Normal;
  } else if (g < tol && kurt > 0.0) {
    type = Type::VII;
  } else if (typeThree < -tol || g < tol) {
    type = g < tol ? Type::II : Type::I;
  } else if (std::fabs(typeThree) <= tol) {
    type = Type::III;
  } else {
    // The other factor, 4 b2 - 3 b1, is positive here because typeThree is. Skewness 1 with excess
    // kurtosis 2 gives 64 / 68 = 0.94, type IV; with 1.8 it gives 60.84 / 38.88 = 1.56, type VI.
    const double kappa = b1 * (b2 + 3.0) * (b2 + 3.0) / (4.0 * (4.0 * b2 - 3.0 * b1) * typeThree);
    type = std::fabs(kappa - 1.0) <= tol ? Type::V : (kappa < 1.0 ? Type::IV : Type::VI);
  }

  switch (type) {
    case Type::Normal:
      break;
    case Type::I:
    case Type::II: {
      // Four-parameter beta by the method of moments.
      const double nu = 3.0 * (kurt - b1 + 2.0) / (1.5 * b1 - kurt);
      if (!(nu > 0.0)) return false;
      const double root = b1 > 0.0 ? 1.0 / std::sqrt(1.0 + 16.0 * (nu + 1.0) / ((nu + 2.0) * (nu + 2.0) * b1)) : 0.0;
      // The smaller exponent goes first, which puts the long tail on the right, as the
      // non-negative skewness requires.
      p1_ = nu / 2.0 * (1.0 - root);
      p2_ = nu / 2.0 * (1.0 + root);
      range_ = 0.5 * std::sqrt((2.0 + nu) * (2.0 + nu) * b1 + 16.0 * (1.0 + nu));
      // A beta variable has mean p1 / nu, so this start puts the mean at 0.
      lo_ = -p1_ / nu * range_;
      break;
    }
    case Type::III:
      // Skewness 1 gives shape 4, scale 0.5 and location -2: the mean is 4 * 0.5 - 2 = 0 and the
      // sd is 0.5 * sqrt(4) = 1.
      p1_ = 4.0 / b1;
      p2_ = g / 2.0;
      lo_ = -2.0 / g;
      break;
    case Type::VII:
      // Excess kurtosis of t is 6 / (df - 4), solved for df: 1 gives 10. The scale sqrt(8 / 10)
      // then brings the variance, df / (df - 2), to 1.
      p1_ = 4.0 + 6.0 / kurt;
      p2_ = std::sqrt((p1_ - 2.0) / p1_);
      break;
    case Type::V: {
      // t is the root above 1 of g = 4t / (t^2 - 1), the skewness of an inverse gamma with shape
      // t^2 + 2. Its mean is then t, which lo_ takes away.
      const double t = (2.0 + std::sqrt(4.0 + b1)) / g;
      p1_ = t * t + 2.0;
      p2_ = (p1_ - 1.0) * std::sqrt(p1_ - 2.0);
      lo_ = -t;
      break;
    }
    case Type::IV:
    case Type::VI: {
      // Pearson's equation about the mean: p'/p = -(x + a) / (c0 + a x + c2 x^2).
      const double d = 10.0 * b2 - 12.0 * b1 - 18.0;
      const double c0 = (4.0 * b2 - 3.0 * b1) / d;
      const double a = g * (b2 + 3.0) / d;
      const double c2 = typeThree / d;
      if (type == Type::VI) {
        // kappa is a^2 / (4 c0 c2), so above 1 the denominator has two real roots, and below 1 it
        // has none, which is type IV.
        const double disc = std::sqrt(a * a - 4.0 * c0 * c2);
        const double r1 = (-a - disc) / (2.0 * c2), r2 = (-a + disc) / (2.0 * c2);  // r1 < r2 < 0
        // ea and eb are the partial-fraction exponents: the density goes as (x - r1)^ea (x -
        // r2)^eb for x > r2. With y = (x - r2) / (r2 - r1) this is a beta prime.
        const double ea = -(r1 + a) / (c2 * (r1 - r2));
        const double eb = -(r2 + a) / (c2 * (r2 - r1));
        p1_ = eb + 1.0;
        p2_ = -ea - eb - 1.0;
        lo_ = r2;
        range_ = r2 - r1;
        if (!(p1_ > 0.0) || !(p2_ > 0.0)) return false;
      } else {
        // Completes the square of the denominator: lo_ is its centre and range_ its half-width.
        // Skewness 1 and excess kurtosis 2 give c0 = 0.85, a = 0.4 and c2 = 0.05, hence lo_ = -4,
        // range_ = 1, m = 10 and nu = -72.
        lo_ = -a / (2.0 * c2);
        const double a2 = c0 / c2 - lo_ * lo_;
        if (!(a2 > 0.0)) return false;
        range_ = std::sqrt(a2);
        p1_ = 1.0 / (2.0 * c2);
        p2_ = (lo_ + a) / (c2 * range_);
        if (!(p1_ > 1.0)) return false;
        type_ = type;
        SetUpTypeIV();
      }
      break;
    }
    default:
      return false;
  }
  type_ = type;
  return true;
}

// Log of the type IV density after substituting x = lo + range * tan(theta). The substitution's
// own factor takes 2 off the cosine's exponent 2m and makes the infinite line a finite interval.
double PearsonFit::LogF(double theta) const {
  return (2.0 * p1_ - 2.0) * std::log(std::cos(theta)) - p2_ * theta - logPeak_;
}

double PearsonFit::PanelIntegral(double from, double to) const {
  const double half = 0.5 * (to - from), mid = 0.5 * (to + from);
  double s = 0.0;
  for (int k = 0; k < 5; ++k) s += kWeights[k] * std::exp(LogF(mid + half * kNodes[k]));
  return s * half;
}

void PearsonFit::SetUpTypeIV() {
  const double m2 = 2.0 * p1_ - 2.0;
  // Where the derivative of LogF is zero: tan(theta) = -nu / (2m - 2).
  const double peak = std::atan(-p2_ / m2);
  // LogF subtracts logPeak_, so it must be 0 while the peak is measured. Afterwards the integrand
  // is 1 at its peak and cannot overflow.
  logPeak_ = 0.0;
  logPeak_ = LogF(peak);
  // log F is concave with curvature at least m2, so beyond this span the
  // integrand is below exp(-kPeakWidths^2 / 2) of its peak.
  const double width = kPeakWidths / std::sqrt(m2);
  const double lo = std::max(-kHalfPi, peak - width), hi = std::min(kHalfPi, peak + width);
  thetaLo_ = lo;
  thetaStep_ = (hi - lo) / kPanels;
  cumulative_.assign(kPanels + 1, 0.0);
  for (int j = 0; j < kPanels; ++j)
    cumulative_[j + 1] = cumulative_[j] + PanelIntegral(lo + j * thetaStep_, lo + (j + 1) * thetaStep_);
  const double total = cumulative_.back();
  for (double& c : cumulative_) c /= total;
  // Scales the integrand by the same total as the table, so the partial panels added later by
  // TypeIVCumulative fit the stored sums.
  logPeak_ += std::log(total);  // F now integrates to 1
}

double PearsonFit::TypeIVCumulative(double theta) const {
  if (theta <= thetaLo_) return 0.0;
  double t = (theta - thetaLo_) / thetaStep_;
  if (t >= kPanels) return 1.0;
  int j = static_cast<int>(t);
  double from = thetaLo_ + j * thetaStep_;
  // The stored sum up to the panel's left edge plus the integral over the rest: at t = 3.7, entry
  // 3 and 0.7 of a panel. The cap takes off rounding above 1.
  return std::min(1.0, cumulative_[j] + PanelIntegral(from, theta));
}

double PearsonFit::StdCdf(double z) const {
  using namespace boost::math;
  switch (type_) {
    case Type::Normal: return cdf(Normal(0.0, 1.0), z);
    case Type::I:
    case Type::II: {
      double u = (z - lo_) / range_;
      // Points outside the support are answered here, because Boost reports arguments out of its
      // domain by throwing.
      return u <= 0.0 ? 0.0 : u >= 1.0 ? 1.0 : cdf(Beta(p1_, p2_), u);
    }
    case Type::III: {
      double u = (z - lo_) / p2_;
      return u <= 0.0 ? 0.0 : cdf(Gamma(p1_, 1.0), u);
    }
    case Type::VII: return cdf(StudentsT(p1_), z / p2_);
    case Type::V: {
      double u = z - lo_;
      return u <= 0.0 ? 0.0 : cdf(InverseGamma(p1_, p2_), u);
    }
    case Type::VI: {
      double y = (z - lo_) / range_;
      // If y is beta prime, y / (1 + y) is beta with the same parameters.
      return y <= 0.0 ? 0.0 : cdf(Beta(p1_, p2_), y / (1.0 + y));
    }
    case Type::IV: return TypeIVCumulative(std::atan((z - lo_) / range_));
    default: return kNaN;
  }
}

double PearsonFit::StdPdf(double z) const {
  using namespace boost::math;
  switch (type_) {
    case Type::Normal: return pdf(Normal(0.0, 1.0), z);
    case Type::I:
    case Type::II: {
      double u = (z - lo_) / range_;
      // Each change of variable divides the density by its scale. Type V needs no such factor,
      // since Boost is given the scale itself.
      return u <= 0.0 || u >= 1.0 ? 0.0 : pdf(Beta(p1_, p2_), u) / range_;
    }
    case Type::III: {
      double u = (z - lo_) / p2_;
      return u <= 0.0 ? 0.0 : pdf(Gamma(p1_, 1.0), u) / p2_;
    }
    case Type::VII: return pdf(StudentsT(p1_), z / p2_) / p2_;
    case Type::V: {
      double u = z - lo_;
      return u <= 0.0 ? 0.0 : pdf(InverseGamma(p1_, p2_), u);
    }
    case Type::VI: {
      double y = (z - lo_) / range_;
      if (y <= 0.0) return 0.0;
      // The factor 1 / (1 + y)^2 is the derivative of y / (1 + y).
      return pdf(Beta(p1_, p2_), y / (1.0 + y)) / ((1.0 + y) * (1.0 + y)) / range_;
    }
    case Type::IV: {
      double theta = std::atan((z - lo_) / range_);
      double c = std::cos(theta);
      // cos^2(theta) / range is the derivative of theta with respect to z, which turns the density
      // in theta into one in z.
      return std::exp(LogF(theta)) * c * c / range_;
    }
    default: return kNaN;
  }
}

double PearsonFit::StdQuantile(double p) const {
  using namespace boost::math;
  switch (type_) {
    case Type::Normal: return quantile(Normal(0.0, 1.0), p);
    case Type::I:
    case Type::II: return lo_ + range_ * quantile(Beta(p1_, p2_), p);
    case Type::III: return lo_ + p2_ * quantile(Gamma(p1_, 1.0), p);
    case Type::VII: return p2_ * quantile(StudentsT(p1_), p);
    case Type::V: return lo_ + quantile(InverseGamma(p1_, p2_), p);
    case Type::VI: {
      double u = quantile(Beta(p1_, p2_), p);
      // When u rounds to 1 the inverse u / (1 - u) would be infinite, so no answer is given.
      return u >= 1.0 ? kNaN : lo_ + range_ * u / (1.0 - u);
    }
    case Type::IV: {
      auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), p);
      // upper_bound finds the first edge above p, and the panel starts one before it. The clamp
      // keeps j + 1 inside the table.
      int j = std::clamp(static_cast<int>(it - cumulative_.begin()) - 1, 0, kPanels - 1);
      double a = thetaLo_ + j * thetaStep_, b = a + thetaStep_;
      // Newton's method inside the panel: the cumulative's slope is the
      // density, known in closed form. A step that leaves the bracket
      // halves it instead, so this never does worse than bisection.
      const double span = cumulative_[j + 1] - cumulative_[j];
      // Starts from a straight line between the two edges, or from the middle when the panel holds
      // no mass.
      double theta = span > 0.0 ? a + std::clamp((p - cumulative_[j]) / span, 0.0, 1.0) * thetaStep_ : 0.5 * (a + b);
      for (int k = 0; k < kMaxRootSteps; ++k) {
        // The cumulative does not decrease, so the sign of f tells which end of the bracket theta
        // replaces.
        const double f = TypeIVCumulative(theta) - p;
        (f < 0.0 ? a : b) = theta;
        double next = theta - f / std::exp(LogF(theta));
        // Also true when next is NaN or infinite, as after dividing by a density of zero.
        if (!(next > a && next < b)) next = 0.5 * (a + b);
        const bool done = std::fabs(next - theta) <= kRootTolerance * std::max(1.0, std::fabs(theta));
        theta = next;
        if (done) break;
      }
      return lo_ + range_ * std::tan(theta);
    }
    default: return kNaN;
  }
}

double PearsonFit::Cdf(double x) const {
  if (type_ == Type::None || !std::isfinite(x)) return kNaN;
  try {
    double z = (x - mean_) / sd_;
    // When mirrored, the fitted variable is the negative of the real one, so the part below x is
    // the part above -z.
    return mirrored_ ? 1.0 - StdCdf(-z) : StdCdf(z);
  } catch (...) {
    return kNaN;
  }
}

double PearsonFit::Pdf(double x) const {
  if (type_ == Type::None || !std::isfinite(x)) return kNaN;
  try {
    double z = (x - mean_) / sd_;
    return StdPdf(mirrored_ ? -z : z) / sd_;
  } catch (...) {
    return kNaN;
  }
}

double PearsonFit::Quantile(double p) const {
  if (type_ == Type::None || !(p > 0.0 && p < 1.0)) return kNaN;
  try {
    // The mirrored case asks for the opposite tail and flips the sign: the 0.1 point comes from
    // the standard 0.9 point.
    return mirrored_ ? mean_ - sd_ * StdQuantile(1.0 - p) : mean_ + sd_ * StdQuantile(p);
  } catch (...) {
    return kNaN;
  }
}

// Gives location and scale in the caller's units. A mirrored fit negates lo_, and for type IV nu
// as well, because the axis is reversed.
std::string PearsonFit::Describe() const {
  char buf[256];
  const char* name = TypeName(type_);
  const char* side = mirrored_ ? ", mirrored" : "";
  switch (type_) {
    case Type::Normal:
      std::snprintf(buf, sizeof buf, "%s: mean=%.6g, sd=%.6g", name, mean_, sd_);
      break;
    case Type::I:
    case Type::II:
    case Type::VI:
      std::snprintf(buf, sizeof buf, "%s: p=%.6g, q=%.6g, loc=%.6g, scale=%.6g%s", name, p1_, p2_,
                    mean_ + sd_ * (mirrored_ ? -lo_ : lo_), sd_ * range_, side);
      break;
    case Type::III:
    case Type::V:
      std::snprintf(buf, sizeof buf, "%s: shape=%.6g, scale=%.6g, loc=%.6g%s", name, p1_,
                    sd_ * p2_, mean_ + sd_ * (mirrored_ ? -lo_ : lo_), side);
      break;
    case Type::VII:
      std::snprintf(buf, sizeof buf, "%s: df=%.6g, loc=%.6g, scale=%.6g", name, p1_, mean_, sd_ * p2_);
      break;
    case Type::IV:
      std::snprintf(buf, sizeof buf, "%s: m=%.6g, nu=%.6g, a=%.6g, lambda=%.6g%s", name, p1_,
                    mirrored_ ? -p2_ : p2_, sd_ * range_, mean_ + sd_ * (mirrored_ ? -lo_ : lo_), side);
      break;
    default:
      return "None";
  }
  return buf;
}

}  // namespace qx
