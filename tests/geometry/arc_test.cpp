/*
 * Checks CKYTArc: how it is built, which values it refuses and what a refused call leaves behind,
 * when two arcs count as coincident, and where an arc meets another arc or a plane. Of reads an
 * arc back into plain values through its getters, and the expectations compare those. Circumcentre
 * works out the expected centre by a separate formula, so the random triangles are not judged by
 * the class's own arithmetic. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "geom_test_util.h"
#include "geometry/KYTArc.h"
#include "geometry/KYTPlane.h"

using namespace geomtest;

namespace {

struct CRN {
  V3 centre;
  double radius;
  V3 normal;
};
CRN Of(const CKYTArc& a) {
  CKYTPoint c;
  CKYTVector n;
  double r;
  a.GetCentre(&c);
  a.GetNormal(&n);
  a.GetRadius(&r);
  return {XYZ(c), r, IJK(n)};
}

// The circumcentre of a triangle from the barycentric closed form.
V3 Circumcentre(V3 a, V3 b, V3 c) {
  // Weights each corner by its opposite squared side: for (1,0,0), (0,1,0), (-1,0,0) the squares
  // are 2, 4, 2, the weights 8, 0, 8 and s is 16, so the centre is the origin.
  const double la = Dot(Sub(b, c), Sub(b, c)), lb = Dot(Sub(c, a), Sub(c, a)), lc = Dot(Sub(a, b), Sub(a, b));
  const double wa = la * (lb + lc - la), wb = lb * (lc + la - lb), wc = lc * (la + lb - lc);
  // s is four times the squared length of the edges' cross product, so it is zero for collinear
  // points and the caller must keep those out.
  const double s = wa + wb + wc;
  return Scale(Add(Add(Scale(a, wa), Scale(b, wb)), Scale(c, wc)), 1.0 / s);
}

TEST(Arc, ThroughThreePoints) {
  CKYTArc arc(CKYTPoint(1, 0, 0), CKYTPoint(0, 1, 0), CKYTPoint(-1, 0, 0));
  EXPECT_NEAR3(Of(arc).centre, (V3{0, 0, 0}), 1e-12);
  EXPECT_NEAR(Of(arc).radius, 1, 1e-12);
  EXPECT_NEAR3(Of(arc).normal, (V3{0, 0, 1}), 1e-12);

  struct Bad {
    V3 a, b, c;
    const char* why;
  } bad[] = {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, "collinear"},
             {{0, 0, 0}, {0.0005, 0, 0}, {0, 1, 0}, "a and b 0.0005 apart"},
             {{0, 0, 0}, {1, 0, 0}, {1, 0.0005, 0}, "b and c 0.0005 apart"}};
  for (const Bad& c : bad) {
    // Starting values unlike the defaults show that a refused fit leaves the centre and radius as
    // they were.
    CKYTArc a2(CKYTPoint(5, 5, 5), 3, CKYTVector(1, 0, 0));
    EXPECT_EQ(a2.SetFromThreePoints(P(c.a), P(c.b), P(c.c)), E_FAIL) << c.why;
    EXPECT_EQ(Of(a2).centre, (V3{5, 5, 5})) << c.why;
    EXPECT_EQ(Of(a2).radius, 3) << c.why;
    EXPECT_EQ(Of(CKYTArc(P(c.a), P(c.b), P(c.c))).radius, 1.0) << "default arc remains: " << c.why;
  }

  Rng rng;
  for (int n = 0; n < 200; ++n) {
    const V3 a = rng.Vec(), b = rng.Vec(), c = rng.Vec();
    const V3 normal = Cross(Sub(b, a), Sub(c, a));
    // The cross product's length is twice the area, so triangles smaller than 0.5 are skipped;
    // this also keeps s in Circumcentre at 4 or more.
    if (Norm(normal) < 1.0) continue;  // keep the triangle well-shaped
    CKYTArc fit;
    ASSERT_EQ(fit.SetFromThreePoints(P(a), P(b), P(c)), S_OK);
    const V3 expected = Circumcentre(a, b, c);
    EXPECT_NEAR3(Of(fit).centre, expected, 1e-6);
    EXPECT_NEAR(Of(fit).radius, Dist(expected, a), 1e-6);
    EXPECT_NEAR3(Of(fit).normal, Unit(normal), 1e-9);
  }
}

TEST(Arc, RadiusRules) {
  // The constructor takes a negative radius by its size, while SetRadius below refuses it.
  EXPECT_EQ(Of(CKYTArc(CKYTPoint(), -2, CKYTVector())).radius, 2);
  CKYTArc arc;
  EXPECT_EQ(arc.SetRadius(-2), E_FAIL);
  EXPECT_EQ(arc.SetRadius(1e-10), E_FAIL);
  EXPECT_EQ(Of(arc).radius, 1);
  EXPECT_EQ(arc.SetDiameter(3), S_OK);
  EXPECT_EQ(Of(arc).radius, 1.5);
  double d = 0;
  arc.GetDiameter(&d);
  EXPECT_EQ(d, 3);
  // Set stores the centre before it checks the radius.
  EXPECT_EQ(arc.Set(CKYTPoint(4, 4, 4), 0, CKYTVector(1, 0, 0)), E_FAIL);
  EXPECT_EQ(Of(arc).centre, (V3{4, 4, 4}));
  EXPECT_EQ(Of(arc).radius, 1.5);
  EXPECT_EQ(Of(arc).normal, (V3{0, 0, 1}));
  const double c[3] = {1, 2, 3}, zero[3] = {0, 0, 0};
  // The zero normal is refused last: centre and radius are already replaced, and the old normal
  // stays.
  EXPECT_EQ(arc.Set(c, 7, zero), E_FAIL);
  EXPECT_EQ(Of(arc).centre, (V3{1, 2, 3}));
  EXPECT_EQ(Of(arc).radius, 7);
  EXPECT_EQ(Of(arc).normal, (V3{0, 0, 1}));
  EXPECT_EQ(arc.SetFromDiameterPoints(CKYTPoint(0, 0, 0), CKYTPoint(0.0009, 0, 0), CKYTVector()), E_FAIL);
  EXPECT_EQ(arc.SetFromDiameterPoints(CKYTPoint(0, 0, 0), CKYTPoint(4, 0, 0), CKYTVector(0, 1, 0)), S_OK);
  EXPECT_EQ(Of(arc).centre, (V3{2, 0, 0}));
  EXPECT_EQ(Of(arc).radius, 2);
}

TEST(Arc, CoincidenceNeedsTheSameSense) {
  const CKYTArc a(CKYTPoint(0, 0, 0), 1, CKYTVector(0, 0, 1));
  bool b = true;
  a.IsCoincident(CKYTArc(CKYTPoint(0, 0, 0), 1, CKYTVector(0, 0, -1)), &b);
  EXPECT_FALSE(b);
  a.IsCoincident(CKYTArc(CKYTPoint(0, 0, 0), 1.0005, CKYTVector(0, 0, 1)), &b);
  EXPECT_TRUE(b);
  // The radii differ by 0.0005: within the default tolerance used above, but outside the 0.0004
  // given here.
  EXPECT_FALSE(a.IsCoincident(CKYTArc(CKYTPoint(0, 0, 0), 1.0005, CKYTVector(0, 0, 1)), 0.0004, 0.1));
  a.IsParallel(CKYTArc(CKYTPoint(9, 9, 9), 4, CKYTVector(0, 0, -1)), &b);
  EXPECT_TRUE(b);
  // The plane's normal leans by about 0.057 degrees, which the default tolerance lets pass.
  a.IsParallelToPlane(CKYTPlane(CKYTPoint(), CKYTVector(0, 0.001, 1)), &b);
  EXPECT_TRUE(b);
}

TEST(Arc, IntersectArcCases) {
  const CKYTArc unit(CKYTPoint(0, 0, 0), 1, CKYTVector(0, 0, 1));
  struct Case {
    CKYTArc other;
    // 0 to 2 is the number of meeting points; 3 marks coincident arcs, for which no points are
    // checked.
    int count;
    // In the crossing row x = (1 + 1 - 1) / 2 = 0.5 and y = ±sqrt(1 - 0.25), the positive y first.
    V3 first, second;
    const char* why;
  } cases[] = {
      {CKYTArc(CKYTPoint(1, 0, 0), 1, CKYTVector(0, 0, 1)), 2, {0.5, std::sqrt(0.75), 0}, {0.5, -std::sqrt(0.75), 0}, "crossing"},
      {CKYTArc(CKYTPoint(2, 0, 0), 1, CKYTVector(0, 0, 1)), 1, {1, 0, 0}, {}, "touching outside"},
      {CKYTArc(CKYTPoint(3, 0, 0), 1, CKYTVector(0, 0, 1)), 0, {}, {}, "apart"},
      {CKYTArc(CKYTPoint(0, 0, 0), 1, CKYTVector(0, 0, 1)), 3, {}, {}, "itself"},
      {CKYTArc(CKYTPoint(0, 0, 0), 0.5, CKYTVector(0, 0, 1)), 0, {}, {}, "concentric"},
      {CKYTArc(CKYTPoint(0.1, 0, 0), 0.5, CKYTVector(0, 0, 1)), 0, {}, {}, "inside"},
      {CKYTArc(CKYTPoint(1, 0, 7), 1, CKYTVector(0, 0, -1)), 2, {0.5, std::sqrt(0.75), 0}, {0.5, -std::sqrt(0.75), 0},
       "parallel plane apart: taken into this plane"},
  };
  for (const Case& c : cases) {
    int count = -1;
    CKYTPoint pts[2];
    ASSERT_EQ(unit.IntersectArc(c.other, 0.001, &count, pts), S_OK) << c.why;
    ASSERT_EQ(count, c.count) << c.why;
    if (count == 1 || count == 2) {
      EXPECT_NEAR3(XYZ(pts[0]), c.first, 1e-12);
    }
    if (count == 2) {
      EXPECT_NEAR3(XYZ(pts[1]), c.second, 1e-12);
    }
  }
  int count = -1;
  CKYTPoint pts[2];
  // Planes at right angles are refused, and count keeps its -1.
  EXPECT_EQ(unit.IntersectArc(CKYTArc(CKYTPoint(1, 0, 0), 1, CKYTVector(1, 0, 0)), 0.001, &count, pts), E_FAIL);
  EXPECT_EQ(count, -1);
}

TEST(Arc, IntersectPlaneCases) {
  const CKYTArc unit(CKYTPoint(0, 0, 0), 1, CKYTVector(0, 0, 1));
  int count = -1;
  CKYTPoint pts[2];
  ASSERT_EQ(unit.IntersectPlane(CKYTPlane(CKYTPoint(0.5, 0, 0), CKYTVector(1, 0, 0)), 0.001, &count, pts), S_OK);
  ASSERT_EQ(count, 2);
  EXPECT_NEAR(XYZ(pts[0])[0], 0.5, 1e-12);
  // The order of the two points is left open here: the size of y is checked, then that the signs
  // are opposite.
  EXPECT_NEAR(std::fabs(XYZ(pts[0])[1]), std::sqrt(0.75), 1e-12);
  EXPECT_NEAR(XYZ(pts[0])[1], -XYZ(pts[1])[1], 1e-12);
  unit.IntersectPlane(CKYTPlane(), 0.001, &count, pts);
  EXPECT_EQ(count, 3);
  unit.IntersectPlane(CKYTPlane(CKYTPoint(0, 0, 1), CKYTVector(0, 0, 1)), 0.001, &count, pts);
  EXPECT_EQ(count, 0);
  unit.IntersectPlane(CKYTPlane(CKYTPoint(3, 0, 0), CKYTVector(1, 0, 0)), 0.001, &count, pts);
  EXPECT_EQ(count, 0);
}

TEST(Arc, Print) {
  testing::internal::CaptureStdout();
  CKYTArc(CKYTPoint(1, 2, 3), 2.5, CKYTVector(0, 0, 1)).Print(1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " CKYTArc: ( 1, 2, 3 ) (0i, 0j, 1k ) Rad 2.5\n");
}

}  // namespace
