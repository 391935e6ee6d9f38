// Datum simulation: the contacts each kind of datum target makes, the
// two-point case across a hole, datum features with their material
// condition, the classification and validation of a primary level, the
// contact tests of the rules, and the computation of a whole frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "kc_assem.h"
#include "kc_datum.h"
#include "kc_drf.h"
#include "kc_dscpt.h"
#include "kc_dtrgt.h"
#include "kc_ftype.h"
#include "kc_mes.h"
#include "kc_surf.h"
#include "kc_tol.h"
#include "kcmap_support.h"

namespace {

using kcmap::P3;

// Builds small parts, datums and a reference frame in memory, runs the simulation on them, and
// checks the fixtures, contact points and classification that come out. A test normally creates
// features in shop_, wraps them with FeatureDatum or Datum plus Target, attaches them to a level
// with Reference, and calls Simulate, after which PairAt and BallCentre read the level's pairs.
// The frame refers to datums, targets and features by pointer, so these live in the test object
// and must last until the frame is freed. Table-driven tests that need an empty frame free drf_
// and clear it between cases.
class DatumSimulation : public kcmap::PairTest {
 public:
  // Tears down in order of dependence: the frame goes first because its levels point to the
  // datums, then what targets and datums hold, and the base class last.
  void TearDown() override {
    if (drf_) {
      EXPECT_EQ(0, kc_drf_free(drf_));
    }
    // Target initialises the polygon for the polygon kind alone, so the same condition guards its
    // release.
    for (Kc_DatumTarget &t : targets_)
      if (t.kind == KC_DTRGT_POLYGON) kc_dscpt_free(&t.polygon);
    for (Kc_Datum &d : datums_)
      for (Kc_PtrList *l : {&d.features, &d.targets, &d.collected}) kc_ptrls_free(l);
    kcmap::PairTest::TearDown();
  }
  // Creates the frame on first use, so a test that has freed drf_ and set it to nullptr gets an
  // empty one from its next Reference or Simulate.
  Kc_Drf *Frame() {
    if (!drf_) {
      EXPECT_EQ(0, kc_drf_create(&drf_, nullptr, nullptr));
    }
    return drf_;
  }
  Kc_Datum *Datum(const char *label, int kind) {
    // emplace_back() value-initialises the entry, so fields not set below start from their
    // defaults. The returned address stays valid while later datums are added.
    Kc_Datum &d = datums_.emplace_back();
    std::strcpy(d.name, label);
    d.kind = kind;
    for (Kc_PtrList *l : {&d.features, &d.targets, &d.collected}) kc_ptrls_init(l, 0);
    return &d;
  }
  // The feature goes into both lists: features names it as the datum's own, while collected holds
  // the features a datum touches by either route, as Target also fills it.
  Kc_Datum *FeatureDatum(const char *label, Kc_Feature *f) {
    Kc_Datum *d = Datum(label, KC_DATUM_FEATURES);
    kc_ptrls_add(&d->features, f);
    kc_ptrls_add(&d->collected, f);
    return d;
  }
  // Adds a target to d and turns d into a target datum whatever kind it had. p1 and d1 are the
  // first point and its direction; p2 and d2 matter to kinds with a second point, such as the
  // line. Radii and polygon points are left for the caller to set on the returned target.
  Kc_DatumTarget *Target(Kc_Datum *d, int kind, Kc_Feature *on, P3 p1 = {}, P3 d1 = {0, 0, 1}, P3 p2 = {},
                         P3 d2 = {0, 0, 1}) {
    d->kind = KC_DATUM_TARGETS;
    Kc_DatumTarget &t = targets_.emplace_back();
    t.kind = kind;
    t.feature = on;
    t.datum = d;
    t.p1 = {p1.x, p1.y, p1.z};
    t.d1 = {d1.x, d1.y, d1.z};
    t.p2 = {p2.x, p2.y, p2.z};
    t.d2 = {d2.x, d2.y, d2.z};
    // The polygon has to be initialised before a test adds points to it and before TearDown frees
    // it.
    if (kind == KC_DTRGT_POLYGON) kc_dscpt_init(&t.polygon);
    kc_ptrls_add(&d->targets, &t);
    // A target may be made with no feature, in which case nothing is collected for it.
    if (on) kc_ptrls_add(&d->collected, on);
    return &t;
  }
  // Datum d referenced at level 1..3 with the modifier.
  void Reference(int level, Kc_Datum *d, int modifier = KC_MOD_NONE) {
    Kc_Drf *drf = Frame();
    // Any level other than 1 or 2 selects the tertiary.
    Kc_DrfLevel *l = level == 1 ? &drf->primary : level == 2 ? &drf->secondary : &drf->tertiary;
    int n = 0;
    kc_ptrls_get_count(&l->datums, &n);
    // The count taken before the datum is added is the index of its modifier, so modifiers[i]
    // belongs to datums[i]. For a second datum n is 1: the array grows to two entries and entry 1
    // is written.
    l->modifiers = static_cast<Kc_Modifier *>(kc_realloc(l->modifiers, sizeof(Kc_Modifier) * (n + 1)));
    l->modifiers[n].value = modifier;
    kc_ptrls_add(&l->datums, d);
  }
  // Simulates level 1..3 into its pairs; the pair count.
  int Simulate(int level) {
    Kc_Drf *drf = Frame();
    Kc_DrfLevel *l = level == 1 ? &drf->primary : level == 2 ? &drf->secondary : &drf->tertiary;
    EXPECT_EQ(0, kc_drf_build_fixture_pairs(drf, &l->datums, l->modifiers, 0, nullptr, &l->pairs))
        << ErrorText();
    // The count covers the whole list, so after a second call on the same level it includes the
    // pairs of the first.
    int n = 0;
    kc_ptrls_get_count(&l->pairs, &n);
    return n;
  }
  // The pair stays owned by the level's list. In a pair, object[0] is the part's feature and
  // target[0] the simulated fixture that touches it.
  Kc_FeaturePair *PairAt(const Kc_DrfLevel &l, int i) {
    void *p = nullptr;
    EXPECT_EQ(0, kc_ptrls_get(&l.pairs, i, &p));
    return static_cast<Kc_FeaturePair *>(p);
  }
  // Centre of the ball fixture of pair i.
  Kc_Point BallCentre(const Kc_DrfLevel &l, int i) {
    Kc_Feature *x = PairAt(l, i)->target[0];
    EXPECT_EQ(KC_FT_BALL, x->type);
    Kc_Point c{};
    double r = 0.0;
    EXPECT_EQ(0, kc_balsk_get_sphere(x, &c, &r));
    EXPECT_NEAR(1.0, r, 1e-12) << "a unit ball";
    return c;
  }
  // Joins the recorded error codes with spaces, so a failed call shows its cause in the assertion
  // message.
  static std::string ErrorText() {
    std::string s;
    for (long c : kcmap::Errors()) s += std::to_string(c) + " ";
    return s;
  }
  // Counts the contact points that simulation has left on a part feature.
  static int Points(Kc_Feature *f) {
    int n = 0;
    kc_mptls_get_count(&f->modeling_points, &n);
    return n;
  }

  kcmap::Shop shop_;  // outlives the frame, which refers to its features
  Kc_Drf *drf_ = nullptr;
  // A deque keeps its elements in place when it grows at the end, which the pointers handed out by
  // Datum and Target depend on; a vector could move them.
  std::deque<Kc_Datum> datums_;
  std::deque<Kc_DatumTarget> targets_;
};

// Distance from the Z axis, ignoring height. It serves as a contact radius because the circles and
// cylinders measured with it are centred on that axis.
double RadiusAroundZ(const Kc_Point &p) { return std::hypot(p.x, p.y); }

TEST_F(DatumSimulation, EachTargetKindMakesItsContacts) {
  Kc_Feature *face = shop_.Plane("Face", {0, 0, 0}, {0, 0, 1});
  Kc_Datum *a = Datum("A", KC_DATUM_TARGETS);
  // The direction has length 2 on purpose: the ball must still sit one unit away, at (1, 2, 0) +
  // (0, 0, 1) = (1, 2, 1), and the contact normal must have length 1.
  Target(a, KC_DTRGT_POINT, face, {1, 2, 0}, {0, 0, 2});
  Reference(1, a);
  ASSERT_EQ(1, Simulate(1));
  const Kc_Point c = BallCentre(drf_->primary, 0);
  EXPECT_NEAR(1.0, c.x, 1e-9);
  EXPECT_NEAR(2.0, c.y, 1e-9);
  EXPECT_NEAR(1.0, c.z, 1e-9) << "the ball sits one unit off the point along its direction";
  ASSERT_EQ(1, Points(face)) << "the contact is left on the target's feature";
  Kc_ModelPoint m;
  kc_mptls_get(&face->modeling_points, 0, &m);
  EXPECT_EQ(1, m.has_normal);
  EXPECT_EQ(face, m.owner);
  EXPECT_NEAR(1.0, m.normal.k, 1e-12) << "along the target's direction";
  EXPECT_EQ(PairAt(drf_->primary, 0)->object[0], face);

  Kc_Datum *b = Datum("B", KC_DATUM_TARGETS);
  // A line target touches at its two end points, p1 as pair 0 and p2 as pair 1.
  Target(b, KC_DTRGT_LINE, face, {0, 0, 0}, {0, 0, 1}, {5, 0, 0}, {0, 0, 1});
  Reference(2, b);
  ASSERT_EQ(2, Simulate(2));
  EXPECT_NEAR(5.0, BallCentre(drf_->secondary, 1).x, 1e-9) << "the second point comes second";
}

TEST_F(DatumSimulation, CircularTargetsTouchAtTheLargerRadius) {
  struct Case {
    double r1, r2, want;
  } cases[] = {{5, 3, 5}, {3, 5, 5}, {4, 4, 4}};
  for (const Case &c : cases) {
    // A new face for each case starts with no contact points, so indexes 0 to 5 below belong to
    // this case alone.
    Kc_Feature *face = shop_.Plane("Face", {0, 0, 0}, {0, 0, 1});
    Kc_Datum *a = Datum("A", KC_DATUM_TARGETS);
    Kc_DatumTarget *t = Target(a, KC_DTRGT_CIRCLE, face, {0, 0, 0}, {0, 0, 1});
    t->r1 = c.r1;
    t->r2 = c.r2;
    // Local lists keep the count to this case's pairs, although all three cases share one frame.
    Kc_PtrList datums, pairs;
    kc_ptrls_init(&datums, 1);
    kc_ptrls_init(&pairs, 1);
    kc_ptrls_add(&datums, a);
    Kc_Modifier none{KC_MOD_NONE};
    ASSERT_EQ(0, kc_drf_build_fixture_pairs(Frame(), &datums, &none, 0, nullptr, &pairs)) << ErrorText();
    // Hand the pairs to the frame, which frees them with their fixtures.
    kc_ptrls_append_list(&drf_->tertiary.pairs, &pairs);
    int n = 0;
    kc_ptrls_get_count(&pairs, &n);
    ASSERT_EQ(6, n) << c.r1 << "/" << c.r2;
    Kc_ModelPoint m;
    for (int i = 0; i < 6; ++i) {
      kc_mptls_get(&face->modeling_points, i, &m);
      EXPECT_NEAR(c.want, RadiusAroundZ(m.location), 1e-9) << c.r1 << "/" << c.r2 << ", contact " << i;
    }
    Kc_ModelPoint first, second;
    kc_mptls_get(&face->modeling_points, 0, &first);
    kc_mptls_get(&face->modeling_points, 1, &second);
    // Six contacts spread evenly are 60 degrees apart, and the chord over 60 degrees equals the
    // radius, so neighbours on the radius 5 circle are 5 apart.
    EXPECT_NEAR(c.want, kcmap::Dist(first.location, second.location), 1e-9) << "60 degrees apart";
    kc_ptrls_free(&datums);
    // Releases the local list only; the pairs themselves now belong to the tertiary level.
    kc_ptrls_free(&pairs);
  }
}

TEST_F(DatumSimulation, PolygonPointsWithoutANormalMakeNoContact) {
  Kc_Feature *face = shop_.Plane("Face", {0, 0, 0}, {0, 0, 1});
  Kc_Datum *a = Datum("A", KC_DATUM_TARGETS);
  Kc_DatumTarget *t = Target(a, KC_DTRGT_POLYGON, face);
  const Kc_Vector up{0, 0, 1}, zero{0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    const Kc_Point p{double(i), 0, 0};
    // Odd indexes get the zero vector, so of points 0 to 4 only 0, 2 and 4 have a direction, which
    // gives the three contacts expected.
    kc_dscpt_add_point(&t->polygon, &p, i % 2 ? &zero : &up, 1);
  }
  Reference(1, a);
  EXPECT_EQ(3, Simulate(1));
}

TEST_F(DatumSimulation, CylindricalTargetsTouchThreeTimesAtEachEnd) {
  Kc_Feature *pin = shop_.Cylinder("Pin", KC_FT_PIN, {0, 0, 0}, {0, 0, 10}, 2.0);
  Kc_Datum *a = Datum("A", KC_DATUM_TARGETS);
  // Both end points lie off the pin's axis. Projected onto it, (3, 3, 1) becomes (0, 0, 1) and
  // (-1, 0, 9) becomes (0, 0, 9), so the contacts are expected at heights 1 and 9.
  Target(a, KC_DTRGT_CYLINDER, pin, {3, 3, 1}, {0, 0, 1}, {-1, 0, 9});
  Reference(1, a);
  ASSERT_EQ(6, Simulate(1));
  std::vector<Kc_Point> contacts;
  for (int i = 0; i < 6; ++i) {
    Kc_ModelPoint m;
    kc_mptls_get(&pin->modeling_points, i, &m);
    contacts.push_back(m.location);
    EXPECT_NEAR(2.0, RadiusAroundZ(m.location), 1e-9) << "contact " << i << " on the cylinder";
    EXPECT_NEAR(i < 3 ? 1.0 : 9.0, m.location.z, 1e-9) << "contact " << i << " at its projected end";
    EXPECT_NEAR(0.0, m.normal.k, 1e-9) << "directed away from the axis";
    // The unit ball touches from outside, so its centre is at the pin's radius 2 plus 1.
    EXPECT_NEAR(3.0, RadiusAroundZ(BallCentre(drf_->primary, i)), 1e-9);
  }
  // The chord over 120 degrees on radius 2 is 2 * 2 * sin(60°) = 2√3, about 3.46.
  EXPECT_NEAR(2.0 * std::sqrt(3.0), kcmap::Dist(contacts[0], contacts[1]), 1e-9) << "120 degrees apart";
  EXPECT_NEAR(2.0 * std::sqrt(3.0), kcmap::Dist(contacts[3], contacts[5]), 1e-9);
}

TEST_F(DatumSimulation, TwoPointsAcrossAHoleMakeOneTwoPlaneFixture) {
  Kc_Feature *hole = shop_.Cylinder("Bore", KC_FT_HOLE, {0, 0, 0}, {0, 0, 10}, 5.0);
  Kc_Datum *a = Datum("A", KC_DATUM_TARGETS);
  // The two points are opposite each other on the radius 5 wall, with directions pointing at one
  // another through the axis. That arrangement gives one pair instead of one per point.
  Target(a, KC_DTRGT_POINT, hole, {5, 0, 5}, {-1, 0, 0});
  Target(a, KC_DTRGT_POINT, hole, {-5, 0, 5}, {1, 0, 0});
  Reference(1, a);
  ASSERT_EQ(1, Simulate(1));
  EXPECT_EQ(KC_FT_TAB, PairAt(drf_->primary, 0)->target[0]->type) << "two planes facing away across the hole";
  EXPECT_EQ(0, Points(hole)) << "no contact points are left on the hole";

  // The same points on a plane feature touch as two balls.
  Kc_Feature *face = shop_.Plane("Face", {0, 0, 5}, {0, 0, 1});
  Kc_Datum *b = Datum("B", KC_DATUM_TARGETS);
  Target(b, KC_DTRGT_POINT, face, {5, 0, 5}, {0, 0, 1});
  Target(b, KC_DTRGT_POINT, face, {-5, 0, 5}, {0, 0, 1});
  Reference(2, b);
  EXPECT_EQ(2, Simulate(2));
}

TEST_F(DatumSimulation, DatumFeaturesAtMaterialConditionFloat) {
  struct Case {
    int modifier;
    int floats;
  } cases[] = {{KC_MOD_MMC, 1}, {KC_MOD_LMC, 1}, {KC_MOD_RFS, 0}, {KC_MOD_NONE, 0}};
  int level = 1;
  for (const Case &c : cases) {
    Kc_Feature *hole = shop_.Cylinder("Bore", KC_FT_HOLE, {0, 0, 0}, {0, 0, 10}, 5.0);
    // Four cases share three levels, so the last one joins the third on the tertiary. The level
    // then holds two datums, and its second simulation adds pairs for both after the earlier one;
    // the last pair is that of the newest datum.
    Reference(level > 3 ? 3 : level, FeatureDatum("A", hole), c.modifier);
    const Kc_DrfLevel &l = level == 1 ? drf_->primary : level == 2 ? drf_->secondary : drf_->tertiary;
    // Re-simulating a level adds its pairs again; read the newest pair.
    const int n = Simulate(level > 3 ? 3 : level);
    Kc_FeaturePair *p = PairAt(l, n - 1);
    EXPECT_EQ(KC_FT_PIN, p->target[0]->type) << "the hole's fixture is a pin";
    EXPECT_EQ(c.floats, p->floats) << "modifier " << c.modifier;
    EXPECT_EQ(0, p->fastener) << "a hole and a pin are not both internal";
    ++level;
  }
}

TEST_F(DatumSimulation, UnknownTargetKindIsAnError) {
  Kc_Feature *face = shop_.Plane("Face", {0, 0, 0}, {0, 0, 1});
  Kc_Datum *a = Datum("A", KC_DATUM_TARGETS);
  Target(a, 7, face);
  Reference(1, a);
  // Called directly because Simulate expects success. The failure must return 1 and record exactly
  // one error code.
  EXPECT_EQ(1, kc_drf_build_fixture_pairs(drf_, &drf_->primary.datums, drf_->primary.modifiers, 0, nullptr,
                                          &drf_->primary.pairs));
  EXPECT_EQ(std::vector<long>{KC_ERR_UNEXPECTED}, kcmap::Errors());
}

// Validation simulates and classifies the primary level.
TEST_F(DatumSimulation, ValidationClassifiesThePrimaryLevel) {
  // One row of the table: build fills an empty frame through the test object, and message is the
  // expected message id, with 0 for none.
  struct Case {
    const char *edge;
    std::function<void(DatumSimulation &)> build;
    int valid;
    int kind;
    long message;
  };
  const Case cases[] = {
      {"no primary datum", [](DatumSimulation &) {}, 0, KC_VG_NONE, 122},
      {"a plane datum feature",
       [](DatumSimulation &t) { t.Reference(1, t.FeatureDatum("A", t.shop_.Plane("Face", {0, 0, 0}, {0, 0, 1}))); },
       1, KC_VG_PLANE, 0},
      {"a hole datum feature",
       [](DatumSimulation &t) {
         t.Reference(1, t.FeatureDatum("A", t.shop_.Cylinder("Bore", KC_FT_HOLE, {0, 0, 0}, {0, 0, 10}, 5)));
       },
       1, KC_VG_AXIS, 0},
      {"one point target on a plane",
       [](DatumSimulation &t) {
         Kc_Datum *a = t.Datum("A", KC_DATUM_TARGETS);
         // A single contact cannot fix a plane by itself, yet the level is expected to be valid
         // and classified as a plane.
         t.Target(a, KC_DTRGT_POINT, t.shop_.Plane("Face", {0, 0, 0}, {0, 0, 1}), {1, 1, 0}, {0, 0, 1});
         t.Reference(1, a);
       },
       1, KC_VG_PLANE, 0},
      {"three point targets on a plane",
       [](DatumSimulation &t) {
         Kc_Feature *face = t.shop_.Plane("Face", {0, 0, 0}, {0, 0, 1});
         Kc_Datum *a = t.Datum("A", KC_DATUM_TARGETS);
         for (P3 p : {P3{0, 0, 0}, P3{10, 0, 0}, P3{0, 10, 0}}) t.Target(a, KC_DTRGT_POINT, face, p, {0, 0, 1});
         t.Reference(1, a);
       },
       1, KC_VG_PLANE, 0},
      // The planar finder covers the first pair only, and no finder both.
      {"a plane and a shape of no known kind",
       [](DatumSimulation &t) {
         t.Reference(1, t.FeatureDatum("A", t.shop_.Plane("Face", {0, 0, 0}, {0, 0, 1})));
         t.Reference(1, t.FeatureDatum("B", t.shop_.Bare("Blob", KC_FT_GENERAL_SURFACE)));
       },
       0, KC_VG_OTHER, 121},
      {"two coaxial holes",
       [](DatumSimulation &t) {
         // The bores differ in radius and in position along Z but share one axis, so together they
         // still count as an axis.
         t.Reference(1, t.FeatureDatum("A", t.shop_.Cylinder("Bore1", KC_FT_HOLE, {0, 0, 0}, {0, 0, 10}, 5)));
         t.Reference(1, t.FeatureDatum("B", t.shop_.Cylinder("Bore2", KC_FT_HOLE, {0, 0, 20}, {0, 0, 30}, 3)));
       },
       1, KC_VG_AXIS, 0},
      {"the host gave the plane",
       [](DatumSimulation &t) {
         t.Reference(1, t.FeatureDatum("A", t.shop_.Cylinder("Bore", KC_FT_HOLE, {0, 0, 0}, {0, 0, 10}, 5)));
         // The same hole without given geometry is classified as an axis in an earlier row; here
         // the plane set by hand has to survive validation.
         t.drf_->primary.geometry_given = 1;
         t.drf_->primary.kind = KC_VG_PLANE;
         t.drf_->primary.plane = {{0, 0, 3}, {0, 0, 1}};
       },
       1, KC_VG_PLANE, 0},
  };
  for (const Case &c : cases) {
    if (drf_) {
      kc_drf_free(drf_);
      // Clearing the pointer makes Frame() create a new frame and keeps TearDown from freeing the
      // old one again. Without a new frame the datums of earlier rows would pile up on the level.
      drf_ = nullptr;
    }
    Frame();
    c.build(*this);
    Kc_Tolerance tol{};
    std::strcpy(tol.name, "T1");
    // Starts at -1, a value outside the expected 0 and 1, so a call that never writes its result
    // fails the comparison.
    int valid = -1;
    Kc_Message *msg = nullptr;
    ASSERT_EQ(0, kc_drf_validate(drf_, &tol, &valid, &msg)) << c.edge << ": " << ErrorText();
    EXPECT_EQ(c.valid, valid) << c.edge;
    // The kind is compared for valid levels only; in the invalid rows it is not checked.
    if (c.valid) {
      EXPECT_EQ(c.kind, drf_->primary.kind) << c.edge;
    }
    if (c.message) {
      ASSERT_NE(nullptr, msg) << c.edge;
      EXPECT_EQ(c.message, msg->id) << c.edge;
      char token[KC_MES_TEXT_MAX + 1];
      // Token 1 carries the tolerance's name; the buffer has one extra character for the
      // terminator.
      ASSERT_EQ(0, kc_mes_get_token(msg, 1, token));
      EXPECT_STREQ("T1", token) << c.edge << ": the tolerance is named";
    } else {
      EXPECT_EQ(nullptr, msg) << c.edge;
    }
    // The caller owns the message that validation hands back.
    kc_free(msg);
  }
}

// The result is 1 when no contact leaves a common line, which includes a single point. In the
// coincident row the first two points give no direction, so the line comes from (5, 5, 0), and
// (10, 10, 0) lies on it.
TEST_F(DatumSimulation, PrimaryContactsOnOneLine) {
  struct Case {
    const char *edge;
    std::vector<P3> points;
    int want;
  } cases[] = {
      {"three collinear points", {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, 1},
      {"coincident points, then a line", {{0, 0, 0}, {0, 0, 0}, {5, 5, 0}, {10, 10, 0}}, 1},
      {"a single point", {{3, 3, 0}}, 1},
      {"three points in a triangle", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, 0},
  };
  for (const Case &c : cases) {
    if (drf_) {
      kc_drf_free(drf_);
      drf_ = nullptr;
    }
    Kc_Feature *face = shop_.Plane("Face", {0, 0, 0}, {0, 0, 1});
    Kc_Datum *a = Datum("A", KC_DATUM_TARGETS);
    for (P3 p : c.points) Target(a, KC_DTRGT_POINT, face, p, {0, 0, 1});
    Reference(1, a);
    // The contact test reads the level's pairs, so the level has to be simulated first.
    Simulate(1);
    int res = -1;
    ASSERT_EQ(0, kc_drf_test_primary_contacts(drf_, &res)) << c.edge << ": " << ErrorText();
    EXPECT_EQ(c.want, res) << c.edge;
  }
  // A datum feature's plane touches as no point contact.
  kc_drf_free(drf_);
  drf_ = nullptr;
  Reference(1, FeatureDatum("A", shop_.Plane("Face", {0, 0, 0}, {0, 0, 1})));
  Simulate(1);
  int res = -1;
  ASSERT_EQ(0, kc_drf_test_primary_contacts(drf_, &res)) << ErrorText();
  EXPECT_EQ(0, res);
}

// The result is 1 only when the primary is a plane and the secondary's contacts fall on one point;
// moving one target by 3 units, or making the primary an axis, turns it to 0.
TEST_F(DatumSimulation, SecondaryContactsCoincideOnAPrimaryPlane) {
  struct Case {
    const char *edge;
    int primary_kind;
    std::vector<P3> points;
    int want;
  } cases[] = {
      {"two targets at one point", KC_VG_PLANE, {{0, 5, 5}, {0, 5, 5}}, 1},
      {"two targets apart", KC_VG_PLANE, {{0, 5, 5}, {0, 8, 5}}, 0},
      {"primary axis", KC_VG_AXIS, {{0, 5, 5}, {0, 5, 5}}, 0},
      {"no secondary pairs", KC_VG_PLANE, {}, 0},
  };
  for (const Case &c : cases) {
    if (drf_) {
      kc_drf_free(drf_);
      drf_ = nullptr;
    }
    // The kind is set by hand, so no primary datum has to be simulated or classified here.
    Frame()->primary.kind = c.primary_kind;
    Kc_Feature *side = shop_.Plane("Side", {0, 0, 0}, {1, 0, 0});
    Kc_Datum *b = Datum("B", KC_DATUM_TARGETS);
    for (P3 p : c.points) Target(b, KC_DTRGT_POINT, side, p, {1, 0, 0});
    // With no points the level is left without datum or pairs, and the test must answer 0 without
    // an error.
    if (!c.points.empty()) {
      Reference(2, b);
      Simulate(2);
    }
    int res = -1;
    ASSERT_EQ(0, kc_drf_test_secondary_contacts(drf_, &res)) << c.edge << ": " << ErrorText();
    EXPECT_EQ(c.want, res) << c.edge;
  }
}

// A whole frame: plane A, hole B normal to it; an unusable secondary keeps
// its own and the tertiary's pairs out of the move.
TEST_F(DatumSimulation, ComputeBuildsTheFrameAndItsMove) {
  Reference(1, FeatureDatum("A", shop_.Plane("Face", {0, 0, 0}, {0, 0, 1})));
  Reference(2, FeatureDatum("B", shop_.Cylinder("Bore", KC_FT_HOLE, {5, 5, 0}, {5, 5, -10}, 2)));
  Kc_Tolerance tol{};
  std::strcpy(tol.name, "T1");
  int valid = 0;
  Kc_Message *msg = nullptr;
  // Validation runs before the computation because it simulates and classifies the primary level.
  ASSERT_EQ(0, kc_drf_validate(drf_, &tol, &valid, &msg)) << ErrorText();
  ASSERT_EQ(1, valid);
  ASSERT_EQ(0, kc_drf_compute(drf_)) << ::testing::PrintToString(kcmap::Errors());
  EXPECT_EQ(KC_VG_PLANE, drf_->primary.kind);
  EXPECT_EQ(KC_VG_AXIS, drf_->secondary.kind);
  EXPECT_EQ(0, drf_->secondary.unresolved);
  EXPECT_NE(nullptr, drf_->move);
  // The absolute value accepts either sense of Z along the normal.
  EXPECT_NEAR(1.0, std::fabs(drf_->frame.z_axis.k), 1e-9) << "Z along the plane's normal";
  // The bore's axis passes through x = 5, y = 5, which fixes the origin within plane A.
  EXPECT_NEAR(5.0, drf_->frame.origin.x, 1e-9) << "origin on the hole's axis";
  EXPECT_NEAR(5.0, drf_->frame.origin.y, 1e-9);
}

// The move takes the primary pairs, the secondary's only while that level is
// usable, and the tertiary's only when both are.
TEST_F(DatumSimulation, UnusableLevelsKeepTheirPairsOutOfTheMove) {
  // Each datum feature here yields one pair, so three usable levels give 3. With the unknown shape
  // as secondary only the primary's pair is left, although the tertiary is an ordinary hole.
  struct Case {
    const char *edge;
    bool blob_secondary;  // a secondary whose contacts form no known pattern
    int unresolved;
    int move_pairs;
  } cases[] = {
      {"plane | hole | hole", false, 0, 3},
      {"plane | unknown shape | hole", true, 1, 1},
  };
  for (const Case &c : cases) {
    if (drf_) {
      kc_drf_free(drf_);
      drf_ = nullptr;
    }
    Reference(1, FeatureDatum("A", shop_.Plane("Face", {0, 0, 0}, {0, 0, 1})));
    Reference(2, FeatureDatum("B", c.blob_secondary ? shop_.Bare("Blob", KC_FT_GENERAL_SURFACE)
                                                     : shop_.Cylinder("Bore", KC_FT_HOLE, {0, 0, 0}, {0, 0, -10}, 2)));
    // This hole is parallel to the bore but 20 units away, so it adds a constraint and the
    // tertiary is not expected to be redundant.
    Reference(3, FeatureDatum("C", shop_.Cylinder("Slot", KC_FT_HOLE, {20, 0, 0}, {20, 0, -10}, 2)));
    Kc_Tolerance tol{};
    std::strcpy(tol.name, "T1");
    int valid = 0;
    Kc_Message *msg = nullptr;
    ASSERT_EQ(0, kc_drf_validate(drf_, &tol, &valid, &msg)) << c.edge << ": " << ErrorText();
    // An unusable secondary does not make the frame invalid; it shows up as unresolved after the
    // computation.
    ASSERT_EQ(1, valid) << c.edge;
    ASSERT_EQ(0, kc_drf_compute(drf_)) << c.edge << ": " << ErrorText();
    EXPECT_EQ(c.unresolved, drf_->secondary.unresolved) << c.edge;
    EXPECT_EQ(0, drf_->tertiary.redundant) << c.edge;
    ASSERT_NE(nullptr, drf_->move) << c.edge;
    int n = -1;
    kc_ptrls_get_count(&drf_->move->pairs, &n);
    EXPECT_EQ(c.move_pairs, n) << c.edge;
    // Mapping the assembly has to succeed with the reduced move of one pair as well as with the
    // full one.
    EXPECT_EQ(0, kc_drf_map_assembly(drf_)) << c.edge << ": " << ErrorText();
  }
}

}  // namespace
