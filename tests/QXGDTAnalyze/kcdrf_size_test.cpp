// Fixture sizing: each datum feature of size referenced at MMC or LMC gets
// its fixture sized at that material condition; a datum at RFS keeps its
// fixture's size and does not stop the sizing of later co-datums.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kc_datum.h"
#include "kc_drf.h"
#include "kc_errqu.h"
#include "kc_eps.h"
#include "kc_feat.h"
#include "kc_fpair.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_mptls.h"
#include "kc_surf.h"
#include "kc_tol.h"

namespace {

class FixtureSizing : public ::testing::Test {
 protected:
  void SetUp() override {
    kc_errqu_clear();
    kc_eps_reset();
  }
  void TearDown() override {
    if (drf_) {
      // The pairs here are plain records of the test.
      for (Kc_DrfLevel *l : {&drf_->primary, &drf_->secondary, &drf_->tertiary}) kc_ptrls_clear(&l->pairs);
      kc_drf_free(drf_);
    }
    for (Kc_FeaturePair *p : pairs_) delete p;
    for (Kc_Feature *x : fixtures_) kc_fixft_free(x);
    for (Kc_Datum *d : datums_) {
      kc_ptrls_free(&d->features);
      delete d;
    }
    for (Kc_Feature *f : features_) {
      void *s = nullptr;
      kc_ptrls_get(&f->surfaces, 0, &s);
      kc_free(s);
      for (Kc_PtrList *l : {&f->surfaces, &f->points, &f->subfeatures, &f->members, &f->applied_tolerances})
        kc_ptrls_free(l);
      kc_mptls_free(&f->modeling_points);
      delete f;
    }
    for (Kc_Tolerance *t : tols_) delete t;
    for (Kc_Drf *d : others_) {
      kc_drf_free(d);
    }
    kc_errqu_clear();
  }
  // A hole (or pin) of diameter 10 with a size tolerance low..high.
  Kc_Feature *SizeFeature(int type, double low, double high) {
    Kc_Feature *f = new Kc_Feature{};
    std::strcpy(f->name, "F");
    f->record_kind = KC_FEAT_FUNCTIONAL;
    f->type = type;
    kc_reffr_init(&f->frame);
    for (Kc_PtrList *l : {&f->surfaces, &f->points, &f->subfeatures, &f->members, &f->applied_tolerances})
      kc_ptrls_init(l, 1);
    kc_mptls_init(&f->modeling_points, 1);
    Kc_Surface *s = static_cast<Kc_Surface *>(kc_malloc(sizeof(Kc_Surface)));
    std::memset(s, 0, sizeof *s);
    kc_reffr_init(&s->frame);
    s->kind = KC_SURF_CYLINDRICAL;
    s->p1 = {0, 0, 1};
    s->p2 = {0, 0, 11};
    s->r1 = 5.0;
    s->material = type == KC_FT_PIN ? 1 : 0;
    s->owner = f;
    kc_ptrls_add(&f->surfaces, s);
    Kc_Tolerance *t = new Kc_Tolerance{};
    t->kind = KC_TOLKIND_SIZE;
    t->size = 1;
    t->use_callout = 1;
    t->sz.low = low;
    t->sz.high = high;
    t->feature = f;
    kc_ptrls_add(&f->applied_tolerances, t);
    tols_.push_back(t);
    features_.push_back(f);
    return f;
  }
  // Datum on f at level 1..3 of the frame with modifier mod, and its pair.
  Kc_Feature *Reference(Kc_Feature *f, int mod, int level = 1) {
    if (!drf_) {
      EXPECT_EQ(0, kc_drf_create(&drf_, nullptr, nullptr));
    }
    Kc_DrfLevel *l = level == 1 ? &drf_->primary : level == 2 ? &drf_->secondary : &drf_->tertiary;
    Kc_Datum *d = NewDatum(f);
    int n = 0;
    kc_ptrls_get_count(&l->datums, &n);
    l->modifiers = static_cast<Kc_Modifier *>(kc_realloc(l->modifiers, sizeof(Kc_Modifier) * (n + 1)));
    l->modifiers[n].value = mod;
    kc_ptrls_add(&l->datums, d);
    Kc_Feature *x = nullptr;
    EXPECT_EQ(0, kc_fixft_create_from_feature(&x, f));
    fixtures_.push_back(x);
    Kc_FeaturePair *p = new Kc_FeaturePair{};
    p->object[0] = f;
    p->object_count = 1;
    p->target[0] = x;
    p->target_count = 1;
    pairs_.push_back(p);
    kc_ptrls_add(&l->pairs, p);
    return x;
  }
  Kc_Datum *NewDatum(Kc_Feature *f) {
    Kc_Datum *d = new Kc_Datum{};
    d->kind = KC_DATUM_FEATURES;
    kc_ptrls_init(&d->features, 0);
    kc_ptrls_add(&d->features, f);
    datums_.push_back(d);
    return d;
  }
  // A geometric tolerance of the characteristic on f with the upper zone,
  // classified with the given location and orientation controls, whose frame
  // (when given) is other.
  Kc_Tolerance *Geometric(Kc_Feature *f, int type, double zone, int location, int orientation, Kc_Drf *other) {
    Kc_Tolerance *t = new Kc_Tolerance{};
    t->kind = KC_TOLKIND_GEOMETRIC;
    t->type = type;
    t->use_callout = 1;
    t->location = location;
    t->orientation_callout = t->orientation_stat = orientation;
    t->geo.upper.size_callout = t->geo.upper.size_stat = zone;
    t->geo.upper.drf = other;
    t->feature = f;
    kc_ptrls_add(&f->applied_tolerances, t);
    tols_.push_back(t);
    return t;
  }
  static double Diameter(Kc_Feature *x) {
    Kc_Point a, b;
    double r = 0.0;
    EXPECT_EQ(0, kc_hlpin_get_cylinder(x, &a, &b, &r));
    return 2.0 * r;
  }
  Kc_Drf *drf_ = nullptr;
  std::vector<Kc_Feature *> features_, fixtures_;
  std::vector<Kc_Datum *> datums_;
  std::vector<Kc_FeaturePair *> pairs_;
  std::vector<Kc_Tolerance *> tols_;
  std::vector<Kc_Drf *> others_;  // frames of other tolerances, sharing datums with drf_
};

TEST_F(FixtureSizing, MaterialConditionSizesTable) {
  struct Case {
    const char *name;
    int type, mod;
    double low, high, expect;
  };
  const Case cases[] = {
      {"hole at MMC", KC_FT_HOLE, KC_MOD_MMC, 9.9, 10.1, 9.9},
      {"pin at MMC", KC_FT_PIN, KC_MOD_MMC, 9.9, 10.1, 10.1},
      {"hole at LMC", KC_FT_HOLE, KC_MOD_LMC, 9.8, 10.2, 10.2},
      {"pin at LMC", KC_FT_PIN, KC_MOD_LMC, 9.8, 10.2, 9.8},
      {"hole at RFS", KC_FT_HOLE, KC_MOD_RFS, 9.8, 10.2, 10.0},
  };
  for (const Case &c : cases) {
    TearDown();
    drf_ = nullptr;
    features_.clear(), fixtures_.clear(), datums_.clear(), pairs_.clear(), tols_.clear();
    Kc_Feature *x = Reference(SizeFeature(c.type, c.low, c.high), c.mod);
    ASSERT_EQ(0, kc_drf_size_fixtures(drf_)) << c.name;
    EXPECT_NEAR(c.expect, Diameter(x), 1e-9) << c.name;
  }
}

TEST_F(FixtureSizing, DatumAtRfsDoesNotStopLaterCoDatums) {
  // A(S)-B(M): A's fixture stays at nominal, B's is sized at MMC.
  Kc_Feature *xa = Reference(SizeFeature(KC_FT_HOLE, 9.9, 10.1), KC_MOD_RFS);
  Kc_Feature *xb = Reference(SizeFeature(KC_FT_HOLE, 9.7, 10.3), KC_MOD_MMC);
  ASSERT_EQ(0, kc_drf_size_fixtures(drf_));
  EXPECT_NEAR(10.0, Diameter(xa), 1e-9);
  EXPECT_NEAR(9.7, Diameter(xb), 1e-9);
}

// The primary fixture allows for the axis straightness of the datum feature.
TEST_F(FixtureSizing, PrimaryZoneIsTheAxisStraightness) {
  Kc_Feature *hole = SizeFeature(KC_FT_HOLE, 10.0, 10.2);
  Kc_Tolerance *surface = Geometric(hole, KC_TT_STRAIGHTNESS, 0.05, 0, 0, nullptr);
  surface->geo.straightness_axis = 0;  // surface elements: not the axis
  Kc_Tolerance *axis = Geometric(hole, KC_TT_STRAIGHTNESS, 0.1, 0, 0, nullptr);
  axis->geo.straightness_axis = 1;
  Kc_Feature *x = Reference(hole, KC_MOD_MMC);
  ASSERT_EQ(0, kc_drf_size_fixtures(drf_));
  EXPECT_NEAR(9.9, Diameter(x), 1e-9);
}

// The secondary fixture allows for the smallest location zone of a frame
// on the same primary datum; orientation zones count only without one.
TEST_F(FixtureSizing, SecondaryZoneFromTolerancesOnTheSamePrimary) {
  struct Case {
    const char *edge;
    bool location_loose, location_tight, orientation, other_primary;
    double expect;
  } cases[] = {
      {"two location zones: the smaller", true, true, true, false, 9.8},
      {"location before orientation", true, false, true, false, 9.7},
      {"orientation alone", false, false, true, false, 9.95},
      {"a frame on another primary does not count", false, true, false, true, 10.0},
  };
  for (const Case &c : cases) {
    TearDown();
    drf_ = nullptr;
    features_.clear(), fixtures_.clear(), datums_.clear(), pairs_.clear(), tols_.clear(), others_.clear();
    Kc_Feature *plane_like = SizeFeature(KC_FT_PIN, 20.0, 20.2);
    Reference(plane_like, KC_MOD_NONE, 1);
    Kc_Datum *a = datums_.back();
    Kc_Feature *hole = SizeFeature(KC_FT_HOLE, 10.0, 10.2);
    Kc_Feature *x = Reference(hole, KC_MOD_MMC, 2);
    // The hole's own tolerances, in frames whose primary is A (or another datum).
    Kc_Drf *other = nullptr;
    ASSERT_EQ(0, kc_drf_create(&other, nullptr, nullptr));
    others_.push_back(other);
    other->primary.modifiers = static_cast<Kc_Modifier *>(kc_malloc(sizeof(Kc_Modifier)));
    other->primary.modifiers[0].value = KC_MOD_NONE;
    kc_ptrls_add(&other->primary.datums, c.other_primary ? NewDatum(plane_like) : a);
    if (c.location_loose) Geometric(hole, KC_TT_POSITION, 0.3, 1, 2, other);
    if (c.location_tight) Geometric(hole, KC_TT_POSITION, 0.2, 1, 2, other);
    if (c.orientation) Geometric(hole, KC_TT_PERPENDICULARITY, 0.05, 0, 1, other);
    ASSERT_EQ(0, kc_drf_size_fixtures(drf_)) << c.edge;
    EXPECT_NEAR(c.expect, Diameter(x), 1e-9) << c.edge;
  }
}

// The tertiary fixture counts only frames that share the primary and the
// secondary datum.
TEST_F(FixtureSizing, TertiaryZoneNeedsThePrimaryAndTheSecondaryShared) {
  Kc_Feature *fa = SizeFeature(KC_FT_PIN, 20.0, 20.2);
  Kc_Feature *fb = SizeFeature(KC_FT_PIN, 30.0, 30.2);
  Reference(fa, KC_MOD_NONE, 1);
  Kc_Datum *a = datums_.back();
  Reference(fb, KC_MOD_NONE, 2);
  Kc_Datum *b = datums_.back();
  Kc_Feature *hole = SizeFeature(KC_FT_HOLE, 10.0, 10.2);
  Kc_Feature *x = Reference(hole, KC_MOD_MMC, 3);
  auto frame = [&](Kc_Datum *primary, Kc_Datum *secondary) {
    Kc_Drf *d = nullptr;
    EXPECT_EQ(0, kc_drf_create(&d, nullptr, nullptr));
    others_.push_back(d);
    d->primary.modifiers = static_cast<Kc_Modifier *>(kc_malloc(sizeof(Kc_Modifier)));
    d->primary.modifiers[0].value = KC_MOD_NONE;
    kc_ptrls_add(&d->primary.datums, primary);
    if (secondary) {
      d->secondary.modifiers = static_cast<Kc_Modifier *>(kc_malloc(sizeof(Kc_Modifier)));
      d->secondary.modifiers[0].value = KC_MOD_NONE;
      kc_ptrls_add(&d->secondary.datums, secondary);
    }
    return d;
  };
  Geometric(hole, KC_TT_POSITION, 0.1, 1, 2, frame(a, nullptr));  // primary only: not counted
  Geometric(hole, KC_TT_POSITION, 0.3, 1, 2, frame(a, b));
  ASSERT_EQ(0, kc_drf_size_fixtures(drf_));
  EXPECT_NEAR(9.7, Diameter(x), 1e-9);
}

}  // namespace
