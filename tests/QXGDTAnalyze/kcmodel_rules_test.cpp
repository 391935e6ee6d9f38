// Functional-feature rules on small hand-made parts: each rule with a case
// that fires it and one that does not.
#include <gtest/gtest.h>

#include <cstring>

#include "kc_datum.h"
#include "kc_errqu.h"
#include "kc_mes.h"
#include "kc_tol.h"
#include "kcmodel_support.h"

namespace {

using kcmodel::NewFeature;

// Runs single feature rules on a part that holds two planes, First and F. A test hangs hand-made
// tolerances on a feature with Apply, calls one rule through Fired and, where the finding matters,
// reads its number back with Id. The rules share one message_, so Id tells of the last rule that
// filled it. The error queue and the drafting standard outlive a test, so SetUp resets both.
class FeatureRules : public ::testing::Test {
 protected:
  void SetUp() override {
    kc_errqu_clear();
    kc_tol_reset_standard();
    part_ = kcmodel::NewPart("P");
    // first_ has to be made before f_: NewFeature appends to the part's list, and rule 20000
    // spares the part's first feature.
    first_ = NewFeature(part_, "First", KC_FT_PLANE);
    f_ = NewFeature(part_, "F", KC_FT_PLANE);
    message_ = static_cast<Kc_Message *>(kc_malloc(sizeof(Kc_Message)));
  }
  void TearDown() override {
    kc_free(message_);
    // The records come from new, so they are deleted here and not with kc_free.
    for (Kc_Tolerance *t : tols_) delete t;
    kc_part_free(part_);
    kc_errqu_clear();
  }
  // A geometric record with the given controls and zone, applied to f.
  Kc_Tolerance *Apply(Kc_Feature *f, int type, int loc, int ort, int form, int size, double zone,
                      unsigned int dof = 0) {
    auto *t = new Kc_Tolerance{};
    std::strcpy(t->name, "T");
    // Every type but size gets the geometric kind, so a test that needs a plus/minus tolerance
    // must set the kind itself afterwards.
    t->kind = type == KC_TT_SIZE ? KC_TOLKIND_SIZE : KC_TOLKIND_GEOMETRIC;
    t->type = type;
    t->use_callout = 1;
    t->location = loc;
    t->orientation_callout = t->orientation_stat = ort;
    t->form = form;
    t->size = size;
    t->geo.upper.size_callout = t->geo.upper.size_stat = zone;
    t->controlled_dof.word = dof;
    t->feature = f;
    tols_.push_back(t);
    kc_ptrls_add(&f->applied_tolerances, t);
    return t;
  }
  int Fired(int (*rule)(Kc_Feature *, Kc_Message *, int *), Kc_Feature *f) {
    // 9 is neither of the expected answers, so a rule that returns 0 without setting the flag
    // still fails the comparison.
    int fired = 9;
    EXPECT_EQ(0, rule(f, message_, &fired));
    return fired;
  }
  long Id() {
    long id = 0;
    kc_mes_get_id(message_, &id);
    return id;
  }
  Kc_Part *part_ = nullptr;
  Kc_Feature *first_ = nullptr;
  Kc_Feature *f_ = nullptr;
  Kc_Message *message_ = nullptr;
  std::vector<Kc_Tolerance *> tols_;
};

TEST_F(FeatureRules, UnlocatedFeatureFires20000ButNotTheFirstFeatureOrItsMembers) {
  Kc_Feature *member = NewFeature(part_, "M", KC_FT_HOLE, first_);
  EXPECT_EQ(1, Fired(kc_fncft_rule_20000, f_));
  EXPECT_EQ(20000, Id());
  EXPECT_EQ(0, Fired(kc_fncft_rule_20000, first_));
  EXPECT_EQ(0, Fired(kc_fncft_rule_20000, member));
  // 20010 and 20011 leave the finding to 20000.
  EXPECT_EQ(0, Fired(kc_fncft_rule_20010, f_));
  EXPECT_EQ(0, Fired(kc_fncft_rule_20011, f_));
}

TEST_F(FeatureRules, OrientationNotTighterThanLocationFires20060) {
  // The location controls TX and RX with a zone of 0.2. An orientation zone of 0.2 on RX refines
  // nothing and fires, while 0.1 is tighter and passes. The 0.3 zone is looser but controls RY,
  // which the location leaves free, so it passes too.
  const struct {
    double location_zone, orientation_zone;
    unsigned int orientation_dof;
    int fired;
  } cases[] = {{0.2, 0.2, KC_DOF_RX, 1}, {0.2, 0.1, KC_DOF_RX, 0}, {0.2, 0.3, KC_DOF_RY, 0}};
  for (const auto &c : cases) {
    // Drops the previous case's pair from the feature; tols_ still holds the records for TearDown.
    kc_ptrls_clear(&f_->applied_tolerances);
    Apply(f_, KC_TT_POSITION, KC_CONTROL_EXPLICIT, KC_CONTROL_IMPLIED, KC_CONTROL_IMPLIED, 0, c.location_zone,
          KC_DOF_TX | KC_DOF_RX);
    Apply(f_, KC_TT_PERPENDICULARITY, 0, KC_CONTROL_EXPLICIT, KC_CONTROL_IMPLIED, 0, c.orientation_zone,
          c.orientation_dof);
    EXPECT_EQ(c.fired, Fired(kc_fncft_rule_20060, f_)) << c.orientation_zone;
  }
}

TEST_F(FeatureRules, SizeLooserThanTwiceAnImpliedSizeFires20090) {
  // The explicit size zone is 0.1. Twice 0.04 is 0.08, which 0.1 exceeds, so the rule fires; twice
  // 0.06 is 0.12, so it does not.
  const struct {
    double implied_zone;
    int fired;
  } cases[] = {{0.04, 1}, {0.06, 0}};
  for (const auto &c : cases) {
    kc_ptrls_clear(&f_->applied_tolerances);
    Apply(f_, KC_TT_POSITION, KC_CONTROL_NONE, 0, 0, KC_CONTROL_EXPLICIT, 0.1);
    Apply(f_, KC_TT_POSITION, KC_CONTROL_NONE, 0, 0, KC_CONTROL_IMPLIED, c.implied_zone);
    EXPECT_EQ(c.fired, Fired(kc_fncft_rule_20090, f_)) << c.implied_zone;
  }
}

TEST_F(FeatureRules, SizeWithSurfaceProfileFires20095) {
  Apply(f_, KC_TT_SURFACE_PROFILE, KC_CONTROL_EXPLICIT, 0, 0, 0, 0.1);
  EXPECT_EQ(0, Fired(kc_fncft_rule_20095, f_));
  Apply(f_, KC_TT_SIZE, 0, 0, KC_CONTROL_IMPLIED, KC_CONTROL_EXPLICIT, 0.1);
  EXPECT_EQ(1, Fired(kc_fncft_rule_20095, f_));
  EXPECT_EQ(20095, Id());
}

TEST_F(FeatureRules, DatumFeatureCycleFires20040ButNamingItselfDoesNot) {
  kc_ptrls_add(&f_->ref_datum_features, f_);
  EXPECT_EQ(0, Fired(kc_fncft_rule_20040, f_));
  // This closes a loop through a second feature, F to First and back to F, while F's reference to
  // itself stays in the list.
  kc_ptrls_add(&f_->ref_datum_features, first_);
  kc_ptrls_add(&first_->ref_datum_features, f_);
  EXPECT_EQ(1, Fired(kc_fncft_rule_20040, f_));
}

TEST_F(FeatureRules, FeatureWithoutFormControlFires20110OnItsLeaves) {
  EXPECT_EQ(1, Fired(kc_fncft_rule_20110, f_));
  Apply(f_, KC_TT_FLATNESS, 0, 0, KC_CONTROL_EXPLICIT, 0, 0.05);
  EXPECT_EQ(0, Fired(kc_fncft_rule_20110, f_));
  // A pattern is judged by its members alone.
  Kc_Feature *pattern = NewFeature(part_, "Pat", KC_FT_PARALLEL_AXIAL_PATTERN);
  // The flatness sits on the pattern, and H1 has no control of its own, so the rule must still
  // fire.
  Apply(pattern, KC_TT_FLATNESS, 0, 0, KC_CONTROL_EXPLICIT, 0, 0.05);
  NewFeature(part_, "H1", KC_FT_HOLE, pattern);
  EXPECT_EQ(1, Fired(kc_fncft_rule_20110, pattern));
}

TEST_F(FeatureRules, DuplicateFlatnessFires20111) {
  Apply(f_, KC_TT_FLATNESS, 0, 0, KC_CONTROL_EXPLICIT, 0, 0.05);
  Apply(f_, KC_TT_CIRCULARITY, 0, 0, KC_CONTROL_EXPLICIT, 0, 0.05);
  EXPECT_EQ(0, Fired(kc_fncft_rule_20111, f_));
  // The profile repeats the form control that the flatness already gives; the circularity beside
  // the flatness did not count as a repeat.
  Apply(f_, KC_TT_SURFACE_PROFILE, 0, 0, KC_CONTROL_EXPLICIT, 0, 0.05);
  EXPECT_EQ(1, Fired(kc_fncft_rule_20111, f_));
}

TEST_F(FeatureRules, LocationWithAnOrientingAngleFires20130) {
  Apply(f_, KC_TT_POSITION, KC_CONTROL_EXPLICIT, 0, 0, 0, 0.1, KC_DOF_TX);
  EXPECT_EQ(0, Fired(kc_fncft_rule_20130, f_));
  Kc_Tolerance *angle = Apply(f_, KC_TT_PM_ANGLE, 0, KC_CONTROL_EXPLICIT, 0, 0, 0.1, KC_DOF_RX);
  angle->kind = KC_TOLKIND_PLUSMINUS;
  EXPECT_EQ(1, Fired(kc_fncft_rule_20130, f_));
}

TEST_F(FeatureRules, MemberThatIsADatumFeatureFires20140) {
  Kc_Feature *pattern = NewFeature(part_, "Pat", KC_FT_PARALLEL_AXIAL_PATTERN);
  Kc_Feature *member = NewFeature(part_, "H1", KC_FT_HOLE, pattern);
  EXPECT_EQ(0, Fired(kc_fncft_rule_20140, pattern));
  auto *d = static_cast<Kc_Datum *>(kc_malloc(sizeof(Kc_Datum)));
  std::memset(d, 0, sizeof *d);
  std::strcpy(d->name, "A");
  d->kind = KC_DATUM_FEATURES;
  d->part = part_;
  kc_ptrls_init(&d->features, 0);
  kc_ptrls_init(&d->collected, 0);
  // Only the collected list names the member and features stays empty, so the finding must come
  // from the collected features.
  kc_ptrls_add(&d->collected, member);
  kc_part_add_datum(part_, d);
  EXPECT_EQ(1, Fired(kc_fncft_rule_20140, pattern));
  EXPECT_EQ(20140, Id());
}

}  // namespace
