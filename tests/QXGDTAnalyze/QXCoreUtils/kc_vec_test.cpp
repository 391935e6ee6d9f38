// Vectors and points: construction, tolerance tests, angles, projections,
// rotation and distances.
#include "kc_geom_testing.h"
#include "kc_test_util.h"
#include "kc_line.h"
#include "kc_plane.h"
#include "kc_point.h"
#include "kc_vec.h"

namespace kcgeom {
namespace {

class VecTest : public GeomTest {};

// A fresh vector is (1, 1, 1), not zero. The inputs start with other values so that an init that
// did nothing would fail.
TEST_F(VecTest, InitGivesOnesAndOrigin) {
  Kc_Vector v = V(0, 0, 0);
  Kc_Point p = P(5, 5, 5);
  kc_vec_init(&v);
  kc_point_init(&p);
  EXPECT_VEC_NEAR(v, 1, 1, 1, 0);
  EXPECT_POINT_NEAR(p, 0, 0, 0, 0);
}

// A vector is refused only if every component is below 1e-9 in magnitude: (1e-10, -1e-10, 0)
// fails, while a single component of exactly 1e-9 is enough to pass. A refusal queues code 6 and
// keeps the old 7, 8, 9.
TEST_F(VecTest, SetRefusesComponentsAllBelowZeroEpsilon) {
  struct Case {
    double i, j, k;
    int rc;
    const char* edge;
  } cases[] = {
      {1e-10, -1e-10, 0, 1, "all below"},
      {1e-9, 0, 0, 0, "one equal to the epsilon is not below it"},
      {0, 0, -3, 0, "plain"},
  };
  for (const Case& c : cases) {
    Kc_Vector v = V(7, 8, 9);
    EXPECT_EQ(kc_vec_set(&v, c.i, c.j, c.k), c.rc) << c.edge;
    if (c.rc) {
      EXPECT_VEC_NEAR(v, 7, 8, 9, 0);
      EXPECT_EQ(Codes(), std::vector<long>{6}) << c.edge;
    } else {
      EXPECT_VEC_NEAR(v, c.i, c.j, c.k, 0);
      EXPECT_TRUE(Codes().empty());
    }
  }
}

// Unlike kc_vec_set, this call stores its result even when it reports failure: b minus a is (0, 0,
// 1e-12), which is written to v although the return value is 1.
TEST_F(VecTest, FromPointsKeepsTheNearZeroDifference) {
  Kc_Vector v = V(1, 1, 1);
  const Kc_Point a = P(1, 2, 0), b = P(1, 2, 1e-12);
  EXPECT_EQ(kc_vec_from_points(&v, &a, &b), 1);
  EXPECT_EQ(v.k, 1e-12);
  EXPECT_EQ(Codes(), std::vector<long>{6});
}

// On failure the output keeps its earlier contents, so callers must check the return value. The
// second call fixes the handedness: X cross Y is +Z.
TEST_F(VecTest, CrossOfParallelFailsAndLeavesOut) {
  Kc_Vector out = V(4, 4, 4);
  const Kc_Vector x = V(1, 0, 0), x2 = V(2, 0, 0), y = V(0, 1, 0);
  EXPECT_EQ(kc_vec_cross(&x, &x2, &out), 1);
  EXPECT_VEC_NEAR(out, 4, 4, 4, 0);
  EXPECT_EQ(Codes(), std::vector<long>{6});
  EXPECT_EQ(kc_vec_cross(&x, &y, &out), 0);
  EXPECT_VEC_NEAR(out, 0, 0, 1, 0);
}

// The cases sit 0.1 degrees either side of a 10 degree tolerance. Opposite directions count as
// parallel, so 170.1 passes and 169.9 does not; perpendicular holds from 80.1 to 99.9. Between the
// two bands, as at 10.1, neither is true.
TEST_F(VecTest, ParallelAndPerpendicularBoundsWithDefaultEpsilon) {
  struct Case {
    double degrees;
    int parallel, perpendicular;
  } cases[] = {
      {0, 1, 0},    {9.9, 1, 0},  {10.1, 0, 0},  {169.9, 0, 0}, {170.1, 1, 0},
      {180, 1, 0},  {79.9, 0, 0}, {80.1, 0, 1},  {90, 0, 1},    {99.9, 0, 1},
      {100.1, 0, 0},
  };
  const Kc_Vector a = V(1, 0, 0);
  for (const Case& c : cases) {
    // The factor 3 shows that the result depends on direction and not on length.
    const Kc_Vector b = Scale(AtAngle(c.degrees), 3.0);
    int par = -1, perp = -1;
    ASSERT_EQ(kc_vec_is_parallel(&a, &b, &par), 0);
    ASSERT_EQ(kc_vec_is_perpendicular(&a, &b, &perp), 0);
    EXPECT_EQ(par, c.parallel) << c.degrees << " degrees";
    EXPECT_EQ(perp, c.perpendicular) << c.degrees << " degrees";
  }
}

TEST_F(VecTest, AngleClampsTheCosineAndRefusesZeroVectors) {
  const Kc_Vector a = V(1, 0, 0), b = V(-2, 0, 0), zero = V(0, 0, 0);
  double deg = -1;
  ASSERT_EQ(kc_vec_angle(&a, &b, &deg), 0);
  EXPECT_DOUBLE_EQ(deg, 180.0);
  // For parallel vectors rounding can push the cosine just above 1, where acos gives NaN, and NaN
  // would fail the check against 0. Just below 1 the angle is very sensitive: a cosine short by
  // 1.1e-16 already gives about 8.5e-7 degrees, hence the allowance of 1e-5.
  Random rnd(7);
  for (int n = 0; n < 200; ++n) {
    const Kc_Vector v = rnd.Vector();
    const Kc_Vector w = Scale(v, 3.0);
    ASSERT_EQ(kc_vec_angle(&v, &w, &deg), 0);
    EXPECT_GE(deg, 0.0);
    EXPECT_LT(deg, 1e-5);
  }
  EXPECT_EQ(kc_vec_angle(&a, &zero, &deg), 1);
  EXPECT_EQ(Codes(), std::vector<long>{6});
}

// Reversing the axis flips the sign, and opposite vectors give +180 rather than -180. The last two
// cases put a or b about 5.7 degrees from the axis (atan 0.1), within the parallel tolerance, so
// the call fails with code 23 and leaves deg at 12345.
TEST_F(VecTest, SignedAngleAboutAxis) {
  struct Case {
    Kc_Vector a, b, axis;
    int rc;
    double degrees;
    long code;
  } cases[] = {
      {V(1, 0, 0), V(0, 1, 0), V(0, 0, 1), 0, 90, 0},
      {V(1, 0, 0), V(0, 1, 0), V(0, 0, -1), 0, -90, 0},
      {V(1, 0, 0), V(-1, 0, 0), V(0, 0, 1), 0, 180, 0},
      {V(0.1, 0, 1), V(0, 1, 0), V(0, 0, 1), 1, 0, 23},
      {V(1, 0, 0), V(0, 0.1, 1), V(0, 0, 1), 1, 0, 23},
  };
  for (const Case& c : cases) {
    double deg = 12345;
    EXPECT_EQ(kc_vec_signed_angle_about(&c.a, &c.b, &c.axis, &deg), c.rc);
    if (c.rc == 0) {
      EXPECT_NEAR(deg, c.degrees, 1e-9);
    } else {
      EXPECT_EQ(deg, 12345);
      EXPECT_EQ(Codes(), std::vector<long>{c.code});
    }
  }
}

TEST_F(VecTest, SignedAngleMatchesAtan2OnRandomInputs) {
  Random rnd(11);
  int checked = 0;
  for (int n = 0; n < 300; ++n) {
    const Kc_Vector axis = rnd.Vector(), a = rnd.Vector(), b = rnd.Vector();
    int pa = 0, pb = 0;
    kc_vec_is_parallel(&a, &axis, &pa);
    kc_vec_is_parallel(&b, &axis, &pb);
    // The call refuses vectors nearly parallel to the axis, so those draws are skipped; the count
    // after the loop makes sure that enough remained.
    if (pa || pb) continue;
    const Kc_Vector u = Unit(axis);
    // The expected angle is found separately: the part along the unit axis is removed from both
    // vectors, then atan2 combines their signed cross product with their dot product.
    const Kc_Vector qa = Add(a, Scale(u, -Dot(a, u))), qb = Add(b, Scale(u, -Dot(b, u)));
    const double expected = std::atan2(Dot(Cross(qa, qb), u), Dot(qa, qb)) * 180.0 / M_PI;
    double deg = 0;
    ASSERT_EQ(kc_vec_signed_angle_about(&a, &b, &axis, &deg), 0);
    EXPECT_NEAR(deg, expected, 1e-7);
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

// The normal has length 5, yet (1, 0, 1) becomes (1, 0, 0), so its length must not scale the
// result. The steep vector is about 5.7 degrees from the normal; it is refused and the output
// stays at 9, 9, 9.
TEST_F(VecTest, ProjectToPlaneDropsTheNormalComponent) {
  Kc_Plane plane;
  kc_plane_init(&plane);
  const Kc_Vector n5 = V(0, 0, 5);
  kc_plane_set_normal(&plane, &n5);
  Kc_Vector out = V(9, 9, 9);
  const Kc_Vector v = V(1, 0, 1), steep = V(0.1, 0, 1);
  ASSERT_EQ(kc_vec_project_to_plane(&v, &plane, &out), 0);
  EXPECT_VEC_NEAR(out, 1, 0, 0, 1e-15);
  out = V(9, 9, 9);
  EXPECT_EQ(kc_vec_project_to_plane(&steep, &plane, &out), 1);
  EXPECT_VEC_NEAR(out, 9, 9, 9, 0);
  EXPECT_EQ(Codes(), std::vector<long>{6});
}

TEST_F(VecTest, RotateAboutIsRightHandedAndKeepsNearAxialVectors) {
  const Kc_Vector x = V(1, 0, 0), z = V(0, 0, 1), steep = V(0.1, 0, 1);
  Kc_Vector out;
  ASSERT_EQ(kc_vec_rotate_about(&x, &z, 90, &out), 0);
  EXPECT_VEC_NEAR(out, 0, 1, 0, 1e-12);
  // A vector this close to the axis is copied through unturned with return value 0, where the
  // projection above reports a failure for the same vector. The tolerance of 0 checks for an exact
  // copy.
  ASSERT_EQ(kc_vec_rotate_about(&steep, &z, 37, &out), 0);
  EXPECT_VEC_NEAR(out, 0.1, 0, 1, 0);
}

TEST_F(VecTest, RotateAboutMatchesRodriguesOnRandomInputs) {
  Random rnd(5);
  for (int n = 0; n < 200; ++n) {
    const Kc_Vector axis = rnd.Vector(), v = rnd.Vector();
    int par = 0;
    kc_vec_is_parallel(&v, &axis, &par);
    // Near-axial vectors come back unturned, so they would not match the formula below.
    if (par) continue;
    const double deg = rnd.Uniform(-360, 360), t = deg * M_PI / 180.0;
    const Kc_Vector k = Unit(axis);
    // Rodrigues' formula: v cos t + (k x v) sin t + k (k . v)(1 - cos t). It holds only for an
    // axis of unit length, hence Unit above.
    const Kc_Vector expected =
        Add(Add(Scale(v, std::cos(t)), Scale(Cross(k, v), std::sin(t))), Scale(k, Dot(k, v) * (1 - std::cos(t))));
    Kc_Vector out;
    ASSERT_EQ(kc_vec_rotate_about(&v, &axis, deg, &out), 0);
    EXPECT_VEC_NEAR(out, expected.i, expected.j, expected.k, 1e-12);
  }
}

TEST_F(VecTest, OutputMayAliasInput) {
  Kc_Vector v = V(3, 4, 0);
  ASSERT_EQ(kc_vec_normalize(&v, &v), 0);
  EXPECT_VEC_NEAR(v, 0.6, 0.8, 0, 1e-15);
  Kc_Vector a = V(1, 0, 0);
  const Kc_Vector b = V(0, 1, 0);
  // The result overwrites an input, so all components must be computed before the first is stored.
  ASSERT_EQ(kc_vec_cross(&a, &b, &a), 0);
  EXPECT_VEC_NEAR(a, 0, 0, 1, 0);
}

TEST_F(VecTest, DescribeEndsInItsOwnNewline) {
  const Kc_Vector v = V(1, -2.5, 1234.56789);
  kctest::Capture cap;
  ASSERT_EQ(kc_vec_describe(&v, cap.Sink()), 0);
  // Each number takes ten characters with four decimals, so 1234.56789 is rounded to 1234.5679.
  // The newline is part of the captured text.
  EXPECT_EQ(cap.Lines(), std::vector<std::string>{" Vector  i, j, k :    1.0000   -2.5000 1234.5679\n"});
}

class PointTest : public GeomTest {};

TEST_F(PointTest, CoincidenceIsBelowThePointEpsilon) {
  const Kc_Point o = P(0, 0, 0), near = P(0.0099, 0, 0), far = P(0.02, 0, 0);
  int res = -1;
  kc_point_is_coincident(&o, &near, &res);
  EXPECT_EQ(res, 1);
  kc_point_is_coincident(&o, &far, &res);
  EXPECT_EQ(res, 0);
}

TEST_F(PointTest, ProjectToLineSnapsToEndPointsAndIsInfinite) {
  Kc_Line line;
  kc_line_set_xyz(&line, 0, 0, 0, 1, 0, 0);
  // The first point lies 0.005 from the line's start; its plain foot would be (0.003, 0, 0), but
  // the result snaps to exactly (0, 0, 0). The second projects to x = 5, beyond the end at x = 1,
  // so the line is not treated as a segment.
  const Kc_Point near_pt1 = P(0.003, 0.004, 0), far = P(5, 3, 0);
  Kc_Point out;
  ASSERT_EQ(kc_point_project_to_line(&near_pt1, &line, &out), 0);
  EXPECT_POINT_NEAR(out, 0, 0, 0, 0);
  ASSERT_EQ(kc_point_project_to_line(&far, &line, &out), 0);
  EXPECT_POINT_NEAR(out, 5, 0, 0, 1e-15);
  Kc_Line degenerate;
  kc_line_set_xyz(&degenerate, 1, 1, 1, 1, 1, 1);
  const Kc_Point q = P(3, 3, 3);
  EXPECT_EQ(kc_point_project_to_line(&q, &degenerate, &out), 1);
  EXPECT_EQ(Codes(), std::vector<long>{6});
}

TEST_F(PointTest, ProjectToPlaneAnyNormalLengthAndDegenerate) {
  Kc_Plane plane;
  kc_plane_set_xyz(&plane, 0, 0, 2, 0, 0, 7);
  const Kc_Point p = P(1, 2, 9);
  Kc_Point out;
  // With the normal (0, 0, 7) the dot product is 7 x 7 = 49; divided by the squared length 49 it
  // gives one whole normal to subtract, taking z from 9 to 2.
  ASSERT_EQ(kc_point_project_to_plane(&p, &plane, &out), 0);
  EXPECT_POINT_NEAR(out, 1, 2, 2, 1e-14);
  plane.normal = V(0, 0, 1e-5);  // squared length 1e-10, below the zero epsilon
  EXPECT_EQ(kc_point_project_to_plane(&p, &plane, &out), 1);
  EXPECT_EQ(Codes(), std::vector<long>{24});
}

// The distance is the travel along dir until the plane is met: 5 going down from z = 5, and -5
// going up because the plane lies behind. A direction within the plane never meets it and gives
// code 1, a zero direction gives code 6, and both leave d at 99.
TEST_F(PointTest, SignedDistancesAlongDirections) {
  Kc_Plane z0;
  kc_plane_init(&z0);
  const Kc_Point p = P(0, 0, 5);
  struct Case {
    Kc_Vector dir;
    int rc;
    double d;
    long code;
  } cases[] = {{V(0, 0, -1), 0, 5, 0}, {V(0, 0, 1), 0, -5, 0}, {V(1, 0, 0), 1, 0, 1}, {V(0, 0, 0), 1, 0, 6}};
  for (const Case& c : cases) {
    double d = 99;
    EXPECT_EQ(kc_point_distance_to_plane_along(&p, &z0, &c.dir, &d), c.rc);
    if (c.rc == 0) {
      EXPECT_NEAR(d, c.d, 1e-12);
    } else {
      EXPECT_EQ(d, 99);
      EXPECT_EQ(Codes(), std::vector<long>{c.code});
    }
  }
}

TEST_F(PointTest, DistanceAcrossAndAlong) {
  // The step from a to b is (3, 4, 7). Across the Z direction 3 and 4 remain, giving 5; along it
  // the 7 remains, with its sign set by the direction.
  const Kc_Point a = P(0, 0, 0), b = P(3, 4, 7);
  const Kc_Vector up = V(0, 0, 1), down = V(0, 0, -1), zero = V(0, 0, 0);
  double d = 0;
  ASSERT_EQ(kc_point_distance_across(&a, &b, &up, &d), 0);
  EXPECT_NEAR(d, 5, 1e-12);
  ASSERT_EQ(kc_point_distance_along(&a, &b, &up, &d), 0);
  EXPECT_NEAR(d, 7, 1e-12);
  ASSERT_EQ(kc_point_distance_along(&a, &b, &down, &d), 0);
  EXPECT_NEAR(d, -7, 1e-12);
  EXPECT_EQ(kc_point_distance_across(&a, &b, &zero, &d), 1);
  EXPECT_EQ(Codes(), std::vector<long>{24});
}

TEST_F(PointTest, DistanceAlongIsTheComponentOnRandomInputs) {
  Random rnd(3);
  for (int n = 0; n < 200; ++n) {
    const Kc_Point a = rnd.Point(), b = rnd.Point();
    const Kc_Vector dir = rnd.Vector();
    const Kc_Vector ab = V(b.x - a.x, b.y - a.y, b.z - a.z);
    double d = 0;
    ASSERT_EQ(kc_point_distance_along(&a, &b, &dir, &d), 0);
    EXPECT_NEAR(d, Dot(ab, Unit(dir)), 1e-9);
  }
}

}  // namespace
}  // namespace kcgeom
