// Flatness, Cylindricity and Circularity: classification, masks and rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kc_circl.h"
#include "kc_cylin.h"
#include "kc_flatn.h"
#include "kcrules_support.h"

namespace kcrules_form_test {

namespace {

using kcrules::Fired;
using Rig = kcrules::FullRig;
using kcrules::RulesTest;
using kcrules::Runner;
using Ids = std::vector<long>;

// Lets the same checks run over three modules with matching entry points. Rows store offsets, so
// the flatness id 2040 and the circularity id 3040 are both written as 40.
struct Module {
  const char *name;
  int characteristic;
  // Must be a type that does not raise offset 500, or every row that expects an empty list would
  // fail.
  int clean_type;  // a type the characteristic applies to
  long base;       // first rule id
  int (*classify)(Kc_Tolerance *, int *, int *, int *, int *, int *);
  int (*dof)(Kc_Tolerance *, Kc_DofMask *);
  Runner runners[3];  // ANSI82, ANSI94, ISO
};

const Module kFlatness = {"Flatness", KC_TT_FLATNESS, KC_FT_PLANE, 2000, kc_flatn_classify, kc_flatn_get_dof_mask,
                          {kc_flatn_run_rules_ansi82, kc_flatn_run_rules_ansi94, kc_flatn_run_rules_iso}};
const Module kCylindricity = {"Cylindricity", KC_TT_CYLINDRICITY, KC_FT_HOLE, 4000, kc_cylin_classify,
                              kc_cylin_get_dof_mask,
                              {kc_cylin_run_rules_ansi82, kc_cylin_run_rules_ansi94, kc_cylin_run_rules_iso}};
const Module kCircularity = {"Circularity", KC_TT_CIRCULARITY, KC_FT_HOLE, 3000, kc_circl_classify,
                             kc_circl_get_dof_mask,
                             {kc_circl_run_rules_ansi82, kc_circl_run_rules_ansi94, kc_circl_run_rules_iso}};

struct Case {
  const char *edge;
  std::function<void(Rig &)> build;
  Ids fired;  // offsets from the module's first rule id
};

// Runs every case under all three standards; each gives the same rules.
void Check(const Module &mod, const std::vector<Case> &cases) {
  // Only labels for the failure message. The standard under test is picked by the runner alone,
  // since Check does not set the global one, so this order must match Module::runners.
  const char *standards[3] = {"ANSI82", "ANSI94", "ISO"};
  for (const Case &c : cases) {
    for (int s = 0; s < 3; ++s) {
      // Built anew for each row and standard; build may then replace the feature type, as the "on
      // a ..." rows do.
      Rig rig(mod.characteristic, mod.clean_type);
      c.build(rig);
      Ids want;
      for (long off : c.fired) want.push_back(mod.base + off);
      // Whole lists are compared, so an unexpected extra rule fails a row just as a missing one
      // does.
      EXPECT_EQ(want, Fired(mod.runners[s], &rig.tol)) << mod.name << " under " << standards[s] << ": " << c.edge;
    }
  }
}

// Cases whose outcome is the same for all three modules.
std::vector<Case> CommonCases() {
  // Sizes count as negative only past a small margin: -0.001 gives 40, while -1e-10 and exact zero
  // give nothing. An unlisted shape such as 7 is also expected to pass without a rule.
  return {
      {"plain non-diametral zone", [](Rig &) {}, {}},
      {"datum at the primary level", [](Rig &r) { r.Reference(0, 1, 0); }, {0}},
      {"only datum beyond the tertiary level", [](Rig &r) { r.Reference(0, 4, 0); }, {0}},
      {"DRF without datums", [](Rig &r) { r.Frame(0); }, {}},
      {"zero zone size", [](Rig &r) { r.Upper().size_callout = r.Upper().size_stat = 0.0; }, {}},
      {"negative callout size", [](Rig &r) { r.Upper().size_callout = -0.01; }, {40}},
      {"negative statistical size only", [](Rig &r) { r.Upper().size_stat = -0.001; }, {40}},
      {"size below the zero epsilon", [](Rig &r) { r.Upper().size_callout = -1e-10; }, {}},
      {"MMC", [](Rig &r) { r.Upper().modifier.value = KC_MOD_MMC; }, {50}},
      {"LMC", [](Rig &r) { r.Upper().modifier.value = KC_MOD_LMC; }, {50}},
      {"diametral zone", [](Rig &r) { r.Upper().shape = KC_ZONE_DIAMETRAL; }, {100}},
      {"spherical zone", [](Rig &r) { r.Upper().shape = KC_ZONE_SPHERICAL; }, {102}},
      {"unknown zone shape", [](Rig &r) { r.Upper().shape = 7; }, {}},
      {"zone direction", [](Rig &r) { r.Upper().has_direction = 1; }, {110}},
      {"projected zone", [](Rig &r) { r.Upper().has_projected = 1; }, {130}},
      {"unequal zone", [](Rig &r) { r.Upper().unequal = 1; }, {140}},
      {"datum, MMC and projected together",
       [](Rig &r) {
         // The three conditions are reported side by side; the first one found does not end the
         // run.
         r.Reference(0, 1, 0);
         r.Upper().modifier.value = KC_MOD_MMC;
         r.Upper().has_projected = 1;
       },
       {0, 50, 130}},
  };
}

TEST_F(RulesTest, Flatness_RulesFiredPerFrame) {
  std::vector<Case> cases = CommonCases();
  std::vector<Case> own = {
      {"refinement, not composite", [](Rig &r) { r.Upper().has_refinement = 1; }, {120}},
      {"composite refined on the lower segment only",
       [](Rig &r) {
         // The one composite form that passes for flatness: the lower segment is refined and the
         // upper is not. The rows below each break one part of it and get 150.
         r.Composite();
         r.Lower().has_refinement = 1;
       },
       {}},
      {"composite refined on both segments",
       [](Rig &r) {
         r.Composite();
         r.Upper().has_refinement = r.Lower().has_refinement = 1;
       },
       {150}},
      {"composite without refinement", [](Rig &r) { r.Composite(); }, {150}},
      {"composite whose lower segment references a datum",
       [](Rig &r) {
         r.Composite();
         r.Lower().has_refinement = 1;
         r.Reference(1, 1, 0);
       },
       {150}},
      {"composite whose lower segment is diametral",
       [](Rig &r) {
         r.Composite();
         r.Lower().has_refinement = 1;
         r.Lower().shape = KC_ZONE_DIAMETRAL;
       },
       {150}},
      {"composite whose lower segment is at MMC with a direction and an unequal zone",
       [](Rig &r) {
         // Three departures at once still give a single 150. The lower segment's modifier,
         // direction and unequal zone are not reported under their own offsets 50, 110 and 140.
         r.Composite();
         r.Lower().has_refinement = 1;
         r.Lower().modifier.value = KC_MOD_MMC;
         r.Lower().has_direction = 1;
         r.Lower().unequal = 1;
       },
       {150}},
      {"composite whose lower segment has a projected zone",
       [](Rig &r) {
         r.Composite();
         r.Lower().has_refinement = 1;
         r.Lower().has_projected = 1;
       },
       {150}},
      {"composite with a negative lower size",
       [](Rig &r) {
         // Unlike the other lower segment fields, a negative size is reported as 40 and leaves the
         // composite itself acceptable. The next row shows that the lower size is ignored when the
         // frame is not composite.
         r.Composite();
         r.Lower().has_refinement = 1;
         r.Lower().size_stat = -0.01;
       },
       {40}},
      {"negative lower size of a frame that is not composite", [](Rig &r) { r.Lower().size_callout = -1.0; }, {}},
      {"on a Hole", [](Rig &r) { r.feature.type = KC_FT_HOLE; }, {500}},
      {"on a Slot at MMC",
       [](Rig &r) {
         // A wrong feature type does not suppress the zone rules, so 50 is still expected beside
         // 500.
         r.feature.type = KC_FT_SLOT;
         r.Upper().modifier.value = KC_MOD_MMC;
       },
       {50, 500}},
  };
  cases.insert(cases.end(), own.begin(), own.end());
  Check(kFlatness, cases);
}

// Cylindricity and Circularity read the upper segment only and report any composite frame.
TEST_F(RulesTest, CylindricityAndCircularity_RulesFiredPerFrame) {
  std::vector<Case> cases = CommonCases();
  std::vector<Case> own = {
      {"refinement", [](Rig &r) { r.Upper().has_refinement = 1; }, {120}},
      {"composite refined on the lower segment only",
       [](Rig &r) {
         // The very frame that passes for flatness; here any composite gives 150.
         r.Composite();
         r.Lower().has_refinement = 1;
       },
       {150}},
      {"composite with a plain lower segment", [](Rig &r) { r.Composite(); }, {150}},
      {"composite whose lower segment is negative and diametral",
       [](Rig &r) {
         // Neither 40 nor 100 is expected, because the lower segment's size and shape are not
         // looked at.
         r.Composite();
         r.Lower().size_callout = -1.0;
         r.Lower().shape = KC_ZONE_DIAMETRAL;
       },
       {150}},
  };
  cases.insert(cases.end(), own.begin(), own.end());
  // Separate copies, since the feature type rows differ: a tapered hole gives 500 for cylindricity
  // but passes for circularity.
  std::vector<Case> cylindricity = cases, circularity = cases;
  const std::vector<Case> cyl = {
      {"on a Tapered Hole", [](Rig &r) { r.feature.type = KC_FT_TAPERED_HOLE; }, {500}},
      {"on a Plane", [](Rig &r) { r.feature.type = KC_FT_PLANE; }, {500}},
      {"on a Spoke Axial Pattern", [](Rig &r) { r.feature.type = KC_FT_SPOKE_PATTERN; }, {}},
  };
  const std::vector<Case> circ = {
      {"on a Plane", [](Rig &r) { r.feature.type = KC_FT_PLANE; }, {500}},
      {"on a Slot", [](Rig &r) { r.feature.type = KC_FT_SLOT; }, {500}},
      {"on an Elongated Hole", [](Rig &r) { r.feature.type = KC_FT_ELONGATED_HOLE; }, {500}},
      {"on a Tapered Hole", [](Rig &r) { r.feature.type = KC_FT_TAPERED_HOLE; }, {}},
      {"on a Ball", [](Rig &r) { r.feature.type = KC_FT_BALL; }, {}},
      {"on a Spoke Axial Pattern", [](Rig &r) { r.feature.type = KC_FT_SPOKE_PATTERN; }, {}},
  };
  cylindricity.insert(cylindricity.end(), cyl.begin(), cyl.end());
  circularity.insert(circularity.end(), circ.begin(), circ.end());
  Check(kCylindricity, cylindricity);
  Check(kCircularity, circularity);
}

TEST_F(RulesTest, FormModules_ClassifyAsFormOnlyAndControlNothing) {
  // The list holds pointers, so the module tables are not copied on each pass.
  for (const Module *mod : {&kFlatness, &kCylindricity, &kCircularity}) {
    Rig rig(mod->characteristic, mod->clean_type);
    // The datum, the diametral shape and the direction would each fire a rule in a run; here they
    // must leave the classification and the mask unchanged.
    rig.Reference(0, 1, 0);
    rig.Upper().shape = KC_ZONE_DIAMETRAL;
    rig.Upper().has_direction = 1;
    // -1 is not an expected result, so an output left unwritten is caught.
    int loc = -1, ori = -1, form = -1, size = -1, surface = -1;
    ASSERT_EQ(0, mod->classify(&rig.tol, &loc, &ori, &form, &size, &surface));
    EXPECT_EQ(KC_CONTROL_NONE, loc) << mod->name;
    EXPECT_EQ(KC_CONTROL_NONE, ori) << mod->name;
    EXPECT_EQ(KC_CONTROL_EXPLICIT, form) << mod->name;
    EXPECT_EQ(KC_CONTROL_NONE, size) << mod->name;
    EXPECT_EQ(0, surface) << mod->name;
    // Filled beforehand so that a call which returns 0 without touching the mask fails the check.
    Kc_DofMask mask{KC_DOF_ALL};
    ASSERT_EQ(0, mod->dof(&rig.tol, &mask));
    EXPECT_EQ(0u, mask.word) << mod->name;
  }
}

TEST_F(RulesTest, FormModules_SecondRunGivesTheSameMessages) {
  for (const Module *mod : {&kFlatness, &kCylindricity, &kCircularity}) {
    Rig rig(mod->characteristic, mod->clean_type);
    // The datum, the spherical shape and the unrefined composite each have a rule in all three
    // modules, so the first run has several messages to repeat.
    rig.Reference(0, 2, 1);
    rig.Upper().shape = KC_ZONE_SPHERICAL;
    rig.Composite();
    const Ids first = Fired(mod->runners[0], &rig.tol);
    // Without this check two empty lists would compare equal and the test would prove nothing.
    EXPECT_FALSE(first.empty()) << mod->name;
    // Runs on the same record again. Messages piling up from the first run, or a record altered by
    // it, would make the lists differ.
    EXPECT_EQ(first, Fired(mod->runners[0], &rig.tol)) << mod->name;
  }
}

}  // namespace

}  // namespace kcrules_form_test
