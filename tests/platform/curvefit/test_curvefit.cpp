/*
 * Fits distributions to a mean, a deviation, a skewness and an excess kurtosis, and checks what
 * comes back. The PearsonFit tests judge a fit through its own Quantile, Pdf and Cdf, with
 * Integrate recovering the moments from the density. The last test drives the COM object CCurveFit
 * from its unfitted state through refused moments to a good fit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "curvefit/CurveFit.h"
#include "curvefit/PearsonFit.h"

namespace {

using qx::PearsonFit;
using Type = PearsonFit::Type;

// kurt is excess kurtosis, 0 for a normal distribution, which is why Integrate subtracts 3.
struct Moments {
  double mean, sd, skew, kurt;
};

// Moments of the fitted density, integrated numerically between its
// 1e-12 and 1 - 1e-12 points.
Moments Integrate(const PearsonFit& f) {
  const double a = f.Quantile(1e-12), b = f.Quantile(1 - 1e-12);
  const int n = 20000;
  const double h = (b - a) / n;
  double m[5] = {0, 0, 0, 0, 0};
  auto add = [&](double x, double w) {
    double d = f.Pdf(x) * w;
    // d gains a factor x after each k, so m[k] sums weight * density * x^k, the k-th raw moment.
    for (int k = 0; k < 5; ++k, d *= x) m[k] += d;
  };
  // Simpson's rule, with weights 1, 4, 2, ..., 4, 1 and the factor h / 3 below; it needs an even
  // n.
  for (int i = 0; i <= n; ++i) add(a + i * h, (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2));
  for (double& v : m) v *= h / 3;
  // Dividing by m[0], the integrated mass, makes up for the tails cut off.
  const double mu = m[1] / m[0];
  const double var = m[2] / m[0] - mu * mu;
  const double c3 = m[3] / m[0] - 3 * mu * m[2] / m[0] + 2 * mu * mu * mu;
  const double c4 = m[4] / m[0] - 4 * mu * m[3] / m[0] + 6 * mu * mu * m[2] / m[0] - 3 * mu * mu * mu * mu;
  return {mu, std::sqrt(var), c3 / std::pow(var, 1.5), c4 / (var * var) - 3};
}

// Rows III and V sit on borders between types: 1.5 is 1.5 * skew² for skew 1, and skew 8/3 with
// kurtosis 19 puts Pearson's criterion at 1.
TEST(PearsonFit, ChoosesTheTypeByTheCriterionAndReproducesTheMoments) {
  struct Case {
    Moments in;
    Type type;
  } cases[] = {
      {{10, 2, 0, 0}, Type::Normal},
      {{10, 2, 0.5, -0.5}, Type::I},
      {{10, 2, -0.5, -0.5}, Type::I},  // mirrored
      {{0, 1, 0, -1}, Type::II},
      {{5, 0.5, 1, 1.5}, Type::III},
      {{-3, 1, 0.5, 1.5}, Type::IV},
      {{-3, 1, -0.5, 1.5}, Type::IV},
      {{1, 0.1, 8.0 / 3.0, 19}, Type::V},
      {{0, 1, 2, 7}, Type::VI},
      {{100, 3, 0, 1}, Type::VII},
  };
  for (const auto& c : cases) {
    PearsonFit f;
    ASSERT_TRUE(f.Fit(c.in.mean, c.in.sd, c.in.skew, c.in.kurt)) << c.in.skew << " " << c.in.kurt;
    EXPECT_EQ(f.GetType(), c.type) << f.Describe();
    Moments got = Integrate(f);
    // Scaled by the deviation, since the rows range from 0.1 to 3.
    EXPECT_NEAR(got.mean, c.in.mean, 1e-4 * c.in.sd) << f.Describe();
    EXPECT_NEAR(got.sd, c.in.sd, 1e-3 * c.in.sd) << f.Describe();
    EXPECT_NEAR(got.skew, c.in.skew, 0.02) << f.Describe();
    // Heavy right tails (V, VI) lose a little fourth moment to the cut.
    EXPECT_NEAR(got.kurt, c.in.kurt, 0.05 * (1 + std::fabs(c.in.kurt))) << f.Describe();
    for (double p : {0.00135, 0.3, 0.5, 0.99865}) EXPECT_NEAR(f.Cdf(f.Quantile(p)), p, 1e-7) << f.Describe();
  }
}

TEST(PearsonFit, NormalPercentilesLieThreeSigmaOut) {
  PearsonFit f;
  ASSERT_TRUE(f.Fit(10, 0.5, 0, 0));
  EXPECT_NEAR(f.Quantile(0.00135), 10 - 1.5, 1e-3);
  EXPECT_NEAR(f.Quantile(0.99865), 10 + 1.5, 1e-3);
}

TEST(PearsonFit, EveryPossibleMomentPairGivesADistribution) {
  // A grid over the possible region, near its edges and near the normal
  // point included.
  const double skews[] = {0, 1e-5, -1e-4, 2e-4, 0.01, -0.3, 0.9, 1.7, -2.5, 4};
  const double kurts[] = {-1.9, -1.2, -0.5, -1e-5, 0, 1e-5, 2e-4, 0.3, 1.5, 4, 12, 40};
  for (double skew : skews)
    for (double kurt : kurts) {
      // No distribution has an excess kurtosis below skew² - 2. For skew -2.5 that limit is 4.25,
      // so kurtosis 4 is skipped and 12 is tried.
      if (kurt - skew * skew + 2 <= 0.05) continue;
      PearsonFit f;
      ASSERT_TRUE(f.Fit(3, 0.2, skew, kurt)) << skew << " " << kurt;
      const double lo = f.Quantile(0.00135), mid = f.Quantile(0.5), hi = f.Quantile(0.99865);
      EXPECT_TRUE(std::isfinite(lo) && std::isfinite(hi)) << f.Describe();
      EXPECT_LT(lo, mid) << f.Describe();
      EXPECT_LT(mid, hi) << f.Describe();
      EXPECT_NEAR(f.Cdf(mid), 0.5, 1e-6) << f.Describe();
      EXPECT_GT(f.Pdf(mid), 0.0) << f.Describe();
    }
}

TEST(CurveFit, RefusesImpossibleOrNonFiniteMomentsAndAnswersNothingUnfitted) {
  CComPtr<CCurveFit> fit = qx::MakeObject<CCurveFit>();
  ASSERT_TRUE(fit);
  // Starts non-empty, so that the empty text below proves the failing call cleared it.
  char text[kCurveFitDescriptionSize] = "x";
  EXPECT_EQ(fit->GetDescription(5, 0, text), E_FAIL);
  EXPECT_STREQ(text, "");
  // The first two rows lie exactly on the limit skew² - 2: 1 - 2 = -1 and 4 - 2 = 2.
  struct Case {
    double mean, sd, skew, kurt;
  } bad[] = {{0, 1, 1, -1}, {0, 1, 2, 2}, {0, 0, 0, 0}, {0, -1, 0, 0}, {NAN, 1, 0, 0}, {0, 1, INFINITY, 0}};
  for (const auto& c : bad) EXPECT_EQ(fit->SetMoments(c.mean, c.sd, c.skew, c.kurt), E_FAIL);
  double x = 0;
  // Refused moments must leave the object unfitted.
  EXPECT_EQ(fit->GetCumulative(&x, 0), E_FAIL);
  ASSERT_EQ(fit->SetMoments(0, 1, 0.5, 1.5), S_OK);
  EXPECT_EQ(fit->SetSampleSize(100), S_OK);
  ASSERT_EQ(fit->GetDescription(100, 0, text), S_OK);
  EXPECT_EQ(std::string(text).rfind("Pearson IV: m=", 0), 0u) << text;
  double lo = 0, hi = 0;
  // A Pearson IV curve has no lower end, so probability 0 has no finite percentile.
  EXPECT_EQ(fit->GetPercentiles(0, 0.5, &lo, &hi), E_FAIL);
  ASSERT_EQ(fit->GetPercentiles(0.00135, 0.99865, &lo, &hi), S_OK);
  EXPECT_LT(lo, hi);
}

}  // namespace
