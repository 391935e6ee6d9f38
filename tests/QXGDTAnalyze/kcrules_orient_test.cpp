// Perpendicularity, Parallelism and Angularity: classification, controlled
// rotations, zone preparation and the rules each standard runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "kc_angul.h"
#include "kc_parll.h"
#include "kc_perpn.h"
#include "kc_surf.h"
#include "kcrules_support.h"

namespace kcrules_orient_test {

namespace {

using kcrules::Fired;
using Rig = kcrules::FullRig;
using kcrules::RulesTest;
using kcrules::Runner;
using Ids = std::vector<long>;

// One entry per orientation characteristic, so a single loop can run the same cases on all three.
// The expected rule ids are base plus an offset: 8000 + 505 is 8505 for Perpendicularity and 9505
// for Parallelism. The runners are picked by loop index, so their order has to stay ANSI82,
// ANSI94, ISO.
struct Module {
  const char *name;
  int characteristic;
  long base;
  int (*classify)(Kc_Tolerance *, int *, int *, int *, int *, int *);
  int (*dof)(Kc_Tolerance *, Kc_DofMask *);
  int (*prepare)(Kc_Tolerance *, Kc_Vector *, int *);
  Runner runners[3];  // ANSI82, ANSI94, ISO
  // These two are called directly by the test on unused datum levels, with masks written by hand,
  // and not through the runners.
  Kc_TolRule primary_unused, secondary_unused;
};

// The fields are filled by position. The three runners share one type, as do the two rules at the
// end, so swapping them would still compile and the tests would then check the wrong standard or
// level.
const Module kPerpendicularity = {
    "Perpendicularity", KC_TT_PERPENDICULARITY, 8000, kc_perpn_classify, kc_perpn_get_dof_mask,
    kc_perpn_prepare_zone, {kc_perpn_run_rules_ansi82, kc_perpn_run_rules_ansi94, kc_perpn_run_rules_iso},
    kc_perpn_rule_8536, kc_perpn_rule_8537};
const Module kParallelism = {
    "Parallelism", KC_TT_PARALLELISM, 9000, kc_parll_classify, kc_parll_get_dof_mask, kc_parll_prepare_zone,
    {kc_parll_run_rules_ansi82, kc_parll_run_rules_ansi94, kc_parll_run_rules_iso},
    kc_parll_rule_9536, kc_parll_rule_9537};
const Module kAngularity = {
    "Angularity", KC_TT_ANGULARITY, 7000, kc_angul_classify, kc_angul_get_dof_mask, kc_angul_prepare_zone,
    {kc_angul_run_rules_ansi82, kc_angul_run_rules_ansi94, kc_angul_run_rules_iso},
    kc_angul_rule_7536, kc_angul_rule_7537};
// The order matters outside this array: two tests below keep their own rules[] lists in the order
// Perpendicularity, Parallelism, Angularity and pair them with this one by index.
const Module *const kModules[] = {&kPerpendicularity, &kParallelism, &kAngularity};

// A Plane (normal Z) toleranced against datum A, a plane primary at the
// module's own angle: perpendicular, parallel, or 45 degrees for Angularity.
// No rule fires.
void Baseline(Rig &r) {
  // The arguments are the frame index, the level (1 primary, 2 secondary, 3 tertiary) and the
  // datum index. This call puts datum 0 at the primary level of frame 0.
  r.Reference(0, 1, 0);
  r.drf[0].primary.kind = KC_VG_PLANE;
  // The toleranced Plane faces Z, so {1, 0, 0} is at 90 degrees to it, {0, 0, 1} at 0 and {1, 0,
  // 1} at 45. Each angle suits its own module, which keeps the rules at offsets 505 and 506 out of
  // every list built on this baseline.
  const Kc_Vector normal = r.tol.type == KC_TT_PERPENDICULARITY ? Kc_Vector{1, 0, 0}
                           : r.tol.type == KC_TT_PARALLELISM    ? Kc_Vector{0, 0, 1}
                                                                : Kc_Vector{1, 0, 1};
  r.drf[0].primary.plane = Kc_Plane{{0, 0, -5}, normal};
}

// One change to the baseline and the complete list of ids it must raise, as offsets. The lists are
// compared whole and in order, so an extra, missing or reordered id fails. Angularity has its own
// ANSI82 column because a diametral zone also raises offset 100 there, as in {100, 520} against
// {520}.
struct Case {
  const char *edge;
  std::function<void(Rig &)> build;   // applied after the baseline
  Ids perpn, parll, angul82, angul;   // offsets from the module's first id; angul: ANSI94 and ISO
};

// Puts the feature's address on the datum's collected list, which is how a case says that this
// feature establishes the datum.
void SetFeatureCollected(Rig &r, int datum, Kc_Feature *f) { kc_ptrls_add(&r.datum[datum].collected, f); }

// The table is built on the first call and shared afterwards. The build functions therefore have
// to keep their changes inside the rig they are given.
const std::vector<Case> &Cases() {
  // Static storage lets the lambda below name it without a capture, and keeps its address valid
  // for every rig that lists it.
  static Kc_Feature member{};
  static const std::vector<Case> cases = {
      {"clean frame", [](Rig &) {}, {}, {}, {}, {}},
      {"no DRF", [](Rig &r) { r.Upper().drf = nullptr; }, {0}, {0}, {0}, {0}},
      {"DRF without datums or geometry",
       [](Rig &r) { r.Upper().drf = &r.drf[1]; },
       {0, 6}, {0, 6}, {0, 6}, {0, 6}},
      {"tertiary datum, empty secondary", [](Rig &r) { r.Reference(0, 3, 1); }, {2}, {2}, {2}, {2}},
      {"datum beyond the tertiary level", [](Rig &r) { r.Reference(0, 4, 1); }, {3}, {3}, {3}, {3}},
      {"same datum at primary and tertiary",
       [](Rig &r) {
         // Datum 0 is already primary from the baseline, so using it again at level 3 makes the
         // duplicate. Datum 1 goes in between because an empty secondary would add offset 2 to the
         // expected 4.
         r.Reference(0, 2, 1);
         r.Reference(0, 3, 0);
       },
       {4}, {4}, {4}, {4}},
      {"secondary datum at RFS", [](Rig &r) { r.Reference(0, 2, 1, KC_MOD_RFS); }, {5}, {5}, {5}, {5}},
      {"secondary datum at MMC", [](Rig &r) { r.Reference(0, 2, 1, KC_MOD_MMC); }, {}, {}, {}, {}},
      {"point primary", [](Rig &r) { r.drf[0].primary.kind = KC_VG_POINT; }, {6}, {6}, {6}, {6}},
      {"axis-pattern primary", [](Rig &r) { r.drf[0].primary.kind = KC_VG_AXIS_PATTERN; }, {6}, {6}, {6}, {6}},
      {"unresolved secondary", [](Rig &r) { r.drf[0].secondary.unresolved = 1; }, {13}, {13}, {13}, {13}},
      {"redundant tertiary", [](Rig &r) { r.drf[0].tertiary.redundant = 1; }, {14}, {14}, {14}, {14}},
      {"size -1e-10 within the zero epsilon", [](Rig &r) { r.Upper().size_callout = -1e-10; }, {}, {}, {}, {}},
      {"statistical size -1e-8", [](Rig &r) { r.Upper().size_stat = -1e-8; }, {40}, {40}, {40}, {40}},
      {"RFS on a Plane", [](Rig &r) { r.Upper().modifier.value = KC_MOD_RFS; }, {50, 655}, {50, 655}, {50, 655},
       {50, 655}},
      {"MMC on a Plane", [](Rig &r) { r.Upper().modifier.value = KC_MOD_MMC; }, {655}, {655}, {655}, {655}},
      {"RFS on a Hole",
       [](Rig &r) {
         // The rig's zone is non-diametral, and on a Hole without a direction that raises 571 for
         // Perpendicularity. Setting has_direction keeps the list down to the modifier's own id,
         // 50.
         r.feature.type = KC_FT_HOLE;
         r.Upper().modifier.value = KC_MOD_RFS;
         r.Upper().has_direction = 1;
       },
       {50}, {50}, {50}, {50}},
      {"LMC on a Complex Pin, point primary",
       [](Rig &r) {
         // Each setting has its own id: the point primary gives 6, the modifier gives 655, and the
         // diametral zone gives 100 in the ANSI82 column of Angularity alone. The diametral zone
         // raises no 520 here, unlike on a Plane or a Slot.
         r.feature.type = KC_FT_COMPLEX_PIN;
         r.Upper().modifier.value = KC_MOD_LMC;
         r.Upper().shape = KC_ZONE_DIAMETRAL;
         r.drf[0].primary.kind = KC_VG_POINT;
       },
       {6, 655}, {6, 655}, {6, 100, 655}, {6, 655}},
      {"spherical zone", [](Rig &r) { r.Upper().shape = KC_ZONE_SPHERICAL; }, {102}, {102}, {102}, {102}},
      {"upper refinement", [](Rig &r) { r.Upper().has_refinement = 1; }, {120}, {120}, {120}, {120}},
      {"composite refined on the lower segment only",
       [](Rig &r) {
         // A refinement on either segment of a composite raises 120, and it takes the place of the
         // 150 that a composite without refinement raises in the next case. Without Composite()
         // the lower segment's refinement is ignored, as the case after that shows.
         r.Composite();
         r.Lower().has_refinement = 1;
       },
       {120}, {120}, {120}, {120}},
      {"composite without refinement", [](Rig &r) { r.Composite(); }, {150}, {150}, {150}, {150}},
      {"lower refinement of a frame that is not composite", [](Rig &r) { r.Lower().has_refinement = 1; }, {}, {},
       {}, {}},
      {"unequal zone", [](Rig &r) { r.Upper().unequal = 1; }, {140}, {140}, {140}, {140}},
      {"diametral zone on a Plane", [](Rig &r) { r.Upper().shape = KC_ZONE_DIAMETRAL; }, {520}, {520},
       {100, 520}, {520}},
      {"diametral zone on a Hole",
       [](Rig &r) {
         r.feature.type = KC_FT_HOLE;
         r.Upper().shape = KC_ZONE_DIAMETRAL;
       },
       {}, {}, {100}, {}},
      {"diametral zone with a direction on a Parallel Axial Pattern, point primary",
       [](Rig &r) {
         // The point primary accounts for the 6 in all the columns and the zone for Angularity's
         // 100 under ANSI82. What remains is 561, which Perpendicularity alone raises for a
         // diametral zone that also has a direction.
         r.feature.type = KC_FT_PARALLEL_AXIAL_PATTERN;
         r.Upper().shape = KC_ZONE_DIAMETRAL;
         r.Upper().has_direction = 1;
         r.drf[0].primary.kind = KC_VG_POINT;
       },
       {6, 561}, {6}, {6, 100}, {6}},
      {"diametral zone on a Slot",
       [](Rig &r) {
         r.feature.type = KC_FT_SLOT;
         r.Upper().shape = KC_ZONE_DIAMETRAL;
       },
       {520}, {520}, {100, 520}, {520}},
      {"non-diametral zone on a Hole without direction", [](Rig &r) { r.feature.type = KC_FT_HOLE; }, {571}, {},
       {}, {}},
      {"non-diametral zone without direction on a Coaxial Pattern, point primary",
       [](Rig &r) {
         r.feature.type = KC_FT_COAXIAL_PATTERN;
         r.drf[0].primary.kind = KC_VG_POINT;
       },
       {6, 571}, {6}, {6}, {6}},
      {"feature establishes its own datum", [](Rig &r) { SetFeatureCollected(r, 0, &r.feature); }, {522}, {522},
       {522}, {522}},
      {"feature establishes a datum made by targets",
       [](Rig &r) {
         // Same set-up as the case above, which raises 522. Changing the datum's kind to targets
         // is enough to silence it.
         SetFeatureCollected(r, 0, &r.feature);
         r.datum[0].kind = KC_DATUM_TARGETS;
       },
       {}, {}, {}, {}},
      {"member establishes a datum",
       [](Rig &r) {
         // Here the member, and not the feature itself, is collected by the datum, so 523 fires in
         // place of 522. Datum 1 has to be referenced in the frame for the rule to reach it.
         kc_ptrls_add(&r.feature.members, &member);
         r.Reference(0, 2, 1);
         SetFeatureCollected(r, 1, &member);
       },
       {523}, {523}, {523}, {523}},
      {"projected zone on a Slot",
       [](Rig &r) {
         // The three modules differ for the same zone: Perpendicularity raises nothing,
         // Parallelism 9653 and Angularity 7733. The Hole in the next case raises none of them.
         r.feature.type = KC_FT_SLOT;
         r.Upper().has_projected = 1;
       },
       {}, {653}, {733}, {733}},
      {"projected zone on a Hole",
       [](Rig &r) {
         r.feature.type = KC_FT_HOLE;
         r.Upper().has_direction = 1;
         r.Upper().has_projected = 1;
       },
       {}, {}, {}, {}},
      {"V-block primary", [](Rig &r) { r.drf[0].primary.kind = KC_VG_VBLOCK; }, {6}, {6}, {6}, {6}},
      {"primary contacts on one line",
       [](Rig &r) { r.Contacts(0, 1, 0, {Kc_Point{0, 0, 0}, Kc_Point{5, 0, 0}, Kc_Point{10, 0, 0}}); }, {530},
       {530}, {530}, {530}},
      {"composite, lower primary contacts on one line: the upper frame alone is read",
       [](Rig &r) {
         // The lower frame gets the same collinear contacts that raise 530 in the case above. The
         // list holds 150 alone, which shows that contacts on the lower frame are not judged.
         r.Composite();
         r.Reference(1, 1, 0);
         r.Contacts(1, 1, 0, {Kc_Point{0, 0, 0}, Kc_Point{5, 0, 0}, Kc_Point{10, 0, 0}});
       },
       {150}, {150}, {150}, {150}},
      {"secondary contacts at one point on the primary plane",
       [](Rig &r) {
         // Both contacts have the same coordinates, so two entries amount to one point and 531
         // fires.
         r.Reference(0, 2, 1);
         r.Contacts(0, 2, 1, {Kc_Point{2, 2, 0}, Kc_Point{2, 2, 0}});
       },
       {531}, {531}, {531}, {531}},
      {"primary plane on four point targets",
       [](Rig &r) { r.Targets(0, {KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT}); }, {532},
       {532}, {532}, {532}},
      {"secondary plane on a line and a point target",
       [](Rig &r) {
         r.Reference(0, 2, 1);
         r.drf[0].secondary.kind = KC_VG_PLANE;
         r.Targets(1, {KC_DTRGT_LINE, KC_DTRGT_POINT});
       },
       {533}, {533}, {533}, {533}},
      {"tertiary plane on two point targets",
       [](Rig &r) {
         // Datum 1 fills the secondary level so that offset 2, raised for a tertiary datum above
         // an empty secondary, stays out of the list.
         r.Reference(0, 2, 1);
         r.Reference(0, 3, 2);
         r.drf[0].tertiary.kind = KC_VG_PLANE;
         r.Targets(2, {KC_DTRGT_POINT, KC_DTRGT_POINT});
       },
       {534}, {534}, {534}, {534}},
      {"tertiary plane on one point target",
       [](Rig &r) {
         // Paired with the case above, this marks the limit for a tertiary plane: two point
         // targets raise 534, one raises nothing.
         r.Reference(0, 2, 1);
         r.Reference(0, 3, 2);
         r.drf[0].tertiary.kind = KC_VG_PLANE;
         r.Targets(2, {KC_DTRGT_POINT});
       },
       {}, {}, {}, {}},
  };
  return cases;
}

// Every combination of case, module and standard starts from a fresh rig, because the build
// functions change the feature, the zone and the frames in place. The standard under test is
// selected by which runner is called.
TEST_F(RulesTest, Orientation_RulesFiredPerFrameAndStandard) {
  const char *standards[3] = {"ANSI82", "ANSI94", "ISO"};
  for (const Case &c : Cases()) {
    for (const Module *mod : kModules) {
      for (int s = 0; s < 3; ++s) {
        Rig rig(mod->characteristic, KC_FT_PLANE);
        Baseline(rig);
        c.build(rig);
        // The first two modules expect the same ids under every standard. Angularity reads angul82
        // when s is 0 and angul when s is 1 or 2.
        const Ids &offsets = mod == &kPerpendicularity ? c.perpn
                             : mod == &kParallelism    ? c.parll
                             : s == 0                  ? c.angul82
                                                       : c.angul;
        // For the case of RFS on a Plane the offsets {50, 655} become 8050 and 8655 for
        // Perpendicularity, and 7050 and 7655 for Angularity.
        Ids want;
        for (long off : offsets) want.push_back(mod->base + off);
        EXPECT_EQ(want, Fired(mod->runners[s], &rig.tol)) << mod->name << " under " << standards[s] << ": " << c.edge;
      }
    }
  }
}

// Orientation is explicit for every feature type, while form is implied for the Plane and absent
// for the Hole and the Slot. Location and size are never controlled in these rows.
TEST_F(RulesTest, Orientation_ClassifiesFormImpliedOnPlanesOnly) {
  const struct {
    int type;
    int form;
  } rows[] = {{KC_FT_PLANE, KC_CONTROL_IMPLIED}, {KC_FT_HOLE, KC_CONTROL_NONE}, {KC_FT_SLOT, KC_CONTROL_NONE}};
  for (const Module *mod : kModules) {
    for (const auto &row : rows) {
      Rig rig(mod->characteristic, row.type);
      // The outputs start at -1 so that one the call leaves unwritten shows up, as with surface,
      // which must come back as 0.
      int loc = -1, ori = -1, form = -1, size = -1, surface = -1;
      ASSERT_EQ(0, mod->classify(&rig.tol, &loc, &ori, &form, &size, &surface));
      EXPECT_EQ(KC_CONTROL_NONE, loc);
      EXPECT_EQ(KC_CONTROL_EXPLICIT, ori) << mod->name;
      EXPECT_EQ(row.form, form) << mod->name << " on type " << row.type;
      EXPECT_EQ(KC_CONTROL_NONE, size);
      EXPECT_EQ(0, surface);
    }
  }
}

TEST_F(RulesTest, Orientation_ControlledRotationsPerZone) {
  struct Row {
    const char *edge;
    int shape;
    int has_direction;
    Kc_Vector direction;
    double frame_turn;  // feature frame turned about Z, degrees
    unsigned int mask;
  };
  // A direction controls the two rotations about the axes across it, so Z gives RX and RY and X
  // gives RY and RZ. Its sign and length do not matter: {0, 0, -2} gives the same mask as {0, 0,
  // 1}. The two turned rows bound the axis matching: 15 degrees off still counts, 45 degrees off
  // matches nothing.
  const Row rows[] = {
      {"diametral", KC_ZONE_DIAMETRAL, 0, {0, 0, 0}, 0, KC_DOF_RX | KC_DOF_RY},
      {"spherical", KC_ZONE_SPHERICAL, 0, {0, 0, 0}, 0, 0},
      {"non-diametral without direction", KC_ZONE_NON_DIAMETRAL, 0, {0, 0, 0}, 0, 0},
      {"non-diametral along Z", KC_ZONE_NON_DIAMETRAL, 1, {0, 0, 1}, 0, KC_DOF_RX | KC_DOF_RY},
      {"non-diametral along -Z", KC_ZONE_NON_DIAMETRAL, 1, {0, 0, -2}, 0, KC_DOF_RX | KC_DOF_RY},
      {"non-diametral along X", KC_ZONE_NON_DIAMETRAL, 1, {1, 0, 0}, 0, KC_DOF_RY | KC_DOF_RZ},
      {"along Z, feature frame turned 45 degrees", KC_ZONE_NON_DIAMETRAL, 1, {0, 0, 1}, 45, 0},
      {"along Z, feature frame turned 15 degrees", KC_ZONE_NON_DIAMETRAL, 1, {0, 0, 1}, 15, KC_DOF_RX | KC_DOF_RY},
      {"unknown shape", 9, 1, {0, 0, 1}, 0, 0},
  };
  for (const Module *mod : kModules) {
    for (const Row &row : rows) {
      Rig rig(mod->characteristic, KC_FT_PLANE);
      rig.Upper().shape = row.shape;
      rig.Upper().has_direction = row.has_direction;
      rig.Upper().direction = row.direction;
      if (row.frame_turn != 0) {
        const double a = row.frame_turn * 3.14159265358979323846 / 180.0;
        // Z stays put and X moves within the XY plane, so 45 degrees gives X = (0.707, 0.707, 0).
        // The zone direction stays along the frame's Z, and the lost rotations come from the
        // turned X and Y axes alone.
        const Kc_Vector z{0, 0, 1}, x{std::cos(a), std::sin(a), 0};
        ASSERT_EQ(0, kc_reffr_set_axes_zx(&rig.feature.frame, &z, &x));
      }
      // Starting from all bits set proves that the call writes the whole mask. The rows expecting
      // 0 would pass without any write if it started empty.
      Kc_DofMask mask{KC_DOF_ALL};
      ASSERT_EQ(0, mod->dof(&rig.tol, &mask)) << row.edge;
      EXPECT_EQ(row.mask, mask.word) << mod->name << ": " << row.edge;
    }
  }
}

// Rules on the datum features, labels, applicability and size tolerance,
// by standard (ISO runs no label rule).
TEST_F(RulesTest, Orientation_DatumFeatureLabelAndTypeRules) {
  // ANSI82 and ANSI94 share the ansi list. The iso list differs in the two label rows, where
  // offset 10 is not raised.
  struct Row {
    const char *edge;
    std::function<void(Rig &, Kc_Feature &)> build;  // the feature given is datum B's
    Ids ansi, iso;                                   // offsets
  };
  const std::vector<Row> rows = {
      {"datum at MMC on a plane datum feature",
       [](Rig &r, Kc_Feature &f) {
         // A secondary datum at MMC raised nothing in the frame table above. Here the datum has a
         // feature to judge: a plane gives 8, and a hole without a size tolerance gives 9.
         f.type = KC_FT_PLANE;
         r.Reference(0, 2, 1, KC_MOD_MMC);
       },
       {8}, {8}},
      {"datum at MMC on a hole datum feature without size tolerance",
       [](Rig &r, Kc_Feature &f) {
         f.type = KC_FT_HOLE;
         r.Reference(0, 2, 1, KC_MOD_MMC);
       },
       {9}, {9}},
      {"datum at LMC on a hole datum feature with size tolerance",
       [](Rig &r, Kc_Feature &f) {
         f.type = KC_FT_HOLE;
         kcrules::GiveSizeTolerance(f, r.size_tol);
         r.Reference(0, 2, 1, KC_MOD_LMC);
       },
       {}, {}},
      {"datum made by targets is not judged by its features",
       [](Rig &r, Kc_Feature &f) {
         // This repeats the first row, which raises 8, and then marks the datum as made by
         // targets. The plane is still on the datum's feature list but is no longer judged.
         f.type = KC_FT_PLANE;
         r.Reference(0, 2, 1, KC_MOD_MMC);
         r.datum[1].kind = KC_DATUM_TARGETS;
       },
       {}, {}},
      {"datum labelled I",
       [](Rig &r, Kc_Feature &) {
         // The label is changed on datum 1, so the frame has to reference that datum for its label
         // to be looked at. The blank-label row needs no such call because it changes datum 0,
         // already primary in the baseline.
         kc_str_ncopy(r.datum[1].name, "I", KC_DATUM_NAME_MAX);
         r.Reference(0, 2, 1);
       },
       {10}, {}},
      {"blank label", [](Rig &r, Kc_Feature &) { r.datum[0].name[0] = '\0'; }, {10}, {}},
      {"on a Ball", [](Rig &r, Kc_Feature &) { r.feature.type = KC_FT_BALL; }, {500}, {500}},
      {"on a Hole at MMC without size tolerance",
       [](Rig &r, Kc_Feature &) {
         // The direction keeps 571 out of Perpendicularity's list, leaving 509 for the modifier
         // without a size tolerance. The next row adds the size tolerance and expects nothing.
         r.feature.type = KC_FT_HOLE;
         r.Upper().has_direction = 1;
         r.Upper().modifier.value = KC_MOD_MMC;
       },
       {509}, {509}},
      {"on a Hole at MMC with a size tolerance",
       [](Rig &r, Kc_Feature &) {
         r.feature.type = KC_FT_HOLE;
         r.Upper().has_direction = 1;
         r.Upper().modifier.value = KC_MOD_MMC;
         kcrules::GiveSizeTolerance(r.feature, r.size_tol);
       },
       {}, {}},
  };
  for (const Module *mod : kModules) {
    for (const Row &row : rows) {
      for (int s = 0; s < 3; ++s) {
        Rig rig(mod->characteristic, KC_FT_PLANE);
        Baseline(rig);
        Kc_Feature datum_feature{};
        // The list needs initialising before a row may add a size tolerance to it, and it is freed
        // at the end of the pass, after the rules have read it.
        kc_ptrls_init(&datum_feature.applied_tolerances, 0);
        // The feature is attached to datum 1 in every row, but it enters the frame just in the
        // rows that reference datum 1. The others leave it out of the result.
        kc_ptrls_add(&rig.datum[1].features, &datum_feature);
        row.build(rig, datum_feature);
        // The loop index is passed as the standard itself, so it has to agree with both the
        // library's numbering and the order of the runners.
        kc_tol_set_standard(s);
        Ids want;
        for (long off : s == 2 ? row.iso : row.ansi) want.push_back(mod->base + off);
        EXPECT_EQ(want, Fired(mod->runners[s], &rig.tol)) << mod->name << " standard " << s << ": " << row.edge;
        kc_ptrls_free(&datum_feature.applied_tolerances);
      }
    }
  }
}

// The toleranced Plane (normal Z) or Hole (along X) against a primary datum
// at the given angle, with the default angle epsilon of 10 degrees.
TEST_F(RulesTest, Orientation_FeatureAgainstThePrimaryDatum) {
  // A 1 means the rule fires. Perpendicularity's 8505 fires when the angle is not within 10
  // degrees of 90, and Parallelism's 9505 when it is not within 10 degrees of 0. Angularity is the
  // reverse: 7505 fires near parallel and 7506 near perpendicular. So 5 degrees gives 1, 0, 1, 0,
  // and 85 degrees, being 5 short of 90, gives 0, 1, 0, 1.
  struct Row {
    const char *edge;
    int feature_type, primary_kind;
    double degrees;  // datum plane's normal (or datum axis) turned from Z (from X) about Y (about Z)
    int perpn, parll, angul_parallel, angul_perpendicular;
  } rows[] = {
      {"planes at 5 degrees", KC_FT_PLANE, KC_VG_PLANE, 5, 1, 0, 1, 0},
      {"planes at 15 degrees", KC_FT_PLANE, KC_VG_PLANE, 15, 1, 1, 0, 0},
      {"planes at 45 degrees", KC_FT_PLANE, KC_VG_PLANE, 45, 1, 1, 0, 0},
      {"planes at 75 degrees", KC_FT_PLANE, KC_VG_PLANE, 75, 1, 1, 0, 0},
      {"planes at 85 degrees", KC_FT_PLANE, KC_VG_PLANE, 85, 0, 1, 0, 1},
      {"hole along a datum axis", KC_FT_HOLE, KC_VG_AXIS, 0, 1, 0, 1, 0},
      {"hole across a datum axis", KC_FT_HOLE, KC_VG_AXIS, 90, 0, 1, 0, 1},
      {"plane and a datum axis along its normal", KC_FT_PLANE, KC_VG_AXIS, -90, 0, 1, 0, 1},
      {"point primary is not judged", KC_FT_PLANE, KC_VG_POINT, 45, 0, 0, 0, 0},
  };
  for (const Row &row : rows) {
    for (const Module *mod : kModules) {
      Rig rig(mod->characteristic, row.feature_type);
      rig.Reference(0, 1, 0);
      rig.Upper().has_direction = 1;
      Kc_DrfLevel &primary = rig.drf[0].primary;
      primary.kind = row.primary_kind;
      const double a = row.degrees * 3.14159265358979323846 / 180.0;
      // Both the plane and the line are filled in for every row, and the level's kind decides
      // which applies. At 85 degrees the normal is about (0.996, 0, 0.087), nearly across the
      // toleranced Plane's Z.
      primary.plane = Kc_Plane{{0, 0, -5}, {std::sin(a), 0, std::cos(a)}};
      // -90 stands for an axis along Z.
      primary.line = row.degrees == -90 ? Kc_Line{{0, 0, 0}, {0, 0, 1}}
                                        : Kc_Line{{0, 5, 0}, {std::cos(a), 5 + std::sin(a), 0}};
      // The ANSI82 runner stands in for all standards here. The checks ask whether one id is
      // present, so other rules may fire on this rig without failing the test.
      const Ids got = Fired(mod->runners[0], &rig.tol);
      auto has = [&got](long id) { return std::find(got.begin(), got.end(), id) != got.end(); };
      if (mod == &kPerpendicularity) {
        EXPECT_EQ(row.perpn, has(8505)) << row.edge;
      } else if (mod == &kParallelism) {
        EXPECT_EQ(row.parll, has(9505)) << row.edge;
      } else {
        EXPECT_EQ(row.angul_parallel, has(7505)) << row.edge;
        EXPECT_EQ(row.angul_perpendicular, has(7506)) << row.edge;
      }
    }
  }
}

// A given zone direction against the one the module derives from the Plane.
TEST_F(RulesTest, Orientation_GivenZoneDirectionAgainstTheDerivedOne) {
  // The comparison ignores the sign and length of the given direction, as {0, 0, -3} shows. The
  // vector {0.1, 0, 1} is atan(0.1), about 5.7 degrees, off the normal and passes; {1, 0, 0} is 90
  // degrees off and fires.
  struct Row {
    const char *edge;
    Kc_Vector given;
    int fired;
  } rows[] = {
      {"the plane's normal", {0, 0, 1}, 0},
      {"against the normal", {0, 0, -3}, 0},
      {"about 6 degrees off", {0.1, 0, 1}, 0},
      {"along the plane", {1, 0, 0}, 1},
  };
  // Must stay in the order of kModules, since the loop builds the rig from kModules[i] and then
  // calls rules[i] on it.
  const Kc_TolRule rules[] = {kc_perpn_rule_8651, kc_parll_rule_9651, kc_angul_rule_7651};
  for (const Row &row : rows) {
    for (int i = 0; i < 3; ++i) {
      Rig rig(kModules[i]->characteristic, KC_FT_PLANE);
      rig.Upper().has_direction = 1;
      rig.Upper().direction = row.given;
      Kc_Message m;
      int fired = -1;
      ASSERT_EQ(0, rules[i](&rig.tol, &m, &fired)) << row.edge;
      EXPECT_EQ(row.fired, fired) << kModules[i]->name << ": " << row.edge;
    }
  }
}

// The controlled rotations against what the primary and secondary levels
// constrain; translations of the tolerance's mask do not count.
TEST_F(RulesTest, Orientation_DatumLevelsThatConstrainNoControlledRotation) {
  // The controlled mask is in the feature's axes and the levels' masks are in the frame's, so they
  // are matched through the frame before being compared. With the frame turned 90 degrees, a
  // primary holding RX acts about the feature's Y. A secondary with RY then acts about X and is
  // useful, while a secondary with RX repeats Y and fires.
  struct Row {
    const char *edge;
    unsigned int controlled, primary, secondary;
    int secondary_datum;  // a datum at the secondary level
    double frame_turn;    // DRF frame turned about Z, degrees
    int primary_unused, secondary_unused;
  };
  const unsigned int kRot = KC_DOF_RX | KC_DOF_RY;
  // An empty controlled mask raises neither rule, whereas a mask of TZ alone does raise the
  // primary rule, because a shared translation does not count as a held rotation.
  const Row rows[] = {
      {"plane primary holds both rotations", kRot, KC_DOF_TZ | kRot, 0, 0, 0, 0, 0},
      {"primary holds a translation only", kRot, KC_DOF_TZ, 0, 0, 0, 1, 0},
      {"controlled translation alone is no rotation", KC_DOF_TZ, KC_DOF_TZ, 0, 0, 0, 1, 0},
      {"nothing controlled", 0, 0, KC_DOF_RY, 1, 0, 0, 0},
      {"secondary holds what the primary leaves", kRot, KC_DOF_RX, KC_DOF_RY, 1, 0, 0, 0},
      {"secondary repeats the primary", kRot, KC_DOF_RX, KC_DOF_RX, 1, 0, 0, 1},
      {"secondary without a datum is not judged", kRot, KC_DOF_RX, KC_DOF_TX, 0, 0, 0, 0},
      {"frame turned 30 degrees: axes still match", kRot, KC_DOF_RX, KC_DOF_RY, 1, 30, 0, 0},
      {"frame turned 90 degrees: the levels swap feature axes", kRot, KC_DOF_RX, KC_DOF_RY, 1, 90, 0, 0},
      {"frame turned 90 degrees: both levels on feature Y", kRot, KC_DOF_RX, KC_DOF_RX, 1, 90, 0, 1},
  };
  for (const Module *mod : kModules) {
    for (const Row &row : rows) {
      Rig rig(mod->characteristic, KC_FT_PLANE);
      rig.Reference(0, 1, 0);
      if (row.secondary_datum) rig.Reference(0, 2, 1);
      rig.Frame(0);
      kc_reffr_init(&rig.drf[0].frame);
      if (row.frame_turn != 0) {
        const double a = row.frame_turn * 3.14159265358979323846 / 180.0;
        const Kc_Vector z{0, 0, 1}, x{std::cos(a), std::sin(a), 0};
        ASSERT_EQ(0, kc_reffr_set_axes_zx(&rig.drf[0].frame, &z, &x));
      }
      // The masks are written straight into the structures, so the rules are tested apart from
      // whatever computes those masks.
      rig.tol.controlled_dof.word = row.controlled;
      rig.drf[0].primary.masked_dof.word = row.primary;
      rig.drf[0].secondary.masked_dof.word = row.secondary;
      Kc_Message m;
      int fired = -1;
      ASSERT_EQ(0, mod->primary_unused(&rig.tol, &m, &fired));
      EXPECT_EQ(row.primary_unused, fired) << mod->name << " primary: " << row.edge;
      ASSERT_EQ(0, mod->secondary_unused(&rig.tol, &m, &fired));
      EXPECT_EQ(row.secondary_unused, fired) << mod->name << " secondary: " << row.edge;
    }
  }
}

// The tertiary level against what the primary and secondary leave of the
// controlled rotations; parallel datum axes apart also hold the rotation
// about Z.
TEST_F(RulesTest, Orientation_TertiaryLevelThatConstrainsNoControlledRotation) {
  // Paired with kModules by index, so the two orders must match.
  const Kc_TolRule rules[] = {kc_perpn_rule_8538, kc_parll_rule_9538, kc_angul_rule_7538};
  struct Row {
    const char *edge;
    unsigned int controlled, primary, secondary, tertiary;
    int parallel_axes, tertiary_datum;
    int fired;
  } rows[] = {
      {"tertiary holds what is left", KC_DOF_RX | KC_DOF_RY, KC_DOF_RX, 0, KC_DOF_RY, 0, 1, 0},
      {"tertiary repeats the primary", KC_DOF_RX | KC_DOF_RY, KC_DOF_RX, 0, KC_DOF_RX, 0, 1, 1},
      {"no tertiary datum", KC_DOF_RX | KC_DOF_RY, KC_DOF_RX, 0, KC_DOF_RX, 0, 0, 0},
      {"secondary axis off the primary's", KC_DOF_ROTATIONS, KC_DOF_RX | KC_DOF_RY, 0, KC_DOF_RZ, 0, 1, 0},
      {"parallel axes apart already hold Rz", KC_DOF_ROTATIONS, KC_DOF_RX | KC_DOF_RY, 0, KC_DOF_RZ, 1, 1, 1},
  };
  for (int m = 0; m < 3; ++m) {
    for (const Row &row : rows) {
      Rig rig(kModules[m]->characteristic, KC_FT_PLANE);
      rig.Reference(0, 1, 0);
      rig.Reference(0, 2, 1);
      if (row.tertiary_datum) rig.Reference(0, 3, 2);
      Kc_Drf &d = rig.drf[0];
      d.primary.kind = d.secondary.kind = KC_VG_AXIS;
      d.primary.line = Kc_Line{{0, 0, 0}, {0, 0, 10}};
      // Both lines start at x = 5. The first runs along Z, parallel to the primary axis and 5 away
      // from it; the second runs along Y. The secondary mask is 0 in every row, so it is this
      // geometry that counts Rz as already held and makes a tertiary with RZ fire.
      d.secondary.line = row.parallel_axes ? Kc_Line{{5, 0, 0}, {5, 0, 10}} : Kc_Line{{5, 0, 0}, {5, 10, 0}};
      rig.tol.controlled_dof.word = row.controlled;
      d.primary.masked_dof.word = row.primary;
      d.secondary.masked_dof.word = row.secondary;
      d.tertiary.masked_dof.word = row.tertiary;
      Kc_Message msg;
      int fired = -1;
      ASSERT_EQ(0, rules[m](&rig.tol, &msg, &fired)) << row.edge;
      EXPECT_EQ(row.fired, fired) << kModules[m]->name << ": " << row.edge;
    }
  }
}

// The zone direction each module derives for a non-diametral zone; the
// rig's Hole runs along X from the origin, its Plane faces +Z.
TEST_F(RulesTest, Orientation_ZonePreparation) {
  const double t = 5 * 3.14159265358979323846 / 180;  // within the angle epsilon
  struct Row {
    const char *edge;
    const Module *mod;
    std::function<void(Rig &)> build;
    int has;
    Kc_Vector direction;
  };
  // The pattern row takes its direction from this member, whose one planar surface faces +Y. That
  // differs from the +Z of the rig's own Plane, so the expected {0, 1, 0} can only come from the
  // member.
  Kc_Feature member{};
  member.type = KC_FT_PLANE;
  kc_ptrls_init(&member.surfaces, 0);
  Kc_Surface face{};
  face.kind = KC_SURF_PLANAR;
  face.plane = Kc_Plane{{0, 0, 0}, {0, 1, 0}};
  kc_ptrls_add(&member.surfaces, &face);
  // The two helpers are captured by reference in the rows, so they have to be declared before the
  // table and outlive its use.
  auto plane_primary = [](Rig &r, Kc_Plane plane) {
    r.Reference(0, 1, 0);
    r.drf[0].primary.kind = KC_VG_PLANE;
    r.drf[0].primary.plane = plane;
  };
  auto axis_primary = [](Rig &r, Kc_Line line) {
    r.Reference(0, 1, 0);
    r.drf[0].primary.kind = KC_VG_AXIS;
    r.drf[0].primary.line = line;
  };
  const std::vector<Row> rows = {
      {"Plane", &kPerpendicularity, [](Rig &) {}, 1, {0, 0, 1}},
      {"Plane", &kParallelism, [](Rig &) {}, 1, {0, 0, 1}},
      {"Plane", &kAngularity, [](Rig &) {}, 1, {0, 0, 1}},
      {"diametral zone", &kParallelism, [](Rig &r) { r.Upper().shape = KC_ZONE_DIAMETRAL; }, 0, {}},
      {"Parallel Plane Pattern by its first member", &kPerpendicularity,
       [&member](Rig &r) {
         r.feature.type = KC_FT_PARALLEL_PLANE_PATTERN;
         kc_ptrls_init(&r.feature.subfeatures, 0);
         kc_ptrls_add(&r.feature.subfeatures, &member);
       },
       1, {0, 1, 0}},
      {"Hole", &kPerpendicularity, [](Rig &r) { r.feature.type = KC_FT_HOLE; }, 0, {}},
      {"Hole without DRF", &kParallelism, [](Rig &r) { r.feature.type = KC_FT_HOLE; }, 0, {}},
      {"Hole parallel to the datum plane", &kParallelism,
       [&](Rig &r) {
         r.feature.type = KC_FT_PIN;
         plane_primary(r, {{0, 0, -5}, {0, 0, 1}});
       },
       1, {0, 0, 1}},
      {"Hole lying in the datum plane", &kParallelism,
       [&](Rig &r) {
         r.feature.type = KC_FT_PIN;
         // The hole's axis lies in this plane, so there is no offset between them and no
         // direction. In the row above the plane is 5 below the axis and its normal is returned.
         plane_primary(r, {{0, 0, 0}, {0, 0, 1}});
       },
       0, {}},
      {"Hole parallel to a datum axis 10 away", &kParallelism,
       [&](Rig &r) {
         r.feature.type = KC_FT_HOLE;
         // The result is the offset from the hole's axis to the datum axis, kept at its length of
         // 10. The components are compared as they are, so a unit vector would fail.
         axis_primary(r, {{0, 10, 0}, {10, 10, 0}});
       },
       1, {0, 10, 0}},
      {"Hole collinear with the datum axis", &kParallelism,
       [&](Rig &r) {
         r.feature.type = KC_FT_HOLE;
         axis_primary(r, {{2, 0, 0}, {8, 0, 0}});
       },
       0, {}},
      {"Hole tilted against the datum axis through its first point", &kParallelism,
       [&](Rig &r) {
         r.feature.type = KC_FT_HOLE;
         // At 5 degrees the axes still count as parallel, but the datum axis passes through the
         // origin, where the hole starts. The offset there is zero, so no direction results.
         axis_primary(r, {{0, 0, 0}, {10 * std::cos(t), 10 * std::sin(t), 0}});
       },
       0, {}},
      {"Hole across the datum axis", &kParallelism,
       [&](Rig &r) {
         r.feature.type = KC_FT_HOLE;
         // The datum axis is 10 away, as in the parallel case, but it runs along Z at 90 degrees
         // to the hole, so the offset gives no direction.
         axis_primary(r, {{0, 10, 0}, {0, 10, 10}});
       },
       0, {}},
      {"Pin located from a datum point", &kParallelism,
       [](Rig &r) {
         r.feature.type = KC_FT_PIN;
         r.Reference(0, 1, 0);
         r.drf[0].primary.kind = KC_VG_POINT;
         // The nearest point on the pin's axis is (5, 0, 0), and the result {0, -3, 0} leads from
         // the datum point to it. This is the opposite sense to the datum-axis case, where the
         // vector leads from the feature to the datum.
         r.drf[0].primary.point = Kc_Point{5, 3, 0};
       },
       1, {0, -3, 0}},
      {"Pin through the datum point", &kParallelism,
       [](Rig &r) {
         r.feature.type = KC_FT_PIN;
         r.Reference(0, 1, 0);
         r.drf[0].primary.kind = KC_VG_POINT;
         r.drf[0].primary.point = Kc_Point{5, 0, 0};
       },
       0, {}},
      {"Hole across the frame's Z axis", &kAngularity,
       [](Rig &r) {
         r.feature.type = KC_FT_HOLE;
         // The expected vector is across the hole's X axis and is not of unit length. The sign and
         // the size of 100 are part of the check.
         r.Frame(0);
       },
       1, {0, 0, -100}},
      {"Hole along the frame's Z axis", &kAngularity,
       [](Rig &r) {
         r.feature.type = KC_FT_HOLE;
         // The frame's Z is laid along the hole's X axis, so there is no single direction across
         // both and none is returned. The frame's X has to move to Y to stay perpendicular to the
         // new Z.
         const Kc_Vector z{1, 0, 0}, x{0, 1, 0};
         kc_reffr_set_axes_zx(&r.Frame(0)->frame, &z, &x);
       },
       0, {}},
      {"Hole without DRF", &kAngularity, [](Rig &r) { r.feature.type = KC_FT_HOLE; }, 0, {}},
  };
  for (const Row &row : rows) {
    Rig rig(row.mod->characteristic, KC_FT_PLANE);
    row.build(rig);
    // The value 7 is a marker: when a row expects no direction, the vector must come back
    // untouched. Starting has at -1 likewise shows a flag that was not written.
    Kc_Vector dir{7, 7, 7};
    int has = -1;
    ASSERT_EQ(0, row.mod->prepare(&rig.tol, &dir, &has)) << row.mod->name << ": " << row.edge;
    EXPECT_EQ(row.has, has) << row.mod->name << ": " << row.edge;
    if (row.has) {
      EXPECT_NEAR(row.direction.i, dir.i, 1e-9) << row.mod->name << ": " << row.edge;
      EXPECT_NEAR(row.direction.j, dir.j, 1e-9) << row.mod->name << ": " << row.edge;
      EXPECT_NEAR(row.direction.k, dir.k, 1e-9) << row.mod->name << ": " << row.edge;
    } else {
      EXPECT_EQ(7, dir.i) << "no direction leaves the vector: " << row.edge;
    }
    // Finding no direction is a normal result and must not leave an error behind. Draining here
    // also keeps one row's errors from showing up in the next.
    EXPECT_TRUE(kcrules::DrainErrorCodes().empty()) << row.edge;
    // The subfeature list is initialised by the pattern row's build function, so it is freed for
    // that row alone.
    if (rig.feature.type == KC_FT_PARALLEL_PLANE_PATTERN) kc_ptrls_free(&rig.feature.subfeatures);
  }
  // Freed after the loop because the pattern row's rig reads the member's surfaces through a
  // pointer.
  kc_ptrls_free(&member.surfaces);
}

}  // namespace

}  // namespace kcrules_orient_test
