// (+/-) Location: classification, mask, zone geometry and rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "kc_pmloc.h"
#include "kcrules_support.h"

namespace kcrules2_pmloc_test {

namespace {

using kcrules::ElongatedHoleShape;
using kcrules::Fired;
using kcrules::GeoRig;

const Kc_Point kOrigin{0, 0, 0};

// Builds a plus/minus location tolerance on top of the geometry rig: datum 0 is the primary
// reference of frame 0, and the tolerance holds pointers to that same frame and datum. A test can
// therefore edit drf[0] or datum[0] later and the tolerance sees the change. The rig should not be
// copied, since the copy's pointers would still lead into the source rig. The limits of -1000 and
// 1000 lie far outside every distance used below, which keeps the two limit findings out of the
// other cases.
struct LocRig : GeoRig {
  explicit LocRig(int type) : GeoRig(KC_TT_PM_LOCATION, type) {
    tol.kind = KC_TOLKIND_PLUSMINUS;
    Reference(0, 1, 0);
    tol.pm.drf = &drf[0];
    tol.pm.measured_from = &datum[0];
    tol.pm.abs_low_callout = -1000;
    tol.pm.abs_high_callout = 1000;
    kc_reffr_init(&drf[0].frame);
  }
  // Flag and vector belong together. While the flag is unset the zone has no direction of its own,
  // and the mask test below then expects all three translations.
  void Direction(Kc_Vector v) {
    tol.pm.has_direction = 1;
    tol.pm.direction = v;
  }
};

// The rig's feature made an elongated hole 4 wide, its axis along Z
// through (5, 0).
void ElongatedHole(LocRig &r) { ElongatedHoleShape(&r.feature.surfaces); }

class PlusMinusLocationTest : public kcrules::RulesTest {
 protected:
  // The Rules test ends with the standard set to its last loop index, 2. That setting is not part
  // of a rig, so it is put back here, before the base class tears down.
  void TearDown() override {
    kc_tol_reset_standard();
    RulesTest::TearDown();
  }
};

// Each case places a feature against the primary datum and checks the distance and direction
// worked out from that geometry. The direction runs from the datum to the feature, unless the
// tolerance carries its own.
TEST_F(PlusMinusLocationTest, NominalAndDirectionPerGeometry) {
  const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
  // A case with has = 0 expects no direction, and its vector is then not compared. The expected
  // vectors need not be of unit length: between two axes or points they carry the full offset.
  struct Case {
    const char *edge;
    int type;
    std::function<void(LocRig &)> build;
    double nominal;
    int has;
    Kc_Vector direction;
  } cases[] = {
      {"plane above the datum plane", KC_FT_PLANE,
       [](LocRig &r) {
         // Only the distance along the normal counts: the point (1, 2, 10) lies 10 above z = 0,
         // and its x and y drop out.
         r.surface.plane.point = Kc_Point{1, 2, 10};
         r.LevelPlane(0, 1, kOrigin, Kc_Vector{0, 0, 1});
       },
       10, 1, {0, 0, 1}},
      {"plane below the datum plane", KC_FT_PLANE,
       [](LocRig &r) {
         // Below the datum the nominal stays positive, 10 and not -10; the side shows only in the
         // direction, which turns to (0, 0, -1).
         r.surface.plane.point = Kc_Point{1, 2, -10};
         r.LevelPlane(0, 1, kOrigin, Kc_Vector{0, 0, 1});
       },
       10, 1, {0, 0, -1}},
      {"plane tilted 30 degrees", KC_FT_PLANE,
       [&](LocRig &r) {
         // The normal (0.5, 0, 0.866) is not parallel to the datum normal, so there is no single
         // distance between the planes: nominal 0 and no direction, still with return code 0.
         r.surface.plane = Kc_Plane{Kc_Point{0, 0, 10}, Kc_Vector{s30, 0, c30}};
         r.LevelPlane(0, 1, kOrigin, Kc_Vector{0, 0, 1});
       },
       0, 0, {0, 0, 0}},
      {"tilted plane with the frame's direction", KC_FT_PLANE,
       [&](LocRig &r) {
         r.surface.plane = Kc_Plane{Kc_Point{0, 0, 10}, Kc_Vector{s30, 0, c30}};
         r.LevelPlane(0, 1, kOrigin, Kc_Vector{0, 0, 1});
         // With a stated direction the same tilted plane does give a result. The direction comes
         // back as given, along Y, while the nominal is 10, the height of the plane's point over
         // the datum plane and not a distance measured along Y.
         r.Direction(Kc_Vector{0, 1, 0});
       },
       10, 1, {0, 1, 0}},
      {"plane above a datum point", KC_FT_PLANE,
       [](LocRig &r) {
         r.surface.plane.point = Kc_Point{0, 0, 4};
         r.drf[0].primary.kind = KC_VG_POINT;
         // The plane z = 4 is measured from the point's height of 1, giving 3; the point's x and y
         // of 3 have no effect.
         r.drf[0].primary.point = Kc_Point{3, 3, 1};
       },
       3, 1, {0, 0, 1}},
      {"hole on the datum axis", KC_FT_HOLE, [](LocRig &r) { r.LevelAxis(0, 1, kOrigin, Kc_Point{0, 0, 1}); }, 0, 0,
       {0, 0, 0}},
      {"hole 5 along X from a parallel datum axis", KC_FT_HOLE,
       [](LocRig &r) {
         // The two parallel axes have different end points in z, which does not matter: the offset
         // across them is (5, 0, 0) and is returned at its full length of 5.
         r.Axis(Kc_Point{5, 0, 1}, Kc_Point{5, 0, 9});
         r.LevelAxis(0, 1, kOrigin, Kc_Point{0, 0, 1});
       },
       5, 1, {5, 0, 0}},
      {"hole parallel to the datum plane", KC_FT_HOLE,
       [](LocRig &r) {
         r.Axis(Kc_Point{0, 0, 7}, Kc_Point{10, 0, 7});
         // The datum normal faces -Z on purpose. The expected direction is still +Z, towards the
         // hole at z = 7, so it follows the feature's side and not the sign of the normal.
         r.LevelPlane(0, 1, kOrigin, Kc_Vector{0, 0, -1});
       },
       7, 1, {0, 0, 1}},
      {"hole from a datum point off its axis", KC_FT_HOLE,
       [](LocRig &r) {
         r.drf[0].primary.kind = KC_VG_POINT;
         // The expected vector is the perpendicular from the datum point to the hole axis: from
         // (0, 4, 3) to (0, 0, 3), which is (0, -4, 0) with length 4.
         r.drf[0].primary.point = Kc_Point{0, 4, 3};
       },
       4, 1, {0, -4, 0}},
      {"ball on the datum point", KC_FT_BALL,
       [](LocRig &r) {
         r.surface.p1 = Kc_Point{1, 1, 1};
         r.drf[0].primary.kind = KC_VG_POINT;
         // Coinciding points leave nothing to take a direction from, so the result is nominal 0
         // with has = 0, not an error code.
         r.drf[0].primary.point = Kc_Point{1, 1, 1};
       },
       0, 0, {0, 0, 0}},
      {"ball 3 from the datum point", KC_FT_BALL,
       [](LocRig &r) {
         r.surface.p1 = Kc_Point{1, 1, 4};
         r.drf[0].primary.kind = KC_VG_POINT;
         r.drf[0].primary.point = Kc_Point{1, 1, 1};
       },
       3, 1, {0, 0, 3}},
      {"parallel axial pattern", KC_FT_PARALLEL_AXIAL_PATTERN,
       [](LocRig &r) { r.LevelPlane(0, 1, kOrigin, Kc_Vector{0, 0, 1}); }, 0, 0, {0, 0, 0}},
  };
  for (const Case &c : cases) {
    LocRig rig(c.type);
    c.build(rig);
    // Nominal and flag start at -1, a value no case expects, so a call that returns 0 without
    // writing them fails the checks.
    double nominal = -1;
    Kc_Vector d{0, 0, 0};
    int has = -1;
    ASSERT_EQ(0, kc_pmloc_get_zone_geometry(&rig.tol, &nominal, &d, &has)) << c.edge;
    EXPECT_NEAR(c.nominal, nominal, 1e-9) << c.edge;
    EXPECT_EQ(c.has, has) << c.edge;
    if (c.has) {
      EXPECT_NEAR(c.direction.i, d.i, 1e-9) << c.edge;
      EXPECT_NEAR(c.direction.j, d.j, 1e-9) << c.edge;
      EXPECT_NEAR(c.direction.k, d.k, 1e-9) << c.edge;
    }
  }
}

// The steps share one rig and build on each other: first no direction, then a direction along Z,
// then a turned feature frame, then another feature type. Moving a step changes what the later
// ones expect.
TEST_F(PlusMinusLocationTest, ControlledMaskFollowsTheZoneDirection) {
  LocRig rig(KC_FT_PLANE);
  Kc_DofMask mask{0};
  ASSERT_EQ(0, kc_pmloc_get_dof_mask(&rig.tol, &mask));
  EXPECT_EQ(KC_DOF_TRANSLATIONS, mask.word);
  rig.Direction(Kc_Vector{0, 0, 1});
  ASSERT_EQ(0, kc_pmloc_get_dof_mask(&rig.tol, &mask));
  // A zone along Z holds the shift along Z and the two tilts out of the plane; Tx, Ty and the spin
  // Rz stay free.
  EXPECT_EQ(KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY, mask.word);
  const Kc_Vector x45{std::sqrt(0.5), std::sqrt(0.5), 0};
  const Kc_Vector z{0, 0, 1};
  // The feature frame is turned 45 degrees about Z, with X at (0.707, 0.707, 0). The zone
  // direction still lies along Z, yet the expected mask gains Tx and Ty, so it depends on the
  // frame's X axis too.
  ASSERT_EQ(0, kc_reffr_set_axes_zx(&rig.feature.frame, &z, &x45));
  ASSERT_EQ(0, kc_pmloc_get_dof_mask(&rig.tol, &mask));
  EXPECT_EQ(KC_DOF_TRANSLATIONS | KC_DOF_RX | KC_DOF_RY, mask.word);
  int k[5] = {-1, -1, -1, -1, -1};
  ASSERT_EQ(0, kc_pmloc_classify(&rig.tol, &k[0], &k[1], &k[2], &k[3], &k[4]));
  EXPECT_EQ((std::vector<int>{1, 2, 2, 0, 1}), std::vector<int>(k, k + 5));
  // Only the type changes here, and of the five results only the third does, from 2 for the plane
  // to 0 for the pin.
  rig.feature.type = KC_FT_PIN;
  ASSERT_EQ(0, kc_pmloc_classify(&rig.tol, &k[0], &k[1], &k[2], &k[3], &k[4]));
  EXPECT_EQ((std::vector<int>{1, 2, 0, 0, 1}), std::vector<int>(k, k + 5));
}

TEST_F(PlusMinusLocationTest, Rules) {
  const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
  struct Case {
    const char *edge;
    int type;
    std::function<void(LocRig &)> build;
    // The whole list is compared, so an unexpected finding fails a case just as a missing one
    // does. The same list must hold under all three standards.
    std::vector<long> fired;
  } cases[] = {
      {"plane parallel to the datum plane, fully held", KC_FT_PLANE,
       [](LocRig &r) {
         r.Direction(Kc_Vector{0, 0, 1});
         // The controlled motions equal those the frame holds, Tz, Rx and Ry, which is the state
         // in which no rule fires.
         r.tol.controlled_dof.word = KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY;
         r.drf[0].dof.word = KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY;
       },
       {}},
      {"no direction, translations free", KC_FT_PLANE,
       [](LocRig &r) { r.tol.controlled_dof.word = KC_DOF_TRANSLATIONS; }, {18525, 18529}},
      {"tilted plane", KC_FT_PLANE,
       [&](LocRig &r) {
         r.Direction(Kc_Vector{0, 0, 1});
         r.surface.plane.normal = Kc_Vector{s30, 0, c30};
       },
       {18530}},
      {"limits", KC_FT_PLANE,
       [](LocRig &r) {
         r.Direction(Kc_Vector{0, 0, 1});
         r.tol.pm.nominal = 10;
         // Both limits are 10.2 around a nominal of 10: the low limit lies above the nominal and
         // the band has no width, and two findings are expected.
         r.tol.pm.abs_low_callout = 10.2;
         r.tol.pm.abs_high_callout = 10.2;
       },
       {18010, 18075}},
      {"pattern, datum point", KC_FT_PARALLEL_AXIAL_PATTERN,
       [](LocRig &r) {
         r.Direction(Kc_Vector{0, 0, 1});
         // This replaces the kind of the plane that the loop set up; the pattern and the datum
         // kind are expected to give one finding each.
         r.drf[0].primary.kind = KC_VG_VBLOCK;
       },
       {18510, 18520}},
      {"hole not parallel to the datum plane", KC_FT_HOLE,
       [](LocRig &r) {
         r.Direction(Kc_Vector{1, 0, 0});
         r.LevelPlane(0, 1, kOrigin, Kc_Vector{0, 0, 1});
       },
       {18540}},
      {"tab across a datum axis", KC_FT_TAB,
       [](LocRig &r) {
         r.Faces(-1, 1);
         r.Direction(Kc_Vector{0, 0, 1});
         r.LevelAxis(0, 1, kOrigin, Kc_Point{0, 0, 1});
       },
       {18550}},
      {"elongated hole standing on the datum plane", KC_FT_ELONGATED_HOLE,
       [](LocRig &r) {
         ElongatedHole(r);
         r.Direction(Kc_Vector{0, 1, 0});
       },
       {18555}},
      {"elongated hole along a datum plane", KC_FT_ELONGATED_HOLE,
       [](LocRig &r) {
         ElongatedHole(r);
         r.Direction(Kc_Vector{0, 1, 0});
         // Replaces the loop's plane z = 0 with y = -5. The hole's axis along Z now runs parallel
         // to the datum plane instead of standing on it, which is what silences 18555.
         r.LevelPlane(0, 1, Kc_Point{0, -5, 0}, Kc_Vector{0, 1, 0});
       },
       {}},
      {"feature and member make the datum", KC_FT_PLANE,
       [](LocRig &r) {
         r.Direction(Kc_Vector{0, 0, 1});
         kc_ptrls_add(&r.feature.members, &r.other);
         kc_ptrls_add(&r.datum[0].collected, &r.other);
         // The datum collects both the toleranced feature and one of that feature's members, so
         // the two findings appear together.
         kc_ptrls_add(&r.datum[0].collected, &r.feature);
       },
       {18560, 18561}},
      {"datum plane on four point targets", KC_FT_PLANE,
       [](LocRig &r) {
         r.Direction(Kc_Vector{0, 0, 1});
         // Four points are one more than a plane needs to rest on; the last case, with three,
         // marks the allowed side of the limit.
         r.Targets(0, {KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT});
       },
       {18532}},
      {"datum on three collinear point contacts", KC_FT_PLANE,
       [](LocRig &r) {
         r.Direction(Kc_Vector{0, 0, 1});
         // Points at x = 0, 5 and 10 on one line leave a plane free to turn about that line, so
         // three contacts are not enough by number alone.
         r.Contacts(0, 1, 0, {Kc_Point{0, 0, 0}, Kc_Point{5, 0, 0}, Kc_Point{10, 0, 0}});
       },
       {18531}},
      {"datum plane on three point targets", KC_FT_PLANE,
       [](LocRig &r) {
         r.Direction(Kc_Vector{0, 0, 1});
         r.Targets(0, {KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT});
       },
       {}},
  };
  // The order must match the standard numbers of the loop below: entry s is run after
  // kc_tol_set_standard(s).
  const kcrules::Runner runners[3] = {kc_pmloc_run_rules_ansi82, kc_pmloc_run_rules_ansi94,
                                       kc_pmloc_run_rules_iso};
  for (const Case &c : cases) {
    for (int s = 0; s < 3; ++s) {
      kc_tol_set_standard(s);
      LocRig rig(c.type);
      // This comes before the case's build, so z = 0 serves as the common datum plane and a case
      // can replace it with its own plane or axis.
      rig.LevelPlane(0, 1, kOrigin, Kc_Vector{0, 0, 1});
      c.build(rig);
      EXPECT_EQ(c.fired, Fired(runners[s], &rig.tol)) << "standard " << s << ": " << c.edge;
    }
  }
}

}  // namespace

}  // namespace kcrules2_pmloc_test
