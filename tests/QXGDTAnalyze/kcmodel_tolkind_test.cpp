// The kind-specific parts of tolerances on hand-made records: the describe
// lines of geometric tolerances, the six size rules, and the draft-angle
// rule that turns nearly cylindrical cones into holes and pins.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kc_errqu.h"
#include "kc_gdtol.h"
#include "kc_hlpin.h"
#include "kc_mes.h"
#include "kc_mesqu.h"
#include "kc_size.h"
#include "kc_surf.h"
#include "kc_tol.h"
#include "kcmodel_support.h"

namespace kcmodel_tolkind_test {

namespace {

using kcmodel::NewFeature;

// Turns degrees into radians for std::tan in the cone cases.
constexpr double kPi = 3.14159265358979323846;

// Holds a part, one reused message and the hand-made tolerances of a test. Hole builds features
// with a real surface, because some size rules compare limits with the diameter found there. Size
// makes the tolerance to judge, and Fired runs a rule on it and keeps the number of the finding in
// fired_id_. The draft angle and the drafting standard are shared settings, so they are reset on
// both sides of each test.
class TolKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    kc_errqu_clear();
    kc_tol_reset_standard();
    kc_hlpin_reset_draft_angle();
    part_ = kcmodel::NewPart("P");
    message_ = static_cast<Kc_Message *>(kc_malloc(sizeof(Kc_Message)));
  }
  void TearDown() override {
    kc_free(message_);
    for (Kc_Tolerance *t : tols_) delete t;
    kc_part_free(part_);
    kc_hlpin_reset_draft_angle();
    kc_tol_reset_standard();
    kc_errqu_clear();
  }
  // A surface along Z from 0 to 10 owned by f: a cylinder (r2 < 0) or a cone.
  static Kc_Surface *AddAxialSurface(Kc_Feature *f, double r1, double r2, int material) {
    auto *s = static_cast<Kc_Surface *>(kc_malloc(sizeof(Kc_Surface)));
    std::memset(s, 0, sizeof *s);
    // A negative r2 is only a marker for a cylinder and is stored as 0. An r2 of 0 passed in still
    // means a cone, one that ends in a point.
    s->kind = r2 < 0 ? KC_SURF_CYLINDRICAL : KC_SURF_CONICAL;
    s->p1 = Kc_Point{0, 0, 0};
    s->p2 = Kc_Point{0, 0, 10};
    s->r1 = r1;
    s->r2 = r2 < 0 ? 0.0 : r2;
    s->material = material;
    s->owner = f;
    kc_reffr_init(&s->frame);
    kc_ptrls_add(&f->surfaces, s);
    return s;
  }
  // A hole of the given diameter (a void cylinder along Z).
  Kc_Feature *Hole(const char *name, double diameter, Kc_Feature *parent = nullptr) {
    Kc_Feature *f = NewFeature(part_, name, KC_FT_HOLE, parent);
    // The surface wants a radius, so a diameter of 10 becomes r1 = 5, and -1 asks for a cylinder.
    AddAxialSurface(f, diameter / 2, -1, KC_MATERIAL_VOID);
    return f;
  }
  Kc_Tolerance *Size(Kc_Feature *f, int relative, double low, double high) {
    auto *t = new Kc_Tolerance{};
    std::strcpy(t->name, "S");
    t->kind = KC_TOLKIND_SIZE;
    t->type = KC_TT_SIZE;
    t->use_callout = 1;
    t->sz.relative = relative;
    t->sz.low = low;
    t->sz.high = high;
    // The record points to the feature, but the feature's lists do not know the record. A test
    // that needs it there has to add it and take it out again.
    t->feature = f;
    tols_.push_back(t);
    return t;
  }
  int Fired(int (*rule)(Kc_Tolerance *, Kc_Message *, int *), Kc_Tolerance *t) {
    int fired = 9;
    EXPECT_EQ(0, rule(t, message_, &fired));
    // The message is read only after a finding; otherwise it may still hold the text of an earlier
    // rule.
    if (fired) {
      long id = 0;
      kc_mes_get_id(message_, &id);
      fired_id_ = id;
    }
    return fired;
  }
  Kc_Part *part_ = nullptr;
  Kc_Message *message_ = nullptr;
  long fired_id_ = 0;
  std::vector<Kc_Tolerance *> tols_;
};

using RuleFn = int (*)(Kc_Tolerance *, Kc_Message *, int *);

TEST_F(TolKinds, SizeRulesFireOnTheirCaseAndNotOnASoundOne) {
  Kc_Feature *hole = Hole("H", 10.0);
  Kc_Feature *plane = NewFeature(part_, "Top", KC_FT_PLANE);
  // Both patterns hold two holes. The members of Same are both 10 wide; those of Mixed are 10 and
  // 12, so its first member passes where its second does not.
  Kc_Feature *same = NewFeature(part_, "Same", KC_FT_PARALLEL_AXIAL_PATTERN);
  Hole("S1", 10.0, same);
  Hole("S2", 10.0, same);
  Kc_Feature *mixed = NewFeature(part_, "Mixed", KC_FT_PARALLEL_AXIAL_PATTERN);
  Hole("M1", 10.0, mixed);
  Hole("M2", 12.0, mixed);
  // Relative limits are added to the nominal diameter, absolute ones are sizes themselves. On the
  // 10 hole a relative low of -10.5 gives -0.5 and fires 16530. On Same, -10.0 gives exactly 0 and
  // fires as well, so a size of zero already counts. For 16510, the limits 9.9 to 10.1 hold the 10
  // of Same but not the 12 of Mixed.
  const struct {
    const char *edge;
    RuleFn rule;
    long id;
    Kc_Feature *f;
    int relative;
    double low, high;
    int fired;
  } cases[] = {
      {"limits out of order", kc_size_rule_16010, 16010, hole, 0, 10.2, 10.1, 1},
      {"limits in order", kc_size_rule_16010, 16010, hole, 0, 9.9, 10.1, 0},
      {"relative limits out of order", kc_size_rule_16010, 16010, hole, 1, 0.1, -0.1, 1},
      {"zero absolute low limit", kc_size_rule_16020, 16020, hole, 0, 0.0, 10.1, 1},
      {"positive absolute limits", kc_size_rule_16020, 16020, hole, 0, 9.9, 10.1, 0},
      {"relative limits are not absolute sizes", kc_size_rule_16020, 16020, hole, 1, -0.1, 0.0, 0},
      {"size on a plane", kc_size_rule_16500, 16500, plane, 1, -0.1, 0.1, 1},
      {"size on a hole", kc_size_rule_16500, 16500, hole, 1, -0.1, 0.1, 0},
      {"size on a pattern", kc_size_rule_16500, 16500, same, 1, -0.1, 0.1, 0},
      {"nominal below the limits", kc_size_rule_16510, 16510, hole, 0, 10.2, 10.4, 1},
      {"nominal above the limits", kc_size_rule_16510, 16510, hole, 0, 9.6, 9.8, 1},
      {"nominal within the limits", kc_size_rule_16510, 16510, hole, 0, 9.9, 10.1, 0},
      {"second member outside the limits", kc_size_rule_16510, 16510, mixed, 0, 9.9, 10.1, 1},
      {"every member within the limits", kc_size_rule_16510, 16510, same, 0, 9.9, 10.1, 0},
      {"nominal on a plane is never judged", kc_size_rule_16510, 16510, plane, 0, 9.9, 10.1, 0},
      {"members of different size", kc_size_rule_16520, 16520, mixed, 1, -0.1, 0.1, 1},
      {"members of one size", kc_size_rule_16520, 16520, same, 1, -0.1, 0.1, 0},
      {"a single feature has no members to compare", kc_size_rule_16520, 16520, hole, 1, -0.1, 0.1, 0},
      {"relative low below zero size", kc_size_rule_16530, 16530, hole, 1, -10.5, 0.1, 1},
      {"relative limits of a positive size", kc_size_rule_16530, 16530, hole, 1, -0.1, 0.1, 0},
      {"a member's size below zero", kc_size_rule_16530, 16530, same, 1, -10.0, 0.1, 1},
      {"absolute limits are not judged here", kc_size_rule_16530, 16530, hole, 0, -1.0, 0.1, 0},
  };
  for (const auto &c : cases) {
    Kc_Tolerance *t = Size(c.f, c.relative, c.low, c.high);
    // Cleared for each case, so a number left by an earlier row cannot satisfy the check below.
    fired_id_ = 0;
    EXPECT_EQ(c.fired, Fired(c.rule, t)) << c.edge;
    if (c.fired) {
      EXPECT_EQ(c.id, fired_id_) << c.edge;
    }
  }
}

TEST_F(TolKinds, SizeRunnerPushesEveryFiredRuleInOrder) {
  Kc_Feature *plane = NewFeature(part_, "Top", KC_FT_PLANE);
  // On a plane, with absolute limits 0 and -1: out of order, non-positive and not allowed.
  Kc_Tolerance *t = Size(plane, 0, 0.0, -1.0);
  for (auto runner : {kc_size_run_rules_ansi82, kc_size_run_rules_ansi94, kc_size_run_rules_iso}) {
    // The queue is shared by the three runners, so each must start empty or it would show the
    // findings of the one before.
    kc_mesqu_clear();
    int fired = 0;
    ASSERT_EQ(0, runner(t, &fired));
    EXPECT_EQ(3, fired);
    std::vector<long> ids;
    for (;;) {
      Kc_Message m;
      int found = 0;
      // Stops on an error as well as on an empty queue, so a failing pop cannot loop forever.
      if (kc_mesqu_pop(&m, &found) || !found) break;
      long id = 0;
      kc_mes_get_id(&m, &id);
      ids.push_back(id);
    }
    // Messages come out in the order they were pushed, so this compares the order of the rules as
    // well as the set that fired.
    EXPECT_EQ((std::vector<long>{16010, 16020, 16500}), ids);
  }
  kc_mesqu_clear();
}

TEST_F(TolKinds, GeometricDescribeLinesOfACompositeUnequalZone) {
  Kc_Feature *f = NewFeature(part_, "Bore", KC_FT_HOLE);
  auto *t = new Kc_Tolerance{};
  // Handed to tols_ at once, so the record is freed even if a fatal check ends the test early.
  tols_.push_back(t);
  std::strcpy(t->name, "P1");
  t->kind = KC_TOLKIND_GEOMETRIC;
  t->type = KC_TT_POSITION;
  t->use_callout = 1;
  t->feature = f;
  t->location = KC_CONTROL_EXPLICIT;
  t->orientation_callout = t->orientation_stat = KC_CONTROL_IMPLIED;
  t->geo.composite = 1;
  // The values are positional and must follow the field order of the zone. The callout size 0.03
  // and the statistical 0.015 differ on purpose: the printed number tells which set was used.
  t->geo.upper = {0.03, 0.015, KC_ZONE_DIAMETRAL, {KC_MOD_MMC}, 1, {0, 0, 1}, 1, 0.25, 1, 12.0,
                  1, 0.02, 0.05, 0.01, 0.025, nullptr, 0};
  t->geo.lower = {0.01, 0.005, KC_ZONE_NON_DIAMETRAL, {KC_MOD_LMC}, 0, {1, 1, 1}, 0, 0.0, 0, 0.0,
                  0, 0.0, 0.0, 0.0, 0.0, nullptr, 0};
  t->geo.standard_modifiers[2] = 1;   // Boundary
  t->geo.standard_modifiers[16] = 1;  // Average Diameter
  kcmodel::Lines lines;
  ASSERT_EQ(0, kc_gdtol_describe(t, lines.rpt()));
  const std::vector<std::string> expected_in_order = {
      "Tolerance P1",
      "------------",
      "    Type: Position",
      "     - Boundary",
      "     - Average Diameter",
      "    (Using specified callout values)",
      "    Unequal Zone Size: 0.0200 low, 0.0500 high",
      "    Zone Shape: Diametral",
      "    Modifier: MMC",
      "    Zone Direction: 0.0000, 0.0000, 1.0000",
      "    Refinement Rate: 0.2500",
      "    Projected Distance: 12.0000",
      "    Composite Tolerance: Yes",
      "    Lower Zone Information:",
      "      Zone Size: 0.0100",
      "      Zone Shape: Non-diametral",
      "      Modifier: LMC",
      "    Controls: Location(E) Orientation(I)",
  };
  const std::vector<std::string> got = lines.Get();
  // Walks the output once and moves on to the next expected line at each match. Extra lines in
  // between are allowed, but a missing or misplaced one stops the count, and that line is named in
  // the failure.
  size_t at = 0;
  for (const std::string &line : got)
    if (at < expected_in_order.size() && line == expected_in_order[at]) ++at;
  EXPECT_EQ(expected_in_order.size(), at) << "missing or out of order: "
                                          << (at < expected_in_order.size() ? expected_in_order[at] : "")
                                          << "\n got: " << ::testing::PrintToString(got);
  EXPECT_FALSE(lines.Has("    Composite Tolerance: No"));

  // Statistical values with a scalar; a plain zone and no composite.
  double scalar = 0.5;
  t->stats_source = 1;
  t->stats_count = 1;
  t->stats_values = &scalar;
  // With the callout switched off, the zone size must come from the statistical field and print as
  // 0.0150. Composite and unequal are cleared too, so their lines must vanish.
  t->use_callout = 0;
  t->geo.composite = 0;
  t->geo.upper.unequal = 0;
  t->type = KC_TT_FLATNESS;
  kcmodel::Lines stat;
  ASSERT_EQ(0, kc_gdtol_describe(t, stat.rpt()));
  // scalar is a local variable and the record lives on until TearDown, so the pointer is taken out
  // before it can dangle.
  t->stats_values = nullptr;
  for (const char *line : {"    Type: Flatness", "    (Using statistical scalar: 0.50)", "    Zone Size: 0.0150",
                           "    Composite Tolerance: No"})
    EXPECT_TRUE(stat.Has(line)) << line << "\n got: " << ::testing::PrintToString(stat.Get());
  EXPECT_FALSE(stat.Has("    Lower Zone Information:"));

  // A zone without a shape cannot be described.
  t->geo.upper.shape = KC_ZONE_NONE;
  kcmodel::Lines bad;
  EXPECT_EQ(1, kc_gdtol_describe(t, bad.rpt()));
  kc_errqu_clear();
}

// Cones along Z of length 10; half angle atan(|r1 - r2| / 10).
TEST_F(TolKinds, DraftAngleTurnsShallowConesIntoCylindersAndLeavesSteepOnes) {
  // Over a length of 10 a half angle of 0.5 degrees changes the radius by about 0.087, and 2
  // degrees by about 0.349.
  const double shallow = 10.0 * std::tan(0.5 * kPi / 180.0);  // radius change of a 0.5 degree cone
  const double steep = 10.0 * std::tan(2.0 * kPi / 180.0);
  const struct {
    const char *edge;
    double draft;
    double r_change;
    int material;
    bool nominal;
    int hole, pin;
    // The expected 5.0 is the mean of the two end radii and also half the nominal size of 10.
    double radius;  // of the cylinder made; < 0: the cone stays
  } cases[] = {
      {"0.5 degree hole at a 1 degree draft", 1.0, shallow, KC_MATERIAL_VOID, true, 1, 0, 5.0},
      {"0.5 degree pin at a 1 degree draft", 1.0, shallow, KC_MATERIAL_SOLID, true, 0, 1, 5.0},
      {"2 degree hole at a 1 degree draft", 1.0, steep, KC_MATERIAL_VOID, true, 0, 0, -1},
      {"0.5 degree hole at the default draft of 0", 0.0, shallow, KC_MATERIAL_VOID, true, 0, 0, -1},
  };
  for (const auto &c : cases) {
    // A shared setting, so every case sets its own value, including the 0 of the last row;
    // TearDown restores the default.
    kc_hlpin_set_draft_angle(c.draft);
    Kc_Feature *f = NewFeature(part_, c.edge, KC_FT_NONE);
    // The change is split evenly around 5, so the shallow cone runs from about 5.044 to 4.956.
    Kc_Surface *s = AddAxialSurface(f, 5.0 + c.r_change / 2, 5.0 - c.r_change / 2, c.material);
    if (c.nominal) {
      Kc_Tolerance *size = Size(f, 1, -0.1, 0.1);
      // The nominal diameter is given on the tolerance, and the record is put in the feature's own
      // list, where recognition can find it.
      size->sz.has_nominal = 1;
      size->sz.nominal = 10.0;
      kc_ptrls_add(&f->tolerances, size);
    }
    int hole = 9, pin = 9;
    ASSERT_EQ(0, kc_hlpin_recognize(f, &hole, &pin)) << c.edge;
    EXPECT_EQ(c.hole, hole) << c.edge;
    EXPECT_EQ(c.pin, pin) << c.edge;
    if (c.radius > 0) {
      // The surface is changed in place: s is the same object that was added as a cone, and its
      // kind and r1 now describe the cylinder.
      EXPECT_EQ(KC_SURF_CYLINDRICAL, s->kind) << c.edge;
      EXPECT_NEAR(c.radius, s->r1, 1e-9) << c.edge;
    } else {
      EXPECT_EQ(KC_SURF_CONICAL, s->kind) << c.edge;
    }
    if (c.nominal) kc_ptrls_clear(&f->tolerances);  // the test owns the record
    // The whole chain: a cone that stays is a tapered feature.
    if (c.radius < 0) {
      int type = 0;
      ASSERT_EQ(0, kc_feat_recognize(f, &type)) << c.edge;
      // Both cases that stay cones are void, so a tapered hole is right for each. A solid cone
      // that stays would need another expected type here.
      EXPECT_EQ(KC_FT_TAPERED_HOLE, type) << c.edge;
    }
  }
}

}  // namespace

}  // namespace kcmodel_tolkind_test
