/*
 * Checks CKYTLine, which is stored as two points but treated as infinite by its intersection,
 * distance and coincidence queries. Expected values are worked by hand or come from independent
 * vector formulas run on random lines. Output points are often preset to (9, 9, 9), so a failing
 * call that wrote to them would be noticed. Two setters that differ in what they leave behind on
 * bad input have that difference pinned down here.
 */
#include <gtest/gtest.h>

#include "geom_test_util.h"
#include "geometry/KYTArc.h"
#include "geometry/KYTLine.h"
#include "geometry/KYTPlane.h"

using namespace geomtest;

namespace {

std::array<V3, 2> Points(const CKYTLine& l) {
  CKYTPoint a, b;
  l.GetPoints(&a, &b);
  return {XYZ(a), XYZ(b)};
}

// Points 0.001 or less apart count as coincident. The CKYTPoint form of SetPoints then leaves the
// line alone, while the form taking six doubles returns E_FAIL with the new points already in
// place, so its callers cannot rely on the old line after a failure.
TEST(Line, SettersRefuseCoincidentPointsButTheSixDoubleFormStoresFirst) {
  CKYTLine line;
  EXPECT_EQ(Points(line)[0], (V3{0, 0, 0}));
  EXPECT_EQ(Points(line)[1], (V3{0, 0, 1}));
  EXPECT_EQ(line.SetPoints(CKYTPoint(1, 1, 1), CKYTPoint(1, 1, 1.0005)), E_FAIL);
  EXPECT_EQ(Points(line)[1], (V3{0, 0, 1}));
  EXPECT_EQ(line.SetPoints(1, 1, 1, 1, 1, 1.0005), E_FAIL);
  EXPECT_EQ(Points(line)[0], (V3{1, 1, 1}));
  EXPECT_EQ(Points(line)[1], (V3{1, 1, 1.0005}));

  CKYTLine l2(CKYTPoint(0, 0, 0), CKYTPoint(1, 0, 0));
  EXPECT_EQ(l2.SetFirstPoint(CKYTPoint(1, 0, 0.0009)), E_FAIL);
  // The distance equals the limit of 0.001 here, which shows that the limit itself is refused.
  EXPECT_EQ(l2.SetSecondPoint(CKYTPoint(0.001, 0, 0)), E_FAIL);
  EXPECT_EQ(l2.SetSecondPoint(CKYTPoint(0, 5, 0)), S_OK);
  EXPECT_EQ(Points(l2)[1], (V3{0, 5, 0}));
}

TEST(Line, FromPointAndVector) {
  // The second point lies one unit along the direction, whatever the vector's length: (1, 2, 3)
  // plus (0, 0, 1), not plus (0, 0, 5).
  EXPECT_EQ(Points(CKYTLine(CKYTPoint(1, 2, 3), CKYTVector(0, 0, 5)))[1], (V3{1, 2, 4}));
  EXPECT_EQ(Points(CKYTLine(CKYTPoint(1, 2, 3), CKYTVector(0, 0, 0)))[1], (V3{0, 0, 0}));
  CKYTLine l;
  // A zero vector still returns S_OK, and the default second point (0, 0, 1) is replaced by (0, 0,
  // 0) rather than kept.
  EXPECT_EQ(l.SetFromPointAndVector(CKYTPoint(1, 2, 3), CKYTVector(0, 0, 0)), S_OK);
  EXPECT_EQ(Points(l)[1], (V3{0, 0, 0}));
  // From an arc whose normal cannot be normalised the second point stays.
  CKYTLine m(CKYTPoint(0, 0, 0), CKYTPoint(4, 4, 4));
  m.SetFromArc(CKYTArc(CKYTPoint(1, 1, 1), 2, CKYTVector(0, 0, 0)));
  EXPECT_EQ(Points(m)[0], (V3{1, 1, 1}));
  EXPECT_EQ(Points(m)[1], (V3{4, 4, 4}));
  EXPECT_EQ(Points(CKYTLine(CKYTArc(CKYTPoint(1, 1, 1), 2, CKYTVector(0, 3, 0))))[1], (V3{1, 2, 1}));
}

TEST(Line, NearestAndFarthestToTheLine) {
  const CKYTLine zAxis;
  // Distances from the Z axis are 2, 2 - 5e-10 and 1. The heights 50 and -3 lie outside the stored
  // segment and must not count.
  const CKYTPoint pts[] = {CKYTPoint(2, 0, 50), CKYTPoint(0, 2 - 5e-10, -3), CKYTPoint(1, 0, 7)};
  CKYTPoint out;
  ASSERT_EQ(zAxis.GetNearestPoint(3, pts, &out), S_OK);
  EXPECT_EQ(XYZ(out), (V3{1, 0, 7}));
  // The second point is nearer by 5e-10, but such a small gain does not displace the earlier
  // point.
  ASSERT_EQ(zAxis.GetNearestPoint(2, pts, &out), S_OK);
  EXPECT_EQ(XYZ(out), (V3{2, 0, 50}));
  ASSERT_EQ(zAxis.GetFarthestPoint(3, pts, &out), S_OK);
  EXPECT_EQ(XYZ(out), (V3{2, 0, 50}));
  EXPECT_EQ(zAxis.GetNearestPoint(0, pts, &out), E_FAIL);
}

TEST(Line, IntersectPlane) {
  CKYTPoint out(9, 9, 9);
  // The stored points span z from 0 to 1, so the hit at z = 5 lies on the extension of the line.
  ASSERT_EQ(CKYTLine().IntersectPlane(CKYTPlane(CKYTPoint(0, 0, 5), CKYTVector(0, 0, 1)), &out), S_OK);
  EXPECT_NEAR3(XYZ(out), (V3{0, 0, 5}), 1e-12);
  out = CKYTPoint(9, 9, 9);
  EXPECT_EQ(CKYTLine().IntersectPlane(CKYTPlane(CKYTPoint(0, 0, 5), CKYTVector(1, 0, 0)), &out), E_FAIL);
  EXPECT_EQ(CKYTLine().IntersectPlane(CKYTPlane(CKYTPoint(0, 0, 5), CKYTVector(0, 0, 0)), &out), E_FAIL);
  EXPECT_EQ(XYZ(out), (V3{9, 9, 9}));
  Rng rng;
  for (int n = 0; n < 100; ++n) {
    const V3 a = rng.Vec(), b = rng.Vec(), q = rng.Vec(), normal = rng.Vec();
    const V3 d = Sub(b, a);
    // Near-parallel pairs are skipped because dividing by a small Dot(d, normal) magnifies
    // rounding beyond the 1e-8 tolerance.
    if (std::fabs(Dot(Unit(d), Unit(normal))) < 0.05) continue;
    // Solves (a + t * d - q) . normal = 0 for t.
    const V3 expected = Add(a, Scale(d, Dot(Sub(q, a), normal) / Dot(d, normal)));
    ASSERT_EQ(CKYTLine(P(a), P(b)).IntersectPlane(CKYTPlane(P(q), Vec(normal)), &out), S_OK);
    EXPECT_NEAR3(XYZ(out), expected, 1e-8);
  }
}

TEST(Line, IntersectArcCountsAndOrder) {
  const CKYTArc circle(CKYTPoint(0, 0, 0), 1.0, CKYTVector(0, 0, 1));
  // With two hits, the one farther along the line's direction comes first. The line at z = 3 is
  // dropped into the circle's plane, where y = 0.5 gives x = +-sqrt(1 - 0.25). A miss by 0.01
  // exceeds the tolerance of 0.001 and is reported as S_OK with a count of 0.
  struct Case {
    CKYTLine line;
    int count;
    V3 first, second;
  } cases[] = {
      {CKYTLine(0, 0, 0, 1, 0, 0), 2, {1, 0, 0}, {-1, 0, 0}},
      {CKYTLine(0, 1, 0, 1, 1, 0), 1, {0, 1, 0}, {}},
      {CKYTLine(0, 1.01, 0, 1, 1.01, 0), 0, {}, {}},
      {CKYTLine(0, 0.5, 3, 1, 0.5, 3), 2, {std::sqrt(0.75), 0.5, 0}, {-std::sqrt(0.75), 0.5, 0}},  // projected
  };
  for (const Case& c : cases) {
    int count = -1;
    CKYTPoint pts[2];
    ASSERT_EQ(c.line.IntersectArc(circle, 0.001, &count, pts), S_OK);
    ASSERT_EQ(count, c.count);
    if (count >= 1) {
      EXPECT_NEAR3(XYZ(pts[0]), c.first, 1e-12);
    }
    if (count == 2) {
      EXPECT_NEAR3(XYZ(pts[1]), c.second, 1e-12);
    }
  }
  int count = -1;
  CKYTPoint pts[2];
  // The default line runs along the circle's normal and would project to a single point, so the
  // call fails and leaves count alone.
  EXPECT_EQ(CKYTLine().IntersectArc(circle, 0.001, &count, pts), E_FAIL);
  EXPECT_EQ(count, -1);
}

// Closest points of two skew lines from the normal equations.
V3 ClosestOnFirst(V3 p1, V3 d1, V3 p2, V3 d2) {
  const V3 w = Sub(p1, p2);
  const double a = Dot(d1, d1), b = Dot(d1, d2), c = Dot(d2, d2), d = Dot(d1, w), e = Dot(d2, w);
  const double s = (b * e - c * d) / (a * c - b * b);
  return Add(p1, Scale(d1, s));
}

TEST(Line, IntersectGivesTheFootOfTheCommonPerpendicular) {
  CKYTPoint out;
  // These lines pass 3 apart, yet the call succeeds: the result is the point on the calling line
  // closest to the argument, not proof that they meet.
  ASSERT_EQ(CKYTLine(0, 0, 0, 1, 0, 0).Intersect(CKYTLine(0, 5, 3, 0, 6, 3), &out), S_OK);
  EXPECT_NEAR3(XYZ(out), (V3{0, 0, 0}), 1e-12);
  ASSERT_EQ(CKYTLine(0, 0, 0, 1, 1, 0).Intersect(CKYTLine(2, 0, 0, 2, 1, 0), &out), S_OK);
  EXPECT_NEAR3(XYZ(out), (V3{2, 2, 0}), 1e-12);
  out = CKYTPoint(9, 9, 9);
  EXPECT_EQ(CKYTLine(0, 0, 0, 1, 0, 0).Intersect(CKYTLine(0, 1, 0, 5, 1, 0), &out), E_FAIL);
  EXPECT_EQ(XYZ(out), (V3{9, 9, 9}));
  Rng rng;
  for (int n = 0; n < 200; ++n) {
    const V3 a1 = rng.Vec(), b1 = rng.Vec(), a2 = rng.Vec(), b2 = rng.Vec();
    const CKYTLine l1(P(a1), P(b1)), l2(P(a2), P(b2));
    if (l1.IsParallel(l2, 2.0)) continue;
    ASSERT_EQ(l1.Intersect(l2, &out), S_OK);
    EXPECT_NEAR3(XYZ(out), ClosestOnFirst(a1, Sub(b1, a1), a2, Sub(b2, a2)), 1e-8);
  }
}

// The calling line's two points are measured against the argument's infinite line. The tilted
// line's end is 0.0001 off the long one and passes, but the long line's end at x = 100 is about
// 0.01 off the tilted one and fails at 0.001.
TEST(Line, CoincidenceIsOneSided) {
  const CKYTLine segment(0, 0, 0, 1, 0, 0);
  const CKYTLine other(5, 0, 0.0005, 6, 0, 0.0005);
  bool b = false;
  segment.IsCoincident(other, &b);
  EXPECT_TRUE(b);
  EXPECT_FALSE(segment.IsCoincident(other, 0.0001));
  // The far end of a long line lies off a slightly tilted short one.
  const CKYTLine tilted(0, 0, 0, 1, 0, 0.0001);
  const CKYTLine longLine(0, 0, 0, 100, 0, 0);
  EXPECT_TRUE(tilted.IsCoincident(longLine, 0.001));
  EXPECT_FALSE(longLine.IsCoincident(tilted, 0.001));
}

// The overloads with a bool pointer use a built-in tolerance, the others take one and return the
// answer. Direction sign is ignored, so a line along -Z is still perpendicular to the XY plane.
TEST(Line, AngleAndPlaneRelations) {
  const CKYTLine x(0, 0, 0, 1, 0, 0);
  const CKYTPlane xy;
  bool b = false;
  x.IsParallelToPlane(xy, &b);
  EXPECT_TRUE(b);
  EXPECT_FALSE(x.IsPerpendicularToPlane(xy, 0.1));
  CKYTLine(0, 0, 0, 0, 0, -1).IsPerpendicularToPlane(xy, &b);
  EXPECT_TRUE(b);
  x.IsPerpendicular(CKYTLine(0, 0, 0, 0, 1, 0), &b);
  EXPECT_TRUE(b);
  x.IsParallel(CKYTLine(0, 0, 0, -1, 0.0017, 0), &b);  // 0.097 degree, reversed
  EXPECT_TRUE(b);
  x.IsInPlane(CKYTPlane(CKYTPoint(0, 0, 0.001), CKYTVector(0, 0, 1)), &b);
  EXPECT_TRUE(b);
  EXPECT_FALSE(x.IsInPlane(CKYTPlane(CKYTPoint(0, 0, 0.001), CKYTVector(0, 0, 1)), 0.0009));
}

TEST(Line, ProjectOntoPlane) {
  CKYTLine out;
  ASSERT_EQ(CKYTLine(0, 0, 1, 1, 0, 3).ProjectOntoPlane(CKYTPlane(), &out), S_OK);
  EXPECT_EQ(Points(out)[0], (V3{0, 0, 0}));
  EXPECT_EQ(Points(out)[1], (V3{1, 0, 0}));
  // Both points land on (1, 1, 0), which cannot form a line, so out keeps the earlier projection.
  EXPECT_EQ(CKYTLine(1, 1, 1, 1, 1, 3).ProjectOntoPlane(CKYTPlane(), &out), E_FAIL);
  EXPECT_EQ(Points(out)[1], (V3{1, 0, 0}));
}

TEST(Line, Print) {
  testing::internal::CaptureStdout();
  CKYTLine().Print(nullptr, 0);
  CKYTLine(1, -2, 3.5, 0, 0, 1).Print("Axis", 1);
  // A null label falls back to the class name, and the number sets the leading spaces.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "CKYTLine: ( 0, 0, 0 ) (0, 0, 1 )\n Axis ( 1, -2, 3.5 ) (0, 0, 1 )\n");
}

}  // namespace
