// Queries on hand-made records: material-modifier texts, related DRFs of two
// tolerances, the zone class of a tolerance on its feature, and whether a
// feature comes before the lead datum feature of a DRF.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kc_datum.h"
#include "kc_drf.h"
#include "kc_errqu.h"
#include "kc_err.h"
#include "kc_mod.h"
#include "kc_reffr.h"
#include "kc_tol.h"
#include "kcmodel_support.h"

namespace {

using kcmodel::NewFeature;

TEST(Modifier, SymbolAndDescribeLineByValue) {
  const struct {
    int value;
    const char *symbol;  // null: refused
    const char *line;
  } cases[] = {{KC_MOD_NONE, "", "Modifier: None"},
               {KC_MOD_MMC, "(M)", "Modifier: MMC"},
               {KC_MOD_RFS, "(S)", "Modifier: RFS"},
               {KC_MOD_LMC, "(L)", "Modifier: LMC"},
               {4, nullptr, "Modifier: Unknown"},
               {-1, nullptr, "Modifier: Unknown"}};
  kc_errqu_clear();
  for (const auto &c : cases) {
    const Kc_Modifier mod{c.value};
    char symbol[32] = "unchanged";
    kcmodel::Lines lines;
    EXPECT_EQ(0, kc_mod_describe(&mod, lines.rpt())) << c.value;
    EXPECT_EQ(std::vector<std::string>{c.line}, lines.Get()) << c.value;
    if (c.symbol) {
      EXPECT_EQ(0, kc_mod_get_symbol(&mod, symbol)) << c.value;
      EXPECT_STREQ(c.symbol, symbol) << c.value;
    } else {
      EXPECT_EQ(1, kc_mod_get_symbol(&mod, symbol)) << c.value;
      Kc_Error e;
      int found = 0;
      kc_errqu_pop(&e, &found);
      EXPECT_EQ(1, found);
      EXPECT_EQ(KC_ERR_INVALID, e.message.id) << c.value;
    }
  }
  Kc_Modifier a{KC_MOD_MMC}, b{KC_MOD_MMC}, c{KC_MOD_LMC};
  int equal = 9;
  kc_mod_equal(&a, &b, &equal);
  EXPECT_EQ(1, equal);
  kc_mod_equal(&a, &c, &equal);
  EXPECT_EQ(0, equal);
  EXPECT_EQ(1, kc_mod_set(&a, 7));
  EXPECT_EQ(KC_MOD_MMC, a.value) << "a refused value leaves the modifier as it was";
  kc_errqu_clear();
}

class ModelQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    kc_errqu_clear();
    kc_tol_reset_standard();
    part_ = kcmodel::NewPart("P");
  }
  void TearDown() override {
    for (Kc_Tolerance *t : tols_) delete t;
    kc_part_free(part_);
    kc_errqu_clear();
  }
  Kc_Datum *Datum(const char *label, std::initializer_list<Kc_Feature *> features = {}) {
    return kcmodel::NewDatum(part_, label, features);
  }
  // A frame of the part with the given datums per level, all RFS.
  Kc_Drf *Drf(std::vector<std::vector<Kc_Datum *>> levels, unsigned int dof = KC_DOF_ALL) {
    Kc_Drf *d = nullptr;
    kc_drf_create(&d, nullptr, part_);
    kc_reffr_init(&d->frame);
    Kc_DrfLevel *targets[3] = {&d->primary, &d->secondary, &d->tertiary};
    for (size_t l = 0; l < levels.size(); ++l) {
      if (levels[l].empty()) continue;
      targets[l]->modifiers = static_cast<Kc_Modifier *>(kc_malloc(sizeof(Kc_Modifier) * levels[l].size()));
      for (size_t i = 0; i < levels[l].size(); ++i) {
        kc_ptrls_add(&targets[l]->datums, levels[l][i]);
        targets[l]->modifiers[i].value = KC_MOD_RFS;
      }
    }
    d->dof.word = dof;
    kc_part_add_drf(part_, d);
    return d;
  }
  Kc_Tolerance *Tol(Kc_Feature *f, int type, Kc_Drf *drf, int location = KC_CONTROL_EXPLICIT,
                    int orientation = KC_CONTROL_IMPLIED, unsigned int controlled = 0) {
    auto *t = new Kc_Tolerance{};
    std::strcpy(t->name, "T");
    t->kind = type >= KC_TT_PM_ANGLE ? KC_TOLKIND_PLUSMINUS
                                     : (type == KC_TT_SIZE ? KC_TOLKIND_SIZE : KC_TOLKIND_GEOMETRIC);
    t->type = type;
    t->use_callout = 1;
    t->location = location;
    t->orientation_callout = t->orientation_stat = orientation;
    t->controlled_dof.word = controlled;
    t->feature = f;
    if (t->kind == KC_TOLKIND_PLUSMINUS)
      t->pm.drf = drf;
    else
      t->geo.upper.drf = drf;
    tols_.push_back(t);
    return t;
  }
  Kc_Part *part_ = nullptr;
  std::vector<Kc_Tolerance *> tols_;
};

TEST_F(ModelQueries, DrfsAreRelatedWhenEqualOrOneLeadsTheOther) {
  Kc_Feature *f = NewFeature(part_, "F", KC_FT_HOLE);
  Kc_Datum *A = Datum("A"), *B = Datum("B"), *C = Datum("C");
  Kc_Drf *ab = Drf({{A}, {B}});
  Kc_Drf *ab_again = Drf({{A}, {B}});
  Kc_Drf *a = Drf({{A}});
  Kc_Drf *ba = Drf({{B}, {A}});
  Kc_Drf *ac = Drf({{A}, {C}});
  Kc_Drf *abc = Drf({{A}, {B}, {C}});
  Kc_Tolerance *plain = Tol(f, KC_TT_FLATNESS, nullptr);
  Kc_Tolerance *on_ab = Tol(f, KC_TT_POSITION, ab);
  const struct {
    const char *edge;
    Kc_Tolerance *x, *y;
    int related;
  } cases[] = {
      {"one without a DRF", plain, on_ab, 0},
      {"the same record", on_ab, on_ab, 1},
      {"equal frames of two records", on_ab, Tol(f, KC_TT_PERPENDICULARITY, ab_again), 1},
      {"a leading part", Tol(f, KC_TT_PARALLELISM, a), on_ab, 1},
      {"led by the other", on_ab, Tol(f, KC_TT_POSITION, abc), 1},
      {"the same datums in another order", on_ab, Tol(f, KC_TT_POSITION, ba), 0},
      {"a different secondary", on_ab, Tol(f, KC_TT_POSITION, ac), 0},
      {"a plus/minus measured from a leading frame", Tol(f, KC_TT_PM_LOCATION, a), on_ab, 1},
      {"a plus/minus without a frame", Tol(f, KC_TT_PM_LOCATION, nullptr), on_ab, 0},
  };
  for (const auto &c : cases) {
    int related = 9;
    ASSERT_EQ(0, kc_tol_drfs_related(c.x, c.y, &related)) << c.edge;
    EXPECT_EQ(c.related, related) << c.edge;
    ASSERT_EQ(0, kc_tol_drfs_related(c.y, c.x, &related)) << c.edge;
    EXPECT_EQ(c.related, related) << c.edge << " (swapped)";
  }
}

TEST_F(ModelQueries, ZoneClassByCharacteristicFeatureTypeAndFreeTranslations) {
  Kc_Datum *A = Datum("A");
  Kc_Drf *drf = Drf({{A}});
  const struct {
    const char *edge;
    int feature_type;
    int characteristic;
    int location;
    unsigned int feature_dof, controlled;
    int zone_class;
    int flags[3];
    Kc_Vector direction;
  } cases[] = {
      {"position on a plane, along its free Z", KC_FT_PLANE, KC_TT_POSITION, 1, KC_DOF_ALL, KC_DOF_TZ, 1, {0, 0, 1},
       {0, 0, 1}},
      {"position on a plane, X before Z", KC_FT_PLANE, KC_TT_POSITION, 1, KC_DOF_ALL, KC_DOF_TX | KC_DOF_TZ, 1,
       {1, 0, 0}, {1, 0, 0}},
      {"position on a plane the tolerance does not move", KC_FT_PLANE, KC_TT_POSITION, 1, KC_DOF_ALL, KC_DOF_RX, 0,
       {0, 0, 0}, {0, 0, 0}},
      {"position on a hole free in X and Y", KC_FT_HOLE, KC_TT_POSITION, 1, KC_DOF_ALL, KC_DOF_TX | KC_DOF_TY, 2,
       {1, 1, 0}, {0, 0, 0}},
      {"position on a pin free in Y only, like a plane", KC_FT_PIN, KC_TT_POSITION, 1, KC_DOF_TY | KC_DOF_TX,
       KC_DOF_TY | KC_DOF_TZ, 1, {0, 1, 0}, {0, 1, 0}},
      {"position on a ball free in space", KC_FT_BALL, KC_TT_POSITION, 1, KC_DOF_ALL, KC_DOF_TRANSLATIONS, 3,
       {1, 1, 1}, {0, 0, 0}},
      {"position on a general surface", KC_FT_GENERAL_SURFACE, KC_TT_POSITION, 1, 0, 0, 3, {1, 1, 1}, {0, 0, 0}},
      {"surface profile on a general surface without location", KC_FT_GENERAL_SURFACE, KC_TT_SURFACE_PROFILE, 0, 0,
       0, 4, {0, 0, 0}, {0, 0, 0}},
      {"surface profile on a plane without location", KC_FT_PLANE, KC_TT_SURFACE_PROFILE, 0, KC_DOF_ALL, KC_DOF_TZ,
       0, {0, 0, 0}, {0, 0, 0}},
      {"line profile on a complex feature", KC_FT_COMPLEX, KC_TT_LINE_PROFILE, 1, 0, 0, 4, {0, 0, 0}, {0, 0, 0}},
      {"symmetry on a general surface", KC_FT_GENERAL_SURFACE, KC_TT_SYMMETRY, 1, 0, 0, 4, {0, 0, 0}, {0, 0, 0}},
      {"concentricity on a hole", KC_FT_HOLE, KC_TT_CONCENTRICITY, 1, 0, 0, 2, {1, 1, 0}, {0, 0, 0}},
      {"elongated hole along its frame Z", KC_FT_ELONGATED_HOLE, KC_TT_POSITION, 1, 0, 0, 1, {0, 0, 1}, {0, 0, 1}},
      {"flatness has no zone class", KC_FT_PLANE, KC_TT_FLATNESS, 1, KC_DOF_ALL, KC_DOF_TZ, 0, {0, 0, 0}, {0, 0, 0}},
  };
  for (const auto &c : cases) {
    Kc_Feature *f = NewFeature(part_, c.edge, c.feature_type);
    f->dof.word = c.feature_dof;
    Kc_Tolerance *t = Tol(f, c.characteristic, drf, c.location, 0, c.controlled);
    int zone_class = 9, flags[3] = {9, 9, 9};
    Kc_Vector direction{9, 9, 9};
    ASSERT_EQ(0, kc_tol_get_zone_class(t, f, &zone_class, &direction, flags)) << c.edge;
    EXPECT_EQ(c.zone_class, zone_class) << c.edge;
    EXPECT_EQ((std::vector<int>(c.flags, c.flags + 3)), (std::vector<int>(flags, flags + 3))) << c.edge;
    EXPECT_NEAR(c.direction.i, direction.i, 1e-12) << c.edge;
    EXPECT_NEAR(c.direction.j, direction.j, 1e-12) << c.edge;
    EXPECT_NEAR(c.direction.k, direction.k, 1e-12) << c.edge;
  }
}

TEST_F(ModelQueries, ZoneClassOfAPatternIsThatOfItsFirstMember) {
  Kc_Drf *drf = Drf({{Datum("A")}});
  Kc_Feature *pattern = NewFeature(part_, "Pat", KC_FT_PARALLEL_AXIAL_PATTERN);
  Kc_Feature *first = NewFeature(part_, "H1", KC_FT_HOLE, pattern);
  Kc_Feature *second = NewFeature(part_, "T2", KC_FT_TAB, pattern);
  first->dof.word = second->dof.word = KC_DOF_ALL;
  Kc_Tolerance *t = Tol(pattern, KC_TT_POSITION, drf, KC_CONTROL_EXPLICIT, 0, KC_DOF_TX | KC_DOF_TY);
  int zone_class = 9, flags[3];
  Kc_Vector direction;
  ASSERT_EQ(0, kc_tol_get_zone_class(t, pattern, &zone_class, &direction, flags));
  EXPECT_EQ(2, zone_class) << "the hole, not the tab, decides";

  const struct {
    const char *edge;
    int member_type;
    int orientation;
    int zone_class;
    int flags[3];
  } cases[] = {
      {"oriented plane", KC_FT_PLANE, KC_CONTROL_EXPLICIT, 2, {1, 1, 0}},
      {"implied orientation on a slot", KC_FT_SLOT, KC_CONTROL_IMPLIED, 2, {1, 1, 0}},
      {"elongated hole", KC_FT_ELONGATED_HOLE, KC_CONTROL_EXPLICIT, 2, {1, 1, 0}},
      {"general surface", KC_FT_GENERAL_SURFACE, KC_CONTROL_EXPLICIT, 4, {0, 0, 0}},
      {"ball", KC_FT_BALL, KC_CONTROL_EXPLICIT, 0, {0, 0, 0}},
      {"no orientation control", KC_FT_PLANE, KC_CONTROL_NONE, 0, {0, 0, 0}},
  };
  for (const auto &c : cases) {
    first->type = c.member_type;
    Kc_Tolerance *oriented = Tol(pattern, KC_TT_PERPENDICULARITY, drf, 0, c.orientation);
    ASSERT_EQ(0, kc_tol_get_zone_class_pattern(oriented, pattern, &zone_class, &direction, flags)) << c.edge;
    EXPECT_EQ(c.zone_class, zone_class) << c.edge;
    EXPECT_EQ((std::vector<int>(c.flags, c.flags + 3)), (std::vector<int>(flags, flags + 3))) << c.edge;
  }
}

TEST_F(ModelQueries, PrecedesTheLeadDatumFeatureInTheFeatureTrees) {
  // Trees in walk order: A, then the pattern's member H before the pattern, then B.
  Kc_Feature *a = NewFeature(part_, "A", KC_FT_PLANE);
  Kc_Feature *pattern = NewFeature(part_, "Pat", KC_FT_PARALLEL_AXIAL_PATTERN);
  Kc_Feature *h = NewFeature(part_, "H", KC_FT_HOLE, pattern);
  Kc_Feature *b = NewFeature(part_, "B", KC_FT_PLANE);
  // The lead is H: of the first datum's features (B, H) it comes first.
  Kc_Drf *drf = Drf({{Datum("D", {b, h})}, {Datum("E", {a})}});
  Kc_Drf *no_features = Drf({{Datum("X")}});
  const struct {
    Kc_Feature *f;
    Kc_Drf *drf;
    int precedes;
  } cases[] = {{a, drf, 1}, {h, drf, 0}, {pattern, drf, 0}, {b, drf, 0}, {a, no_features, 0}};
  for (const auto &c : cases) {
    int res = 9;
    ASSERT_EQ(0, kc_fncft_precedes_drf_lead(c.f, c.drf, &res)) << c.f->name;
    EXPECT_EQ(c.precedes, res) << c.f->name;
  }
  EXPECT_EQ(0, [] { int n = 0; kc_errqu_get_count(&n); return n; }());
}

}  // namespace
