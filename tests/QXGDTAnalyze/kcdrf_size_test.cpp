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
      kc_ptrls_clear(&drf_->primary.pairs);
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
  // Datum on f at the primary level with modifier mod, and its pair.
  Kc_Feature *Reference(Kc_Feature *f, int mod) {
    if (!drf_) {
      EXPECT_EQ(0, kc_drf_create(&drf_, nullptr, nullptr));
    }
    Kc_Datum *d = new Kc_Datum{};
    d->kind = KC_DATUM_FEATURES;
    kc_ptrls_init(&d->features, 0);
    kc_ptrls_add(&d->features, f);
    datums_.push_back(d);
    int n = 0;
    kc_ptrls_get_count(&drf_->primary.datums, &n);
    drf_->primary.modifiers =
        static_cast<Kc_Modifier *>(kc_realloc(drf_->primary.modifiers, sizeof(Kc_Modifier) * (n + 1)));
    drf_->primary.modifiers[n].value = mod;
    kc_ptrls_add(&drf_->primary.datums, d);
    Kc_Feature *x = nullptr;
    EXPECT_EQ(0, kc_fixft_create_from_feature(&x, f));
    fixtures_.push_back(x);
    Kc_FeaturePair *p = new Kc_FeaturePair{};
    p->object[0] = f;
    p->object_count = 1;
    p->target[0] = x;
    p->target_count = 1;
    pairs_.push_back(p);
    kc_ptrls_add(&drf_->primary.pairs, p);
    return x;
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

}  // namespace
