// Reference frames: axis setters, conversions, direction angles and frames
// built from datum entities.
#include <array>

#include "kc_geom_testing.h"
#include "kc_test_util.h"
#include "kc_reffr.h"

namespace kcgeom {
namespace {

class RefFrameTest : public GeomTest {
 protected:
  // Three unit lengths and three zero dot products make the axes orthonormal. They would also hold
  // for a mirrored frame, so the cross product of X and Y is compared with Z as well.
  static void ExpectOrthonormalRightHanded(const Kc_RefFrame& f) {
    EXPECT_NEAR(Len(f.x_axis), 1, 1e-12);
    EXPECT_NEAR(Len(f.y_axis), 1, 1e-12);
    EXPECT_NEAR(Len(f.z_axis), 1, 1e-12);
    EXPECT_NEAR(Dot(f.x_axis, f.y_axis), 0, 1e-12);
    EXPECT_NEAR(Dot(f.y_axis, f.z_axis), 0, 1e-12);
    EXPECT_NEAR(Dot(f.z_axis, f.x_axis), 0, 1e-12);
    const Kc_Vector z = Cross(f.x_axis, f.y_axis);
    EXPECT_VEC_NEAR(z, f.z_axis.i, f.z_axis.j, f.z_axis.k, 1e-12);
  }
};

TEST_F(RefFrameTest, InitIsTheWorldFrame) {
  Kc_RefFrame f;
  kc_reffr_init(&f);
  // The layout is X axis, Y axis, Z axis, then origin, three numbers each; kc_reffr_set_values
  // reads the same order.
  double v[12];
  kc_reffr_get_values(&f, v);
  const double world[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int n = 0; n < 12; ++n) EXPECT_EQ(v[n], world[n]) << n;
  const Kc_Point p = P(3, -4, 5);
  Kc_Point local, back;
  kc_reffr_point_to_local(&f, &p, &local);
  EXPECT_POINT_NEAR(local, 3, -4, 5, 0);
  ASSERT_EQ(kc_reffr_point_to_global(&f, &local, &back), 0);
  EXPECT_POINT_NEAR(back, 3, -4, 5, 0);
}

// X is the cross product of world Y and the given Z. For Z = (1, 0, 0) that is (0, 0, -1). The
// third direction is about 5.7 degrees away from X and must still follow this rule.
TEST_F(RefFrameTest, AxesFromZAlone) {
  struct Case {
    Kc_Vector z;
    Kc_Vector x, y;
    const char* edge;
  } cases[] = {
      {V(0, 0, 1), V(1, 0, 0), V(0, 1, 0), "world Z gives the world frame"},
      {V(1, 0, 0), V(0, 0, -1), V(0, 1, 0), "world X takes the Y rule"},
      {V(1, 0.1, 0), Unit(Cross(V(0, 1, 0), V(1, 0.1, 0))), {}, "within the angle epsilon of X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    Kc_RefFrame f;
    kc_reffr_init(&f);
    ASSERT_EQ(kc_reffr_set_axes_z(&f, &c.z), 0);
    EXPECT_VEC_NEAR(f.x_axis, c.x.i, c.x.j, c.x.k, 1e-12);
    // The third case leaves y at zero to say that it has no separate expectation; the orthonormal
    // check below still covers it.
    if (Len(c.y) > 0) {
      EXPECT_VEC_NEAR(f.y_axis, c.y.i, c.y.j, c.y.k, 1e-12);
    }
    ExpectOrthonormalRightHanded(f);
  }
}

TEST_F(RefFrameTest, HintParallelToZIsRefused) {
  Kc_RefFrame f;
  kc_reffr_init(&f);
  // The hint points opposite to Z, so it gives no direction across Z. The frame must stay as it
  // was, which the unchanged X axis shows.
  const Kc_Vector z = V(0, 0, 2), hint = V(0, 0, -1);
  EXPECT_EQ(kc_reffr_set_axes_zx(&f, &z, &hint), 1);
  EXPECT_VEC_NEAR(f.x_axis, 1, 0, 0, 0);
  EXPECT_EQ(Codes(), std::vector<long>{6});
}

TEST_F(RefFrameTest, RandomFramesAreOrthonormalAndRoundTrip) {
  Random rnd(42);
  for (int n = 0; n < 200; ++n) {
    const Kc_Vector z = rnd.Vector(), hint = rnd.Vector();
    Kc_RefFrame f;
    kc_reffr_init(&f);
    // A random hint that is too close to parallel with Z is refused. Such draws are skipped, and
    // Codes() takes the logged error away with them.
    if (kc_reffr_set_axes_zx(&f, &z, &hint)) {
      Codes();
      continue;
    }
    const Kc_Point origin = rnd.Point();
    kc_reffr_set_origin(&f, &origin);
    ExpectOrthonormalRightHanded(f);
    const Kc_Vector uz = Unit(z);
    EXPECT_VEC_NEAR(f.z_axis, uz.i, uz.j, uz.k, 1e-12);
    EXPECT_NEAR(Dot(hint, f.y_axis), 0, 1e-12);  // the hint lies in the XZ plane
    // Together with the zero Y component above, this fixes X fully: it lies on the hint's side of
    // Z and not on the opposite one.
    EXPECT_GT(Dot(f.x_axis, hint), 0);

    // Local to world against origin + x X + y Y + z Z, and back.
    const Kc_Point local = rnd.Point();
    Kc_Point world, again;
    ASSERT_EQ(kc_reffr_point_to_global(&f, &local, &world), 0);
    const Kc_Vector expected = Add(Add(Add(V(origin.x, origin.y, origin.z), Scale(f.x_axis, local.x)),
                                       Scale(f.y_axis, local.y)),
                                   Scale(f.z_axis, local.z));
    EXPECT_POINT_NEAR(world, expected.i, expected.j, expected.k, 1e-9);
    kc_reffr_point_to_local(&f, &world, &again);
    EXPECT_POINT_NEAR(again, local.x, local.y, local.z, 1e-9);

    const Kc_Vector v = rnd.Vector();
    Kc_Vector lv, gv;
    ASSERT_EQ(kc_reffr_vector_to_local(&f, &v, &lv), 0);
    // Vectors are not affected by the origin: the local component is the plain dot product with
    // the axis, although the frame has been moved.
    EXPECT_NEAR(lv.i, Dot(v, f.x_axis), 1e-12);
    ASSERT_EQ(kc_reffr_vector_to_global(&f, &lv, &gv), 0);
    EXPECT_VEC_NEAR(gv, v.i, v.j, v.k, 1e-9);
  }
}

// Azimuth is measured in degrees in the XY plane from X toward Y, elevation from that plane toward
// Z. Along Z the azimuth is undefined and reported as 0, and along -X it is 180 and not -180.
TEST_F(RefFrameTest, DirectionAngles) {
  struct Case {
    Kc_Vector v;
    double azimuth, elevation;
  } cases[] = {
      {V(0, 0, 1), 0, 90},  {V(0, 0, -1), 0, -90}, {V(0, 1, 0), 90, 0},
      {V(0, -1, 0), -90, 0}, {V(-1, 0, 0), 180, 0}, {V(1, 0, 1), 0, 45},
  };
  Kc_RefFrame f;
  kc_reffr_init(&f);
  for (const Case& c : cases) {
    double az = 99, el = 99;
    ASSERT_EQ(kc_reffr_get_direction_angles(&f, &c.v, &az, &el), 0);
    EXPECT_NEAR(az, c.azimuth, 1e-9);
    EXPECT_NEAR(el, c.elevation, 1e-9);
  }
  // A zero vector has no direction, so the call fails with code 6.
  const Kc_Vector zero = V(0, 0, 0);
  double az, el;
  EXPECT_EQ(kc_reffr_get_direction_angles(&f, &zero, &az, &el), 1);
  EXPECT_EQ(Codes(), std::vector<long>{6});
}

TEST_F(RefFrameTest, SetValuesOnlyNormalises) {
  Kc_RefFrame f;
  kc_reffr_init(&f);
  // Y is (1, 1, 0), at 45 degrees to X. It is scaled to unit length but not squared up, so a
  // caller that passes skewed axes gets a skewed frame.
  const double in[12] = {2, 0, 0, 1, 1, 0, 0, 0, 3, 7, 8, 9};
  ASSERT_EQ(kc_reffr_set_values(&f, in), 0);
  EXPECT_VEC_NEAR(f.y_axis, M_SQRT1_2, M_SQRT1_2, 0, 1e-15);
  EXPECT_POINT_NEAR(f.origin, 7, 8, 9, 0);
  // The Y axis is zero and cannot be scaled.
  const double bad[12] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(kc_reffr_set_values(&f, bad), 1);
  EXPECT_EQ(Codes(), std::vector<long>{6});
}

// Entities as flat point arrays, at most three points. A fixed array keeps
// the case tables free of heap members, which g++ 12 at -O2 misreads as
// maybe-uninitialized.
struct Ent {
  // 0 is no entity, 1 a point, 2 an axis through two points, 3 a plane through three points. They
  // use 0, 3, 6 and 9 numbers of data; the rest stays zero.
  int kind;
  std::array<double, 9> data;
};

class FromEntitiesTest : public RefFrameTest {
 protected:
  // Passes the entities in order of precedence: primary, secondary, tertiary. reduced reports
  // whether one of them was dropped because it added nothing to the frame.
  int Build(const Ent& a, const Ent& b, const Ent& c, Kc_RefFrame* f, int* reduced, double tol = 5.0) {
    return kc_reffr_from_entities(f, a.kind, a.data.data(), b.kind, b.data.data(), c.kind, c.data.data(), tol,
                                  reduced);
  }
};

const Ent kNone{0, {}};

// Each row names its kinds in the edge text. Z normally comes from the primary, and later entities
// fix X and the origin. With planes z = 0, x = 2 and y = 3 the corner is (2, 3, 0), and X runs
// along the line where the first two meet. For two parallel axes the origin is the middle of the
// first one's points: z = 0 and z = 2 give 1.
TEST_F(FromEntitiesTest, TableRows) {
  struct Case {
    Ent e1, e2, e3;
    Kc_Point origin;
    Kc_Vector z, x;
    // Expected to be 1 only when the geometry makes an entity redundant, such as parallel planes
    // or a third point on the line. A tertiary ignored because of its kinds, as in 1,0,2, leaves
    // it 0.
    int reduced;
    const char* edge;
  } cases[] = {
      {{1, {1, 2, 3}}, {1, {1, 2, 3.001}}, kNone, P(1, 2, 3), V(0, 0, 1), V(1, 0, 0), 1,
       "1,1,0 coincident points: world axes at the point"},
      {{1, {1, 2, 3}}, kNone, {2, {0, 0, 0, 1, 0, 0}}, P(1, 2, 3), V(0, 0, 1), V(1, 0, 0), 0,
       "1,0,2: the tertiary is ignored"},
      {{1, {0, 5, 0}}, {2, {0, 0, 0, 0, 0, 1}}, kNone, P(0, 5, 0), V(0, 0, 1), V(0, -1, 0), 0,
       "1,2,0: X from the point toward the axis"},
      {{2, {0, 0, 0, 0, 0, 1}}, {1, {0, 5, 0}}, kNone, P(0, 0, 0), V(0, 0, 1), V(0, 1, 0), 0,
       "2,1,0: X from the axis toward the point"},
      {{2, {0, 0, 0, 0, 0, 1}}, {2, {0, 0, 2, 0, 0, 3}}, {1, {4, 0, 0}}, P(0, 0, 0), V(0, 0, 1), V(1, 0, 0), 1,
       "2,2,1 primary on the secondary: frame of 2,1,0 with P3"},
      {{3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}, {3, {0, 0, 5, 1, 0, 5, 0, 1, 5}}, kNone, P(0, 0, 0), V(0, 0, 1),
       V(1, 0, 0), 1, "3,3,0 parallel planes: frame of 3,0,0"},
      {{3, {0, 0, 0, 0, 1, 0, 1, 0, 0}}, kNone, kNone, P(0, 0, 0), V(0, 0, -1), V(1, 0, 0), 0,
       "3,0,0 plane points reversed: Z reversed"},
      {{3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}, {3, {2, 0, 0, 2, 0, 1, 2, 1, 0}}, {3, {0, 3, 0, 1, 3, 0, 0, 3, 1}},
       P(2, 3, 0), V(0, 0, 1), V(0, 1, 0), 0, "3,3,3 three planes meet at a corner"},
      {{3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}, {1, {2, 3, 4}}, {1, {5, 3, -1}}, P(2, 3, 0), V(0, 0, 1), V(1, 0, 0), 0,
       "3,1,1 two points give X"},
      {{2, {1, 1, -1, 1, 1, 1}}, {3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}, kNone, P(1, 1, 0), V(0, 0, 1), V(1, 0, 0), 0,
       "2,3,0 axis normal to the plane: origin where it pierces"},
      {{1, {0, 0, 0}}, {1, {0, 0, 2}}, {1, {3, 0, 5}}, P(0, 0, 0), V(0, 0, 1), V(1, 0, 0), 0,
       "1,1,1 third point gives X"},
      {{1, {0, 0, 0}}, {1, {0, 0, 2}}, {1, {0, 0, 7}}, P(0, 0, 0), V(0, 0, 1), V(1, 0, 0), 1,
       "1,1,1 third point on the line: dropped"},
      {{1, {0, 0, 0}}, {1, {0, 0, 1}}, {3, {0, 0, 0, 0, 1, 0, 0, 0, 1}}, P(0, 0, 0), V(0, 0, 1), V(0, -1, 0), 0,
       "1,1,3 line parallel to the plane: X = n x Z"},
      {{1, {1, 1, 1}}, {3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}, kNone, P(1, 1, 1), V(0, 0, 1), V(1, 0, 0), 0,
       "1,3,0 plane normal through the point"},
      {{2, {0, 0, 0, 0, 0, 1}}, {2, {1, 0, 5, 2, 0, 5}}, kNone, P(0, 0, 5), V(0, 0, 1), V(1, 0, 0), 0,
       "2,2,0 crossing axes meet"},
      {{2, {0, 0, 0, 0, 0, 2}}, {2, {3, 0, 0, 3, 0, 1}}, kNone, P(0, 0, 1), V(0, 0, 1), V(1, 0, 0), 0,
       "2,2,0 parallel axes: origin at the middle"},
      {{2, {0, 0, 0, 0, 0, 1}}, {1, {0, 0, 4}}, {3, {0, 0, 0, 1, 0, -1, 0, 1, 0}}, P(0, 0, 4), V(0, 0, 1),
       V(1, 0, 0), 0, "2,1,3 X from the plane normal"},
      {{2, {0, 0, 1, 1, 0, 1}}, {3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}, kNone, P(0.5, 0, 1), V(1, 0, 0), V(0, 1, 0), 0,
       "2,3,0 axis parallel to the plane"},
      {{3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}, {2, {5, 5, 0, 5, 6, 0}}, kNone, P(0, 0, 0), V(0, 0, 1), V(0, 1, 0), 0,
       "3,2,0 axis in the plane: origin at the plane point"},
      {{3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}, {2, {5, 5, 0, 5, 6, 0}}, {1, {7, 9, 3}}, P(5, 9, 0), V(0, 0, 1),
       V(0, 1, 0), 0, "3,2,1 point's foot on the projected axis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    Kc_RefFrame f;
    // Starts at a value the call does not return, so a missing write is noticed.
    int reduced = -1;
    ASSERT_EQ(Build(c.e1, c.e2, c.e3, &f, &reduced), 0);
    EXPECT_EQ(reduced, c.reduced);
    EXPECT_POINT_NEAR(f.origin, c.origin.x, c.origin.y, c.origin.z, 1e-9);
    EXPECT_VEC_NEAR(f.z_axis, c.z.i, c.z.j, c.z.k, 1e-9);
    EXPECT_VEC_NEAR(f.x_axis, c.x.i, c.x.j, c.x.k, 1e-9);
    ExpectOrthonormalRightHanded(f);
    // Dropping an entity is a normal outcome and must not log an error.
    EXPECT_TRUE(Codes().empty());
  }
}

// An axis followed by a gap and a point is not a known combination, although a point, a gap and an
// axis is accepted above. The other rows have an unknown primary kind, no primary at all, and an
// unknown tertiary kind.
TEST_F(FromEntitiesTest, KindsOutsideTheTableFail) {
  struct Case {
    Ent e1, e2, e3;
  } cases[] = {
      {{2, {0, 0, 0, 0, 0, 1}}, kNone, {1, {1, 1, 1}}},
      {{4, {0, 0, 0}}, kNone, kNone},
      {kNone, {1, {0, 0, 0}}, kNone},
      {{1, {0, 0, 0}}, {1, {1, 0, 0}}, {5, {}}},
  };
  for (const Case& c : cases) {
    Kc_RefFrame f;
    int reduced = -1;
    EXPECT_EQ(Build(c.e1, c.e2, c.e3, &f, &reduced), 1);
    // reduced is written even when the build fails.
    EXPECT_EQ(reduced, 0);
    EXPECT_EQ(Codes(), std::vector<long>{1});
  }
}

TEST_F(FromEntitiesTest, DegenerateAxisFailsWithItsOwnError) {
  Kc_RefFrame f;
  int reduced = -1;
  // The two axis points are only 0.001 apart and give no direction. The kinds are valid, so the
  // error is 10 and not the 1 of an unknown combination.
  EXPECT_EQ(Build({2, {0, 0, 0, 0, 0, 0.001}}, kNone, kNone, &f, &reduced), 1);
  EXPECT_EQ(Codes(), std::vector<long>{10});
  // f was not initialised before the call, so this value was written by the failed build itself,
  // which leaves a usable Z axis behind.
  EXPECT_VEC_NEAR(f.z_axis, 0, 0, 1, 0);
}

TEST_F(FromEntitiesTest, RandomPlaneAxisPointFramesAreOrthonormal) {
  Random rnd(99);
  int built = 0;
  for (int n = 0; n < 100; ++n) {
    const Kc_Point q0 = rnd.Point(10), q1 = rnd.Point(10), q2 = rnd.Point(10), a0 = rnd.Point(10),
                   a1 = rnd.Point(10), p = rnd.Point(10);
    const Ent plane{3, {q0.x, q0.y, q0.z, q1.x, q1.y, q1.z, q2.x, q2.y, q2.z}};
    const Ent axis{2, {a0.x, a0.y, a0.z, a1.x, a1.y, a1.z}};
    const Ent point{1, {p.x, p.y, p.z}};
    Kc_RefFrame f;
    int reduced = 0;
    // Some random triples are too degenerate to build; they are skipped and their errors removed.
    if (Build(plane, axis, point, &f, &reduced, 20.0)) {
      Codes();
      continue;
    }
    ExpectOrthonormalRightHanded(f);
    // Z is the plane normal in its sense.
    const Kc_Vector nrm =
        Unit(Cross(V(q1.x - q0.x, q1.y - q0.y, q1.z - q0.z), V(q2.x - q0.x, q2.y - q0.y, q2.z - q0.z)));
    // The order of the plane's points decides the sign: exchanging the second and third would
    // reverse the normal and with it Z.
    EXPECT_VEC_NEAR(f.z_axis, nrm.i, nrm.j, nrm.k, 1e-9);
    ++built;
  }
  // Guards the loop against passing without having checked much: more than half of the 100 draws
  // must produce a frame.
  EXPECT_GT(built, 50);
}

TEST_F(RefFrameTest, DescribeWritesOriginAndAxes) {
  Kc_RefFrame f;
  kc_reffr_init(&f);
  const Kc_Point o = P(1, 2, -3.5);
  // Only the origin changes, so the axes print as the world axes, in fixed-width columns with two
  // decimals that leave room for a minus sign.
  kc_reffr_set_origin(&f, &o);
  kctest::Capture cap;
  ASSERT_EQ(kc_reffr_describe(&f, cap.Sink()), 0);
  EXPECT_EQ(cap.Lines(), (std::vector<std::string>{
                             "Ref Frame : Origin       1.00     2.00    -3.50",
                             "            Local X      1.00     0.00     0.00",
                             "            Local Y      0.00     1.00     0.00",
                             "            Local Z      0.00     0.00     1.00",
                         }));
}

}  // namespace
}  // namespace kcgeom
