// Lines and planes: construction, relation tests and intersections.
#include "kc_arc.h"
#include "kc_geom_testing.h"
#include "kc_line.h"
#include "kc_plane.h"

namespace kcgeom {
namespace {

// The return code is dropped on purpose of use: two equal points are stored as given and post
// nothing, which ZeroDirectionFailsEveryDirectionTest needs.
Kc_Line L(double x1, double y1, double z1, double x2, double y2, double z2) {
  Kc_Line l;
  kc_line_set_xyz(&l, x1, y1, z1, x2, y2, z2);
  return l;
}

// The normal is kept at the length given, not scaled to 1, so tests can pass (0, 0, 3) or (1, 1,
// 1) and read it back.
Kc_Plane Pl(double x, double y, double z, double i, double j, double k) {
  Kc_Plane p;
  kc_plane_set_xyz(&p, x, y, z, i, j, k);
  return p;
}

class LineTest : public GeomTest {};

TEST_F(LineTest, ConstructionKeepsPointsApart) {
  Kc_Line line;
  kc_line_init(&line);
  EXPECT_POINT_NEAR(line.Pt2, 1, 1, 1, 0);
  const Kc_Point a = P(0, 0, 0), b = P(0.005, 0, 0);
  // Points 0.005 apart count as one point. The call is refused with code 10 and the line keeps the
  // (1, 1, 1) that init gave it.
  EXPECT_EQ(kc_line_from_points(&line, &a, &b), 1);
  EXPECT_POINT_NEAR(line.Pt2, 1, 1, 1, 0);
  EXPECT_EQ(kc_line_set_point2(&line, &a), 1);
  EXPECT_EQ(Codes(), (std::vector<long>{10, 10}));
  const Kc_Point p = P(1, 2, 3);
  const Kc_Vector dir = V(0, 0, 5);
  ASSERT_EQ(kc_line_from_point_direction(&line, &p, &dir), 0);
  // The direction is scaled to length 1 before use: (0, 0, 5) from (1, 2, 3) gives z = 4, not 8.
  EXPECT_POINT_NEAR(line.Pt2, 1, 2, 4, 0);
}

TEST_F(LineTest, IntersectArcCountsByDistance) {
  Kc_Arc circle;
  const Kc_Point c = P(1, 1, 0);
  const Kc_Vector n = V(0, 0, 1);
  kc_arc_set(&circle, &c, &n, 2.0);
  // The circle has centre (1, 1, 0) and radius 2, and the line runs along +x at y = 1 + offset.
  // The epsilon works inwards only: at 1.995 the exact crossings at x = 1 ± 0.14 are merged into
  // one touching point at x = 1, while 2.005, just as far from the radius, gives none.
  struct Case {
    double offset;
    int count;
    const char* edge;
  } cases[] = {{0, 2, "through the centre"},
               {2.005, 0, "just outside"},
               {1.995, 1, "within the point epsilon: tangent"},
               {2.0, 1, "exactly tangent"}};
  for (const Case& k : cases) {
    const Kc_Line line = L(-5, 1 + k.offset, 0, 5, 1 + k.offset, 0);
    int count = -1;
    // The nines are a marker: with a count of 0 the points must stay unwritten.
    Kc_Point p1 = P(9, 9, 9), p2 = P(9, 9, 9);
    ASSERT_EQ(kc_line_intersect_arc(&line, &circle, &count, &p1, &p2), 0) << k.edge;
    EXPECT_EQ(count, k.count) << k.edge;
    if (k.count == 2) {
      EXPECT_POINT_NEAR(p1, 3, 1, 0, 1e-12);
      EXPECT_POINT_NEAR(p2, -1, 1, 0, 1e-12);
    } else if (k.count == 1) {
      EXPECT_POINT_NEAR(p1, 1, 1 + k.offset, 0, 1e-12);
    } else {
      EXPECT_POINT_NEAR(p1, 9, 9, 9, 0);
    }
  }
  // Parallel to the circle's plane but 0.5 above it: this is an error with code 1, not a count of
  // 0.
  const Kc_Line above = L(-5, 1, 0.5, 5, 1, 0.5);
  int count = -1;
  Kc_Point p1, p2;
  EXPECT_EQ(kc_line_intersect_arc(&above, &circle, &count, &p1, &p2), 1);
  EXPECT_EQ(Codes(), std::vector<long>{1});
}

TEST_F(LineTest, IntersectPlaneOutsideTheSegmentAndParallel) {
  // The line runs from z = 1 to z = 2, so it meets z = 0 outside its two points; lines are treated
  // as endless. The plane's normal has length 3, which must not shift the result.
  const Kc_Line line = L(0, 0, 1, 0, 0, 2);
  const Kc_Plane z0 = Pl(0, 0, 0, 0, 0, 3);
  Kc_Point x;
  ASSERT_EQ(kc_line_intersect_plane(&line, &z0, &x), 0);
  EXPECT_POINT_NEAR(x, 0, 0, 0, 1e-15);
  // Rises 0.1 per unit, about 5.7 degrees, and would meet the plane at x = -10. Under the default
  // epsilons that is still refused as parallel.
  const Kc_Line flat = L(0, 0, 1, 1, 0, 1.1);
  EXPECT_EQ(kc_line_intersect_plane(&flat, &z0, &x), 1);
  EXPECT_EQ(Codes(), std::vector<long>{1});
}

TEST_F(LineTest, IntersectLineGivesNearestPointOrRefusesParallel) {
  // The skew line passes 1 above the first one, and the answer is the nearest point on the first
  // line, here the origin. The near line really crosses at the origin, but its 5.7 degrees count
  // as parallel.
  const Kc_Line a = L(0, 0, 0, 1, 0, 0), skew = L(0, 0, 1, 0, 1, 1), near = L(0, 0, 0, 1, 0.1, 0);
  Kc_Point x = P(9, 9, 9);
  ASSERT_EQ(kc_line_intersect_line(&a, &skew, &x), 0);
  EXPECT_POINT_NEAR(x, 0, 0, 0, 1e-12);
  EXPECT_EQ(kc_line_intersect_line(&a, &near, &x), 1);
  EXPECT_EQ(Codes(), std::vector<long>{1});
}

TEST_F(LineTest, IntersectLineUnderASmallAngleEpsilonStillFindsTheCrossing) {
  // At 0.01 degrees each pass moves the point by a factor 1 - 3e-8: the stop
  // rule alone would end the search far from the crossing.
  kc_eps_set_angle(1e-4);
  // The second line passes through (5, 0, 0) with one unit of direction on either side. The first
  // line's own points lie over 100 away from that crossing, so the search has far to go at this
  // small angle.
  const Kc_Vector d = AtAngle(0.01);
  const Kc_Line a = L(-100, 0, 0, -99, 0, 0), b = L(5 - d.i, -d.j, 0, 5 + d.i, d.j, 0);
  Kc_Point x;
  ASSERT_EQ(kc_line_intersect_line(&a, &b, &x), 0);
  EXPECT_POINT_NEAR(x, 5, 0, 0, 1e-6);
  Kc_Plane p1, p2;
  kc_plane_set_xyz(&p1, 0, 0, 0, 0, 0, 1);
  // The second plane is z = 0 tilted by 0.01 degrees about the line y = 5, z = 0, which is
  // therefore the expected intersection. Its points may sit anywhere along x, so x is not checked.
  const Kc_Vector n = V(0, -std::sin(0.01 * M_PI / 180), std::cos(0.01 * M_PI / 180));
  const Kc_Point on = P(0, 5, 0);
  kc_plane_set(&p2, &on, &n);
  Kc_Line line;
  ASSERT_EQ(kc_plane_intersect_plane(&p1, &p2, &line), 0);
  EXPECT_NEAR(line.Pt1.y, 5, 1e-6);
  EXPECT_NEAR(line.Pt2.y, 5, 1e-6);
  EXPECT_NEAR(line.Pt1.z, 0, 1e-9);
}

TEST_F(LineTest, IntersectLineOnRandomCrossingLines) {
  Random rnd(21);
  int checked = 0;
  for (int n = 0; n < 100; ++n) {
    const Kc_Point x = rnd.Point(10);
    const Kc_Vector u = rnd.Vector(), w = rnd.Vector();
    // Both lines are built through the known point x: this one runs from x - 3u to x + u, the next
    // from x + 2w to x - w. The crossing so lies between the points of each line, but at a
    // different place on each.
    const Kc_Line a = L(x.x - 3 * u.i, x.y - 3 * u.j, x.z - 3 * u.k, x.x + u.i, x.y + u.j, x.z + u.k);
    const Kc_Line b = L(x.x + 2 * w.i, x.y + 2 * w.j, x.z + 2 * w.k, x.x - w.i, x.y - w.j, x.z - w.k);
    int par = 0;
    kc_line_is_parallel(&a, &b, &par);
    // Random directions can come out nearly parallel, which the intersection refuses.
    if (par) continue;
    Kc_Point got;
    ASSERT_EQ(kc_line_intersect_line(&a, &b, &got), 0);
    EXPECT_POINT_NEAR(got, x.x, x.y, x.z, 1e-7);
    ++checked;
  }
  // Guards against a parallel test that answers yes too often, which would skip the checks and let
  // the test pass empty.
  EXPECT_GT(checked, 50);
}

TEST_F(LineTest, ToleranceTestBoundaries) {
  const Kc_Line base = L(0, 0, 0, 1, 0, 0);
  // The angle is folded, so a line pointing the other way is just as parallel: 175 counts as 5.
  // The limit itself is included, 5.1 and 174.9 are out.
  struct Case {
    double degrees;
    int parallel_within_5;
  } cases[] = {{5, 1}, {175, 1}, {5.1, 0}, {174.9, 0}, {0, 1}};
  for (const Case& c : cases) {
    const Kc_Vector d = AtAngle(c.degrees);
    const Kc_Line other = L(0, 0, 0, d.i, d.j, d.k);
    int res = -1;
    ASSERT_EQ(kc_line_is_parallel_within(&base, &other, 5, &res), 0);
    EXPECT_EQ(res, c.parallel_within_5) << c.degrees;
  }
  // Normal test against a plane whose normal is (1, 0, 0).
  const Kc_Plane plane = Pl(0, 0, 0, 1, 0, 0);
  // Folded in the same way: 175.1 degrees from the normal is 4.9 from its opposite, so the line's
  // sense does not matter.
  struct NCase {
    double degrees;
    int normal_within_5;
  } ncases[] = {{4.9, 1}, {175.1, 1}, {5.1, 0}};
  for (const NCase& c : ncases) {
    const Kc_Vector d = AtAngle(c.degrees);
    const Kc_Line line = L(0, 0, 0, d.i, d.j, d.k);
    int res = -1;
    ASSERT_EQ(kc_line_is_normal_to_plane_within(&line, &plane, 5, &res), 0);
    EXPECT_EQ(res, c.normal_within_5) << c.degrees;
  }
}

TEST_F(LineTest, CollinearIsOneSided) {
  // Both points of the second line are 0.009 off the first, on opposite sides, and still pass.
  const Kc_Line a = L(0, 0, 0, 1, 0, 0), b = L(5, 0.009, 0, 9, -0.009, 0);
  int res = -1;
  ASSERT_EQ(kc_line_is_collinear(&a, &b, &res), 0);
  EXPECT_EQ(res, 1);
  // Starts 0.009 from the x axis but ends 0.9 away from it. Asked the other way round, the points
  // of a lie about 0.009 and 0.018 from c, which is too far as well.
  const Kc_Line c = L(0, 0.009, 0, 100, 0.9, 0);
  ASSERT_EQ(kc_line_is_collinear(&a, &c, &res), 0);
  EXPECT_EQ(res, 0);
  ASSERT_EQ(kc_line_is_collinear(&c, &a, &res), 0);
  EXPECT_EQ(res, 0);
}

TEST_F(LineTest, ProjectToPlaneRefusesNearNormalLines) {
  const Kc_Plane z0 = Pl(0, 0, 0, 0, 0, 1);
  // The steep line leans only 5.7 degrees from the normal. Its image would be 0.1 long, yet it is
  // refused with code 23. The slanted one, at 45 degrees, just loses its z.
  const Kc_Line steep = L(0, 0, 0, 0.1, 0, 1), slant = L(0, 0, 1, 1, 0, 2);
  Kc_Line out = L(9, 9, 9, 8, 8, 8);
  EXPECT_EQ(kc_line_project_to_plane(&steep, &z0, &out), 1);
  EXPECT_EQ(Codes(), std::vector<long>{23});
  ASSERT_EQ(kc_line_project_to_plane(&slant, &z0, &out), 0);
  EXPECT_POINT_NEAR(out.Pt1, 0, 0, 0, 1e-15);
  EXPECT_POINT_NEAR(out.Pt2, 1, 0, 0, 1e-15);
}

TEST_F(LineTest, ZeroDirectionFailsEveryDirectionTest) {
  const Kc_Line dot = L(1, 1, 1, 1, 1, 1), other = L(0, 0, 0, 1, 0, 0);
  int res = 0;
  // The line without a direction is given once as first and once as second argument; either way
  // the call fails with code 6.
  EXPECT_EQ(kc_line_is_parallel(&dot, &other, &res), 1);
  EXPECT_EQ(kc_line_is_perpendicular(&other, &dot, &res), 1);
  EXPECT_EQ(Codes(), (std::vector<long>{6, 6}));
}

class PlaneTest : public GeomTest {};

TEST_F(PlaneTest, FromPointsKeepsTheRawCrossProduct) {
  Kc_Plane plane;
  const Kc_Point o = P(0, 0, 0), x2 = P(2, 0, 0), y3 = P(0, 3, 0), x1 = P(1, 0, 0);
  // The normal is (2, 0, 0) x (0, 3, 0) = (0, 0, 6), left unscaled. Swapping the last two points
  // turns it over, so the order of the points decides which way the plane faces.
  ASSERT_EQ(kc_plane_from_points(&plane, &o, &x2, &y3), 0);
  EXPECT_VEC_NEAR(plane.normal, 0, 0, 6, 0);
  ASSERT_EQ(kc_plane_from_points(&plane, &o, &y3, &x2), 0);
  EXPECT_VEC_NEAR(plane.normal, 0, 0, -6, 0);
  kc_plane_set_xyz(&plane, 5, 5, 5, 1, 1, 1);
  // Three points in a row have no normal. The refused call has already stored the first point but
  // keeps the old normal, so the plane is not as it was before the call.
  EXPECT_EQ(kc_plane_from_points(&plane, &o, &x1, &x2), 1);
  EXPECT_POINT_NEAR(plane.point, 0, 0, 0, 0);
  EXPECT_VEC_NEAR(plane.normal, 1, 1, 1, 0);
  EXPECT_EQ(Codes(), std::vector<long>{6});
}

TEST_F(PlaneTest, EquationRoundTrip) {
  // The stored point is where the plane cuts an axis: 2z - 4 = 0 gives (0, 0, 2), and x + y - 2 =
  // 0 gives (2, 0, 0), taking x before y. As the normal stays unscaled, the four numbers come back
  // exactly.
  struct Case {
    double a, b, c, d;
    Kc_Point point;
  } cases[] = {{0, 0, 2, -4, P(0, 0, 2)}, {1, 1, 0, -2, P(2, 0, 0)}};
  for (const Case& k : cases) {
    Kc_Plane plane;
    kc_plane_init(&plane);
    ASSERT_EQ(kc_plane_set_equation(&plane, k.a, k.b, k.c, k.d), 0);
    EXPECT_POINT_NEAR(plane.point, k.point.x, k.point.y, k.point.z, 0);
    double a, b, c, d;
    kc_plane_get_equation(&plane, &a, &b, &c, &d);
    EXPECT_EQ(a, k.a);
    EXPECT_EQ(b, k.b);
    EXPECT_EQ(c, k.c);
    EXPECT_EQ(d, k.d);
  }
  Kc_Plane plane;
  kc_plane_init(&plane);
  EXPECT_EQ(kc_plane_set_equation(&plane, 1e-9, 0, 0, 1), 1);  // equal to the epsilon: not above it
  EXPECT_EQ(Codes(), std::vector<long>{5});
  // The normal was written although the call failed.
  EXPECT_VEC_NEAR(plane.normal, 1e-9, 0, 0, 0);
}

TEST_F(PlaneTest, OffsetSignFollowsTheFirstNormal) {
  // The distance runs from the first plane to the second along the first one's normal: from z = 3
  // facing down to z = 0 is +3. A gap of 0.005 counts as the same plane with distance 0, and a
  // tilt of 30 degrees is an error.
  struct Case {
    Kc_Plane a, b;
    int rc, distinct;
    double distance;
  } cases[] = {
      {Pl(0, 0, 0, 0, 0, 1), Pl(0, 0, -2, 0, 0, 1), 0, 1, -2},
      {Pl(0, 0, 3, 0, 0, -1), Pl(0, 0, 0, 0, 0, 1), 0, 1, 3},
      {Pl(0, 0, 0, 0, 0, 1), Pl(0, 0, 0.005, 0, 0, -1), 0, 0, 0},
      {Pl(0, 0, 0, 0, 0, 1), Pl(0, 0, 0, 0, 0.5, 0.866), 1, 0, 0},
  };
  for (const Case& k : cases) {
    int distinct = -1;
    double d = 99;
    EXPECT_EQ(kc_plane_get_offset(&k.a, &k.b, &distinct, &d), k.rc);
    if (k.rc == 0) {
      EXPECT_EQ(distinct, k.distinct);
      EXPECT_NEAR(d, k.distance, 1e-12);
    } else {
      EXPECT_EQ(Codes(), std::vector<long>{1});
    }
  }
}

TEST_F(PlaneTest, IntersectUsesTheYPointWhenTheXPointLandsOnTheOrigin) {
  // These planes meet in the y axis. The point of that axis nearest to (1, 0, 0) is the origin,
  // which is already Pt1, so the second point has to come from the y direction.
  const Kc_Plane z0 = Pl(0, 0, 0, 0, 0, 1), x0 = Pl(0, 0, 0, 1, 0, 0);
  Kc_Line line;
  ASSERT_EQ(kc_plane_intersect_plane(&z0, &x0, &line), 0);
  EXPECT_POINT_NEAR(line.Pt1, 0, 0, 0, 1e-12);
  EXPECT_POINT_NEAR(line.Pt2, 0, 1, 0, 1e-12);
  EXPECT_EQ(kc_plane_intersect_plane(&z0, &z0, &line), 1);
  EXPECT_EQ(Codes(), std::vector<long>{1});
}

TEST_F(PlaneTest, IntersectLiesOnBothPlanesOnRandomInputs) {
  Random rnd(9);
  int checked = 0;
  for (int n = 0; n < 100; ++n) {
    const Kc_Point pa = rnd.Point(10), pb = rnd.Point(10);
    const Kc_Vector na = rnd.Vector(), nb = rnd.Vector();
    Kc_Plane a, b;
    kc_plane_set(&a, &pa, &na);
    kc_plane_set(&b, &pb, &nb);
    int par = 0;
    kc_plane_is_parallel(&a, &b, &par);
    if (par) continue;
    Kc_Line line;
    ASSERT_EQ(kc_plane_intersect_plane(&a, &b, &line), 0);
    // Unit normals turn the dot products into distances, so 1e-8 is a length whatever the size of
    // the random normals.
    for (const Kc_Point& q : {line.Pt1, line.Pt2}) {
      const Kc_Vector qa = V(q.x - pa.x, q.y - pa.y, q.z - pa.z), qb = V(q.x - pb.x, q.y - pb.y, q.z - pb.z);
      EXPECT_NEAR(Dot(qa, Unit(na)), 0, 1e-8);
      EXPECT_NEAR(Dot(qb, Unit(nb)), 0, 1e-8);
    }
    ++checked;
  }
  EXPECT_GT(checked, 50);
}

TEST_F(PlaneTest, SameCoplanarAndParallelOfOppositeNormals) {
  // One flat surface seen from both sides: coplanar and parallel ignore the sign of the normal,
  // while same requires both to face alike.
  const Kc_Plane up = Pl(0, 0, 0, 0, 0, 1), down = Pl(3, 4, 0, 0, 0, -1);
  int same = -1, coplanar = -1, par = -1;
  kc_plane_is_same(&up, &down, &same);
  kc_plane_is_coplanar(&up, &down, &coplanar);
  kc_plane_is_parallel(&up, &down, &par);
  EXPECT_EQ(same, 0);
  EXPECT_EQ(coplanar, 1);
  EXPECT_EQ(par, 1);
  struct Case {
    double degrees;
    int same;
  } cases[] = {{9.9, 1}, {10.1, 0}};
  // Brackets the tilt at which two planes through one point stop being the same.
  for (const Case& c : cases) {
    const double t = c.degrees * M_PI / 180;
    const Kc_Plane tilted = Pl(0, 0, 0, std::sin(t), 0, std::cos(t));
    kc_plane_is_same(&up, &tilted, &same);
    EXPECT_EQ(same, c.same) << c.degrees;
  }
}

TEST_F(PlaneTest, FromLinesAndFromPointLine) {
  Kc_Plane plane;
  // Parallel lines span a plane. The skew line neither meets the first nor runs along it, and a
  // line paired with itself leaves the plane open, so both of those fail.
  const Kc_Line a = L(0, 0, 0, 1, 0, 0), b = L(0, 1, 0, 1, 1, 0), skew = L(0, 1, 1, 0, 2, 1);
  ASSERT_EQ(kc_plane_from_lines(&plane, &a, &b), 0);
  EXPECT_VEC_NEAR(Unit(plane.normal), 0, 0, 1, 1e-15);
  EXPECT_EQ(kc_plane_from_lines(&plane, &a, &skew), 1);
  EXPECT_EQ(kc_plane_from_lines(&plane, &a, &a), 1);
  EXPECT_EQ(Codes(), (std::vector<long>{1, 1}));
  const Kc_Point p = P(0, 0, 1);
  ASSERT_EQ(kc_plane_from_point_line(&plane, &p, &a), 0);
  EXPECT_POINT_NEAR(plane.point, 0, 0, 1, 0);
  // From p to the line's two points: (0, 0, -1) x (1, 0, -1) = (0, -1, 0).
  EXPECT_VEC_NEAR(plane.normal, 0, -1, 0, 0);
  const Kc_Point on = P(3, 0, 0);
  EXPECT_EQ(kc_plane_from_point_line(&plane, &on, &a), 1);
  EXPECT_EQ(Codes(), std::vector<long>{1});
}

TEST_F(PlaneTest, GetPointsRebuildTheSamePlane) {
  Random rnd(13);
  for (int n = 0; n < 100; ++n) {
    const Kc_Point p = rnd.Point();
    const Kc_Vector nrm = rnd.Vector();
    Kc_Plane plane, again;
    kc_plane_set(&plane, &p, &nrm);
    Kc_Point p0, p1, p2;
    ASSERT_EQ(kc_plane_get_points(&plane, &p0, &p1, &p2), 0);
    ASSERT_EQ(kc_plane_from_points(&again, &p0, &p1, &p2), 0);
    // kc_plane_from_points does not scale its normal, so getting the unit normal back shows that
    // the three points span a cross product of length 1 and come in the order that keeps the
    // plane's facing.
    const Kc_Vector u = Unit(nrm);
    EXPECT_VEC_NEAR(again.normal, u.i, u.j, u.k, 1e-12);
  }
}

}  // namespace
}  // namespace kcgeom
