// Straightness: classification, mask, the axis flag and the rules.
#include <gtest/gtest.h>

#include <functional>

#include "kc_strgt.h"
#include "kcrules_support.h"

namespace kcrules2_strgt_test {

namespace {

using kcrules::Fired;
using kcrules::GeoRig;
using kcrules::Ids;

class StraightnessTest : public kcrules::RulesTest {
 protected:
  void TearDown() override {
    // Check leaves the last standard of its loop in force, so it is reset here for whichever test
    // runs next.
    kc_tol_reset_standard();
    RulesTest::TearDown();
  }
};

// One expected list serves all three standards, so a rule that fires under only some of them
// cannot be expressed as a row here.
struct Case {
  const char *edge;
  int type;
  int axis;  // applied to the derived axis or centre plane
  std::function<void(GeoRig &)> build;
  std::vector<long> fired;  // offsets from 1000
};

void Check(const std::vector<Case> &cases) {
  const kcrules::Runner runners[3] = {kc_strgt_run_rules_ansi82, kc_strgt_run_rules_ansi94, kc_strgt_run_rules_iso};
  for (const Case &c : cases) {
    for (int s = 0; s < 3; ++s) {
      kc_tol_set_standard(s);
      GeoRig rig(KC_TT_STRAIGHTNESS, c.type);
      // Set before build runs, so a row's own edits come last.
      rig.tol.geo.straightness_axis = c.axis;
      c.build(rig);
      std::vector<long> want;
      for (long o : c.fired) want.push_back(1000 + o);
      EXPECT_EQ(want, Fired(runners[s], &rig.tol)) << "standard " << s << ": " << c.edge;
    }
  }
}

TEST_F(StraightnessTest, ClassifiesFormOnlyAndControlsNothing) {
  GeoRig rig(KC_TT_STRAIGHTNESS, KC_FT_PIN);
  // The datum reference is there to show that it does not turn into location or orientation
  // control.
  rig.Reference(0, 1, 0);
  int loc = -1, ort = -1, form = -1, size = -1, surf = -1;
  ASSERT_EQ(0, kc_strgt_classify(&rig.tol, &loc, &ort, &form, &size, &surf));
  EXPECT_EQ((std::vector<int>{0, 0, 1, 0, 0}), (std::vector<int>{loc, ort, form, size, surf}));
  // Starts with every bit set, so the zero checked below must have been written by the call.
  Kc_DofMask mask{KC_DOF_ALL};
  ASSERT_EQ(0, kc_strgt_get_dof_mask(&rig.tol, &mask));
  EXPECT_EQ(0u, mask.word);
  int axis = -1;
  rig.tol.geo.straightness_axis = 1;
  ASSERT_EQ(0, kc_strgt_applies_to_axis(&rig.tol, &axis));
  EXPECT_EQ(1, axis);
}

TEST_F(StraightnessTest, DatumsModifiersAndZoneFields) {
  auto none = [](GeoRig &) {};
  Check({
      {"pin axis, diametral, clean", KC_FT_PIN, 1, [](GeoRig &r) { r.Upper().shape = KC_ZONE_DIAMETRAL; }, {}},
      {"a datum", KC_FT_PIN, 1,
       [](GeoRig &r) {
         r.Upper().shape = KC_ZONE_DIAMETRAL;
         r.Reference(0, 1, 0);
       },
       {0}},
      {"empty DRF", KC_FT_PLANE, 0, [](GeoRig &r) { r.Frame(0); }, {651}},
      {"negative lower size of a composite", KC_FT_PLANE, 0,
       [](GeoRig &r) {
         // The 40 comes from the lower segment's size. The 651 belongs to a plane surface without
         // a zone direction and appears in the empty DRF row for the same reason.
         r.Composite();
         r.Lower().has_refinement = 1;
         r.Lower().size_stat = -0.01;
       },
       {40, 651}},
      {"spherical, projected, unequal", KC_FT_PLANE, 1,
       [](GeoRig &r) {
         // Each field adds its own id: 102, 130 and 140. The 650 comes from applying the axis flag
         // to a plane, as the refinement row confirms.
         r.Upper().shape = KC_ZONE_SPHERICAL;
         r.Upper().has_projected = 1;
         r.Upper().unequal = 1;
       },
       {102, 130, 140, 650}},
      {"refinement without composite", KC_FT_PLANE, 1, [](GeoRig &r) { r.Upper().has_refinement = 1; }, {120, 650}},
      {"composite refined on the lower segment only", KC_FT_SLOT, 1,
       [](GeoRig &r) {
         r.Composite();
         r.Lower().has_refinement = 1;
       },
       {}},
      {"composite refined on the upper segment", KC_FT_SLOT, 1,
       [](GeoRig &r) {
         // The row above passes with only the lower segment refined, so the refinement on the
         // upper one is what gives 150.
         r.Composite();
         r.Upper().has_refinement = 1;
         r.Lower().has_refinement = 1;
       },
       {150}},
      {"composite with a lower DRF", KC_FT_SLOT, 1,
       [](GeoRig &r) {
         r.Composite();
         r.Lower().has_refinement = 1;
         // An empty frame on the lower segment is enough for 150; no datum has to be referenced.
         r.Frame(1);
       },
       {150}},
      {"ball", KC_FT_BALL, 0, none, {500}},
      {"pattern", KC_FT_PARALLEL_PLANE_PATTERN, 0, none, {500}},
  });
}

TEST_F(StraightnessTest, HoleOnItsAxisWithMaterialModifiers) {
  auto hole = [](int mod, bool sized) {
    // Captured by value because the returned lambda outlives the call to hole; references to mod
    // and sized would dangle by the time Check runs it.
    return [mod, sized](GeoRig &r) {
      r.Upper().shape = KC_ZONE_DIAMETRAL;
      r.Upper().modifier.value = mod;
      if (sized) r.SizeTolerance();
    };
  };
  // With the size tolerance present only MMC passes: LMC gives 50 and RFS gives 51. Without it,
  // MMC gives 509.
  Check({
      {"MMC with a size tolerance", KC_FT_HOLE, 1, hole(KC_MOD_MMC, true), {}},
      {"LMC with a size tolerance", KC_FT_HOLE, 1, hole(KC_MOD_LMC, true), {50}},
      {"RFS", KC_FT_HOLE, 1, hole(KC_MOD_RFS, true), {51}},
      {"MMC without a size tolerance", KC_FT_HOLE, 1, hole(KC_MOD_MMC, false), {509}},
      {"non-diametral on the axis", KC_FT_PIN, 1, [](GeoRig &) {}, {760}},
      {"tapered pin on its axis", KC_FT_TAPERED_PIN, 1, [](GeoRig &) {}, {550}},
  });
}

TEST_F(StraightnessTest, ZoneDirectionAgainstTheFeature) {
  // The vector need not have unit length, and its sign does not matter: the rows pass (0, 0, 2)
  // and (0, 0, -1) as lying along the axis.
  auto direction = [](double i, double j, double k, int shape = KC_ZONE_NON_DIAMETRAL) {
    return [=](GeoRig &r) {
      r.Upper().has_direction = 1;
      r.Upper().direction = Kc_Vector{i, j, k};
      r.Upper().shape = shape;
    };
  };
  // About 0.0875, so the vector (off5, 0, 1) leans exactly 5 degrees from Z. The row using it
  // expects that much tilt to be accepted.
  const double off5 = std::tan(5.0 * M_PI / 180.0);
  Check({
      {"hole surface, direction along the axis", KC_FT_HOLE, 0, direction(0, 0, -1), {}},
      {"hole surface, direction across the axis", KC_FT_HOLE, 0, direction(1, 0, 0), {551}},
      {"hole surface, direction 5 degrees off", KC_FT_HOLE, 0, direction(off5, 0, 1), {}},
      {"hole surface with MMC and diametral", KC_FT_HOLE, 0,
       [](GeoRig &r) {
         r.Upper().modifier.value = KC_MOD_MMC;
         r.Upper().shape = KC_ZONE_DIAMETRAL;
         r.SizeTolerance();
       },
       {555, 560}},
      {"pin axis, direction across", KC_FT_PIN, 1, direction(0, 1, 0, KC_ZONE_DIAMETRAL), {751}},
      {"pin axis, direction along", KC_FT_PIN, 1, direction(0, 0, 2, KC_ZONE_DIAMETRAL), {}},
      {"plane surface without a direction", KC_FT_PLANE, 0, [](GeoRig &) {}, {651}},
      {"plane surface, direction in the plane", KC_FT_PLANE, 0, direction(1, 1, 0), {}},
      {"plane surface, direction along the normal", KC_FT_PLANE, 0, direction(0, 0, 1), {651}},
      {"plane surface with MMC, diametral", KC_FT_PLANE, 0,
       [](GeoRig &r) {
         // A direction in the plane keeps 651 out of the list, leaving only the two ids due to the
         // modifier and the shape.
         r.Upper().has_direction = 1;
         r.Upper().direction = Kc_Vector{1, 0, 0};
         r.Upper().modifier.value = KC_MOD_MMC;
         r.Upper().shape = KC_ZONE_DIAMETRAL;
       },
       {655, 660}},
      {"slot surface", KC_FT_SLOT, 0, [](GeoRig &) {}, {850}},
      {"tab centre plane with a direction, diametral", KC_FT_TAB, 1, direction(1, 0, 0, KC_ZONE_DIAMETRAL),
       {851, 860}},
  });
}

TEST_F(StraightnessTest, DegenerateCylinderAxisFailsTheRun) {
  GeoRig rig(KC_TT_STRAIGHTNESS, KC_FT_PIN);
  rig.tol.geo.straightness_axis = 1;
  rig.Upper().shape = KC_ZONE_DIAMETRAL;
  rig.Upper().has_direction = 1;
  rig.Upper().direction = Kc_Vector{0, 0, 1};
  // Both ends coincide, so the axis has zero length and no direction to compare with the zone's.
  // With a proper axis this set-up matches the pin row that fires nothing.
  rig.Axis(Kc_Point{1, 1, 1}, Kc_Point{1, 1, 1});
  int count = -1;
  // The failure has to show both in the return value and in the logged error codes; a silent
  // non-zero return would not pass.
  EXPECT_EQ(1, kc_strgt_run_rules_ansi94(&rig.tol, &count));
  EXPECT_FALSE(kcrules::DrainErrorCodes().empty());
}

}  // namespace

}  // namespace kcrules2_strgt_test
