/*
 * Checks an IMeasureStatistics object: what it computes, how it walks and refuses values, and how
 * it fails. Filled loads a fresh object through AddValue, and the results are then compared with
 * hand-worked numbers, with Boost's estimators on the same sample, or with a distribution's own
 * moments; Read gathers the four moments for the two Boost comparisons. Faults are armed by method
 * name and not on an object, so the test that arms them also clears them. The class must be
 * registered before the creation library can serve it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <boost/math/distributions/beta.hpp>
#include <boost/math/distributions/exponential.hpp>
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/uniform.hpp>
#include <boost/math/statistics/univariate_statistics.hpp>
#include <random>

#include "com/creation.h"
#include "stats/CMeasureStatistics.h"

namespace {

// Values go in one by one, in the order given, and later tests rely on that order. EXPECT is used
// since gtest's ASSERT macros return without a value and so do not compile in a function that
// returns one.
CComPtr<IMeasureStatistics> Filled(const std::vector<double>& values) {
  CComPtr<IMeasureStatistics> s = qx::MakeObject<CMeasureStatistics>();
  for (double v : values) EXPECT_EQ(s->AddValue(v), S_OK);
  return s;
}

// The right tail case by hand: the mean is 0.25 and the squared deviations sum to 3 * 0.0625 +
// 0.5625 = 0.75. Dividing by n - 1 = 3 gives a variance of 0.25, so the deviation is 0.5; dividing
// by n = 4 would give about 0.433 and fail the test.
TEST(MeasureStatistics, MomentsOfKnownSamples) {
  struct Case {
    const char* what;
    std::vector<double> values;
    double mean, sd, skew, kurt;
  } cases[] = {
      // Sample standard deviation, adjusted skewness, sample excess kurtosis.
      {"symmetric", {1, 2, 3, 4, 5}, 3, std::sqrt(2.5), 0, -1.2},
      {"right tail", {0, 0, 0, 1}, 0.25, 0.5, 2.0, 4.0},
      {"constant spread 0", {7, 7, 7}, 7, 0, 0, 0},
      // Three values have no sample kurtosis.
      {"three values", {0, 0, 3}, 1, std::sqrt(3.0), 1.7320508075688772, 0},
      // Far from 0 the two-pass sums keep the spread.
      {"offset by 1e9", {1e9 + 1, 1e9 + 2, 1e9 + 3}, 1e9 + 2, 1, 0, 0},
  };
  for (const Case& c : cases) {
    CComPtr<IMeasureStatistics> s = Filled(c.values);
    // None of the cases expects -1, so a getter that returns S_OK without writing its output is
    // caught, even where the expected value is 0.
    double mean = -1, sd = -1, skew = -1, kurt = -1;
    ASSERT_EQ(s->GetMean(&mean), S_OK) << c.what;
    ASSERT_EQ(s->GetStdDeviation(&sd), S_OK) << c.what;
    ASSERT_EQ(s->GetSkewness(&skew), S_OK) << c.what;
    ASSERT_EQ(s->GetKurtosis(&kurt), S_OK) << c.what;
    EXPECT_NEAR(mean, c.mean, 1e-9) << c.what;
    EXPECT_NEAR(sd, c.sd, 1e-9) << c.what;
    EXPECT_NEAR(skew, c.skew, 1e-9) << c.what;
    EXPECT_NEAR(kurt, c.kurt, 1e-9) << c.what;
  }
}

// The limits differ by moment: one value is enough for a mean but not for a deviation or a
// kurtosis. A failing getter must also overwrite its output with 0, which the preset 9 makes
// visible.
TEST(MeasureStatistics, TooFewValuesFailWithZero) {
  CComPtr<IMeasureStatistics> s = Filled({});
  double v = 9;
  EXPECT_EQ(s->GetMean(&v), E_FAIL);
  EXPECT_EQ(v, 0);
  s = Filled({4});
  EXPECT_EQ(s->GetMean(&v), S_OK);
  EXPECT_EQ(v, 4);
  v = 9;
  EXPECT_EQ(s->GetStdDeviation(&v), E_FAIL);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(s->GetKurtosis(&v), E_FAIL);
}

TEST(MeasureStatistics, ValuesComeBackInOrderAndEndWithAFailure) {
  CComPtr<IMeasureStatistics> s = Filled({3, 1, 2});
  std::vector<double> seen;
  double v = 0;
  // The loop stops at the first result other than S_OK, before push_back, so whatever the failing
  // call leaves in v never reaches seen.
  for (HRESULT hr = s->GetFirstValue(&v); hr == S_OK; hr = s->GetNextValue(&v)) seen.push_back(v);
  EXPECT_EQ(seen, (std::vector<double>{3, 1, 2}));
  EXPECT_EQ(s->GetNextValue(&v), E_FAIL);
  // GetFirstValue starts over.
  EXPECT_EQ(s->GetFirstValue(&v), S_OK);
  EXPECT_EQ(v, 3);
  int n = 0;
  EXPECT_EQ(s->GetNumMeasurements(&n), S_OK);
  EXPECT_EQ(n, 3);
}

// A single NaN kept in the sum would turn the mean into NaN, so a mean of exactly (1 + 3) / 2 = 2
// shows that neither refused value was stored.
TEST(MeasureStatistics, NonFiniteValuesAreRefusedAndNotKept) {
  CComPtr<IMeasureStatistics> s = Filled({1, 3});
  EXPECT_EQ(s->AddValue(std::numeric_limits<double>::quiet_NaN()), E_INVALIDARG);
  EXPECT_EQ(s->AddValue(std::numeric_limits<double>::infinity()), E_INVALIDARG);
  double mean = 0;
  s->GetMean(&mean);
  EXPECT_EQ(mean, 2);
  EXPECT_EQ(s->SetNominal(std::numeric_limits<double>::quiet_NaN()), E_INVALIDARG);
}

TEST(MeasureStatistics, NominalIsReportedOnlyOnceSet) {
  CComPtr<IMeasureStatistics> s = Filled({1});
  // Both outputs start at 5 to prove that the call writes them. An unset nominal still returns
  // S_OK, so the flag is what tells it from a nominal of 0.
  int set = 5;
  double nominal = 5;
  EXPECT_EQ(s->GetNominal(&set, &nominal), S_OK);
  EXPECT_EQ(set, 0);
  EXPECT_EQ(nominal, 0);
  s->SetNominal(2.5);
  s->GetNominal(&set, &nominal);
  EXPECT_EQ(set, 1);
  EXPECT_EQ(nominal, 2.5);
}

struct Moments {
  double mean = 0, sd = 0, skew = 0, kurt = 0;
};
Moments Read(IMeasureStatistics* s) {
  Moments m;
  EXPECT_EQ(s->GetMean(&m.mean), S_OK);
  EXPECT_EQ(s->GetStdDeviation(&m.sd), S_OK);
  EXPECT_EQ(s->GetSkewness(&m.skew), S_OK);
  EXPECT_EQ(s->GetKurtosis(&m.kurt), S_OK);
  return m;
}

// Boost's population moments turned into the sample estimators.
TEST(MeasureStatistics, AgreesWithBoostOnSeededSamples) {
  namespace bs = boost::math::statistics;
  // One generator runs through all four sizes, so each sample depends on those drawn before it.
  // Adding a size in the middle changes the later samples, though both sides of each comparison
  // still see the same v.
  std::mt19937_64 rng(20261215);
  // Four is the smallest size that works here, as the kurtosis correction divides by (N - 2) * (N
  // - 3), which is 0 for three values.
  for (int n : {4, 7, 50, 1000}) {
    std::vector<double> v(static_cast<std::size_t>(n));
    std::lognormal_distribution<double> skewed(0.0, 0.6);
    for (double& x : v) x = 100.0 + skewed(rng);
    const double N = n;
    const double g1 = bs::skewness(v), g2 = bs::excess_kurtosis(v);
    // For N = 4 the factor is sqrt(12) / 2, about 1.73; it tends to 1 as N grows.
    const double G1 = g1 * std::sqrt(N * (N - 1)) / (N - 2);
    const double G2 = ((N + 1) * g2 + 6) * (N - 1) / ((N - 2) * (N - 3));
    const Moments m = Read(Filled(v));
    EXPECT_NEAR(m.mean, bs::mean(v), 1e-12) << n;
    EXPECT_NEAR(m.sd, std::sqrt(bs::sample_variance(v)), 1e-10) << n;
    EXPECT_NEAR(m.skew, G1, 1e-8) << n;
    EXPECT_NEAR(m.kurt, G2, 1e-8) << n;
  }
}

// Large samples drawn through the quantile functions land on the
// distributions' own skewness and excess kurtosis.
TEST(MeasureStatistics, LargeSamplesMatchTheirDistributions) {
  namespace bm = boost::math;
  // The expected moments come from the distribution and not from the sample, so the tolerances
  // must cover sampling error. They widen with the tail: the exponential's excess kurtosis of 6 is
  // allowed 0.8, the uniform's -1.2 only 0.03.
  struct Case {
    const char* what;
    std::function<double(double)> quantile;
    double skew, kurt, skewTol, kurtTol;
  } const cases[] = {
      {"uniform", [](double u) { return bm::quantile(bm::uniform_distribution<>(2, 5), u); },
       bm::skewness(bm::uniform_distribution<>(2, 5)), bm::kurtosis_excess(bm::uniform_distribution<>(2, 5)), 0.03,
       0.03},
      {"exponential", [](double u) { return bm::quantile(bm::exponential_distribution<>(1.5), u); },
       bm::skewness(bm::exponential_distribution<>(1.5)), bm::kurtosis_excess(bm::exponential_distribution<>(1.5)),
       0.1, 0.8},
      {"beta", [](double u) { return bm::quantile(bm::beta_distribution<>(2, 5), u); },
       bm::skewness(bm::beta_distribution<>(2, 5)), bm::kurtosis_excess(bm::beta_distribution<>(2, 5)), 0.04, 0.1},
      {"gamma", [](double u) { return bm::quantile(bm::gamma_distribution<>(3, 2), u); },
       bm::skewness(bm::gamma_distribution<>(3, 2)), bm::kurtosis_excess(bm::gamma_distribution<>(3, 2)), 0.06,
       0.4},
  };
  for (const Case& c : cases) {
    // Reseeding for each case gives all distributions the same sequence of u and keeps a result
    // independent of the order of the cases.
    std::mt19937_64 rng(7);
    CComPtr<IMeasureStatistics> s = qx::MakeObject<CMeasureStatistics>();
    // The shift keeps 53 random bits, as many as a double's significand holds, and the divisor is
    // 2^53. The added half lifts a draw of 0 to 0.5 / 2^53.
    for (int i = 0; i < 40000; ++i) {
      // In (0, 1), never an end.
      const double u = (static_cast<double>(rng() >> 11) + 0.5) / 9007199254740992.0;
      s->AddValue(c.quantile(u));
    }
    const Moments m = Read(s);
    EXPECT_NEAR(m.skew, c.skew, c.skewTol) << c.what;
    EXPECT_NEAR(m.kurt, c.kurt, c.kurtTol) << c.what;
  }
}

TEST(MeasureStatistics, AnArmedFaultFailsThatCallOnly) {
  CComPtr<IMeasureStatistics> s = Filled({1, 2, 3, 4});
  // The count is taken from the moment of arming: 2 lets the next call through and fails the one
  // after it. The third call succeeds again, so a fault is spent once it fires.
  qx::stats::InjectFault("IMeasureStatistics::GetSkewness", 2, E_OUTOFMEMORY);
  double v = 9;
  EXPECT_EQ(s->GetSkewness(&v), S_OK);
  EXPECT_EQ(s->GetSkewness(&v), E_OUTOFMEMORY);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(s->GetSkewness(&v), S_OK);
  EXPECT_EQ(s->GetMean(&v), S_OK);
  EXPECT_EQ(v, 2.5);
  qx::stats::InjectFault("IMeasureStatistics::AddValue", 1, E_FAIL);
  EXPECT_EQ(s->AddValue(5), E_FAIL);
  int n = 0;
  s->GetNumMeasurements(&n);
  // Still the four values from Filled: the failed AddValue must not have stored the 5.
  EXPECT_EQ(n, 4);
  qx::stats::ClearFaults();
}

TEST(MeasureStatistics, ServedThroughTheCreationLibrary) {
  ASSERT_EQ(RegisterMeasureStatistics(), S_OK);
  CComPtr<IMeasureStatistics> s;
  ASSERT_EQ(QORCoCreateInstance(CLSID_MeasureStatistics, nullptr, 3, IID_IMeasureStatistics,
                                reinterpret_cast<void**>(&s)),
            S_OK);
  int n = -1;
  s->GetNumMeasurements(&n);
  EXPECT_EQ(n, 0);
  RevokeMeasureStatistics();
}

}  // namespace
