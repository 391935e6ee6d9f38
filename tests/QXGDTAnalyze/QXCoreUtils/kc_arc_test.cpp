// Circles: construction through three points, intersections, widths,
// cylinder extents and envelopes.
#include "kc_arc.h"
#include "kc_geom_testing.h"
#include "kc_test_util.h"

namespace kcgeom {
namespace {

// The normal is stored as given, not normalised, which lets cases pass vectors such as (0, 0, -3).
Kc_Arc A(Kc_Point c, Kc_Vector n, double r) {
  Kc_Arc a;
  kc_arc_init(&a);
  a.centre = c;
  a.normal = n;
  a.radius = r;
  return a;
}

class ArcTest : public GeomTest {};

// A negative radius is stored as its absolute value, so -2 becomes 2. A radius of 1e-10 is refused
// with code 7 and the old radius stays.
TEST_F(ArcTest, InitAndRadius) {
  Kc_Arc a;
  kc_arc_init(&a);
  EXPECT_POINT_NEAR(a.centre, 0, 0, 0, 0);
  EXPECT_VEC_NEAR(a.normal, 0, 0, 1, 0);
  EXPECT_EQ(a.radius, 1.0);
  ASSERT_EQ(kc_arc_set_radius(&a, -2), 0);
  EXPECT_EQ(a.radius, 2.0);
  EXPECT_EQ(kc_arc_set_radius(&a, 1e-10), 1);
  EXPECT_EQ(a.radius, 2.0);
  EXPECT_EQ(Codes(), std::vector<long>{7});
}

TEST_F(ArcTest, FromPoints) {
  struct Case {
    Kc_Point p1, p2, p3;
    int rc;
    Kc_Point centre;
    double radius;
    double nz;
    const char* edge;
  } cases[] = {
      {P(1, 0, 0), P(0, 1, 0), P(-1, 0, 0), 0, P(0, 0, 0), 1, 1, "unit circle"},
      {P(1, 0, 0), P(-1, 0, 0), P(0, 1, 0), 0, P(0, 0, 0), 1, -1, "swapped: normal reversed"},
      {P(0, 0, 0), P(1, 0, 0), P(-1, 0.1, 0), 1, {}, 0, 0, "angle at p1 above 170 degrees"},
      {P(0, 0, 0), P(1, 0, 0), P(2, 0.005, 0), 1, {}, 0, 0, "collinear within the point epsilon"},
      {P(0, 0, 0), P(0.001, 0, 0), P(0, 5, 0), 1, {}, 0, 0, "two points coincide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    Kc_Arc arc;
    kc_arc_init(&arc);
    EXPECT_EQ(kc_arc_from_points(&arc, &c.p1, &c.p2, &c.p3), c.rc);
    if (c.rc == 0) {
      EXPECT_POINT_NEAR(arc.centre, c.centre.x, c.centre.y, c.centre.z, 1e-9);
      EXPECT_NEAR(arc.radius, c.radius, 1e-9);
      EXPECT_VEC_NEAR(arc.normal, 0, 0, c.nz, 1e-12);
    } else {
      // One code is expected per refused case, so Codes must empty the queue as it reads;
      // otherwise the second refusal would show two.
      EXPECT_EQ(Codes(), std::vector<long>{26});
    }
  }
}

// Builds points on a known circle and recovers it. With u and w orthonormal in the plane, centre +
// r(u cos t + w sin t) lies on the circle. The fixed angles keep the points well apart: the angle
// at the first point is half the arc between the others, (4.0 - 2.1) / 2 = 0.95 radians or about
// 54 degrees, far from the collinear limits.
TEST_F(ArcTest, FromPointsOnRandomCircles) {
  Random rnd(17);
  for (int n = 0; n < 50; ++n) {
    const Kc_Point c = rnd.Point(20);
    const Kc_Vector nrm = Unit(rnd.Vector());
    const Kc_Vector u = Unit(Cross(nrm, rnd.Vector()));
    const Kc_Vector w = Cross(nrm, u);
    const double r = rnd.Uniform(0.5, 5);
    Kc_Point pts[3];
    const double angles[3] = {0.3, 2.1, 4.0};
    for (int k = 0; k < 3; ++k) {
      const Kc_Vector off = Add(Scale(u, r * std::cos(angles[k])), Scale(w, r * std::sin(angles[k])));
      pts[k] = P(c.x + off.i, c.y + off.j, c.z + off.k);
    }
    Kc_Arc arc;
    ASSERT_EQ(kc_arc_from_points(&arc, &pts[0], &pts[1], &pts[2]), 0);
    EXPECT_POINT_NEAR(arc.centre, c.x, c.y, c.z, 1e-7);
    EXPECT_NEAR(arc.radius, r, 1e-7);
    // The absolute value accepts either sense of the normal; only the plane is checked here.
    EXPECT_NEAR(std::fabs(Dot(arc.normal, nrm)), 1.0, 1e-12);
  }
}

// The normals are opposite and of different length, so the comparison may depend on neither sense
// nor magnitude.
TEST_F(ArcTest, SameIgnoresTheSenseOfTheNormal) {
  const Kc_Arc a = A(P(0, 0, 0), V(0, 0, 1), 2), b = A(P(0, 0, 0), V(0, 0, -3), 2);
  int same = -1;
  ASSERT_EQ(kc_arc_is_same(&a, &b, &same), 0);
  EXPECT_EQ(same, 1);
}

// The plane x = 0.5 cuts the unit circle at y = ±sqrt(1 - 0.25) = ±0.866, x = 1 touches it and x =
// 2 misses. The circle's own plane has no finite answer and fails with code 1, while a parallel
// plane one unit higher succeeds with a count of zero.
TEST_F(ArcTest, IntersectPlane) {
  const Kc_Arc unit = A(P(0, 0, 0), V(0, 0, 1), 1);
  struct Case {
    Kc_Plane plane;
    int rc, count;
    Kc_Point p1;
  } cases[] = {
      {{P(0.5, 0, 0), V(1, 0, 0)}, 0, 2, P(0.5, 0.8660254037844386, 0)},
      {{P(1, 0, 0), V(1, 0, 0)}, 0, 1, P(1, 0, 0)},
      {{P(2, 0, 0), V(1, 0, 0)}, 0, 0, {}},
      {{P(0, 0, 0), V(0, 0, 1)}, 1, 0, {}},
      {{P(0, 0, 1), V(0, 0, 1)}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    int count = -1;
    Kc_Point p1, p2;
    EXPECT_EQ(kc_arc_intersect_plane(&unit, &c.plane, &count, &p1, &p2), c.rc);
    if (c.rc) {
      EXPECT_EQ(Codes(), std::vector<long>{1});
      continue;
    }
    EXPECT_EQ(count, c.count);
    if (count == 2) {
      // Either order along the intersection line; both on the plane and circle.
      EXPECT_NEAR(std::fabs(p1.y), c.p1.y, 1e-9);
      EXPECT_NEAR(p1.y, -p2.y, 1e-9);
      EXPECT_NEAR(p1.x, 0.5, 1e-9);
    } else if (count == 1) {
      EXPECT_POINT_NEAR(p1, c.p1.x, c.p1.y, c.p1.z, 1e-9);
    }
  }
}

// Equal unit circles one apart cross at x = 0.5, and the point with negative y comes first.
// Tangency is reported in two ways: outer contact gives a count of 1, but contact from inside
// gives a count of 2 with the same point twice. A count of 2 therefore does not promise distinct
// points.
TEST_F(ArcTest, IntersectCircle) {
  const Kc_Arc a = A(P(0, 0, 0), V(0, 0, 1), 1);
  struct Case {
    Kc_Point cb;
    double rb;
    int rc, count;
    Kc_Point p1, p2;
    const char* edge;
  } cases[] = {
      {P(1, 0, 0), 1, 0, 2, P(0.5, -0.8660254037844386, 0), P(0.5, 0.8660254037844386, 0), "crossing"},
      {P(2, 0, 0), 1, 0, 1, P(1, 0, 0), {}, "outer tangency"},
      {P(3, 0, 0), 1, 0, 0, {}, {}, "apart"},
      {P(0.2, 0, 0), 0.3, 0, 0, {}, {}, "inside without touching"},
      {P(0.5, 0, 0), 0.5, 0, 2, P(1, 0, 0), P(1, 0, 0), "touching from inside"},
      {P(1, 0, 0.5), 1, 1, 0, {}, {}, "centre off the plane"},
      {P(0, 0, 0), 1, 1, 0, {}, {}, "the same circle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    const Kc_Arc b = A(c.cb, V(0, 0, 1), c.rb);
    int count = -1;
    // Starting at (9, 9, 9) makes an output that was never written fail the comparisons below.
    Kc_Point p1 = P(9, 9, 9), p2 = P(9, 9, 9);
    EXPECT_EQ(kc_arc_intersect_circle(&a, &b, &count, &p1, &p2), c.rc);
    if (c.rc) {
      EXPECT_EQ(Codes(), std::vector<long>{9});
      continue;
    }
    EXPECT_EQ(count, c.count);
    if (count >= 1) {
      EXPECT_POINT_NEAR(p1, c.p1.x, c.p1.y, c.p1.z, 1e-9);
    }
    if (count == 2) {
      EXPECT_POINT_NEAR(p2, c.p2.x, c.p2.y, c.p2.z, 1e-9);
    }
  }
}

// With flags 1 and 1 both widths are the overlap ra + rb - d, held at zero: 2 + 2 - 3 = 1, and 2 +
// 2 - 5 gives 0. With 0 and 0 both are the enclosing width, the larger of ra + rb + d and the
// bigger diameter: 7 for the separated pair, 4 for the contained one. Mixed flags give the
// narrowest and widest gap, 5 - 4 ∓ 0.5 = 0.5 and 1.5.
TEST_F(ArcTest, Widths) {
  struct Case {
    int ka, kb;
    double ra, rb, d, first, second;
  } cases[] = {
      {1, 0, 5, 4, 0.5, 0.5, 1.5}, {1, 1, 2, 2, 3, 1, 1}, {1, 1, 2, 2, 5, 0, 0}, {0, 0, 2, 1, 0.5, 4, 4},
      {0, 0, 2, 2, 3, 7, 7},       {0, 1, 4, 5, 0.5, 0.5, 1.5},
  };
  for (const Case& c : cases) {
    // The offset along the normal must not count.
    const Kc_Arc a = A(P(0, 0, 0), V(0, 0, 1), c.ra), b = A(P(c.d, 0, 7), V(0, 0, -1), c.rb);
    double first = -1, second = -1;
    ASSERT_EQ(kc_arc_get_widths(&a, c.ka, &b, c.kb, &first, &second), 0);
    EXPECT_NEAR(first, c.first, 1e-12);
    EXPECT_NEAR(second, c.second, 1e-12);
  }
  const Kc_Arc a = A(P(0, 0, 0), V(0, 0, 1), 1), tilted = A(P(0, 0, 0), V(0, 1, 1), 1);
  double f, s;
  // Circles in tilted planes are refused with code 8, a flag other than 0 or 1 with code 1.
  EXPECT_EQ(kc_arc_get_widths(&a, 1, &tilted, 1, &f, &s), 1);
  EXPECT_EQ(kc_arc_get_widths(&a, 2, &a, 1, &f, &s), 1);
  EXPECT_EQ(Codes(), (std::vector<long>{8, 1}));
}

TEST_F(ArcTest, CylinderExtent) {
  const Kc_Arc bottom = A(P(0, 0, 0), V(0, 0, 1), 1), top = A(P(0, 0, 10), V(0, 0, 1), 1);
  const Kc_Vector along = V(0, 0, 1);
  for (int mode : {0, 1}) {
    Kc_Point mid;
    double value = -1;
    ASSERT_EQ(kc_arc_get_cylinder_extent(&bottom, &top, mode, &along, &mid, &value), 0);
    EXPECT_NEAR(value, 1, 1e-12);
    // Seen along the axis the midpoint stays at z = 0, not halfway up at 5, because depth along
    // the view direction does not count.
    EXPECT_POINT_NEAR(mid, 0, 0, 0, 1e-12);
  }
  // Seen from the side the outlines are 2 wide and 10 apart.
  const Kc_Vector side = V(1, 0, 0);
  Kc_Point mid;
  double value = -1;
  ASSERT_EQ(kc_arc_get_cylinder_extent(&bottom, &top, 0, &side, &mid, &value), 0);
  // The value is a half size: half of the longer side, 10 / 2 = 5, just as the end-on view gave
  // the radius 1.
  EXPECT_NEAR(value, 5, 1e-12);
  EXPECT_POINT_NEAR(mid, 0, 0, 5, 1e-12);
  const Kc_Arc wider = A(P(0, 0, 10), V(0, 0, 1), 1.1);
  // Radii of 1 and 1.1 do not make a cylinder and fail with code 9; an unknown mode fails with
  // code 1.
  EXPECT_EQ(kc_arc_get_cylinder_extent(&bottom, &wider, 0, &along, &mid, &value), 1);
  EXPECT_EQ(kc_arc_get_cylinder_extent(&bottom, &top, 2, &along, &mid, &value), 1);
  EXPECT_EQ(Codes(), (std::vector<long>{9, 1}));
}

// Mode 0 asks for the circle enclosing all, mode 1 for the one fitting inside all. Two discs of
// radius 2 with centres 1 apart span 2 + 1 + 2 = 5. Discs of radius 1 set 3 apart share nothing,
// which is an answer and not an error: the call returns 0 with ok at 0 and a diameter of 0.
TEST_F(ArcTest, Envelope) {
  const Kc_Vector dir = V(0, 0, 1);
  struct Case {
    std::vector<Kc_Arc> circles;
    int mode;
    int ok;
    double diameter;
    const char* edge;
  } cases[] = {
      {{A(P(0, 0, 0), V(0, 0, 1), 3)}, 0, 1, 6, "one circle"},
      {{A(P(0, 0, 0), V(0, 0, 1), 3), A(P(0, 0, 4), V(0, 0, 1), 2)}, 1, 1, 4, "coaxial, fit inside"},
      {{A(P(0, 0, 0), V(0, 0, 1), 3), A(P(0, 0, 4), V(0, 0, 1), 2)}, 0, 1, 6, "coaxial, enclose"},
      {{A(P(0, 0, 0), V(0, 0, 1), 1), A(P(3, 0, 1), V(0, 0, 1), 1)}, 1, 0, 0, "nothing in common"},
      {{A(P(0, 0, 0), V(0, 0, 1), 2), A(P(1, 0, 1), V(0, 0, 1), 2)}, 0, 1, 5, "overlapping, enclose"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    Kc_Arc out;
    kc_arc_init(&out);
    double diameter = -1;
    int ok = -1;
    ASSERT_EQ(kc_arc_get_envelope(&out, static_cast<int>(c.circles.size()), c.circles.data(), &dir, c.mode,
                                  &diameter, &ok),
              0);
    EXPECT_EQ(ok, c.ok);
    EXPECT_NEAR(diameter, c.diameter, 1e-9);
    if (ok) {
      EXPECT_NEAR(out.radius, c.diameter / 2, 1e-9);
    }
  }
}

TEST_F(ArcTest, DescribeIsOneLine) {
  const Kc_Arc a = A(P(1, 2, 3), V(0, 0, 1), 2.5);
  kctest::Capture cap;
  ASSERT_EQ(kc_arc_describe(&a, cap.Sink()), 0);
  EXPECT_EQ(cap.Lines(), std::vector<std::string>{
                             "Arc Center    1.000    2.000    3.000 Normal    0.000    0.000    1.000 Radius   2.500"});
}

// Along x the discs cover -2 to 3, so the middle is 0.5. The z stays at 0 although the second
// circle lies at z = 1.
TEST_F(ArcTest, EnvelopeOfOverlappingDiscsIsCentredOnTheUnion) {
  const Kc_Vector dir = V(0, 0, 1);
  const Kc_Arc circles[2] = {A(P(0, 0, 0), V(0, 0, 1), 2), A(P(1, 0, 1), V(0, 0, 1), 2)};
  Kc_Arc out;
  double diameter = 0;
  int ok = 0;
  ASSERT_EQ(kc_arc_get_envelope(&out, 2, circles, &dir, 0, &diameter, &ok), 0);
  EXPECT_POINT_NEAR(out.centre, 0.5, 0, 0, 1e-9);
}

}  // namespace
}  // namespace kcgeom
