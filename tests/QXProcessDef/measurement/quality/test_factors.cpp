/*
 * Recomputes the control chart factors from their definitions for subgroup sizes 2 to 25 and
 * compares the stored table with them. The range factors come from numerical integration, the
 * others from the gamma function. A second test covers reading CSpcValueTable when empty and past
 * its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "measurement/quality/SpcFactors.h"
#include "measurement/quality/SpcTables.h"

namespace {

// erfc keeps its precision far out in the lower tail, where adding erf to 1 would cancel.
double Phi(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }
double phi(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * M_PI); }

// The weights run 1, 4, 2, ..., 4, 1 and need an even last; callers multiply the sum by h / 3.
double Simpson(int i, int last) { return (i == 0 || i == last) ? 1.0 : (i % 2 ? 4.0 : 2.0); }

// Mean and standard deviation of the range of n standard normal values:
// P(R <= r) = n * integral phi(x) (Phi(x + r) - Phi(x))^(n-1) dx.
void RangeMoments(int n, double* d2, double* d3) {
  // Both integrals share this step, so the counts must change with it: 320 * 0.05 = 16 and 240 *
  // 0.05 = 12.
  const double h = 0.05;
  const int nx = 320, nr = 240;  // x in [-8, 8], r in [0, 12]
  double m1 = 0.0, m2 = 0.0;
  for (int j = 0; j <= nr; ++j) {
    const double r = j * h;
    double cdf = 0.0;
    for (int i = 0; i <= nx; ++i) {
      const double x = -8.0 + i * h;
      cdf += Simpson(i, nx) * phi(x) * std::pow(Phi(x + r) - Phi(x), n - 1);
    }
    // The chance that the range exceeds r. Its integral is the mean, and the integral of 2r times
    // it is the mean square.
    const double tail = 1.0 - n * cdf * h / 3.0;
    m1 += Simpson(j, nr) * tail;
    m2 += Simpson(j, nr) * 2.0 * r * tail;
  }
  m1 *= h / 3.0;
  m2 *= h / 3.0;
  *d2 = m1;
  *d3 = std::sqrt(m2 - m1 * m1);
}

TEST(ShewhartFactors, MatchTheirDefinitionsToThePrintedDecimals) {
  // Half a unit of the last printed decimal, plus a little for rounding: four decimals for c4,
  // three for the rest.
  const double t3 = 0.0005 + 1e-9, t4 = 0.00005 + 1e-9;
  for (int n = 2; n <= 25; ++n) {
    const QXShewhartFactors& f = SpcShewhartFactors(n);
    const double c4 = std::sqrt(2.0 / (n - 1)) * std::tgamma(n / 2.0) / std::tgamma((n - 1) / 2.0);
    double d2 = 0, d3 = 0;
    RangeMoments(n, &d2, &d3);
    const double rn = std::sqrt(static_cast<double>(n));
    const double sc = 3.0 * std::sqrt(1.0 - c4 * c4) / c4;
    EXPECT_NEAR(f.c4, c4, t4) << "c4 at n = " << n;
    EXPECT_NEAR(f.d2, d2, t3) << "d2 at n = " << n;
    EXPECT_NEAR(f.A2, 3.0 / (d2 * rn), t3) << "A2 at n = " << n;
    EXPECT_NEAR(f.D3, std::max(0.0, 1.0 - 3.0 * d3 / d2), t3) << "D3 at n = " << n;
    EXPECT_NEAR(f.D4, 1.0 + 3.0 * d3 / d2, t3) << "D4 at n = " << n;
    EXPECT_NEAR(f.A3, 3.0 / (c4 * rn), t3) << "A3 at n = " << n;
    EXPECT_NEAR(f.B3, std::max(0.0, 1.0 - sc), t3) << "B3 at n = " << n;
    EXPECT_NEAR(f.B4, 1.0 + sc, t3) << "B4 at n = " << n;
  }
  // Sizes outside the table use its ends.
  EXPECT_EQ(&SpcShewhartFactors(1), &SpcShewhartFactors(2));
  // Comparing addresses shows that the very same row is returned, not an equal copy.
  EXPECT_EQ(&SpcShewhartFactors(30), &SpcShewhartFactors(25));
}

TEST(SpcValueTable, EmptyTableGivesZeroWithLastRowOnlySucceeding) {
  CSpcValueTable t;
  // Starts non-zero, so reading back 0 proves that the call wrote it, even when GetRow fails.
  double v = 5;
  EXPECT_EQ(t.GetLastRow(&v), S_OK);
  EXPECT_EQ(v, 0.0);
  v = 5;
  EXPECT_EQ(t.GetRow(0, &v), E_FAIL);
  EXPECT_EQ(v, 0.0);
  double a = 1.5, b = 2.5;
  t.Append(&a);
  t.Append(&b);
  EXPECT_EQ(t.GetLastRow(&v), S_OK);
  EXPECT_EQ(v, 2.5);
  EXPECT_EQ(t.GetRow(2, &v), E_FAIL);
}

}  // namespace
