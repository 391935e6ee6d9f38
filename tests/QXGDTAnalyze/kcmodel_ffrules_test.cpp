// Functional-feature rules that read the frames and zones of the applied
// tolerances, on small hand-made parts: each with a case that fires it and
// one that does not.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kc_datum.h"
#include "kc_drf.h"
#include "kc_err.h"
#include "kc_errqu.h"
#include "kc_mes.h"
#include "kc_reffr.h"
#include "kc_surf.h"
#include "kc_tol.h"
#include "kcmodel_support.h"

namespace {

using kcmodel::NewFeature;
using RuleFn = int (*)(Kc_Feature *, Kc_Message *, int *);

// Motions a plane controls: translation along and rotations about its normal's cross axes.
constexpr unsigned int kPlaneDof = KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY;

// Short forms that keep the callout tables below readable. A table writes 0 where a callout
// exercises no control of that sort.
constexpr int E = KC_CONTROL_EXPLICIT;
constexpr int I = KC_CONTROL_IMPLIED;

// Fixture for rules that take a feature, a message and a fired flag. A test builds frames with
// Drf, puts tolerances on a feature with Apply and runs a rule through Fired, and all runs share
// the one message_. Features, datums and frames belong to part_; tolerances belong to tols_, and
// the features only point to them.
class FrameRules : public ::testing::Test {
 protected:
  void SetUp() override {
    // The error queue and the tolerancing standard are global to the process. Both are reset
    // before and after each test, so that no result depends on the test that ran earlier.
    kc_errqu_clear();
    kc_tol_reset_standard();
    part_ = kcmodel::NewPart("P");
    // Has to be made before f_. The first feature of a part is exempt from 20010 and 20011, so a
    // plane created first could never show them firing.
    first_ = NewFeature(part_, "First", KC_FT_PLANE);
    f_ = NewFeature(part_, "F", KC_FT_PLANE);
    f_->dof.word = kPlaneDof;
    message_ = static_cast<Kc_Message *>(kc_malloc(sizeof(Kc_Message)));
  }
  void TearDown() override {
    kc_free(message_);
    // Apply creates the tolerances with new, so they are deleted here and not by the engine's own
    // free calls.
    for (Kc_Tolerance *t : tols_) delete t;
    kc_part_free(part_);
    kc_tol_reset_standard();
    kc_errqu_clear();
  }
  Kc_Datum *Datum(const char *label) { return kcmodel::NewDatum(part_, label); }
  // A world-aligned frame that constrains everything, on the given datums per level.
  Kc_Drf *Drf(std::vector<std::vector<Kc_Datum *>> levels = {}) {
    Kc_Drf *d = nullptr;
    kc_drf_create(&d, nullptr, part_);
    kc_reffr_init(&d->frame);
    d->dof.word = KC_DOF_ALL;
    // Levels fill primary, secondary and tertiary in that order, so a caller may pass at most
    // three. Drf({{A}, {B}}) puts A on the primary and B on the secondary level and leaves the
    // tertiary without datums.
    Kc_DrfLevel *targets[3] = {&d->primary, &d->secondary, &d->tertiary};
    for (size_t l = 0; l < levels.size(); ++l) {
      // Modifiers run parallel to the level's datums: entry i belongs to datum i. The extra slot
      // keeps the allocation above zero bytes for an empty level.
      targets[l]->modifiers = static_cast<Kc_Modifier *>(kc_malloc(sizeof(Kc_Modifier) * (levels[l].size() + 1)));
      for (size_t i = 0; i < levels[l].size(); ++i) {
        kc_ptrls_add(&targets[l]->datums, levels[l][i]);
        targets[l]->modifiers[i].value = KC_MOD_RFS;
      }
    }
    kc_part_add_drf(part_, d);
    return d;
  }
  // One table row for Apply, filled by position. {KC_TT_POSITION, E, I, I, 0, 0.1, KC_DOF_TZ, drf,
  // 0} is a position with explicit location, implied orientation and form, no size control and a
  // zone of 0.1, controlling TZ in the frame drf. Adding or reordering a field shifts the meaning
  // of every row.
  struct Callout {
    int type;
    int loc, ort, form, size;
    double zone;
    unsigned int dof;
    Kc_Drf *drf;
    int modifier;
  };
  // Turns a row into a tolerance and appends it to the feature's list, so the order of the calls
  // is the order of the list. The record starts zeroed, and only the part that fits its kind is
  // filled: a size row ignores drf and modifier, and a plus-minus row ignores modifier.
  Kc_Tolerance *Apply(Kc_Feature *f, const Callout &s) {
    auto *t = new Kc_Tolerance{};
    std::strcpy(t->name, "T");
    // The kind follows from the type's number: size by itself, everything from KC_TT_PM_ANGLE
    // upward as plus-minus, the rest as geometric. This relies on the plus-minus types coming last
    // among the constants.
    t->kind = s.type == KC_TT_SIZE ? KC_TOLKIND_SIZE
                                   : (s.type >= KC_TT_PM_ANGLE ? KC_TOLKIND_PLUSMINUS : KC_TOLKIND_GEOMETRIC);
    t->type = s.type;
    t->use_callout = 1;
    t->location = s.loc;
    t->orientation_callout = t->orientation_stat = s.ort;
    t->form = s.form;
    t->size = s.size;
    t->controlled_dof.word = s.dof;
    t->feature = f;
    if (t->kind == KC_TOLKIND_SIZE) {
      t->sz.relative = 1;
      // The total zone is split evenly about the nominal: a zone of 0.2 gives limits of -0.1 and
      // +0.1.
      t->sz.low = -s.zone / 2;
      t->sz.high = s.zone / 2;
    } else if (t->kind == KC_TOLKIND_PLUSMINUS) {
      t->pm.total_callout = t->pm.total_stat = s.zone;
      t->pm.drf = s.drf;
    } else {
      t->geo.upper.size_callout = t->geo.upper.size_stat = s.zone;
      t->geo.upper.shape = KC_ZONE_DIAMETRAL;
      t->geo.upper.modifier.value = s.modifier;
      t->geo.upper.drf = s.drf;
    }
    tols_.push_back(t);
    kc_ptrls_add(&f->applied_tolerances, t);
    return t;
  }
  // Empties the feature's list only. The tolerances stay alive in tols_ until TearDown, so
  // pointers to them remain valid.
  void Reset(Kc_Feature *f) { kc_ptrls_clear(&f->applied_tolerances); }
  // The rule has to return 0 whether it fires or not; the answer is in the flag, which starts at 9
  // so that a rule that leaves it unset matches neither 0 nor 1.
  int Fired(RuleFn rule, Kc_Feature *f) {
    int fired = 9;
    EXPECT_EQ(0, rule(f, message_, &fired));
    return fired;
  }
  // Reads whatever the last firing rule wrote into the shared message, so it has to be called
  // right after that rule and before another one runs.
  long Id() {
    long id = 0;
    kc_mes_get_id(message_, &id);
    return id;
  }
  // A hole of diameter 10 along Z, with a size tolerance of total zone 0.2.
  Kc_Feature *SizedHole(const char *name) {
    Kc_Feature *h = NewFeature(part_, name, KC_FT_HOLE);
    auto *s = static_cast<Kc_Surface *>(kc_malloc(sizeof(Kc_Surface)));
    std::memset(s, 0, sizeof *s);
    s->kind = KC_SURF_CYLINDRICAL;
    // The other end, p1, stays at the origin from the memset, so the axis runs 10 along Z. The
    // radius of 5 gives the diameter of 10.
    s->p2 = Kc_Point{0, 0, 10};
    s->r1 = 5.0;
    s->material = KC_MATERIAL_VOID;
    s->owner = h;
    kc_reffr_init(&s->frame);
    kc_ptrls_add(&h->surfaces, s);
    // Goes in before anything else, so it is entry 0 of the hole's list, which the zone test
    // relies on when it strips the later entries.
    Apply(h, {KC_TT_SIZE, 0, 0, KC_CONTROL_IMPLIED, KC_CONTROL_EXPLICIT, 0.2, 0, nullptr, 0});
    return h;
  }
  // An elongated hole 4 wide and 14 long: sides at y = -2 and y = 2, round
  // ends of radius 2 about Z axes at x = 0 and x = 10.
  Kc_Feature *ElongatedHole(const char *name) {
    Kc_Feature *h = NewFeature(part_, name, KC_FT_ELONGATED_HOLE);
    for (int i = 0; i < 4; ++i) {
      auto *s = static_cast<Kc_Surface *>(kc_malloc(sizeof(Kc_Surface)));
      std::memset(s, 0, sizeof *s);
      kc_reffr_init(&s->frame);
      s->owner = h;
      s->material = KC_MATERIAL_VOID;
      if (i < 2) {
        s->kind = KC_SURF_PLANAR;
        // Surface 0 lies at y = 2 facing -y and surface 1 at y = -2 facing +y, so both normals
        // point into the opening and the width is 4.
        s->plane = Kc_Plane{{0, i ? -2.0 : 2.0, 0}, {0, i ? 1.0 : -1.0, 0}};
      } else {
        s->kind = KC_SURF_CYLINDRICAL;
        // The end axes are 10 apart and each end adds its radius of 2, which makes the overall
        // length 10 + 2 + 2 = 14.
        const double x = i == 2 ? 0.0 : 10.0;
        s->p1 = Kc_Point{x, 0, -1};
        s->p2 = Kc_Point{x, 0, 1};
        s->r1 = 2.0;
      }
      kc_ptrls_add(&h->surfaces, s);
    }
    return h;
  }
  // A size tolerance with explicit size, on the nominal it names.
  void SizeOn(Kc_Feature *f, double nominal) {
    Kc_Tolerance *t = Apply(f, {KC_TT_SIZE, 0, 0, I, E, 0.1, 0, nullptr, 0});
    // The nominal is what assigns a size to a direction of an elongated hole: 4 matches its width
    // and 14 its length.
    t->sz.has_nominal = 1;
    t->sz.nominal = nominal;
  }
  Kc_Part *part_ = nullptr;
  Kc_Feature *first_ = nullptr;
  Kc_Feature *f_ = nullptr;
  Kc_Message *message_ = nullptr;
  std::vector<Kc_Tolerance *> tols_;
};

// Only TZ, RX and RY matter for a plane. 20010 asks for the translation TZ and 20011 for both
// rotations. A tolerance that controls TX alone covers none of the three, so both rules fire.
TEST_F(FrameRules, UncontrolledTranslationsFire20010AndRotations20011) {
  Kc_Drf *drf = Drf();
  const struct {
    const char *edge;
    unsigned int controlled;
    int fires_20010, fires_20011;
  } cases[] = {
      {"everything the plane can control", kPlaneDof, 0, 0},
      {"only the rotations", KC_DOF_RX | KC_DOF_RY, 1, 0},
      {"only the translation", KC_DOF_TZ, 0, 1},
      {"nothing the plane controls", KC_DOF_TX, 1, 1},
  };
  for (const auto &c : cases) {
    Reset(f_);
    Apply(f_, {KC_TT_POSITION, E, I, I, 0, 0.1, c.controlled, drf, 0});
    EXPECT_EQ(c.fires_20010, Fired(kc_fncft_rule_20010, f_)) << c.edge;
    if (c.fires_20010) {
      EXPECT_EQ(20010, Id());
    }
    EXPECT_EQ(c.fires_20011, Fired(kc_fncft_rule_20011, f_)) << c.edge;
    if (c.fires_20011) {
      EXPECT_EQ(20011, Id());
    }
  }
  // The first feature of the part is exempt however little is controlled.
  Apply(first_, {KC_TT_POSITION, E, I, I, 0, 0.1, KC_DOF_TX, drf, 0});
  EXPECT_EQ(0, Fired(kc_fncft_rule_20010, first_));
  EXPECT_EQ(0, Fired(kc_fncft_rule_20011, first_));
}

// A motion counts as doubly controlled when both tolerances and the feature share it. RX against
// RX|TZ shares RX and fires 20030; TZ|RX against TZ|RY shares only TZ, which is no rotation, and
// stays quiet. TX on both sides is outside the plane's own motions.
TEST_F(FrameRules, DoublyControlledMotionsFire20020And20030) {
  Kc_Drf *drf = Drf();
  const struct {
    const char *edge;
    RuleFn rule;
    int loc, ort;
    unsigned int first, second;
    int fired;
  } cases[] = {
      {"two locations on the plane's translation", kc_fncft_rule_20020, E, I, KC_DOF_TZ, KC_DOF_TZ, 1},
      {"two locations on different motions", kc_fncft_rule_20020, E, I, KC_DOF_TZ, KC_DOF_RX, 0},
      {"two locations on a motion the plane does not control", kc_fncft_rule_20020, E, I, KC_DOF_TX, KC_DOF_TX, 0},
      {"implied locations", kc_fncft_rule_20020, I, I, KC_DOF_TZ, KC_DOF_TZ, 0},
      {"two orientations on one rotation", kc_fncft_rule_20030, 0, E, KC_DOF_RX, KC_DOF_RX | KC_DOF_TZ, 1},
      {"two orientations sharing only the translation", kc_fncft_rule_20030, 0, E, KC_DOF_TZ | KC_DOF_RX,
       KC_DOF_TZ | KC_DOF_RY, 0},
      {"implied orientations", kc_fncft_rule_20030, 0, I, KC_DOF_RX, KC_DOF_RX, 0},
  };
  for (const auto &c : cases) {
    Reset(f_);
    Apply(f_, {KC_TT_POSITION, c.loc, c.ort, 0, 0, 0.1, c.first, drf, 0});
    // Both tolerances take the same levels from the row. The location and orientation columns
    // decide the outcome, not the type names, so a parallelism stands in a location row as well.
    Apply(f_, {KC_TT_PARALLELISM, c.loc, c.ort, 0, 0, 0.1, c.second, drf, 0});
    EXPECT_EQ(c.fired, Fired(c.rule, f_)) << c.edge;
  }
  // The two records of one composite surface profile are no double control.
  Reset(f_);
  // The flag can be set after Apply because the feature's list points to this same record. Without
  // it these two rows would be the first case of the table, which fires.
  Apply(f_, {KC_TT_SURFACE_PROFILE, E, I, I, 0, 0.2, KC_DOF_TZ, drf, 0})->geo.profile_pair = 1;
  Apply(f_, {KC_TT_SURFACE_PROFILE, E, I, I, 0, 0.1, KC_DOF_TZ, drf, 0})->geo.profile_pair = 1;
  EXPECT_EQ(0, Fired(kc_fncft_rule_20020, f_));
}

// The rule needs an explicit location and an explicit orientation that share a motion while their
// frames are unrelated. The location controls TZ and RX in A, B: an orientation on RX in C fires,
// one on RY shares nothing, and A alone is the start of A, B and so counts as related.
TEST_F(FrameRules, LocationAndOrientationFromUnrelatedFramesFire20050) {
  Kc_Datum *A = Datum("A"), *B = Datum("B"), *C = Datum("C");
  Kc_Drf *ab = Drf({{A}, {B}});
  const struct {
    const char *edge;
    Kc_Drf *orientation_drf;
    unsigned int orientation_dof;
    int fired;
  } cases[] = {
      {"unrelated frame", Drf({{C}}), KC_DOF_RX, 1},
      {"a leading part of the location's frame", Drf({{A}}), KC_DOF_RX, 0},
      {"unrelated frame but no common motion", Drf({{C}}), KC_DOF_RY, 0},
      {"no frame", nullptr, KC_DOF_RX, 0},
  };
  for (const auto &c : cases) {
    Reset(f_);
    Apply(f_, {KC_TT_POSITION, E, I, I, 0, 0.2, KC_DOF_TZ | KC_DOF_RX, ab, 0});
    Apply(f_, {KC_TT_PERPENDICULARITY, 0, E, I, 0, 0.1, c.orientation_dof, c.orientation_drf, 0});
    EXPECT_EQ(c.fired, Fired(kc_fncft_rule_20050, f_)) << c.edge;
  }
}

// A zone that refines another has to be strictly smaller, so equal zones of 0.1 already fire 20070
// and 20100. With MMC the size tolerance's 0.2 is added first: the perpendicularity of 0.1 counts
// as 0.3, which is too loose within 0.25 but fits within 0.5. The straightness of 0.05 counts as
// 0.25 against 0.1.
TEST_F(FrameRules, ZonesNotTighterThanWhatTheyRefineFire20061To20100) {
  Kc_Feature *hole = SizedHole("H");  // bonus 0.2 for MMC and LMC zones
  Kc_Drf *drf = Drf();
  const struct {
    const char *edge;
    RuleFn rule;
    Kc_Feature *f;
    // Applied in this order, ti before tj. In the firing rows of 20070, 20071 and 20100 ti is the
    // refining zone, while the 20061 rows put the location first.
    Callout ti, tj;
    int fired;
  } cases[] = {
      // 20061: the orientation's bonus makes it as loose as the location it refines.
      {"MMC orientation with bonus over an RFS location", kc_fncft_rule_20061, hole,
       {KC_TT_POSITION, E, I, I, 0, 0.25, KC_DOF_TX, drf, KC_MOD_RFS},
       {KC_TT_PERPENDICULARITY, 0, E, I, 0, 0.1, KC_DOF_RX, drf, KC_MOD_MMC}, 1},
      {"RFS orientation within the location", kc_fncft_rule_20061, hole,
       {KC_TT_POSITION, E, I, I, 0, 0.25, KC_DOF_TX, drf, KC_MOD_RFS},
       {KC_TT_PERPENDICULARITY, 0, E, I, 0, 0.1, KC_DOF_RX, drf, KC_MOD_RFS}, 0},
      {"MMC orientation tight enough with bonus", kc_fncft_rule_20061, hole,
       {KC_TT_POSITION, E, I, I, 0, 0.5, KC_DOF_TX, drf, KC_MOD_RFS},
       {KC_TT_PERPENDICULARITY, 0, E, I, 0, 0.1, KC_DOF_RX, drf, KC_MOD_MMC}, 0},
      // 20070: a form zone against an implied form control.
      {"flatness as loose as a position's implied form", kc_fncft_rule_20070, f_,
       {KC_TT_FLATNESS, 0, 0, E, 0, 0.1, 0, nullptr, 0}, {KC_TT_POSITION, E, I, I, 0, 0.1, 0, drf, 0}, 1},
      {"flatness within a position's implied form", kc_fncft_rule_20070, f_,
       {KC_TT_FLATNESS, 0, 0, E, 0, 0.05, 0, nullptr, 0}, {KC_TT_POSITION, E, I, I, 0, 0.1, 0, drf, 0}, 0},
      // 20071: a form zone with bonus against an implied form control.
      {"MMC form with bonus over an implied form", kc_fncft_rule_20071, hole,
       {KC_TT_STRAIGHTNESS, 0, 0, E, 0, 0.05, 0, nullptr, KC_MOD_MMC},
       {KC_TT_POSITION, E, I, I, 0, 0.1, 0, drf, KC_MOD_RFS}, 1},
      {"RFS form within the implied form", kc_fncft_rule_20071, hole,
       {KC_TT_STRAIGHTNESS, 0, 0, E, 0, 0.05, 0, nullptr, KC_MOD_RFS},
       {KC_TT_POSITION, E, I, I, 0, 0.1, 0, drf, KC_MOD_RFS}, 0},
      // 20080: form against an explicit size.
      {"flatness looser than the size", kc_fncft_rule_20080, f_,
       {KC_TT_FLATNESS, 0, 0, E, 0, 0.2, 0, nullptr, 0}, {KC_TT_POSITION, 0, 0, 0, E, 0.2, 0, nullptr, 0}, 1},
      {"flatness tighter than the size", kc_fncft_rule_20080, f_,
       {KC_TT_FLATNESS, 0, 0, E, 0, 0.05, 0, nullptr, 0}, {KC_TT_POSITION, 0, 0, 0, E, 0.2, 0, nullptr, 0}, 0},
      // 20100: line profile or circular runout against a location.
      {"line profile as loose as a position", kc_fncft_rule_20100, f_,
       {KC_TT_LINE_PROFILE, 0, 0, E, 0, 0.1, 0, nullptr, 0}, {KC_TT_POSITION, E, I, I, 0, 0.1, 0, drf, 0}, 1},
      {"circular runout looser than a position", kc_fncft_rule_20100, f_,
       {KC_TT_CIRCULAR_RUNOUT, E, I, I, 0, 0.3, 0, drf, 0}, {KC_TT_POSITION, E, I, I, 0, 0.1, 0, drf, 0}, 1},
      {"line profile tighter than a position", kc_fncft_rule_20100, f_,
       {KC_TT_LINE_PROFILE, 0, 0, E, 0, 0.05, 0, nullptr, 0}, {KC_TT_POSITION, E, I, I, 0, 0.1, 0, drf, 0}, 0},
      {"two line profiles", kc_fncft_rule_20100, f_,
       {KC_TT_LINE_PROFILE, E, I, I, 0, 0.2, 0, drf, 0}, {KC_TT_LINE_PROFILE, E, I, I, 0, 0.1, 0, drf, 0}, 0},
  };
  for (const auto &c : cases) {
    // The hole keeps its size tolerance (first in its applied list).
    kc_ptrls_clear(&f_->applied_tolerances);
    // Removes entries until only the size tolerance is left, since the bonus of the MMC rows comes
    // from it. After a row on the hole the list has three entries, so the loop runs twice.
    while ([&] { int n = 0; kc_ptrls_get_count(&hole->applied_tolerances, &n); return n; }() > 1) {
      void *last = nullptr;
      // Index 1 is read afresh each time, because removing an entry moves the later ones down.
      kc_ptrls_get(&hole->applied_tolerances, 1, &last);
      kc_ptrls_remove(&hole->applied_tolerances, last);
    }
    Apply(c.f, c.ti);
    Apply(c.f, c.tj);
    EXPECT_EQ(c.fired, Fired(c.rule, c.f)) << c.edge;
  }
}

// 20120 looks for a feature of size whose size is controlled but never explicitly. With no size
// control at all it stays quiet, so that one defect is not reported under two numbers.
TEST_F(FrameRules, FeatureOfSizeWithoutAnExplicitSizeFires20120) {
  const struct {
    const char *edge;
    int size_level;  // of the one tolerance applied; -1: none
    int fired;
  } cases[] = {{"explicit size", E, 0}, {"implied size only", I, 1}, {"no size control at all: 20121's finding", -1, 0}};
  for (const auto &c : cases) {
    // Each case gets its own hole, so no list has to be cleared between them.
    Kc_Feature *hole = NewFeature(part_, c.edge, KC_FT_HOLE);
    if (c.size_level >= 0) Apply(hole, {KC_TT_POSITION, E, I, I, c.size_level, 0.1, 0, nullptr, 0});
    EXPECT_EQ(c.fired, Fired(kc_fncft_rule_20120, hole)) << c.edge;
  }
  EXPECT_EQ(0, Fired(kc_fncft_rule_20120, f_)) << "a plane is no feature of size";
  // A pattern fires once, when its recursion reaches the member that lacks it.
  Kc_Feature *pattern = NewFeature(part_, "Pat", KC_FT_PARALLEL_AXIAL_PATTERN);
  Kc_Feature *h1 = NewFeature(part_, "H1", KC_FT_HOLE, pattern);
  Kc_Feature *h2 = NewFeature(part_, "H2", KC_FT_HOLE, pattern);
  Apply(h1, {KC_TT_SIZE, 0, 0, I, E, 0.1, 0, nullptr, 0});
  Apply(h2, {KC_TT_SIZE, 0, 0, I, E, 0.1, 0, nullptr, 0});
  EXPECT_EQ(0, Fired(kc_fncft_rule_20120, pattern));
  // H1 keeps its explicit size throughout; only H2 changes to an implied one, so the pattern's
  // result can turn only on that member.
  Reset(h2);
  Apply(h2, {KC_TT_POSITION, E, I, I, I, 0.1, 0, nullptr, 0});
  EXPECT_EQ(1, Fired(kc_fncft_rule_20120, pattern));
  EXPECT_EQ(20120, Id());
}

// How many size tolerances a feature of size carries; an elongated hole
// counts those across its width and along its length apart.
TEST_F(FrameRules, SizeControlCountsFire20120To20122) {
  // The first two are the width and length that ElongatedHole builds and have to change together
  // with its surfaces.
  constexpr double kWidth = 4.0, kLength = 14.0, kDiameter = 10.0;
  const struct {
    const char *edge;
    bool elongated;
    std::vector<double> sizes;  // nominals of the explicit size tolerances
    int f20120, f20121, f20122;
  } cases[] = {
      {"hole without size control", false, {}, 0, 1, 0},
      {"hole with one size", false, {kDiameter}, 0, 0, 0},
      {"hole with two sizes", false, {kDiameter, kDiameter}, 0, 0, 1},
      {"elongated hole sized across and along", true, {kWidth, kLength}, 0, 0, 0},
      {"elongated hole sized across only", true, {kWidth}, 0, 1, 0},
      {"elongated hole sized twice along", true, {kWidth, kLength, kLength}, 0, 0, 1},
      {"elongated hole sized twice across, never along", true, {kWidth, kWidth}, 0, 1, 1},
  };
  // For an elongated hole each direction is counted by itself. Sizes {4, 4} give two across and
  // none along, so 20122 fires for the surplus and 20121 for the gap, while {4, 14} has one of
  // each and fires nothing.
  for (const auto &c : cases) {
    Kc_Feature *f = c.elongated ? ElongatedHole(c.edge) : NewFeature(part_, c.edge, KC_FT_HOLE);
    for (double nominal : c.sizes) SizeOn(f, nominal);
    EXPECT_EQ(c.f20120, Fired(kc_fncft_rule_20120, f)) << c.edge;
    EXPECT_EQ(c.f20121, Fired(kc_fncft_rule_20121, f)) << c.edge;
    if (c.f20121) {
      EXPECT_EQ(20121, Id()) << c.edge;
    }
    EXPECT_EQ(c.f20122, Fired(kc_fncft_rule_20122, f)) << c.edge;
    if (c.f20122) {
      EXPECT_EQ(20122, Id()) << c.edge;
    }
    Kc_Error e;
    int queued = 0;
    // An empty queue shows that the quiet results come from a real count and not from a geometry
    // query that failed on the way.
    kc_errqu_pop(&e, &queued);
    EXPECT_EQ(0, queued) << c.edge << ": no query failed";
  }
  // An implied size along the length completes the elongated hole for 20121 only.
  Kc_Feature *eh = ElongatedHole("implied length");
  SizeOn(eh, kWidth);
  Apply(eh, {KC_TT_POSITION, E, I, I, I, 0.1, 0, nullptr, 0});
  // With the width alone, 20121 fired and 20120 did not. The implied size along the length turns
  // both round: the direction is now controlled, but not explicitly.
  EXPECT_EQ(0, Fired(kc_fncft_rule_20121, eh));
  EXPECT_EQ(1, Fired(kc_fncft_rule_20120, eh));
}

TEST_F(FrameRules, PositionOnAFeatureThatIsNeitherOfSizeNorAPatternFires20150) {
  Kc_Drf *drf = Drf();
  Kc_Feature *surface = NewFeature(part_, "Skin", KC_FT_GENERAL_SURFACE);
  // The position has to come first and the profile second, because the profile is fetched again by
  // index 1 at the end.
  Kc_Tolerance *bounded = Apply(surface, {KC_TT_POSITION, E, I, I, 0, 0.1, 0, drf, 0});
  bounded->geo.standard_modifiers[2] = 1;  // Boundary
  Apply(surface, {KC_TT_SURFACE_PROFILE, E, I, I, 0, 0.1, 0, drf, 0});
  Kc_Feature *hole = NewFeature(part_, "H", KC_FT_HOLE);
  Apply(hole, {KC_TT_POSITION, E, I, I, 0, 0.1, 0, drf, 0});
  Apply(f_, {KC_TT_POSITION, E, I, I, 0, 0.1, 0, drf, 0});
  const struct {
    const char *edge;
    Kc_Feature *f;
    int standard;
    int fired;
  } cases[] = {
      {"bounded position on a general surface under ANSI94", surface, KC_STANDARD_ANSI94, 0},
      {"the same under ISO", surface, KC_STANDARD_ISO, 1},
      {"the same under ANSI82", surface, KC_STANDARD_ANSI82, 1},
      {"position on a plane", f_, KC_STANDARD_ANSI94, 1},
      {"position on a hole", hole, KC_STANDARD_ISO, 0},
      {"no position at all", first_, KC_STANDARD_ISO, 0},
  };
  for (const auto &c : cases) {
    // The same surface gives different results as only the standard changes. The setting is global
    // and outlasts the loop, which ends on ISO, so it is set again before the last check.
    kc_tol_set_standard(c.standard);
    EXPECT_EQ(c.fired, Fired(kc_fncft_rule_20150, c.f)) << c.edge;
  }
  // Without the profile's frame the bounded position is not allowed either.
  kc_tol_set_standard(KC_STANDARD_ANSI94);
  void *profile = nullptr;
  kc_ptrls_get(&surface->applied_tolerances, 1, &profile);
  // Only the profile loses its frame; the position keeps its own frame and its boundary modifier.
  // The change from 0 to 1 under ANSI94 therefore rests on the profile alone.
  static_cast<Kc_Tolerance *>(profile)->geo.upper.drf = nullptr;
  EXPECT_EQ(1, Fired(kc_fncft_rule_20150, surface));
}

}  // namespace
