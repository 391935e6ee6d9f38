#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "com/creation.h"
#include "stats/CMeasureStatistics.h"

namespace {

CComPtr<IMeasureStatistics> Filled(const std::vector<double>& values) {
  CComPtr<IMeasureStatistics> s = qx::MakeObject<CMeasureStatistics>();
  for (double v : values) EXPECT_EQ(s->AddValue(v), S_OK);
  return s;
}

TEST(MeasureStatistics, MomentsOfKnownSamples) {
  struct Case {
    const char* what;
    std::vector<double> values;
    double mean, sd, skew, kurt;
  } cases[] = {
      // Population skewness and excess kurtosis; sample standard deviation.
      {"symmetric", {1, 2, 3, 4, 5}, 3, std::sqrt(2.5), 0, -1.3},
      {"right tail", {0, 0, 0, 1}, 0.25, 0.5, 1.1547005383792515, -0.6666666666666667},
      {"constant spread 0", {7, 7, 7}, 7, 0, 0, 0},
      // Far from 0 the two-pass sums keep the spread.
      {"offset by 1e9", {1e9 + 1, 1e9 + 2, 1e9 + 3}, 1e9 + 2, 1, 0, -1.5},
  };
  for (const Case& c : cases) {
    CComPtr<IMeasureStatistics> s = Filled(c.values);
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
