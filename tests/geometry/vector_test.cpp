/*
 * Checks the tolerance object and the vector class against hand-worked values and, for cross
 * product, angle and rotation, against separate formulas run on generated vectors. IJK, XYZ and
 * Vec convert between library objects and plain V3 triples, so most results are compared as
 * arrays. Calls that return a status are often tested for two things, the status and what the
 * output holds after a failure, so outputs start from values no correct result would give. Bounds
 * are probed just inside and just outside the tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geom_test_util.h"
#include "geometry/KYTEpsilons.h"
#include "geometry/KYTLine.h"
#include "geometry/KYTPlane.h"
#include "geometry/KYTVector.h"

using namespace geomtest;

namespace {

TEST(Epsilons, DefaultsAndSettersAreLocalToTheObject) {
  // Two objects, so that a change made through one can be seen not to reach the other.
  CKYTEpsilons a, b;
  double z = 0;
  a.GetZeroEpsilon(&z);
  EXPECT_EQ(a.GetPointEpsilon(), 0.001);
  EXPECT_EQ(z, 1e-9);
  EXPECT_EQ(a.GetAngleEpsilon(), 0.1);
  a.SetPointEpsilon(5.0);
  a.SetAngleEpsilon(-1.0);  // stored without a check
  EXPECT_EQ(a.GetPointEpsilon(), 5.0);
  EXPECT_EQ(a.GetAngleEpsilon(), -1.0);
  EXPECT_EQ(b.GetPointEpsilon(), 0.001);
  // The library's own tolerances are untouched: 0.0005 apart still coincide.
  EXPECT_TRUE(CKYTPoint(0, 0, 0).IsCoincident(CKYTPoint(0.0005, 0, 0), 0.001));
  bool same = false;
  CKYTPoint(0, 0, 0).IsCoincident(CKYTPoint(0.0005, 0, 0), &same);
  EXPECT_TRUE(same);
}

TEST(Epsilons, PrintIndentsEveryLine) {
  testing::internal::CaptureStdout();
  // The argument is the indent of the heading; the entries below it go two columns deeper, here 2
  // and 4.
  CKYTEpsilons().Print(2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  Epsilons:\n    Angle Epsilon: 0.1\n    Point Epsilon: 0.001\n    Zero Epsilon: 1e-09\n");
}

TEST(Vector, DefaultIsZAxisAndAlreadyUnit) {
  CKYTVector v;
  EXPECT_EQ(IJK(v), (V3{0, 0, 1}));
  EXPECT_EQ(v.Normalize(), S_OK);
  EXPECT_EQ(IJK(v), (V3{0, 0, 1}));
}

// A triple is refused only when all three components lie within 1e-9 of zero, so a single larger
// one is enough to accept it.
TEST(Vector, SetIJKRefusesTriplesWithinTheZeroEpsilonInclusive) {
  struct Case {
    V3 in;
    bool accepted;
    const char* why;
  } cases[] = {
      {{1e-9, -1e-9, 0}, false, "bounds are inside"},
      {{0, 0, 0}, false, "zero"},
      {{1.0000001e-9, 0, 0}, true, "just beyond on i"},
      {{0, 0, -1.0000001e-9}, true, "just beyond on k, negative"},
      {{3, 4, 5}, true, "ordinary"},
  };
  for (const Case& c : cases) {
    // Starting from 7, 8, 9 shows that a refusal leaves the old components in place. The array and
    // three-number forms must agree on the status.
    CKYTVector v(7, 8, 9);
    const HRESULT hr = v.SetIJK(c.in.data());
    EXPECT_EQ(hr, c.accepted ? S_OK : E_FAIL) << c.why;
    EXPECT_EQ(IJK(v), c.accepted ? c.in : (V3{7, 8, 9})) << c.why;
    CKYTVector w(7, 8, 9);
    EXPECT_EQ(w.SetIJK(c.in[0], c.in[1], c.in[2]), hr) << c.why;
  }
}

TEST(Vector, SetFromPointsKeepsATinyDifferenceButReportsIt) {
  CKYTVector v;
  EXPECT_EQ(v.SetFromPoints(CKYTPoint(1, 1, 1), CKYTPoint(1 + 1e-10, 1, 1)), E_FAIL);
  // Subtracting two numbers near 1 leaves a rounding error of about 1e-16, so this component
  // cannot be compared exactly.
  EXPECT_NEAR(IJK(v)[0], 1e-10, 1e-16);
  EXPECT_EQ(IJK(v)[2], 0.0);
  // Strict test here: a component of exactly the zero epsilon passes.
  EXPECT_EQ(v.SetFromPoints(CKYTPoint(0, 0, 0), CKYTPoint(1e-9, 0, 0)), S_OK);
  // The same 1e-9 triple that SetFromPoints has just passed is refused here, because the bound of
  // SetIJK is inclusive.
  CKYTVector w;
  EXPECT_EQ(w.SetIJK(1e-9, 0, 0), E_FAIL);
}

// Length 2 and length 5 are scaled to 1, while a length under the zero epsilon fails. The first
// case is 1e-13 away from unit length, far more than the 1e-15 allowed below, so a needless
// division would show.
TEST(Vector, NormalizeCases) {
  struct Case {
    V3 in;
    HRESULT hr;
    V3 out;
  } cases[] = {
      {{0, 0, 1.0000000000001}, S_OK, {0, 0, 1.0000000000001}},  // within 1e-12: untouched
      {{0, 0, 2}, S_OK, {0, 0, 1}},
      {{3, 0, 4}, S_OK, {0.6, 0, 0.8}},
      {{0, 0, 1e-10}, E_FAIL, {0, 0, 1e-10}},
  };
  for (const Case& c : cases) {
    CKYTVector v = Vec(c.in);
    EXPECT_EQ(v.Normalize(), c.hr);
    EXPECT_NEAR3(IJK(v), c.out, 1e-15);
    // The target starts as the z axis, so the failing case passes only if GetUnit still writes the
    // unscaled input to it.
    CKYTVector u;
    EXPECT_EQ(Vec(c.in).GetUnit(&u), c.hr);
    EXPECT_NEAR3(IJK(u), c.out, 1e-15);
  }
}

TEST(Vector, CrossRefusesParallelAndKeepsOldValue) {
  CKYTVector v(5, 6, 7);
  // The second vector is twice the first, so their product is zero and gives no direction.
  EXPECT_EQ(v.Cross(CKYTVector(1, 2, 3), CKYTVector(2, 4, 6)), E_FAIL);
  EXPECT_EQ(IJK(v), (V3{5, 6, 7}));
  EXPECT_EQ(v.Cross(CKYTVector(1, 0, 0), CKYTVector(0, 1, 0)), S_OK);
  EXPECT_EQ(IJK(v), (V3{0, 0, 1}));
  Rng rng;
  for (int n = 0; n < 50; ++n) {
    const V3 a = rng.Vec(), b = rng.Vec();
    // The constructor taking two vectors builds their cross product, checked against the helper's
    // formula.
    EXPECT_NEAR3(IJK(CKYTVector(Vec(a), Vec(b))), Cross(a, b), 1e-12);
  }
}

TEST(Vector, AngleMatchesClosedFormAndFailsForShortVectors) {
  double deg = -1;
  // The second vector is shorter than the zero epsilon, so no angle is defined and the -1 in deg
  // must survive.
  EXPECT_EQ(CKYTVector(1, 0, 0).GetAngle(CKYTVector(1e-10, 0, 0), &deg), E_FAIL);
  EXPECT_EQ(deg, -1);
  EXPECT_EQ(CKYTVector(1, 0, 0).GetAngle(CKYTVector(-1, 0, 0), &deg), S_OK);
  EXPECT_DOUBLE_EQ(deg, 180.0);
  // A cosine pushed past 1 by rounding is clamped.
  const CKYTVector w(0.1, 0.2, 0.3);
  EXPECT_EQ(w.GetAngle(CKYTVector(0.1, 0.2, 0.3), &deg), S_OK);
  EXPECT_EQ(deg, 0.0);
  // Angle returns the value directly and has no status to report, so a zero vector shows as NaN.
  EXPECT_TRUE(std::isnan(CKYTVector(0, 0, 0).Angle(CKYTVector(1, 0, 0))));
  Rng rng;
  for (int n = 0; n < 100; ++n) {
    const V3 a = rng.Vec(), b = rng.Vec();
    // The arctangent of cross length over dot product stays accurate near 0 and 180 degrees, where
    // an arccosine loses digits.
    const double expected = Deg(std::atan2(Norm(Cross(a, b)), Dot(a, b)));
    EXPECT_NEAR(Vec(a).Angle(Vec(b)), expected, 1e-6);
  }
}

// A unit vector in the xy plane, turned by deg from the x axis, so its angle to x is known
// beforehand.
CKYTVector AtAngle(double deg) { return CKYTVector(std::cos(Rad(deg)), std::sin(Rad(deg)), 0); }

// The default tolerance is 0.1 degrees. At 179.95 the vectors are 0.05 from opposite, which counts
// as parallel but not codirectional; 89.85 is 0.15 from a right angle and fits no relation.
TEST(Vector, RelationTestsWithDefaultTolerance) {
  struct Case {
    double deg;
    bool codirectional, parallel, perpendicular;
  } cases[] = {
      {0.09, true, true, false},     {0.11, false, false, false},  {179.95, false, true, false},
      {180.0, false, true, false},   {89.95, false, false, true},  {90.05, false, false, true},
      {89.85, false, false, false},
  };
  const CKYTVector x(1, 0, 0);
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so the call must really write it.
    bool b = !c.parallel;
    EXPECT_EQ(x.IsParallel(AtAngle(c.deg), &b), S_OK);
    EXPECT_EQ(b, c.parallel) << c.deg;
    EXPECT_EQ(x.IsParallel(AtAngle(c.deg), 0.1), c.parallel) << c.deg;
    x.IsCodirectional(AtAngle(c.deg), &b);
    EXPECT_EQ(b, c.codirectional) << c.deg;
    x.IsPerpendicular(AtAngle(c.deg), &b);
    EXPECT_EQ(b, c.perpendicular) << c.deg;
    EXPECT_EQ(x.IsPerpendicular(AtAngle(c.deg), 0.1, &b), S_OK);
    EXPECT_EQ(b, c.perpendicular) << c.deg;
  }
  // The normal has length 7 to show that only its direction counts. A vector is parallel to the
  // plane when it is perpendicular to this normal.
  const CKYTPlane xy(CKYTPoint(0, 0, 0), CKYTVector(0, 0, 7));
  bool b = false;
  CKYTVector(1, 1, 0).IsParallelToPlane(xy, &b);
  EXPECT_TRUE(b);
  CKYTVector(0, 0, -2).IsPerpendicularToPlane(xy, &b);
  EXPECT_TRUE(b);
  EXPECT_FALSE(CKYTVector(0, 0, -2).IsParallelToPlane(xy, 0.1));
}

// The sign follows the right-hand rule about the normal, so swapping the vectors or reversing the
// normal flips it. In the last case the projections are (1,0,0) and (0,2,0), 90 degrees apart,
// though the unprojected vectors are about 151 apart.
TEST(Vector, SignedProjectedAngle) {
  struct Case {
    V3 a, b, normal;
    double expected;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 90},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, -90},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, -90},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -3}, 90},
      {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, 180},       // exactly opposite stays positive
      {{1, 0, 5}, {0, 2, -4}, {0, 0, 1}, 90},        // components along the normal drop out
  };
  for (const Case& c : cases) {
    double deg = 0;
    ASSERT_EQ(Vec(c.a).GetSignedProjectedAngle(Vec(c.b), Vec(c.normal), &deg), S_OK);
    EXPECT_NEAR(deg, c.expected, 1e-9);
    ASSERT_EQ(Vec(c.a).GetProjectedAngle(Vec(c.b), Vec(c.normal), &deg), S_OK);
    EXPECT_NEAR(deg, std::fabs(c.expected), 1e-9);
  }
  double deg = 123;
  // The first vector runs along the normal and projects to nothing, so there is no angle and deg
  // is left alone.
  EXPECT_EQ(CKYTVector(0, 0, 1).GetProjectedAngle(CKYTVector(1, 0, 0), CKYTVector(0, 0, 1), &deg), E_FAIL);
  EXPECT_EQ(deg, 123);
}

TEST(Vector, ProjectOntoPlaneIgnoresThePlanePoint) {
  CKYTVector out(9, 9, 9);
  const CKYTPlane plane(CKYTPoint(100, -3, 7), CKYTVector(0, 0, 2));
  // The normal is not of unit length: 6 / 4 times (0,0,2) removes exactly the 3 along z.
  ASSERT_EQ(CKYTVector(1, 2, 3).ProjectOntoPlane(plane, &out), S_OK);
  EXPECT_NEAR3(IJK(out), (V3{1, 2, 0}), 1e-15);
  out = CKYTVector(9, 9, 9);
  EXPECT_EQ(CKYTVector(0, 0, -5).ProjectOntoPlane(plane, &out), E_FAIL);
  EXPECT_EQ(IJK(out), (V3{9, 9, 9}));
}

TEST(Vector, RotateAgreesWithRodrigues) {
  CKYTVector out;
  ASSERT_EQ(CKYTVector(1, 0, 0).Rotate(CKYTVector(0, 0, 1), 90, &out), S_OK);
  EXPECT_NEAR3(IJK(out), (V3{0, 1, 0}), 1e-12);
  // A vector along the axis comes back exactly unchanged, and the zero axis below also succeeds
  // with a plain copy.
  ASSERT_EQ(CKYTVector(1, 0, 0).Rotate(CKYTVector(2, 0, 0), 90, &out), S_OK);
  EXPECT_EQ(IJK(out), (V3{1, 0, 0}));
  ASSERT_EQ(CKYTVector(1, 2, 3).Rotate(CKYTVector(0, 0, 0), 90, &out), S_OK);
  EXPECT_EQ(IJK(out), (V3{1, 2, 3}));
  Rng rng;
  for (int n = 0; n < 200; ++n) {
    const V3 v = rng.Vec(), axis = rng.Vec();
    const double deg = rng.Uniform(-360, 360);
    // Pairs within half a degree of parallel are left out of the comparison.
    if (Vec(v).IsParallel(Vec(axis), 0.5)) continue;
    ASSERT_EQ(Vec(v).Rotate(Vec(axis), deg, &out), S_OK);
    EXPECT_NEAR3(IJK(out), Rodrigues(v, axis, Rad(deg)), 1e-9) << "deg " << deg;
  }
}

// The farthest point along the direction wins, but a later point must lead by more than a small
// tolerance: 5e-10 is not enough to displace the first.
TEST(Vector, ExtremePointEarliestOfNearTiesWins) {
  const CKYTPoint pts[] = {CKYTPoint(0, 0, 1), CKYTPoint(5, 0, 1 + 5e-10), CKYTPoint(0, 7, 3)};
  CKYTPoint out(9, 9, 9);
  ASSERT_EQ(CKYTVector(0, 0, 1).GetExtremePoint(3, pts, &out), S_OK);
  EXPECT_EQ(XYZ(out), (V3{0, 7, 3}));
  ASSERT_EQ(CKYTVector(0, 0, 1).GetExtremePoint(2, pts, &out), S_OK);
  EXPECT_EQ(XYZ(out), (V3{0, 0, 1}));
  // Without a direction every point projects to zero, so the first one stays. Along -y the
  // projections are 0, 0 and -14, again a tie for the first.
  ASSERT_EQ(CKYTVector(0, 0, 0).GetExtremePoint(3, pts, &out), S_OK);
  EXPECT_EQ(XYZ(out), (V3{0, 0, 1}));
  ASSERT_EQ(CKYTVector(0, -2, 0).GetExtremePoint(3, pts, &out), S_OK);
  EXPECT_EQ(XYZ(out), (V3{0, 0, 1}));
  out = CKYTPoint(9, 9, 9);
  EXPECT_EQ(CKYTVector(0, 0, 1).GetExtremePoint(0, pts, &out), E_FAIL);
  EXPECT_EQ(XYZ(out), (V3{9, 9, 9}));
}

TEST(Vector, ConstructorsFromOtherGeometry) {
  EXPECT_EQ(IJK(CKYTVector(CKYTPoint(1, 2, 3), CKYTPoint(2, 4, 6))), (V3{1, 2, 3}));
  const double from[3] = {1, 1, 1}, to[3] = {0, 1, 3};
  // The components are the second point minus the first.
  EXPECT_EQ(IJK(CKYTVector(from, to)), (V3{-1, 0, 2}));
  EXPECT_EQ(IJK(CKYTVector(CKYTPlane(CKYTPoint(), CKYTVector(0, 3, 0)))), (V3{0, 3, 0}));
  CKYTVector fromLine(7, 7, 7);
  EXPECT_EQ(fromLine.SetFromLine(CKYTLine(1, 1, 1, 1, 1, 1)), S_OK);  // reports success even for no direction
  EXPECT_EQ(IJK(fromLine), (V3{0, 0, 0}));
  CKYTVector r;
  CKYTVector(1, -2, 3).GetReversed(&r);
  EXPECT_EQ(IJK(r), (V3{-1, 2, -3}));
}

// The argument is the indent, and a negative one gives no indent. A component of -5e-10 is within
// the zero epsilon and loses its sign too.
TEST(Vector, PrintWritesNearZeroComponentsAsZero) {
  testing::internal::CaptureStdout();
  CKYTVector(1.5, -5e-10, 2).Print(3);
  CKYTVector(0.25, 1, -3).Print(-4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "   CKYTVector: ( 1.5i, 0j, 2k )\nCKYTVector: ( 0.25i, 1j, -3k )\n");
}

}  // namespace
