// Modeling points: fields, effective location, projections, offsets,
// transforms, the swing about an axis and the description.
#include <cstring>
#include <string>

#include "kc_geom_testing.h"
#include "kc_mpt.h"
#include "kc_test_util.h"

namespace kcgeom {
namespace kc_mpt_test {
namespace {

// Stand-in owners: the descriptions only need a name for an address.
struct FakeFeature {
  // The descriptions reach this text through NameOf, which casts the opaque owner pointer back to
  // FakeFeature.
  const char* name;
};

// Works only for addresses taken from a FakeFeature, since the pointer is cast without any check.
// strncpy writes no terminator when the source has KC_MPT_NAME_MAX characters or more, so the last
// byte is set by hand. The 0 returned means success, as with the kc_ calls tested below.
int NameOf(const Kc_Feature* feature, char name[KC_MPT_NAME_MAX + 1]) {
  std::strncpy(name, reinterpret_cast<const FakeFeature*>(feature)->name, KC_MPT_NAME_MAX);
  name[KC_MPT_NAME_MAX] = '\0';
  return 0;
}

FakeFeature g_f{"F"}, g_g{"G"};
// The two objects are not real Kc_Feature instances. Their addresses serve as owner identity, and
// NameOf turns them back to read the name.
Kc_Feature* const kF = reinterpret_cast<Kc_Feature*>(&g_f);
Kc_Feature* const kG = reinterpret_cast<Kc_Feature*>(&g_g);

class MptTest : public GeomTest {
 protected:
  void SetUp() override {
    GeomTest::SetUp();
    kc_mpt_set_owner_namer(NameOf);
  }
  // The namer is a global setting, so it is reset to null here; otherwise NameOf would stay
  // installed for tests that follow in the same process.
  void TearDown() override {
    kc_mpt_set_owner_namer(nullptr);
    GeomTest::TearDown();
  }
  // A null normal or dir means that part is absent: the presence flag passed to kc_mpt_set comes
  // from the pointer, and a unit vector stands in so that the call still gets a valid address. m
  // starts zeroed, so a failed set gives back a point with known contents, besides the reported
  // test failure.
  static Kc_ModelPoint Make(const char* name, Kc_Point loc, const Kc_Vector* normal, double dist,
                            const Kc_Vector* dir, Kc_Feature* owner) {
    Kc_ModelPoint m{};
    const Kc_Vector none = V(1, 0, 0);
    EXPECT_EQ(kc_mpt_set(&m, name, &loc, normal ? normal : &none, normal != nullptr, dist, dir ? dir : &none,
                         dir != nullptr, owner),
              0);
    return m;
  }
};

TEST_F(MptTest, SetCutsTheNameAndNormalises) {
  // Forty characters go in and 31 come out, so a name that is too long is shortened and the set
  // still succeeds.
  const std::string forty(40, 'n');
  // The lengths are 5 and 5: (0, 0, 5) is stored as (0, 0, 1), and (3, 4, 0) as (0.6, 0.8, 0).
  const Kc_Vector n = V(0, 0, 5), d = V(3, 4, 0);
  const Kc_ModelPoint m = Make(forty.c_str(), P(1, 1, 1), &n, 2.0, &d, kF);
  EXPECT_EQ(std::string(m.name), std::string(31, 'n'));
  EXPECT_VEC_NEAR(m.normal, 0, 0, 1, 0);
  EXPECT_VEC_NEAR(m.offset_direction, 0.6, 0.8, 0, 1e-15);
  EXPECT_EQ(m.owner, kF);
}

TEST_F(MptTest, SetRefusesAZeroNormalAndKeepsThePoint) {
  Kc_ModelPoint m = Make("A", P(1, 2, 3), nullptr, 0, nullptr, kF);
  const Kc_Vector zero = V(0, 0, 0);
  const Kc_Point loc = P(9, 9, 9);
  // Name, location and owner all differ from what m holds, so a partial write before the refusal
  // would show up in the name or owner checks.
  EXPECT_EQ(kc_mpt_set(&m, "B", &loc, &zero, 1, 0, &zero, 0, kG), 1);
  EXPECT_STREQ(m.name, "A");
  EXPECT_EQ(m.owner, kF);
  EXPECT_EQ(kc_mpt_set_offset(&m, 1.0, &zero), 1);
  EXPECT_EQ(m.has_offset, 0);
  // One code 6 comes from the zero normal and one from the zero offset direction; the two failures
  // are reported separately.
  EXPECT_EQ(Codes(), (std::vector<long>{6, 6}));
}

TEST_F(MptTest, EffectiveLocation) {
  const Kc_Vector d = V(0, 0, 5);
  // The direction is reduced to unit length before use, so the effective z is 1 + 2 * 1 = 3 and
  // not 1 + 2 * 5 = 11.
  Kc_ModelPoint m = Make("E", P(1, 1, 1), nullptr, 2.0, &d, kF);
  Kc_Point p;
  kc_mpt_get_effective_location(&m, &p);
  EXPECT_POINT_NEAR(p, 1, 1, 3, 0);
  kc_mpt_clear_offset(&m);
  kc_mpt_get_effective_location(&m, &p);
  EXPECT_POINT_NEAR(p, 1, 1, 1, 0);
}

TEST_F(MptTest, GettersWriteOnlyWhatIsPresent) {
  const Kc_ModelPoint m = Make("G", P(1, 2, 3), nullptr, 0, nullptr, kG);
  // Marker values that the getters would not produce for this point. Only the two flags may
  // change, so callers must test a flag before they read the matching value.
  Kc_Vector normal = V(7, 7, 7), dir = V(8, 8, 8);
  double dist = 99;
  int has_normal = -1, has_offset = -1;
  kc_mpt_get_normal(&m, &normal, &has_normal);
  kc_mpt_get_offset(&m, &dist, &dir, &has_offset);
  EXPECT_EQ(has_normal, 0);
  EXPECT_EQ(has_offset, 0);
  EXPECT_VEC_NEAR(normal, 7, 7, 7, 0);
  EXPECT_VEC_NEAR(dir, 8, 8, 8, 0);
  EXPECT_EQ(dist, 99);
}

TEST_F(MptTest, OffsetToPlane) {
  Kc_Plane z0;
  kc_plane_init(&z0);
  const Kc_Vector d = V(1, 0, 0);
  // At 0.001 from the plane the point counts as lying on it. The offset of 3 it came with must be
  // removed, not replaced by a tiny one.
  Kc_ModelPoint on = Make("on", P(4, 5, 0.001), nullptr, 3, &d, kF);
  ASSERT_EQ(kc_mpt_offset_to_plane(&on, &z0), 0);
  EXPECT_EQ(on.has_offset, 0);
  // The distance stays positive and the direction carries the side: 3 along (0, 0, -1) takes z
  // from 3 to 0, which puts the effective location on the plane.
  Kc_ModelPoint above = Make("above", P(0, 0, 3), nullptr, 0, nullptr, kF);
  ASSERT_EQ(kc_mpt_offset_to_plane(&above, &z0), 0);
  EXPECT_EQ(above.has_offset, 1);
  EXPECT_NEAR(above.offset_distance, 3, 1e-15);
  EXPECT_VEC_NEAR(above.offset_direction, 0, 0, -1, 0);
  Kc_Point eff;
  kc_mpt_get_effective_location(&above, &eff);
  EXPECT_POINT_NEAR(eff, 0, 0, 0, 1e-15);
}

TEST_F(MptTest, CopyReversedAndProjections) {
  const Kc_Vector n = V(0, 0, 1), d = V(0, 1, 0);
  const Kc_ModelPoint withn = Make("N", P(1, 2, 3), &n, 1.5, &d, kF);
  const Kc_ModelPoint without = Make("W", P(1, 2, 3), nullptr, 1.5, &d, kF);
  Kc_ModelPoint out;
  // The reversed copy takes the new owner and loses its name, while the offset is carried over.
  // Only the normal changes sign.
  kc_mpt_copy_reversed(&out, &withn, kG);
  EXPECT_STREQ(out.name, "");
  EXPECT_EQ(out.owner, kG);
  EXPECT_VEC_NEAR(out.normal, 0, 0, -1, 0);
  EXPECT_EQ(out.has_offset, 1);
  // out still holds a normal from the call before, so this also checks that has_normal is cleared
  // when the source has none.
  kc_mpt_copy_reversed(&out, &without, kG);
  EXPECT_EQ(out.has_normal, 0);
  EXPECT_POINT_NEAR(out.location, 1, 2, 3, 0);

  Kc_Plane z0;
  kc_plane_set_xyz(&z0, 0, 0, 0, 0, 0, 4);
  // With flag 0 the result has no normal although withn has one; with flag 1 below, the point
  // without a normal receives the plane's, scaled from (0, 0, 4) to unit length.
  kc_mpt_project_to_plane(&withn, &z0, 0, &out);
  EXPECT_EQ(out.has_normal, 0);
  EXPECT_POINT_NEAR(out.location, 1, 2, 0, 0);
  EXPECT_STREQ(out.name, "N");
  kc_mpt_project_to_plane(&without, &z0, 1, &out);
  EXPECT_EQ(out.has_normal, 1);
  EXPECT_VEC_NEAR(out.normal, 0, 0, 1, 0);

  Kc_Line xaxis;
  kc_line_set_xyz(&xaxis, 0, 0, 0, 1, 0, 0);
  kc_mpt_project_to_line(&withn, &xaxis, 1, &out);
  EXPECT_EQ(out.has_normal, 1);
  EXPECT_POINT_NEAR(out.location, 1, 0, 0, 0);
  kc_mpt_project_to_line(&withn, &xaxis, 0, &out);
  EXPECT_EQ(out.has_normal, 0);
}

TEST_F(MptTest, TransformMovesLocationAndTurnsDirections) {
  // The first three triples are the images of the x, y and z axes and the last is the shift: a
  // quarter turn about z, then +10 in x. The location (1, 0, 0) turns to (0, 1, 0) and moves to
  // (10, 1, 0). The normal and offset direction turn but do not shift, and the distance stays 2.
  const double m[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 0, 0};
  Kc_Transform t;
  kc_xform_set_matrix(&t, m);
  const Kc_Vector n = V(1, 0, 0), d = V(0, 1, 0);
  Kc_ModelPoint p = Make("T", P(1, 0, 0), &n, 2, &d, kF);
  ASSERT_EQ(kc_mpt_transform(&p, &t), 0);
  EXPECT_POINT_NEAR(p.location, 10, 1, 0, 0);
  EXPECT_VEC_NEAR(p.normal, 0, 1, 0, 0);
  EXPECT_VEC_NEAR(p.offset_direction, -1, 0, 0, 0);
  EXPECT_EQ(p.offset_distance, 2);
}

// The point keeps its height along the axis and its distance from it, and only its angle changes
// to face the target. From (2, 0, 5) toward (0, 3, -1) the foot is (0, 0, 5) and the radius 2,
// which gives (0, 2, 5). The second case is a half turn, where start and target directions are
// opposite.
TEST_F(MptTest, SwingAboutAxisKeepsFootAndRadius) {
  Kc_Line zaxis;
  kc_line_set_xyz(&zaxis, 0, 0, 0, 0, 0, 1);
  struct Case {
    Kc_Point start, toward, end;
  } cases[] = {
      {P(2, 0, 5), P(0, 3, -1), P(0, 2, 5)},
      {P(2, 0, 5), P(-1, 0, 7), P(-2, 0, 5)},
      {P(0, 0, 4), P(1, 0, 0), P(0, 0, 4)},  // on the axis: unchanged
  };
  for (const Case& c : cases) {
    Kc_ModelPoint p = Make("S", c.start, nullptr, 0, nullptr, kF);
    ASSERT_EQ(kc_mpt_rotate_about_axis_toward(&p, &zaxis, &c.toward), 0);
    EXPECT_POINT_NEAR(p.location, c.end.x, c.end.y, c.end.z, 1e-12);
  }
  Kc_ModelPoint p = Make("S", P(2, 0, 5), nullptr, 0, nullptr, kF);
  // A target on the axis gives no direction to swing to, so the call fails with code 6. A start on
  // the axis is different: its radius is 0 and the call succeeds without moving it.
  const Kc_Point on_axis = P(0, 0, 3);
  EXPECT_EQ(kc_mpt_rotate_about_axis_toward(&p, &zaxis, &on_axis), 1);
  EXPECT_EQ(Codes(), std::vector<long>{6});
}

TEST_F(MptTest, SwingOnRandomAxes) {
  Random rnd(31);
  for (int n = 0; n < 100; ++n) {
    const Kc_Point a = rnd.Point(10), loc = rnd.Point(10), toward = rnd.Point(10);
    const Kc_Vector dir = rnd.Vector();
    Kc_Line axis;
    kc_line_from_point_direction(&axis, &a, &dir);
    Kc_Point f0, g;
    kc_point_project_to_line(&loc, &axis, &f0);
    kc_point_project_to_line(&toward, &axis, &g);
    Kc_ModelPoint p = Make("R", loc, nullptr, 0, nullptr, kF);
    ASSERT_EQ(kc_mpt_rotate_about_axis_toward(&p, &axis, &toward), 0);
    const Kc_Vector r0 = V(loc.x - f0.x, loc.y - f0.y, loc.z - f0.z);
    const Kc_Vector t0 = Unit(V(toward.x - g.x, toward.y - g.y, toward.z - g.z));
    // The expected place is built without any rotation: the foot of loc on the axis, plus the unit
    // direction from the axis to the target times the original radius.
    const Kc_Vector expected = Add(V(f0.x, f0.y, f0.z), Scale(t0, Len(r0)));
    EXPECT_POINT_NEAR(p.location, expected.i, expected.j, expected.k, 1e-9);
  }
}

// The normal and the offset are printed only when present, and a null owner reads as (no owner).
// The title is underlined with as many dashes as it has characters.
TEST_F(MptTest, DescribeNamesTheOwner) {
  const Kc_Vector n = V(0, 0, 1), d = V(1, 0, 0);
  struct Case {
    Kc_ModelPoint m;
    std::string line;
  } cases[] = {
      {Make("P1", P(1, 2, 3), &n, 0, nullptr, kF), "    Feat F (1.00, 2.00, 3.00)(0.00i+0.00j+1.00k)"},
      {Make("P2", P(1, 2, 3), nullptr, -0.5, &d, kG), "    Feat G (1.00, 2.00, 3.00)offset -0.50 (1.00i+0.00j+0.00k)"},
      {Make("P3", P(0, 0, 0), nullptr, 0, nullptr, nullptr), "    Feat (no owner) (0.00, 0.00, 0.00)"},
  };
  for (const Case& c : cases) {
    kctest::Capture cap;
    ASSERT_EQ(kc_mpt_describe(&c.m, cap.Sink()), 0);
    const std::string title = std::string("Modeling Point: ") + c.m.name;
    EXPECT_EQ(cap.Lines(), (std::vector<std::string>{title, std::string(title.size(), '-'), c.line}));
    // The detail line is indented, so the sink must be back at indent 0 afterwards or later output
    // to it would shift.
    int indent = -1;
    kc_rpt_get_indent(cap.Sink(), &indent);
    EXPECT_EQ(indent, 0);
  }
}

TEST_F(MptTest, DescribeWithoutANamerSaysUnnamed) {
  // The owner is set but nothing can name it, which must read as (unnamed) and not as (no owner).
  kc_mpt_set_owner_namer(nullptr);
  const Kc_ModelPoint m = Make("Q", P(0, 0, 0), nullptr, 0, nullptr, kF);
  kctest::Capture cap;
  ASSERT_EQ(kc_mpt_describe(&m, cap.Sink()), 0);
  EXPECT_EQ(cap.Lines().back(), "    Feat (unnamed) (0.00, 0.00, 0.00)");
}

}  // namespace
}  // namespace kc_mpt_test
}  // namespace kcgeom
