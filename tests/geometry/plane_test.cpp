/*
 * Checks planes held as a point and a normal of arbitrary length: construction, setters, angle
 * tests, coincidence and intersection. Results are read back as plain arrays, so exact comparison
 * shows what was stored, including the unnormalised length of the normal. Worked cases fix
 * tolerances and failure behaviour, while random planes are compared with vector algebra done by
 * the test helpers. Constructors have no status to return and fall back on default values, whereas
 * setters return E_FAIL and may already have changed the point.
 */
#include <gtest/gtest.h>

#include "geom_test_util.h"
#include "geometry/KYTLine.h"
#include "geometry/KYTPlane.h"

using namespace geomtest;

namespace {

// Holds both parts as V3 so that EXPECT_EQ compares them component by component without a
// tolerance.
struct PN {
  V3 point, normal;
};
PN Of(const CKYTPlane& p) {
  CKYTPoint q;
  CKYTVector n;
  p.GetPointAndNormal(&q, &n);
  return {XYZ(q), IJK(n)};
}

// The stored point is where the plane cuts a coordinate axis, at minus d divided by that axis's
// coefficient. For 2, 5, 0, 8 it is -8/2 = -4 on X, although b is larger, so the choice does not
// go by size. The normal keeps the coefficients unscaled.
TEST(Plane, FromCoefficients) {
  struct Case {
    double a, b, c, d;
    V3 point, normal;
  } cases[] = {
      {0, 0, 2, -4, {0, 0, 2}, {0, 0, 2}},
      {1e-10, 0, 3, 6, {0, 0, -2}, {1e-10, 0, 3}},  // 1e-10 does not exceed the zero epsilon
      {2, 5, 0, 8, {-4, 0, 0}, {2, 5, 0}},
      {0, -4, 0, 8, {0, 2, 0}, {0, -4, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Of(CKYTPlane(c.a, c.b, c.c, c.d)).point, c.point);
    EXPECT_EQ(Of(CKYTPlane(c.a, c.b, c.c, c.d)).normal, c.normal);
    CKYTPlane p;
    EXPECT_EQ(p.SetFromCoefficients(c.a, c.b, c.c, c.d), S_OK);
    EXPECT_EQ(Of(p).point, c.point);
  }
  // Nothing qualifies: the constructor keeps the defaults, the setter refuses.
  EXPECT_EQ(Of(CKYTPlane(0, 1e-9, 0, 5)).point, (V3{0, 0, 0}));
  EXPECT_EQ(Of(CKYTPlane(0, 1e-9, 0, 5)).normal, (V3{0, 0, 1}));
  // Starting from values that are not the defaults tells a setter that leaves the plane alone from
  // one that resets it.
  CKYTPlane p(CKYTPoint(1, 2, 3), CKYTVector(4, 5, 6));
  EXPECT_EQ(p.SetFromCoefficients(0, 1e-9, 0, 5), E_FAIL);
  EXPECT_EQ(Of(p).point, (V3{1, 2, 3}));
  EXPECT_EQ(Of(p).normal, (V3{4, 5, 6}));
}

// The fourth coefficient is minus the dot product of normal and point: for point (1, 2, 3) and
// normal (0, 0, 2) it is -6. The normal is not scaled to unit length first.
TEST(Plane, CoefficientsAndThreePoints) {
  double a, b, c, d;
  CKYTPlane().GetCoefficients(&a, &b, &c, &d);
  EXPECT_EQ((std::array<double, 4>{a, b, c, d}), (std::array<double, 4>{0, 0, 1, 0}));
  CKYTPlane(CKYTPoint(1, 2, 3), CKYTVector(0, 0, 2)).GetCoefficients(&a, &b, &c, &d);
  EXPECT_EQ((std::array<double, 4>{a, b, c, d}), (std::array<double, 4>{0, 0, 2, -6}));
  CKYTPoint p1, p2, p3;
  // The three points are the plane's own point and two more, each 10 units from it along
  // perpendicular directions. With the default plane these directions are X and Y.
  CKYTPlane().GetThreePoints(&p1, &p2, &p3);
  EXPECT_EQ(XYZ(p1), (V3{0, 0, 0}));
  EXPECT_EQ(XYZ(p2), (V3{10, 0, 0}));
  EXPECT_EQ(XYZ(p3), (V3{0, 10, 0}));
  Rng rng;
  for (int n = 0; n < 50; ++n) {
    const V3 q = rng.Vec(), normal = rng.Vec();
    const CKYTPlane plane(P(q), Vec(normal));
    plane.GetThreePoints(&p1, &p2, &p3);
    // A zero dot product with the normal puts the offset in the plane. The random normal is not a
    // unit vector, so this residual is scaled by its length.
    EXPECT_NEAR(Dot(Sub(XYZ(p2), q), normal), 0, 1e-9);
    EXPECT_NEAR(Dot(Sub(XYZ(p3), q), normal), 0, 1e-9);
    EXPECT_NEAR(Dist(XYZ(p2), q), 10, 1e-9);
    EXPECT_NEAR(Dot(Sub(XYZ(p2), q), Sub(XYZ(p3), q)), 0, 1e-9);
    // Spanning in the right-handed sense of the normal.
    EXPECT_GT(Dot(Cross(Sub(XYZ(p2), q), Sub(XYZ(p3), q)), normal), 0);
  }
}

TEST(Plane, ParallelAndPerpendicularByTheNormals) {
  // Tilts the normal from Z towards X by the given degrees, so the angle to the XY plane's normal
  // is that number. The point (5, 5, 5) is arbitrary, because these queries depend on the normals.
  auto tilted = [](double deg) { return CKYTPlane(CKYTPoint(5, 5, 5), CKYTVector(std::sin(Rad(deg)), 0, std::cos(Rad(deg)))); };
  const CKYTPlane xy;
  // The rows bracket the default angle tolerance: 0.05 degrees off is accepted and 0.2 is not. The
  // row at 179.95 shows that opposite normals count as parallel.
  struct Case {
    double deg;
    bool parallel, perpendicular;
  } cases[] = {{0.05, true, false}, {0.2, false, false}, {179.95, true, false},
               {89.95, false, true}, {90.05, false, true}, {89.8, false, false}};
  for (const Case& c : cases) {
    // Seeded with the wrong answer, so a call that fails to write its output is noticed.
    bool b = !c.parallel;
    xy.IsParallel(tilted(c.deg), &b);
    EXPECT_EQ(b, c.parallel) << c.deg;
    xy.IsPerpendicular(tilted(c.deg), &b);
    EXPECT_EQ(b, c.perpendicular) << c.deg;
    EXPECT_EQ(xy.IsPerpendicular(tilted(c.deg), 0.1), c.perpendicular) << c.deg;
  }
  double angle = 0;
  xy.GetAngle(tilted(30), &angle);
  EXPECT_NEAR(angle, 30, 1e-12);
}

// Coincidence ignores which way the normals point, while identity requires the same sense. The two
// planes lie 0.0005 apart, within the default distance tolerance, so the opposite normal is what
// makes them differ.
TEST(Plane, OppositeCoincidentPlanesAreNotIdenticalAndDoNotIntersect) {
  const CKYTPlane up(CKYTPoint(0, 0, 1), CKYTVector(0, 0, 1));
  const CKYTPlane down(CKYTPoint(3, 4, 1.0005), CKYTVector(0, 0, -2));
  bool b = false;
  up.IsCoincident(down, &b);
  EXPECT_TRUE(b);
  up.IsIdentical(down, &b);
  EXPECT_FALSE(b);
  int count = -1;
  CKYTPoint pts[3];
  // Coincident planes facing opposite ways give no points, unlike the pair facing the same way
  // below, which gives three.
  up.GetIntersectionPoints(down, &count, pts);
  EXPECT_EQ(count, 0);

  const CKYTPlane same(CKYTPoint(7, 7, 1), CKYTVector(0, 0, 3));
  // For identical planes the output is this plane's own three points, not those of the argument.
  // Callers must provide room for three.
  ASSERT_EQ(up.GetIntersectionPoints(same, &count, pts), S_OK);
  EXPECT_EQ(count, 3);
  CKYTPoint p1, p2, p3;
  up.GetThreePoints(&p1, &p2, &p3);
  EXPECT_EQ(XYZ(pts[1]), XYZ(p2));
  EXPECT_EQ(XYZ(pts[2]), XYZ(p3));

  // Crossing planes give two points on the common line. Here the normals Z and X have the cross
  // product (0, 1, 0), so the second point lies one unit along Y from the first.
  ASSERT_EQ(CKYTPlane().GetIntersectionPoints(CKYTPlane(CKYTPoint(), CKYTVector(1, 0, 0)), &count, pts), S_OK);
  EXPECT_EQ(count, 2);
  EXPECT_NEAR3(XYZ(pts[0]), (V3{0, 0, 0}), 1e-12);
  EXPECT_NEAR3(XYZ(pts[1]), (V3{0, 1, 0}), 1e-12);
  // Only this plane's point is measured.
  const CKYTPlane steep(CKYTPoint(0, 0, 0), CKYTVector(0, 0.0005, 1));
  const CKYTPlane farAway(CKYTPoint(1000, 1000, 0), CKYTVector(0, 0, 1));
  // The normals differ by about 0.03 degrees, inside the 0.1 allowed. The point of steep lies on
  // farAway, but the point (1000, 1000, 0) is about 1000 * 0.0005 = 0.5 from steep, far beyond
  // 0.001. Swapping the operands therefore changes the answer.
  EXPECT_TRUE(steep.IsIdentical(farAway, 0.1, 0.001));
  EXPECT_FALSE(farAway.IsIdentical(steep, 0.1, 0.001));
}

TEST(Plane, IntersectMatchesAnIndependentSolution) {
  CKYTLine line;
  ASSERT_EQ(CKYTPlane().Intersect(CKYTPlane(CKYTPoint(), CKYTVector(1, 0, 0)), &line), S_OK);
  CKYTPoint a, b;
  line.GetPoints(&a, &b);
  EXPECT_NEAR3(XYZ(a), (V3{0, 0, 0}), 1e-15);
  EXPECT_NEAR3(XYZ(b), (V3{0, 1, 0}), 1e-15);
  // The second normal is about 0.06 degrees from pointing straight down, so the planes count as
  // parallel and no line is produced, even though they would meet far away.
  EXPECT_EQ(CKYTPlane().Intersect(CKYTPlane(CKYTPoint(0, 0, 4), CKYTVector(0, 0.001, -1)), &line), E_FAIL);
  Rng rng;
  for (int n = 0; n < 100; ++n) {
    const V3 q1 = rng.Vec(), n1 = rng.Vec(), q2 = rng.Vec(), n2 = rng.Vec();
    const CKYTPlane pl1(P(q1), Vec(n1)), pl2(P(q2), Vec(n2));
    // Nearly parallel pairs are skipped because rounding errors grow as the angle shrinks, which
    // would break the fixed bounds below.
    if (pl1.IsParallel(pl2, 2.0)) continue;
    ASSERT_EQ(pl1.Intersect(pl2, &line), S_OK);
    line.GetPoints(&a, &b);
    for (const V3& p : {XYZ(a), XYZ(b)}) {
      // Dividing the normal by its length turns the residual into a distance, so one tolerance
      // suits normals of different lengths.
      EXPECT_NEAR(Dot(Sub(p, q1), Unit(n1)), 0, 1e-8);
      EXPECT_NEAR(Dot(Sub(p, q2), Unit(n2)), 0, 1e-8);
    }
    // Unit direction n1 x n2.
    EXPECT_NEAR3(Sub(XYZ(b), XYZ(a)), Unit(Cross(n1, n2)), 1e-9);
  }
}

// Failure does not imply an unchanged plane. SetFromPoints and Set store the new point before they
// reject the normal, whereas SetFromLineAndPoint rejects its input before storing anything.
TEST(Plane, SettersThatStoreBeforeTheyFail) {
  CKYTPlane p(CKYTPoint(9, 9, 9), CKYTVector(1, 0, 0));
  EXPECT_EQ(p.SetFromPoints(CKYTPoint(1, 1, 1), CKYTPoint(2, 2, 2), CKYTPoint(3, 3, 3)), E_FAIL);
  EXPECT_EQ(Of(p).point, (V3{1, 1, 1}));
  EXPECT_EQ(Of(p).normal, (V3{1, 0, 0}));
  // The normal is the cross product of the edges from the first point: (2, 0, 0) x (0, 3, 0) = (0,
  // 0, 6).
  EXPECT_EQ(p.SetFromPoints(CKYTPoint(0, 0, 0), CKYTPoint(2, 0, 0), CKYTPoint(0, 3, 0)), S_OK);
  EXPECT_EQ(Of(p).normal, (V3{0, 0, 6}));  // stored unnormalised

  const double point[3] = {4, 5, 6}, zero[3] = {0, 0, 0};
  EXPECT_EQ(p.Set(point, zero), E_FAIL);
  EXPECT_EQ(Of(p).point, (V3{4, 5, 6}));
  EXPECT_EQ(Of(p).normal, (V3{0, 0, 6}));

  CKYTPlane q(CKYTPoint(9, 9, 9), CKYTVector(1, 0, 0));
  // The point (0.5, 0, 0) lies on the line, so no single plane is defined.
  EXPECT_EQ(q.SetFromLineAndPoint(CKYTPoint(0.5, 0, 0), CKYTLine(0, 0, 0, 1, 0, 0)), E_FAIL);
  EXPECT_EQ(Of(q).point, (V3{9, 9, 9}));
  EXPECT_EQ(q.SetFromLineAndPoint(CKYTPoint(0, 1, 0), CKYTLine(0, 0, 0, 1, 0, 0)), S_OK);
  EXPECT_EQ(Of(q).normal, (V3{0, 0, 1}));
  // The stored point is the one passed in, not a point of the line.
  EXPECT_EQ(Of(q).point, (V3{0, 1, 0}));
}

// Lines that are not parallel are refused before the plane changes. Otherwise the point comes from
// the first line, and the normal is checked by direction alone because its length and sign are not
// part of this test.
TEST(Plane, FromParallelLines) {
  CKYTPlane p(CKYTPoint(9, 9, 9), CKYTVector(1, 0, 0));
  EXPECT_EQ(p.SetFromParallelLines(CKYTLine(0, 0, 0, 1, 0, 0), CKYTLine(0, 0, 0, 0, 1, 0)), E_FAIL);
  EXPECT_EQ(Of(p).point, (V3{9, 9, 9}));
  ASSERT_EQ(p.SetFromParallelLines(CKYTLine(0, 0, 0, 1, 0, 0), CKYTLine(3, 2, 0, 5, 2, 0)), S_OK);
  EXPECT_EQ(Of(p).point, (V3{0, 0, 0}));
  EXPECT_TRUE(CKYTVector(Of(p).normal.data()).IsParallel(CKYTVector(0, 0, 1), 1e-9));
  // First points that coincide: the second point of line 2 spans the plane.
  ASSERT_EQ(p.SetFromParallelLines(CKYTLine(0, 0, 0, 0, 0, 1), CKYTLine(0, 0, 0, 0, 1e-4, 5)), S_OK);
  EXPECT_TRUE(CKYTVector(Of(p).normal.data()).IsParallel(CKYTVector(1, 0, 0), 1e-9));
  // Coincident lines: the normal stays.
  CKYTPlane q(CKYTPoint(9, 9, 9), CKYTVector(1, 2, 3));
  // Coincident lines succeed although they fix no plane, so S_OK does not mean that the normal was
  // recomputed.
  ASSERT_EQ(q.SetFromParallelLines(CKYTLine(0, 0, 0, 1, 0, 0), CKYTLine(2, 0, 0, 3, 0, 0)), S_OK);
  EXPECT_EQ(Of(q).normal, (V3{1, 2, 3}));
  // The constructor has no earlier normal to keep, so the default Z remains.
  EXPECT_EQ(Of(CKYTPlane(CKYTLine(0, 0, 0, 1, 0, 0), CKYTLine(2, 0, 0, 3, 0, 0))).normal, (V3{0, 0, 1}));
}

TEST(Plane, ConstructorsFromPointsAndReversed) {
  // Three collinear points span nothing, and the constructor leaves the default normal in place.
  EXPECT_EQ(Of(CKYTPlane(CKYTPoint(1, 1, 1), CKYTPoint(2, 2, 2), CKYTPoint(3, 3, 3))).normal, (V3{0, 0, 1}));
  EXPECT_EQ(Of(CKYTPlane(CKYTPoint(0, 0, 0), CKYTPoint(1, 0, 0), CKYTPoint(0, 1, 0))).normal, (V3{0, 0, 1}));
  CKYTPlane r;
  // Reversing negates the normal without normalising it and keeps the point, so the same surface
  // faces the other way.
  CKYTPlane(CKYTPoint(1, 2, 3), CKYTVector(0, -2, 5)).GetReversed(&r);
  EXPECT_EQ(Of(r).point, (V3{1, 2, 3}));
  EXPECT_EQ(Of(r).normal, (V3{0, 2, -5}));
}

TEST(Plane, Print) {
  // Output is captured until GetCapturedStdout is called, so the print must come between the two.
  // The argument is the number of leading blanks.
  testing::internal::CaptureStdout();
  CKYTPlane(CKYTPoint(1, 2, 3), CKYTVector(0, 0, 2)).Print(2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  CKYTPlane: ( 1, 2, 3 ) (0i, 0j, 2k )\n");
}

}  // namespace
