// The measurement formulas: values and first-order sensitivities, and the
// cases that have none.
#include <gtest/gtest.h>

#include "procmodel/measure.h"

using qx::procmodel::MeasureVec;

namespace {

// Differences are taken as from minus to, and the gradient is with respect to from. For the gap,
// (-3, -4, 0) along the normalised (0, 1, 0) gives -4. For the distance, the same difference has
// length 5 and gradient (-0.6, -0.8, 0).
TEST(MeasureFormulas, BetweenPointsGiveValueAndGradient) {
  const MeasureVec from{1, 2, 3}, to{4, 6, 3};
  struct Case {
    const char* what;
    APMeasureType type;
    // A pointer, so that null can stand for a measurement of one point alone.
    const MeasureVec* to;
    MeasureVec direction;
    bool ok;
    double value;
    MeasureVec gradient;
  } cases[] = {
      {"gap along a direction that is not unit", AP_MEASURE_GAPFLUSH, &to, {0, 2, 0}, true, -4, {0, 1, 0}},
      {"distance", AP_MEASURE_ABSDISTANCE, &to, {0, 0, 1}, true, 5, {-0.6, -0.8, 0}},
      {"x of the difference", AP_MEASURE_XCOORD, &to, {0, 0, 1}, true, -3, {1, 0, 0}},
      {"z of the point alone", AP_MEASURE_ZCOORD, nullptr, {0, 0, 1}, true, 3, {0, 0, 1}},
      {"gap without a second point", AP_MEASURE_GAPFLUSH, nullptr, {0, 0, 1}, false, 0, {}},
      {"gap along no direction", AP_MEASURE_GAPFLUSH, &to, {0, 0, 0}, false, 0, {}},
      {"distance of one point to itself", AP_MEASURE_ABSDISTANCE, &from, {0, 0, 1}, false, 0, {}},
      {"angle is no point measurement", AP_MEASURE_ANGLE, &to, {0, 0, 1}, false, 0, {}},
  };
  for (const Case& c : cases) {
    // Values that no case expects, so a refused measurement that still wrote its value would show.
    double value = 99;
    MeasureVec g{9, 9, 9};
    EXPECT_EQ(qx::procmodel::MeasureBetweenPoints(c.type, from, c.to, c.direction, &value, &g), c.ok) << c.what;
    if (!c.ok) {
      EXPECT_EQ(value, 99) << c.what << ": outputs untouched";
      continue;
    }
    EXPECT_DOUBLE_EQ(value, c.value) << c.what;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(g[i], c.gradient[i], 1e-12) << c.what << " gradient " << i;
  }
}

TEST(MeasureFormulas, PointToPlaneAndClearance) {
  double value = 0;
  MeasureVec g{};
  // The height 5 - 2 = 3 is measured along the normal scaled to (0, 0, -1), which gives -3.
  // Without that scaling the value would be -6.
  ASSERT_TRUE(qx::procmodel::MeasurePointToPlane({1, 1, 5}, {0, 0, 2}, {0, 0, -2}, &value, &g));
  EXPECT_DOUBLE_EQ(value, -3);
  EXPECT_EQ(g, (MeasureVec{0, 0, -1}));
  EXPECT_FALSE(qx::procmodel::MeasurePointToPlane({1, 1, 5}, {0, 0, 2}, {0, 0, 0}, &value, &g));
  // The smallest clearance takes both tolerances off the difference: 0.1 - 0.02 - 0.03 = 0.05. The
  // largest adds them: 0.1 + 0.05 = 0.15.
  ASSERT_TRUE(qx::procmodel::MeasureClearance(AP_MEASURE_MIN_VIRTCLEARANCE, 5.1, 5.0, 0.02, 0.03, &value));
  EXPECT_NEAR(value, 0.05, 1e-12);
  ASSERT_TRUE(qx::procmodel::MeasureClearance(AP_MEASURE_MAX_VIRTCLEARANCE, 5.1, 5.0, 0.02, 0.03, &value));
  EXPECT_NEAR(value, 0.15, 1e-12);
  // Refused for the measure type, while the next call is refused for its negative size.
  EXPECT_FALSE(qx::procmodel::MeasureClearance(AP_MEASURE_VIRTSIZE, 5.1, 5.0, 0, 0, &value));
  EXPECT_FALSE(qx::procmodel::MeasureClearance(AP_MEASURE_MIN_VIRTCLEARANCE, 5.1, -5.0, 0, 0, &value));
}

}  // namespace

namespace {

// Angles come in degrees over the full range to 180, so opposite directions are not treated as
// parallel. Lengths do not matter unless one is zero, which leaves no angle.
TEST(MeasureFormulas, AnglesAndDistancesToALine) {
  struct Case {
    const char* what;
    MeasureVec a, b;
    bool ok;
    double degrees;
  } angles[] = {
      {"square", {1, 0, 0}, {0, 3, 0}, true, 90},
      {"opposite", {0, 0, 1}, {0, 0, -2}, true, 180},
      {"parallel despite rounding", {1e8, 1, 0}, {1e8, 1, 0}, true, 0},
      {"a zero direction", {0, 0, 0}, {1, 0, 0}, false, 0},
  };
  // For nearly equal long vectors a computed cosine can round to just above 1, where acos gives
  // NaN. The third case requires 0 there.
  for (const Case& c : angles) {
    double v = -1;
    EXPECT_EQ(qx::procmodel::MeasureAngle(c.a, c.b, &v), c.ok) << c.what;
    if (c.ok) {
      EXPECT_NEAR(v, c.degrees, 1e-9) << c.what;
    }
  }
  double d = -1;
  // The line runs along z, so the 7 drops out and the distance is the root of 9 + 16, which is 5.
  EXPECT_TRUE(qx::procmodel::MeasurePointToLine({3, 4, 7}, {0, 0, 0}, {0, 0, 5}, &d));
  EXPECT_NEAR(d, 5, 1e-12);
  EXPECT_FALSE(qx::procmodel::MeasurePointToLine({3, 4, 7}, {0, 0, 0}, {0, 0, 0}, &d));
}

}  // namespace
