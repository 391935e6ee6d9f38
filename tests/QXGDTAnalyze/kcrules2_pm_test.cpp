// (+/-) Angle and (+/-) Gage: classification, masks, zone geometry and rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "kc_pmang.h"
#include "kc_pmgag.h"
#include "kcrules_support.h"

namespace kcrules2_pm_test {

namespace {

using kcrules::Fired;
using kcrules::GeoRig;

const Kc_Point kOrigin{0, 0, 0};
const double kPi = 3.14159265358979323846;

// A plus/minus tolerance measured from datum A, the primary of the upper DRF.
struct PmRig : GeoRig {
  PmRig(int characteristic, int type) : GeoRig(characteristic, type) {
    tol.kind = KC_TOLKIND_PLUSMINUS;
    Reference(0, 1, 0);
    // Both pointers aim into this rig's own arrays, so a copied rig would still refer to the
    // original. The helpers take rigs by reference.
    tol.pm.drf = &drf[0];
    tol.pm.measured_from = &datum[0];
    // Limits this wide, with low below high, keep the limit rules 010 and 075 quiet unless a row
    // narrows them.
    tol.pm.abs_low_callout = -1000;
    tol.pm.abs_high_callout = 1000;
  }
  void DatumPlane(Kc_Vector n, Kc_Point p = kOrigin) { LevelPlane(0, 1, p, n); }
  void DatumAxis(Kc_Point a, Kc_Point b) { LevelAxis(0, 1, a, b); }
  // Describes the feature by its two axis ends and the radius at each end; a tilt is made by
  // moving `p2` afterwards.
  void Cone(Kc_Point p1, double r1, Kc_Point p2, double r2) {
    surface.p1 = p1;
    surface.r1 = r1;
    surface.p2 = p2;
    surface.r2 = r2;
  }
};

struct Geometry {
  double nominal;
  int has;
  Kc_Vector direction;
};

// Calls either zone function and expects success with no error codes left behind. That holds for
// the rows without a usable zone too: they are told apart by `has`, not by the return value.
Geometry Zone(int (*zone)(Kc_Tolerance *, double *, Kc_Vector *, int *), PmRig &rig) {
  // Impossible starting values for `nominal` and `has` reveal an output that was not written.
  Geometry g{-1, -1, Kc_Vector{0, 0, 0}};
  EXPECT_EQ(0, zone(&rig.tol, &g.nominal, &g.direction, &g.has)) << "the zone geometry failed";
  EXPECT_TRUE(kcrules::DrainErrorCodes().empty());
  return g;
}

double Dot(const Kc_Vector &a, const Kc_Vector &b) { return a.i * b.i + a.j * b.j + a.k * b.k; }

class PlusMinusTest : public kcrules::RulesTest {
 protected:
  // The rule tests switch the standard for the whole library, so it is put back after each test.
  void TearDown() override {
    kc_tol_reset_standard();
    RulesTest::TearDown();
  }
};

// The nominal is the distance from the datum plane to the point where the cone's diameter equals
// the gage size. Radii 5 and 4 over a length of 10 with gage 9 mean radius 4.5, halfway, so 5.
// Gage 12 means radius 6, which lies 10 before p1, and the distance is reported as positive 10.
TEST_F(PlusMinusTest, GagePointOfTheCone) {
  struct Case {
    const char *edge;
    int type;
    // Apex rows work the same way: radii 4 and 0 with gage 2 mean radius 1, three quarters along,
    // so 7.5. Equal radii have no unique position and yield 0.
    double r1, r2, gage;
    bool plane;  // datum plane z = 0, else a datum axis
    double nominal;
  } cases[] = {
      {"gage point inside the cone", KC_FT_TAPERED_HOLE, 5, 4, 9, true, 5},
      {"gage point beyond p1", KC_FT_TAPERED_HOLE, 5, 4, 12, true, 10},
      {"first end is the apex", KC_FT_TAPERED_PIN, 0, 4, 4, true, 5},
      {"apex at the second end", KC_FT_TAPERED_PIN, 4, 0, 2, true, 7.5},
      {"equal radii: no nominal", KC_FT_TAPERED_HOLE, 5, 5, 9, true, 0},
      {"both radii zero: no nominal", KC_FT_TAPERED_HOLE, 0, 0, 9, true, 0},
      {"datum axis: no nominal", KC_FT_TAPERED_PIN, 5, 4, 9, false, 0},
      {"a hole: no nominal", KC_FT_HOLE, 5, 4, 9, true, 0},
  };
  for (const Case &c : cases) {
    PmRig rig(KC_TT_PM_GAGE, c.type);
    rig.Cone(kOrigin, c.r1, Kc_Point{0, 0, 10}, c.r2);
    rig.tol.pm.gage_size = c.gage;
    if (c.plane)
      rig.DatumPlane(Kc_Vector{0, 0, 1});
    else
      rig.DatumAxis(kOrigin, Kc_Point{0, 0, 1});
    // Prepared after the datum is placed, because the direction checked below is this frame's Z
    // axis.
    kc_reffr_init(&rig.drf[0].frame);
    const Geometry g = Zone(kc_pmgag_get_zone_geometry, rig);
    EXPECT_NEAR(c.nominal, g.nominal, 1e-9) << c.edge;
    // A direction is reported even in the rows where no nominal can be worked out and 0 is
    // returned.
    EXPECT_EQ(1, g.has) << c.edge;
    EXPECT_NEAR(1.0, g.direction.k, 1e-12) << c.edge << ": the frame's Z axis";
  }
}

TEST_F(PlusMinusTest, GageRulesClassificationAndMask) {
  struct Case {
    const char *edge;
    int type;
    std::function<void(PmRig &)> build;
    // One list serves the three standards, and it holds full message numbers rather than offsets.
    std::vector<long> fired;
  } cases[] = {
      {"tapered hole normal to the datum plane", KC_FT_TAPERED_HOLE, [](PmRig &) {}, {}},
      {"tilted 20 degrees", KC_FT_TAPERED_HOLE,
       [](PmRig &r) { r.surface.p2 = Kc_Point{10 * std::sin(kPi / 9), 0, 10 * std::cos(kPi / 9)}; }, {19530}},
      {"tilted 5 degrees", KC_FT_TAPERED_HOLE,
       [](PmRig &r) { r.surface.p2 = Kc_Point{10 * std::sin(kPi / 36), 0, 10 * std::cos(kPi / 36)}; }, {}},
      {"datum axis", KC_FT_TAPERED_PIN, [](PmRig &r) { r.DatumAxis(kOrigin, Kc_Point{0, 0, 1}); }, {19520}},
      {"hole", KC_FT_HOLE, [](PmRig &) {}, {19510}},
      {"crossed limits, nominal outside", KC_FT_TAPERED_PIN,
       [](PmRig &r) {
         // Equal limits already count as crossed, giving 19010, and a nominal of 5 lies outside 2
         // to 2, giving 19075.
         r.tol.pm.abs_low_callout = 2;
         r.tol.pm.abs_high_callout = 2;
         r.tol.pm.nominal = 5;
       },
       {19010, 19075}},
      {"feature is its own datum", KC_FT_TAPERED_PIN,
       [](PmRig &r) { kc_ptrls_add(&r.datum[0].collected, &r.feature); }, {19540}},
      {"datum plane on four point targets", KC_FT_TAPERED_PIN,
       [](PmRig &r) { r.Targets(0, {KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT}); }, {19532}},
      {"datum on two point contacts", KC_FT_TAPERED_PIN,
       [](PmRig &r) { r.Contacts(0, 1, 0, {Kc_Point{2, 2, 0}, Kc_Point{6, 2, 0}}); }, {19531}},
      {"datum plane on a circle, a polygon and a cylinder", KC_FT_TAPERED_PIN,
       [](PmRig &r) { r.Targets(0, {KC_DTRGT_CIRCLE, KC_DTRGT_POLYGON, KC_DTRGT_CYLINDER}); }, {}},
  };
  const kcrules::Runner runners[3] = {kc_pmgag_run_rules_ansi82, kc_pmgag_run_rules_ansi94, kc_pmgag_run_rules_iso};
  for (const Case &c : cases) {
    for (int s = 0; s < 3; ++s) {
      kc_tol_set_standard(s);
      PmRig rig(KC_TT_PM_GAGE, c.type);
      rig.Cone(kOrigin, 5, Kc_Point{0, 0, 10}, 4);
      // Cone and datum plane form a setup that fires nothing, and `build` runs last so that a row
      // can break one thing in it. The tilt rows keep the length at 10 and turn the axis: 20
      // degrees fires 19530 and 5 degrees does not.
      rig.DatumPlane(Kc_Vector{0, 0, 1});
      c.build(rig);
      EXPECT_EQ(c.fired, Fired(runners[s], &rig.tol)) << "standard " << s << ": " << c.edge;
    }
  }
  PmRig rig(KC_TT_PM_GAGE, KC_FT_HOLE);
  int k[5] = {-1, -1, -1, -1, -1};
  Kc_DofMask mask{0};
  ASSERT_EQ(0, kc_pmgag_classify(&rig.tol, &k[0], &k[1], &k[2], &k[3], &k[4]));
  // Classification works on a plain hole, although the rules reject that type with 19510.
  EXPECT_EQ((std::vector<int>{1, 2, 2, 0, 1}), std::vector<int>(k, k + 5));
  ASSERT_EQ(0, kc_pmgag_get_dof_mask(&rig.tol, &mask));
  EXPECT_EQ(KC_DOF_ALL, mask.word);
}

// Angles are in degrees. Two planes are compared by their normals, two axes by their directions,
// and an axis with a plane by its slope against the plane. `has` tells whether a measuring
// direction could be found.
TEST_F(PlusMinusTest, AngleBetweenFeatureAndDatum) {
  const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
  struct Case {
    const char *edge;
    int type;
    std::function<void(PmRig &)> build;
    double nominal;
    int has;
  } cases[] = {
      {"plane at 30 degrees to the datum plane", KC_FT_PLANE,
       [&](PmRig &r) {
         r.surface.plane.normal = Kc_Vector{s30, 0, c30};
         r.DatumPlane(Kc_Vector{0, 0, 1});
       },
       30, 1},
      {"plane reversed: not folded", KC_FT_PLANE,
       [&](PmRig &r) {
         // The dot product with the datum normal is -cos 30, so the result is 150; it is not
         // reduced to the acute angle.
         r.surface.plane.normal = Kc_Vector{-s30, 0, -c30};
         r.DatumPlane(Kc_Vector{0, 0, 1});
       },
       150, 1},
      {"hole at 120 degrees to the datum axis", KC_FT_HOLE,
       [&](PmRig &r) {
         // The x of the second point works out to 0, so the axis runs along (-5, 0, 8.66), 120
         // degrees from +X. Unlike the plane pair, two axes are folded to the acute angle, 60.
         r.Axis(Kc_Point{5, 0, 0}, Kc_Point{5 - 10 * s30 * 0 - 5, 0, 10 * std::sin(kPi / 3)});
         r.DatumAxis(kOrigin, Kc_Point{10, 0, 0});
       },
       60, 1},
      {"hole axis starting on the datum axis", KC_FT_HOLE,
       [&](PmRig &r) {
         // The two axes meet at (2, 0, 0), the hole's own first point; a crossing at an end point
         // must not be taken for skew.
         r.Axis(Kc_Point{2, 0, 0}, Kc_Point{2 + c30, s30, 0});
         r.DatumAxis(kOrigin, Kc_Point{10, 0, 0});
       },
       30, 1},
      {"hole normal to the datum plane", KC_FT_HOLE,
       [](PmRig &r) {
         // The angle is well defined at 90, but square to the plane no single measuring direction
         // stands out, so `has` is 0.
         r.Axis(kOrigin, Kc_Point{0, 0, 5});
         r.DatumPlane(Kc_Vector{0, 0, 1});
       },
       90, 0},
      {"hole lying in the datum plane", KC_FT_HOLE,
       [](PmRig &r) {
         r.Axis(kOrigin, Kc_Point{5, 1, 0});
         r.DatumPlane(Kc_Vector{0, 0, 1});
       },
       0, 1},
      {"datum axis lying in the feature plane", KC_FT_PLANE,
       [](PmRig &r) { r.DatumAxis(Kc_Point{1, 1, 0}, Kc_Point{4, 2, 0}); }, 0, 1},
      {"hole at 30 degrees to the datum plane", KC_FT_HOLE,
       [&](PmRig &r) {
         // Rises 0.5 for a unit of length, so the angle to the plane itself is 30, not the 60 to
         // its normal.
         r.Axis(Kc_Point{0, 0, 1}, Kc_Point{c30, 0, 1 + s30});
         r.DatumPlane(Kc_Vector{0, 0, 1});
       },
       30, 1},
      {"hole parallel to the datum axis", KC_FT_HOLE,
       [](PmRig &r) {
         r.Axis(Kc_Point{0, 3, 0}, Kc_Point{0, 3, 10});
         r.DatumAxis(kOrigin, Kc_Point{0, 0, 1});
       },
       0, 1},
      {"hole on the datum axis", KC_FT_HOLE,
       [](PmRig &r) {
         // Parallel like the row before, but with no distance between the axes there is nothing to
         // point along, so `has` drops to 0.
         r.Axis(kOrigin, Kc_Point{0, 0, 10});
         r.DatumAxis(Kc_Point{0, 0, 2}, Kc_Point{0, 0, 3});
       },
       0, 0},
      {"skew axes", KC_FT_HOLE,
       [](PmRig &r) {
         // The lines pass 5 apart and do not meet, so there is no common plane to measure an angle
         // in.
         r.Axis(Kc_Point{0, 0, 5}, Kc_Point{0, 10, 5});
         r.DatumAxis(kOrigin, Kc_Point{1, 0, 0});
       },
       0, 0},
      {"ball", KC_FT_BALL, [](PmRig &r) { r.DatumPlane(Kc_Vector{0, 0, 1}); }, 0, 0},
  };
  for (const Case &c : cases) {
    PmRig rig(KC_TT_PM_ANGLE, c.type);
    c.build(rig);
    const Geometry g = Zone(kc_pmang_get_zone_geometry, rig);
    EXPECT_NEAR(c.nominal, g.nominal, 1e-9) << c.edge;
    EXPECT_EQ(c.has, g.has) << c.edge;
    // For a hole the direction must lie across its axis. Planes are left out because they are not
    // described by `p1` and `p2`.
    if (c.has && c.type != KC_FT_PLANE) {
      // Across the feature's axis.
      Kc_Vector d{rig.surface.p2.x - rig.surface.p1.x, rig.surface.p2.y - rig.surface.p1.y,
                  rig.surface.p2.z - rig.surface.p1.z};
      EXPECT_NEAR(0.0, Dot(d, g.direction), 1e-9) << c.edge;
    }
  }
}

TEST_F(PlusMinusTest, AngleParallelDirectionPointsToTheDatumAxis) {
  PmRig rig(KC_TT_PM_ANGLE, KC_FT_HOLE);
  rig.Axis(Kc_Point{0, 3, 0}, Kc_Point{0, 3, 10});
  rig.DatumAxis(kOrigin, Kc_Point{0, 0, 1});
  const Geometry g = Zone(kc_pmang_get_zone_geometry, rig);
  // The vector runs from the hole's axis at y = 3 to the datum axis at y = 0 and keeps its length:
  // -3, not -1.
  EXPECT_NEAR(-3.0, g.direction.j, 1e-12);
  rig.tol.pm.has_direction = 1;
  rig.tol.pm.direction = Kc_Vector{1, 0, 0};
  rig.Axis(Kc_Point{0, 0, 5}, Kc_Point{0, 10, 5});  // skew, but the frame's direction skips the tests
  rig.DatumAxis(kOrigin, Kc_Point{1, 1, 0});
  const Geometry own = Zone(kc_pmang_get_zone_geometry, rig);
  // The hole along Y and the datum along (1, 1, 0) enclose 45 degrees, which is computed although
  // the lines don't meet.
  EXPECT_NEAR(45.0, own.nominal, 1e-9);
  // The frame's own direction is handed back unchanged.
  EXPECT_EQ(1.0, own.direction.i);
}

TEST_F(PlusMinusTest, AngleRules) {
  struct Case {
    const char *edge;
    int type;
    std::function<void(PmRig &)> build;
    std::vector<long> fired;
  } cases[] = {
      {"plane to a datum plane", KC_FT_PLANE, [](PmRig &r) { r.DatumPlane(Kc_Vector{0, 0, 1}); }, {}},
      {"ball", KC_FT_BALL, [](PmRig &r) { r.DatumPlane(Kc_Vector{0, 0, 1}); }, {17510}},
      {"datum point", KC_FT_PLANE, [](PmRig &r) { r.drf[0].primary.kind = KC_VG_POINT; }, {17520}},
      {"skew axes", KC_FT_HOLE,
       [](PmRig &r) {
         r.Axis(Kc_Point{0, 0, 5}, Kc_Point{0, 10, 5});
         r.DatumAxis(kOrigin, Kc_Point{1, 0, 0});
       },
       {17530}},
      {"hole axis starting on the datum axis", KC_FT_HOLE,
       [](PmRig &r) {
         // The axes touch at (2, 0, 0), so the skew message 17530 of the previous row must not
         // appear.
         r.Axis(Kc_Point{2, 0, 0}, Kc_Point{3, 1, 0});
         r.DatumAxis(kOrigin, Kc_Point{10, 0, 0});
       },
       {}},
      {"limits around a nominal of 30", KC_FT_PLANE,
       [](PmRig &r) {
         r.DatumPlane(Kc_Vector{0, 0, 1});
         r.tol.pm.nominal = 30;
         r.tol.pm.abs_low_callout = 29.5;
         r.tol.pm.abs_high_callout = 30.5;
       },
       {}},
      {"equal limits at the nominal of 30", KC_FT_PLANE,
       [](PmRig &r) {
         r.DatumPlane(Kc_Vector{0, 0, 1});
         r.tol.pm.nominal = 30;
         // Equal limits give 17010, but the nominal of 30 sits on them and therefore isn't
         // outside, so 17075 stays silent.
         r.tol.pm.abs_low_callout = 30;
         r.tol.pm.abs_high_callout = 30;
       },
       {17010}},
      {"limits off a nominal of 150", KC_FT_PLANE,
       [](PmRig &r) {
         r.DatumPlane(Kc_Vector{0, 0, 1});
         // A nominal of 150 is compared as it stands; its supplement, 30, would have fitted
         // between the limits.
         r.tol.pm.nominal = 150;
         r.tol.pm.abs_low_callout = 29.5;
         r.tol.pm.abs_high_callout = 30.5;
       },
       {17075}},
      {"feature and member make the datum", KC_FT_PLANE,
       [](PmRig &r) {
         r.DatumPlane(Kc_Vector{0, 0, 1});
         kc_ptrls_add(&r.feature.members, &r.other);
         kc_ptrls_add(&r.datum[0].collected, &r.other);
         // The feature's own link gives 17540 and the member's 17541, and both are reported in
         // that order whatever the order in the list.
         kc_ptrls_add(&r.datum[0].collected, &r.feature);
       },
       {17540, 17541}},
      {"datum plane on two line targets", KC_FT_PLANE,
       [](PmRig &r) {
         r.DatumPlane(Kc_Vector{0, 0, 1});
         // Two line targets are not enough for a datum plane; the last row uses the same two for a
         // datum axis and gets no message.
         r.Targets(0, {KC_DTRGT_LINE, KC_DTRGT_LINE});
       },
       {17532}},
      {"datum on three collinear point contacts", KC_FT_PLANE,
       [](PmRig &r) {
         r.DatumPlane(Kc_Vector{0, 0, 1});
         // Three contacts on one line leave a plane free to turn about that line.
         r.Contacts(0, 1, 0, {Kc_Point{0, 0, 0}, Kc_Point{5, 0, 0}, Kc_Point{10, 0, 0}});
       },
       {17531}},
      {"datum axis on two line targets", KC_FT_HOLE,
       [](PmRig &r) {
         r.Axis(kOrigin, Kc_Point{10, 0, 0});
         r.DatumAxis(kOrigin, Kc_Point{10, 0, 0});
         r.Targets(0, {KC_DTRGT_LINE, KC_DTRGT_LINE});
       },
       {}},
  };
  const kcrules::Runner runners[3] = {kc_pmang_run_rules_ansi82, kc_pmang_run_rules_ansi94, kc_pmang_run_rules_iso};
  for (const Case &c : cases) {
    // Each row must give the same list under the three standards.
    for (int s = 0; s < 3; ++s) {
      kc_tol_set_standard(s);
      PmRig rig(KC_TT_PM_ANGLE, c.type);
      c.build(rig);
      EXPECT_EQ(c.fired, Fired(runners[s], &rig.tol)) << "standard " << s << ": " << c.edge;
    }
  }
  PmRig rig(KC_TT_PM_ANGLE, KC_FT_PLANE);
  int k[5] = {-1, -1, -1, -1, -1};
  Kc_DofMask mask{0};
  ASSERT_EQ(0, kc_pmang_classify(&rig.tol, &k[0], &k[1], &k[2], &k[3], &k[4]));
  EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 0}), std::vector<int>(k, k + 5));
  ASSERT_EQ(0, kc_pmang_get_dof_mask(&rig.tol, &mask));
  // An angle constrains orientation alone, so the mask holds the rotations and no translation.
  EXPECT_EQ(KC_DOF_ROTATIONS, mask.word);
}

}  // namespace

}  // namespace kcrules2_pm_test
