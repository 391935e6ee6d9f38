/*
 * Checks point construction, nearest and farthest selection, projection, distances, membership
 * tests and printing. Small cases with exact numbers fix the edges of tolerances and the handling
 * of zero-length directions, and random cases compare projections and distances with formulas
 * written out in the test. Outputs are preset to recognisable values before failing calls, which
 * shows that a refused operation writes nothing. Status and answer are separate: a query can
 * return S_OK and still answer false.
 */
#include <gtest/gtest.h>

#include <vector>

#include "geom_test_util.h"
#include "geometry/KYTLine.h"
#include "geometry/KYTPlane.h"
#include "geometry/KYTPoint.h"

using namespace geomtest;

namespace {

TEST(Point, ConstructorsAndMidpoint) {
  EXPECT_EQ(XYZ(CKYTPoint()), (V3{0, 0, 0}));
  // The direction is scaled to unit length before use, so a distance of 2 along (0, 0, 5) raises z
  // from 3 to 5, not to 13.
  EXPECT_EQ(XYZ(CKYTPoint(CKYTPoint(1, 2, 3), 2.0, CKYTVector(0, 0, 5))), (V3{1, 2, 5}));
  // With a zero direction the result is the origin, not the starting point, so a caller cannot
  // treat this as a move of length zero.
  EXPECT_EQ(XYZ(CKYTPoint(CKYTPoint(1, 2, 3), 2.0, CKYTVector(0, 0, 0))), (V3{0, 0, 0}));
  EXPECT_EQ(XYZ(CKYTPoint(CKYTPoint(1, 2, 3), CKYTPoint(3, 4, 5))), (V3{2, 3, 4}));
  CKYTPoint m;
  CKYTPoint(0, 0, 0).GetMidpoint(CKYTPoint(2, -2, 8), &m);
  EXPECT_EQ(XYZ(m), (V3{1, -1, 4}));
}

// A later candidate replaces the current best when it is better by more than the zero epsilon, so
// the result depends on input order. In the row 1, 1 + 5e-10, 1 + 2e-9 the second is not far
// enough ahead to win, but the third is.
TEST(Point, NearestAndFarthestKeepTheEarliestOfNearTies) {
  const CKYTPoint origin;
  struct Case {
    std::vector<double> distances;  // along X
    // Indices of the expected winners in distances, not distances themselves.
    int nearest, farthest;
    const char* why;
  } cases[] = {
      {{2, 2 - 5e-10, 1}, 2, 0, "a clear winner replaces, a near tie does not"},
      {{2, 2 - 5e-10}, 0, 0, "within the zero epsilon the first stays"},
      {{2, 2 - 2e-9}, 1, 0, "nearer by more than the zero epsilon"},
      {{1, 1 + 5e-10, 1 + 2e-9}, 0, 2, "farther by more than the zero epsilon"},
      {{4}, 0, 0, "a single point"},
  };
  for (const Case& c : cases) {
    // Each candidate in its own direction, so the winner is told by position.
    std::vector<CKYTPoint> pts;
    for (size_t n = 0; n < c.distances.size(); ++n) {
      // Turning candidate n by 0.1 * n radians keeps its distance from the origin but separates
      // the positions. On a common axis, points 5e-10 apart would be hard to tell apart when a
      // check fails.
      const double d = c.distances[n], a = 0.1 * static_cast<double>(n);
      pts.emplace_back(d * std::cos(a), d * std::sin(a), 0);
    }
    CKYTPoint out;
    ASSERT_EQ(origin.GetNearestPoint(static_cast<int>(pts.size()), pts.data(), &out), S_OK);
    EXPECT_EQ(XYZ(out), XYZ(pts[c.nearest])) << c.why;
    ASSERT_EQ(origin.GetFarthestPoint(static_cast<int>(pts.size()), pts.data(), &out), S_OK);
    EXPECT_EQ(XYZ(out), XYZ(pts[c.farthest])) << c.why;
  }
  // A count of zero or below is refused before the null array matters, and the preset 7s must
  // survive.
  CKYTPoint out(7, 7, 7);
  EXPECT_EQ(origin.GetNearestPoint(0, nullptr, &out), E_FAIL);
  EXPECT_EQ(origin.GetFarthestPoint(-1, nullptr, &out), E_FAIL);
  EXPECT_EQ(XYZ(out), (V3{7, 7, 7}));
}

// A distance equal to the tolerance still counts as coincident. The default is 0.001, since
// 0.0010001 already fails.
TEST(Point, CoincidenceIsInclusiveAtTheTolerance) {
  const CKYTPoint a(0, 0, 0);
  bool b = false;
  a.IsCoincident(CKYTPoint(0.001, 0, 0), &b);
  EXPECT_TRUE(b);
  a.IsCoincident(CKYTPoint(0.0010001, 0, 0), &b);
  EXPECT_FALSE(b);
  // 0.25 has an exact binary form, so this tests true equality with the limit, free of rounding.
  EXPECT_TRUE(a.IsCoincident(CKYTPoint(0, 0.25, 0), 0.25));
  // S_OK reports that the query ran; the answer itself is in b and is false here.
  EXPECT_EQ(a.IsCoincident(CKYTPoint(0, 0.25, 0), 0.2, &b), S_OK);
  EXPECT_FALSE(b);
}

// The foot of the perpendicular is a + u * ((p - a) . u), with u the unit direction of the line.
// The distance to the line must agree with the length from p to that foot.
TEST(Point, ProjectOntoLineMatchesClosedForm) {
  const CKYTLine line(CKYTPoint(1, 1, 1), CKYTPoint(1, 1, 3));
  CKYTPoint out;
  line.GetFirstPoint(&out);
  CKYTPoint foot;
  CKYTPoint(1, 1, 1).ProjectOntoLine(line, &foot);
  EXPECT_NEAR3(XYZ(foot), (V3{1, 1, 1}), 1e-12);
  // A line whose points coincide, and this point on both: the second point.
  CKYTPoint(5, 5, 5).ProjectOntoLine(CKYTLine(CKYTPoint(5, 5, 5), CKYTPoint(5, 5, 5.0005)), &foot);
  EXPECT_EQ(XYZ(foot), (V3{5, 5, 5.0005}));
  Rng rng;
  for (int n = 0; n < 100; ++n) {
    const V3 a = rng.Vec(), b = rng.Vec(), p = rng.Vec();
    const V3 u = Unit(Sub(b, a));
    const V3 expected = Add(a, Scale(u, Dot(Sub(p, a), u)));
    P(p).ProjectOntoLine(CKYTLine(P(a), P(b)), &foot);
    EXPECT_NEAR3(XYZ(foot), expected, 1e-9);
    EXPECT_NEAR(P(p).DistanceToLine(CKYTLine(P(a), P(b))), Dist(p, expected), 1e-9);
  }
}

TEST(Point, ProjectOntoPlaneWithNonUnitNormal) {
  CKYTPoint out;
  // The normal has length 2, so using it unscaled would misjudge the height above the plane. The
  // true height is 5 - 1 = 4, which brings the point down to z = 1.
  ASSERT_EQ(CKYTPoint(3, 4, 5).ProjectOntoPlane(CKYTPlane(CKYTPoint(0, 0, 1), CKYTVector(0, 0, 2)), &out), S_OK);
  EXPECT_NEAR3(XYZ(out), (V3{3, 4, 1}), 1e-15);
  out = CKYTPoint(9, 9, 9);
  // A normal only 3e-5 long is too short to give a direction, so the projection fails and the
  // output keeps its 9s.
  EXPECT_EQ(CKYTPoint(3, 4, 5).ProjectOntoPlane(CKYTPlane(CKYTPoint(), CKYTVector(3e-5, 0, 0)), &out), E_FAIL);
  EXPECT_EQ(XYZ(out), (V3{9, 9, 9}));
  Rng rng;
  for (int n = 0; n < 100; ++n) {
    const V3 q = rng.Vec(), normal = rng.Vec(), p = rng.Vec();
    const V3 u = Unit(normal);
    // The sign is needed to move the point back towards the plane from either side; the distance
    // query returns the magnitude.
    const double signedDistance = Dot(Sub(p, q), u);
    P(p).ProjectOntoPlane(CKYTPlane(P(q), Vec(normal)), &out);
    EXPECT_NEAR3(XYZ(out), Sub(p, Scale(u, signedDistance)), 1e-9);
    double d = -1;
    P(p).GetDistanceToPlane(CKYTPlane(P(q), Vec(normal)), &d);
    EXPECT_NEAR(d, std::fabs(signedDistance), 1e-9);
  }
}

// The result is the travel along the unit direction until the plane is reached, negative when the
// plane lies behind. From z = 1 to z = 5 along (0, 1, 1), the point rises 4 and shifts 4, so the
// travel is 4 * sqrt(2).
TEST(Point, DistanceToPlaneAlongIsSigned) {
  const CKYTPlane plane(CKYTPoint(0, 0, 5), CKYTVector(0, 0, 1));
  double d = 0;
  ASSERT_EQ(CKYTPoint(1, 1, 1).GetDistanceToPlaneAlong(plane, CKYTVector(0, 0, 2), &d), S_OK);
  EXPECT_NEAR(d, 4, 1e-12);
  ASSERT_EQ(CKYTPoint(1, 1, 1).GetDistanceToPlaneAlong(plane, CKYTVector(0, 0, -1), &d), S_OK);
  EXPECT_NEAR(d, -4, 1e-12);
  ASSERT_EQ(CKYTPoint(0, 0, 1).GetDistanceToPlaneAlong(plane, CKYTVector(0, 1, 1), &d), S_OK);
  EXPECT_NEAR(d, 4 * std::sqrt(2.0), 1e-12);
  d = 42;
  // A direction lying in the plane never reaches it, and a zero direction leads nowhere. Both fail
  // and leave d at 42.
  EXPECT_EQ(CKYTPoint(1, 1, 1).GetDistanceToPlaneAlong(plane, CKYTVector(1, 0, 0), &d), E_FAIL);
  EXPECT_EQ(CKYTPoint(1, 1, 1).GetDistanceToPlaneAlong(plane, CKYTVector(0, 0, 0), &d), E_FAIL);
  EXPECT_EQ(d, 42);
  // Never negative without a direction.
  EXPECT_NEAR(CKYTPoint(0, 0, 9).DistanceToPlane(plane), 4, 1e-12);
  EXPECT_NEAR(CKYTPoint(0, 0, -1).DistanceToPlane(plane), 6, 1e-12);
}

TEST(Point, DistanceAlongAndTranslate) {
  double d = 0;
  // The offset (3, 4, 0) is projected on the unit direction (0, -1, 0), giving -4. The X part has
  // no effect.
  ASSERT_EQ(CKYTPoint(1, 0, 0).GetDistanceAlong(CKYTPoint(4, 4, 0), CKYTVector(0, -2, 0), &d), S_OK);
  EXPECT_EQ(d, -4);
  d = 3;
  EXPECT_EQ(CKYTPoint().GetDistanceAlong(CKYTPoint(1, 1, 1), CKYTVector(0, 0, 0), &d), E_FAIL);
  EXPECT_EQ(d, 3);
  CKYTPoint out(8, 8, 8);
  EXPECT_EQ(CKYTPoint(1, 1, 1).Translate(2, CKYTVector(0, 0, 1e-12), &out), E_FAIL);
  EXPECT_EQ(XYZ(out), (V3{8, 8, 8}));
  // The direction has length 5, so the step is -2 * (0, 0.6, 0.8) = (0, -1.2, -1.6).
  ASSERT_EQ(CKYTPoint(1, 1, 1).Translate(-2, CKYTVector(0, 3, 4), &out), S_OK);
  EXPECT_NEAR3(XYZ(out), (V3{1, 1 - 1.2, 1 - 1.6}), 1e-15);
}

TEST(Point, OnLineOnPlaneAndBetween) {
  const CKYTLine line(CKYTPoint(0, 0, 0), CKYTPoint(2, 0, 0));
  bool b = false;
  // The line is unbounded here: x = 7 lies well past its second point at x = 2 and is still
  // accepted.
  CKYTPoint(7, 0.0009, 0).IsOnLine(line, &b);
  EXPECT_TRUE(b);
  CKYTPoint(7, 0.0011, 0).IsOnLine(line, &b);
  EXPECT_FALSE(b);
  CKYTPoint(3, 3, 0.001).IsOnPlane(CKYTPlane(), &b);
  EXPECT_TRUE(b);
  EXPECT_FALSE(CKYTPoint(3, 3, 0.001).IsOnPlane(CKYTPlane(), 0.0005));
  // Only the position along the line counts, so the y of 5 used below is harmless. Both ends are
  // exclusive and move outwards by the tolerance: with 0.1 the open range is -0.1 to 2.1, which
  // admits -0.05 but not -0.1.
  struct Case {
    double x, tol;
    bool between;
  } cases[] = {{0, 0, false}, {2, 0, false}, {1e-6, 0, true}, {1.999, 0, true},
               {-0.05, 0.1, true}, {2.05, 0.1, true}, {-0.1, 0.1, false}};
  for (const Case& c : cases) EXPECT_EQ(CKYTPoint(c.x, 5, 0).IsBetweenLinePoints(line, c.tol), c.between) << c.x;
}

TEST(Point, PrintWithAndWithoutLabel) {
  testing::internal::CaptureStdout();
  // A null label prints the class name. Small coordinates such as 1e-12 are printed as they are,
  // not rounded to zero.
  CKYTPoint(1, 2, 3).Print(nullptr, 2);
  CKYTPoint(-0.5, 1e-12, 4).Print("Origin", 0);
  CKYTPoint(0, 0, 0).Print(nullptr, 200);  // capped at 127 blanks
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  CKYTPoint: ( 1, 2, 3 )\nOrigin ( -0.5, 1e-12, 4 )\n" +
                                                        std::string(127, ' ') + "CKYTPoint: ( 0, 0, 0 )\n");
}

}  // namespace
