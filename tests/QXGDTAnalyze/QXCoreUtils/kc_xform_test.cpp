// Rigid transformations: application, identity flag, inverse, composition,
// comparison, frames and the motions between entity sets.
#include "kc_geom_testing.h"
#include "kc_test_util.h"
#include "kc_xform.h"

namespace kcgeom {
namespace {

// A quarter turn about Z, then a shift of 10 along X.
const double kQuarterShift[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 0, 0};

// The first nine numbers are the images of the X, Y and Z axes, three at a time, and the last
// three are the shift. kc_xform_set_matrix also sets the identity flag that the tests read.
Kc_Transform Make(const double m[12]) {
  Kc_Transform t;
  kc_xform_set_matrix(&t, m);
  return t;
}

// A random rigid motion from a random frame.
Kc_Transform RandomMotion(Random* rnd) {
  for (;;) {
    Kc_RefFrame f;
    kc_reffr_init(&f);
    const Kc_Vector z = rnd->Vector(), x = rnd->Vector();
    // A nonzero return means that the two random directions could not form a frame, so a new pair
    // is drawn.
    if (kc_reffr_set_axes_zx(&f, &z, &x)) continue;
    const Kc_Point o = rnd->Point();
    kc_reffr_set_origin(&f, &o);
    Kc_Transform t;
    kc_xform_from_frame(&t, &f);
    return t;
  }
}

// Each test here also requires that nothing is left in the error queue. The check runs before the
// base class teardown, and a test that provokes an error on purpose must take it with Codes()
// first.
class XformTest : public GeomTest {
 protected:
  void TearDown() override {
    EXPECT_TRUE(Codes().empty());
    GeomTest::TearDown();
  }
};

TEST_F(XformTest, InitIsTheIdentity) {
  Kc_Transform t;
  kc_xform_init(&t);
  const Kc_Point p = P(1, 2, 3);
  Kc_Point out;
  kc_xform_apply_point(&t, &p, &out);
  EXPECT_POINT_NEAR(out, 1, 2, 3, 0);
  double m[12];
  kc_xform_get_matrix(&t, m);
  const double id[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int n = 0; n < 12; ++n) EXPECT_EQ(m[n], id[n]);
  EXPECT_EQ(t.identity, 1);
}

TEST_F(XformTest, QuarterTurnAndShift) {
  const Kc_Transform t = Make(kQuarterShift);
  EXPECT_EQ(t.identity, 0);
  const Kc_Point x = P(1, 0, 0), image = P(10, 1, 0);
  const Kc_Vector vx = V(1, 0, 0);
  Kc_Point out;
  Kc_Vector vout;
  kc_xform_apply_point(&t, &x, &out);
  // The turn takes (1, 0, 0) to (0, 1, 0) and the shift adds 10 to x. The vector below is turned
  // but not shifted, so it ends at (0, 1, 0).
  EXPECT_POINT_NEAR(out, 10, 1, 0, 0);
  ASSERT_EQ(kc_xform_apply_vector(&t, &vx, &vout), 0);
  EXPECT_VEC_NEAR(vout, 0, 1, 0, 0);
  Kc_Transform inv;
  kc_xform_invert(&t, &inv);
  kc_xform_apply_point(&inv, &image, &out);
  EXPECT_POINT_NEAR(out, 1, 0, 0, 1e-15);
  // The shift of the inverse is the negated shift turned back: (-10, 0, 0) turned by minus 90
  // degrees is (0, 10, 0).
  EXPECT_POINT_NEAR(P(inv.m[9], inv.m[10], inv.m[11]), 0, 10, 0, 1e-15);
}

// The stated example "1 + 1e-9 is the identity" cannot hold: the double
// nearest 1 + 1e-9 lies 1.00000008e-9 above 1, beyond the inclusive bound.
// The rule itself - at most the zero epsilon - is what is checked.
TEST_F(XformTest, IdentityFlagIsInclusiveOfTheZeroEpsilon) {
  // The index picks one entry to disturb. The tolerance applies to rotation entries and shift
  // entries alike.
  struct Case {
    int index;
    double value;
    int identity;
  } cases[] = {
      {0, 1 + 0.5e-9, 1}, {0, 1 + 2e-9, 0}, {1, 1e-9, 1}, {1, -1e-9, 1}, {9, 1.5e-9, 0}, {8, 1 - 1e-10, 1},
  };
  for (const Case& c : cases) {
    double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    m[c.index] = c.value;
    int res = -1;
    kc_xform_matrix_is_identity(m, &res);
    EXPECT_EQ(res, c.identity) << "m" << c.index << " = " << c.value;
    const Kc_Transform t = Make(m);
    EXPECT_EQ(t.identity, c.identity);
    // Multiplying by 1 + 0.5e-9 would move x = 123456.789 by about 6e-5, so exact equality shows
    // that a flagged transformation skips the arithmetic.
    if (c.identity) {
      // Applied as a plain copy: bit for bit.
      const Kc_Point p = P(123456.789, -0.1, 3e7);
      Kc_Point out;
      kc_xform_apply_point(&t, &p, &out);
      EXPECT_EQ(out.x, p.x);
      EXPECT_EQ(out.y, p.y);
      EXPECT_EQ(out.z, p.z);
    }
  }
}

TEST_F(XformTest, ComposeAppliesFirstThenSecond) {
  const double shift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
  const double turn[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0};
  const Kc_Transform a = Make(shift), b = Make(turn);
  const Kc_Point o = P(0, 0, 0);
  Kc_Transform ab, ba;
  Kc_Point out;
  // The first operand acts first: the origin is shifted to (1, 0, 0) and then turned to (0, 1, 0).
  // In the other order the turn leaves the origin in place and only the shift shows, giving (1, 0,
  // 0).
  kc_xform_compose(&ab, &a, &b);
  kc_xform_apply_point(&ab, &o, &out);
  EXPECT_POINT_NEAR(out, 0, 1, 0, 1e-15);
  kc_xform_compose(&ba, &b, &a);
  kc_xform_apply_point(&ba, &o, &out);
  EXPECT_POINT_NEAR(out, 1, 0, 0, 1e-15);
}

TEST_F(XformTest, RandomMotionsComposedWithTheirInversesAreTheIdentity) {
  Random rnd(2024);
  for (int n = 0; n < 200; ++n) {
    const Kc_Transform t = RandomMotion(&rnd), u = RandomMotion(&rnd);
    Kc_Transform inv, id, tu;
    kc_xform_invert(&t, &inv);
    kc_xform_compose(&id, &t, &inv);
    // Entries 0, 4 and 8 are the diagonal of the rotation; the others, including the shift, must
    // vanish.
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(id.m[k], (k == 0 || k == 4 || k == 8) ? 1.0 : 0.0, 1e-12);
    int same = 0;
    Kc_Transform ident;
    kc_xform_init(&ident);
    kc_xform_is_same(&id, &ident, &same);
    EXPECT_EQ(same, 1);

    // Application against R*p + t written out, and composition against two applications.
    const Kc_Point p = rnd.Point();
    Kc_Point once, twice, composed;
    kc_xform_apply_point(&t, &p, &once);
    // Each coordinate takes every third matrix entry, because the numbers are stored axis by axis.
    EXPECT_NEAR(once.x, t.m[0] * p.x + t.m[3] * p.y + t.m[6] * p.z + t.m[9], 1e-12);
    EXPECT_NEAR(once.z, t.m[2] * p.x + t.m[5] * p.y + t.m[8] * p.z + t.m[11], 1e-12);
    kc_xform_apply_point(&u, &once, &twice);
    kc_xform_compose(&tu, &t, &u);
    kc_xform_apply_point(&tu, &p, &composed);
    // Applying t and then u must equal applying compose(t, u) once.
    EXPECT_POINT_NEAR(composed, twice.x, twice.y, twice.z, 1e-9);
  }
}

// The output may be the same object as an input. The inverse made into a separate object is the
// reference, and the in-place one must match it exactly, which fails if entries are overwritten
// before they are read.
TEST_F(XformTest, InPlaceComposeAndInvert) {
  Kc_Transform t = Make(kQuarterShift), copy = t, inv;
  kc_xform_invert(&copy, &inv);
  kc_xform_invert(&t, &t);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(t.m[k], inv.m[k]);
  // t now holds the inverse and copy the original motion, so their product is flagged as the
  // identity.
  kc_xform_compose(&t, &t, &copy);
  EXPECT_EQ(t.identity, 1);
}

// The motion carries the first frame onto the second: from the world to a frame at x = 5 it is a
// shift of +5. From a frame to itself it must be flagged as the identity.
TEST_F(XformTest, FrameToFrame) {
  Kc_RefFrame world, shifted;
  kc_reffr_init(&world);
  kc_reffr_init(&shifted);
  const Kc_Point five = P(5, 0, 0);
  kc_reffr_set_origin(&shifted, &five);
  Kc_Transform t;
  kc_xform_frame_to_frame(&t, &world, &shifted);
  EXPECT_POINT_NEAR(P(t.m[9], t.m[10], t.m[11]), 5, 0, 0, 0);
  EXPECT_EQ(t.m[0], 1);
  kc_xform_frame_to_frame(&t, &shifted, &shifted);
  EXPECT_EQ(t.identity, 1);
}

TEST_F(XformTest, FrameToFrameCarriesLocalCoordinates) {
  Random rnd(77);
  for (int n = 0; n < 100; ++n) {
    Kc_RefFrame a, b;
    kc_reffr_init(&a);
    kc_reffr_init(&b);
    const Kc_Vector za = rnd.Vector(), zb = rnd.Vector();
    // Draws where either frame cannot be built from its Z direction are skipped.
    if (kc_reffr_set_axes_z(&a, &za) || kc_reffr_set_axes_z(&b, &zb)) continue;
    const Kc_Point oa = rnd.Point(), ob = rnd.Point();
    kc_reffr_set_origin(&a, &oa);
    kc_reffr_set_origin(&b, &ob);
    Kc_Transform t;
    kc_xform_frame_to_frame(&t, &a, &b);
    const Kc_Point p = rnd.Point();
    Kc_Point moved, la, lb;
    kc_xform_apply_point(&t, &p, &moved);
    kc_reffr_point_to_local(&a, &p, &la);
    kc_reffr_point_to_local(&b, &moved, &lb);
    // The defining property: the moved point has the same coordinates in frame b as the original
    // had in frame a.
    EXPECT_POINT_NEAR(lb, la.x, la.y, la.z, 1e-9);
  }
}

TEST_F(XformTest, SameWithinThePointEpsilon) {
  double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3};
  const Kc_Transform a = Make(m);
  m[9] += 0.005;
  const Kc_Transform b = Make(m);
  // This adds to the previous change, so c differs from a by 0.015 and not by 0.01, while b
  // differs by 0.005.
  m[9] += 0.01;
  const Kc_Transform c = Make(m);
  int same = -1;
  kc_xform_is_same(&a, &b, &same);
  EXPECT_EQ(same, 1);
  kc_xform_is_same(&a, &c, &same);
  EXPECT_EQ(same, 0);
}

TEST_F(XformTest, ApplyLineAndPlane) {
  const Kc_Transform t = Make(kQuarterShift);
  Kc_Line line, out;
  kc_line_set_xyz(&line, 0, 0, 0, 1, 0, 0);
  ASSERT_EQ(kc_xform_apply_line(&t, &line, &out), 0);
  EXPECT_POINT_NEAR(out.Pt2, 10, 1, 0, 0);
  Kc_Plane plane, pout;
  kc_plane_set_xyz(&plane, 1, 0, 0, 2, 0, 0);
  ASSERT_EQ(kc_xform_apply_plane(&t, &plane, &pout), 0);
  EXPECT_POINT_NEAR(pout.point, 10, 1, 0, 0);
  // The normal is turned but not shifted, and it keeps its length of 2.
  EXPECT_VEC_NEAR(pout.normal, 0, 2, 0, 0);
}

TEST_F(XformTest, DescribeIndentsTheColumnsAndRestoresTheIndent) {
  Kc_Transform t;
  kc_xform_init(&t);
  kctest::Capture cap;
  kc_rpt_set_indent(cap.Sink(), 2);
  ASSERT_EQ(kc_xform_describe(&t, cap.Sink()), 0);
  EXPECT_EQ(cap.Lines(), (std::vector<std::string>{
                             "  Transformation Matrix: ",
                             "  " + std::string(23, '-'),
                             "        1.000    0.000    0.000",
                             "        0.000    1.000    0.000",
                             "        0.000    0.000    1.000",
                             "        0.000    0.000    0.000",
                         }));
  // The matrix rows are indented further than the title, so the call changes the sink's indent
  // while printing. It must put the caller's 2 back, or later output on the same sink would be
  // misplaced.
  int indent = -1;
  kc_rpt_get_indent(cap.Sink(), &indent);
  EXPECT_EQ(indent, 2);
}

// The targets describe a quarter turn about Z plus a shift of (5, 5, 5): the X point lands one
// step along +Y and the Y point one step along -X. Three point pairs that do not lie on one line
// leave a single solution.
TEST_F(XformTest, EntitySetsOfPointsGiveOneMotion) {
  const double o1[3] = {0, 0, 0}, o2[3] = {1, 0, 0}, o3[3] = {0, 1, 0};
  const double t1[3] = {5, 5, 5}, t2[3] = {5, 6, 5}, t3[3] = {4, 5, 5};
  int count = -1;
  // Room for four motions, the number that the plane and axis test below produces.
  Kc_Transform out[4];
  ASSERT_EQ(kc_xform_from_entity_sets(&count, out, 1, o1, 1, t1, 1, o2, 1, t2, 1, o3, 1, t3, 5.0), 0);
  EXPECT_EQ(count, 1);
  const Kc_Point p = P(1, 0, 0);
  Kc_Point q;
  kc_xform_apply_point(&out[0], &p, &q);
  EXPECT_POINT_NEAR(q, 5, 6, 5, 1e-9);
}

TEST_F(XformTest, EntitySetsOfPlaneAndAxisGiveDistinctMotions) {
  // Object: the plane z = 0 (normal +Z) and the X axis in it.
  const double oplane[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0}, oaxis[6] = {0, 0, 0, 1, 0, 0};
  // Target: the same plane given facing it (normal -Z), and the same axis.
  const double tplane[9] = {0, 0, 0, 0, 1, 0, 1, 0, 0}, taxis[6] = {0, 0, 0, 1, 0, 0};
  int count = -1;
  Kc_Transform out[4];
  // The number before each array says how many points it holds: 3 for a plane, 2 for an axis, 1
  // for a point. An unused set is passed as 0 with a null pointer.
  ASSERT_EQ(kc_xform_from_entity_sets(&count, out, 3, oplane, 3, tplane, 2, oaxis, 2, taxis, 0, nullptr, 0,
                                      nullptr, 5.0),
            0);
  // The plane can be matched with either side up and the axis in either direction, which gives 2 x
  // 2 = 4 motions.
  EXPECT_EQ(count, 4);
  for (int a = 0; a < count; ++a) {
    // The identity comes first and only once; the inner loop compares all six pairs to show that
    // no motion is repeated.
    EXPECT_EQ(out[a].identity, a == 0 ? 1 : 0);
    for (int b = a + 1; b < count; ++b) {
      int same = -1;
      kc_xform_is_same(&out[a], &out[b], &same);
      EXPECT_EQ(same, 0) << a << " and " << b;
    }
  }
  EXPECT_EQ(taxis[0], 0);  // the caller's data is not changed
  EXPECT_EQ(tplane[4], 1);
}

}  // namespace
}  // namespace kcgeom
