// Tolerance records: the build from documents made with the builder
// (every kind, composite frames), the link's validity messages, the
// drafting-standard and control-angle settings, controls under each
// standard, the thin-feature test and the shared describe frame.
#include <gtest/gtest.h>

#include <string>

#include "kc_gdtol.h"
#include "kc_mes.h"
#include "kc_size.h"
#include "kc_support.h"
#include "kc_tol.h"
#include "kcmodel_support.h"

using kctest::DrainErrors;
using kctest::EngineTest;
using qx::procmodel::Builder;

namespace {

// Builds tolerance records from documents. A test fills a Builder, attaches it, calls
// HostTolerances for the handles and passes each one to Build. HostTolerances also makes owner_,
// the feature that Build hands to kc_tol_build, so it has to run first, and once only, since a
// second call would overwrite the pointer.
class TolBuild : public EngineTest {
 protected:
  void TearDown() override {
    // The records go before owner_, because each built record points to it through its feature
    // field.
    for (Kc_Tolerance *t : built_) kc_tol_free(t);
    kc_fncft_free(owner_);
    EngineTest::TearDown();
  }
  // The host tolerances of the only feature of the only part.
  std::vector<Kc_Handle> HostTolerances() {
    std::vector<Kc_Handle> features = List(kc_hwrap_get_part_features, Parts()[0]);
    EXPECT_EQ(1u, features.size());
    // The owner gets no part and no parent, so nothing else frees it and TearDown must.
    kc_fncft_alloc(&owner_, &features[0], nullptr, nullptr);
    return List(kc_hwrap_get_feature_tolerances, features[0]);
  }
  int Build(const Kc_Handle &h, Kc_Tolerance **a, Kc_Tolerance **b, int *count) {
    const int r = kc_tol_build(a, b, count, &h, owner_);
    // Records are kept whatever the return code, so a build that fails halfway would still have
    // its output freed. The pointers must be null or fresh after the call, or the same record
    // would be listed twice.
    if (*a) built_.push_back(*a);
    if (*b) built_.push_back(*b);
    return r;
  }
  Kc_Feature *owner_ = nullptr;
  std::vector<Kc_Tolerance *> built_;
};

TEST_F(TolBuild, EveryHostKindBecomesItsTypeAndKind) {
  struct Case {
    int host;  // builder characteristic; 0 marks the size tolerance
    int type, kind;
    const char *type_name;
  };
  // The order matters: the tolerances are created in this order and later compared by index with
  // the same rows.
  const Case cases[] = {
      {10, KC_TT_POSITION, KC_TOLKIND_GEOMETRIC, "Position"},
      {6, KC_TT_FLATNESS, KC_TOLKIND_GEOMETRIC, "Flatness"},
      {11, KC_TT_STRAIGHTNESS, KC_TOLKIND_GEOMETRIC, "Straightness"},
      {12, KC_TT_SURFACE_PROFILE, KC_TOLKIND_GEOMETRIC, "Surface Profile"},
      {15, KC_TT_UNKNOWN, KC_TOLKIND_NONE, "Unknown"},   // no such characteristic
      {16, KC_TT_PM_LOCATION, KC_TOLKIND_PLUSMINUS, "(+/-) Location"},
      {0, KC_TT_SIZE, KC_TOLKIND_SIZE, "Size"},
  };
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> hole = b.Hole(part, "Hole", {0, 0, 0}, {0, 0, 1}, 1, 5);
  for (const Case &c : cases) {
    if (c.host)
      b.GdtTolerance(hole, "T", c.host, 0.25);
    else
      b.SizeTolerance(hole, "S", -0.1, 0.1);
  }
  Attach(b);
  std::vector<Kc_Handle> tols = HostTolerances();
  // A fatal check, because the loop below uses the index of a tolerance to read the case table.
  ASSERT_EQ(std::size(cases), tols.size());
  for (size_t i = 0; i < tols.size(); ++i) {
    SCOPED_TRACE(cases[i].type_name);
    Kc_Tolerance *a = nullptr, *second = nullptr;
    int count = 0;
    ASSERT_EQ(0, Build(tols[i], &a, &second, &count));
    EXPECT_EQ(1, count);
    EXPECT_EQ(nullptr, second);
    EXPECT_EQ(cases[i].type, a->type);
    EXPECT_EQ(cases[i].kind, a->kind);
    char name[KC_TOL_NAME_MAX + 1];
    kc_tol_get_type_name(a, name);
    EXPECT_STREQ(cases[i].type_name, name);
    EXPECT_EQ(1, a->use_callout);
    EXPECT_EQ(owner_, a->feature);
    // Zone sizes and limits are compared only for the kind that carries them; the unknown row has
    // neither.
    if (a->kind == KC_TOLKIND_GEOMETRIC) {
      EXPECT_DOUBLE_EQ(0.25, a->geo.upper.size_callout);
    }
    if (a->kind == KC_TOLKIND_SIZE) {
      EXPECT_DOUBLE_EQ(-0.1, a->sz.low);
      EXPECT_DOUBLE_EQ(0.1, a->sz.high);
    }
  }
  // Even the characteristic that maps to Unknown builds with return code 0 and queues no error.
  EXPECT_TRUE(DrainErrors().empty());
}

TEST_F(TolBuild, CompositeSurfaceProfileGivesTwoRecordsAndPositionOne) {
  // 31 characters leave no room for the L that marks the lower record. The name is cut to 30
  // characters first, so the suffix survives and the total stays at 31.
  const std::string long_name(31, 'P');
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> top = b.Plane(part, "Top", {0, 0, 0}, {0, 0, 1}, 10, 10);
  for (const char *name : {"SP1", long_name.c_str()}) {
    // Both profiles have two zones, 0.5 above and 0.1 below, and differ only in the length of
    // their names.
    CComQIPtr<IAPGdtTolerance2> sp(b.GdtTolerance(top, name, 12, 0.5));
    sp->SetCompositeType(2);
    sp->SetLowerZoneSize(0.1);
  }
  CComQIPtr<IAPGdtTolerance2> pos(b.GdtTolerance(top, "Pos", 10, 0.4));
  pos->SetCompositeType(2);
  pos->SetLowerZoneSize(0.2);
  Attach(b);
  std::vector<Kc_Handle> tols = HostTolerances();
  ASSERT_EQ(3u, tols.size());

  Kc_Tolerance *upper = nullptr, *lower = nullptr;
  int count = 0;
  ASSERT_EQ(0, Build(tols[0], &upper, &lower, &count));
  ASSERT_EQ(2, count);
  ASSERT_NE(nullptr, lower);
  EXPECT_STREQ("SP1", upper->name);
  EXPECT_STREQ("SP1L", lower->name);
  EXPECT_EQ(tols[0].element_id, upper->handle.element_id);
  // One host tolerance yields two records, so the lower one takes the negated element id to stay
  // distinct: a host id of 7 would give 7 and -7.
  EXPECT_EQ(-tols[0].element_id, lower->handle.element_id);
  EXPECT_DOUBLE_EQ(0.5, upper->geo.upper.size_callout);
  // The lower record is a tolerance in its own right, so its 0.1 sits in its upper zone and not in
  // geo.lower.
  EXPECT_DOUBLE_EQ(0.1, lower->geo.upper.size_callout);
  EXPECT_EQ(upper->geo.upper.shape, lower->geo.upper.shape);
  // Neither half counts as composite. They are tied by profile_pair instead, and lower_segment
  // tells which of the two is the lower.
  EXPECT_EQ(0, upper->geo.composite + lower->geo.composite);
  EXPECT_EQ(1, upper->geo.profile_pair);
  EXPECT_EQ(1, lower->geo.profile_pair);
  EXPECT_EQ(0, upper->geo.lower_segment);
  EXPECT_EQ(1, lower->geo.lower_segment);

  ASSERT_EQ(0, Build(tols[1], &upper, &lower, &count));
  ASSERT_EQ(2, count);
  EXPECT_EQ(long_name, upper->name);
  EXPECT_EQ(std::string(30, 'P') + "L", lower->name);

  // lower still points to the record of the previous build here. The null check below proves that
  // the build resets it; a stale pointer would be listed again by Build and freed twice in
  // TearDown.
  ASSERT_EQ(0, Build(tols[2], &upper, &lower, &count));
  EXPECT_EQ(1, count);
  EXPECT_EQ(nullptr, lower);
  // A composite position stays one record: the flag is set and the second zone of 0.2 is held in
  // geo.lower.
  EXPECT_EQ(1, upper->geo.composite);
  EXPECT_DOUBLE_EQ(0.2, upper->geo.lower.size_callout);
  int composite = 0;
  kc_gdtol_is_composite(upper, &composite);
  EXPECT_EQ(1, composite);
}

TEST_F(TolBuild, HandleOutsideTheModelFailsAndLeavesNoRecord) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  b.Hole(part, "Hole", {0, 0, 0}, {0, 0, 1}, 1, 5);
  Attach(b);
  // Called only to create owner_, which Build passes on; the handles are not needed.
  HostTolerances();
  // The small document has no element 9999, so the lookup has to fail. Both outputs must then stay
  // null and the error queue must hold an entry.
  const Kc_Handle stray{1, 9999};
  Kc_Tolerance *a = nullptr, *second = nullptr;
  int count = 0;
  EXPECT_EQ(1, Build(stray, &a, &second, &count));
  EXPECT_EQ(nullptr, a);
  EXPECT_EQ(nullptr, second);
  EXPECT_FALSE(DrainErrors().empty());
}

// Records made by hand for the checks that need no host.
class TolRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    kc_errqu_clear();
    // The standard and the control angle are settings shared by all records, so they are reset
    // before and after each test to keep one test from changing the next.
    kc_tol_reset_standard();
    kc_tol_reset_ort_control_angle();
    std::memset(&tol_, 0, sizeof tol_);
    std::strcpy(tol_.name, "T1");
    tol_.use_callout = 1;
  }
  void TearDown() override {
    kc_tol_reset_standard();
    kc_tol_reset_ort_control_angle();
    kc_errqu_clear();
  }
  // Turns tol_ into a size tolerance of plus/minus 0.1 and classifies it. The five outputs are of
  // no interest here. A failed ASSERT leaves only this helper, not the test that called it.
  void MakeSize() {
    tol_.kind = KC_TOLKIND_SIZE;
    tol_.type = KC_TT_SIZE;
    tol_.sz.relative = 1;
    tol_.sz.low = -0.1;
    tol_.sz.high = 0.1;
    int l, o, f, s, u;
    ASSERT_EQ(0, kc_tol_classify(&tol_, &l, &o, &f, &s, &u));
  }
  Kc_Tolerance tol_;
};

TEST_F(TolRecord, StandardByNameIgnoresCaseAndKeepsTheModeForOtherNames) {
  struct Case {
    int before;
    const char *name;
    int after;
  };
  // In the first six rows the mode before differs from the mode after, so a setter that did
  // nothing would fail. In the last two the name is not recognized and the mode has to stay,
  // although the call still returns 0.
  const Case cases[] = {
      {KC_STANDARD_ISO, "ANSI82", KC_STANDARD_ANSI82}, {KC_STANDARD_ANSI82, "ansi94", KC_STANDARD_ANSI94},
      {KC_STANDARD_ANSI82, "Iso", KC_STANDARD_ISO},    {KC_STANDARD_ISO, "GDT82", KC_STANDARD_ANSI82},
      {KC_STANDARD_ANSI82, "gdt94", KC_STANDARD_ANSI94}, {KC_STANDARD_ANSI82, "GDTISO", KC_STANDARD_ISO},
      {KC_STANDARD_ANSI94, "ANSI 94", KC_STANDARD_ANSI94},  // inner blank: not a name
      {KC_STANDARD_ISO, "", KC_STANDARD_ISO},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(0, kc_tol_set_standard(c.before));
    EXPECT_EQ(0, kc_tol_set_standard_by_name(c.name));
    int mode = -1;
    kc_tol_get_standard(&mode);
    EXPECT_EQ(c.after, mode) << '"' << c.name << '"';
  }
  // The numeric setter is stricter than the one by name: it returns 1 for a value outside the
  // known modes. The mode is still ISO from the last case of the loop.
  EXPECT_EQ(1, kc_tol_set_standard(3));
  EXPECT_EQ(1, kc_tol_set_standard(-1));
  int mode = -1;
  kc_tol_get_standard(&mode);
  EXPECT_EQ(KC_STANDARD_ISO, mode);
}

TEST_F(TolRecord, ControlAngleIsKeptBetweenZeroAndNinety) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double in, stored;
  } cases[] = {{-20.0, 20.0}, {120.0, 90.0}, {90.0, 90.0}, {89.5, 89.5}, {0.0, 0.0}, {nan, 90.0}};
  for (const auto &c : cases) {
    kc_tol_set_ort_control_angle(c.in);
    double a = -1;
    kc_tol_get_ort_control_angle(&a);
    EXPECT_DOUBLE_EQ(c.stored, a) << c.in;
  }
  kc_tol_reset_ort_control_angle();
  double a = -1;
  kc_tol_get_ort_control_angle(&a);
  EXPECT_DOUBLE_EQ(15.0, a);
}

TEST_F(TolRecord, TypeNamesCoverTheTableAndUnknownValues) {
  // Besides the types with a name, the rows take values from both sides of the range, 0, -3 and
  // 20, and 15, which has no name either.
  const struct {
    int type;
    const char *name;
  } cases[] = {{1, "Angularity"}, {3, "Circular Runout"}, {7, "Line Profile"}, {14, "Symmetry"}, {15, "Unknown"},
               {16, "Size"}, {17, "(+/-) Angle"}, {19, "(+/-) Gage"}, {0, "Unknown"}, {20, "Unknown"},
               {-3, "Unknown"}};
  for (const auto &c : cases) {
    tol_.type = c.type;
    char name[KC_TOL_NAME_MAX + 1];
    kc_tol_get_type_name(&tol_, name);
    EXPECT_STREQ(c.name, name) << c.type;
  }
}

TEST_F(TolRecord, SizeControlsLoseImpliedFormUnderIso) {
  MakeSize();
  struct Case {
    int standard, form;
    const char *controls;
  };
  const Case cases[] = {{KC_STANDARD_ANSI82, KC_CONTROL_IMPLIED, "Controls: Form(I) Size(E)"},
                        {KC_STANDARD_ANSI94, KC_CONTROL_IMPLIED, "Controls: Form(I) Size(E)"},
                        {KC_STANDARD_ISO, KC_CONTROL_NONE, "Controls: Size(E)"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.standard);
    // The record was classified once, before the loop. Only the standard changes between the
    // reads, so the controls have to follow the standard in force at the time of the call.
    kc_tol_set_standard(c.standard);
    int l = 9, o = 9, f = 9, s = 9, u = 9, thin = 9;
    ASSERT_EQ(0, kc_tol_get_controls(&tol_, &l, &o, &f, &s, &u, &thin));
    // All outputs start at 9, so a sum of 0 also shows that each of these four was written.
    EXPECT_EQ(0, l + o + u + thin);
    EXPECT_EQ(c.form, f);
    EXPECT_EQ(KC_CONTROL_EXPLICIT, s);
    char text[32];
    kc_tol_get_category_text(&tol_, text);
    EXPECT_STREQ("[Size]", text);
    kcmodel::Lines lines;
    ASSERT_EQ(0, kc_tol_describe(&tol_, lines.rpt()));
    EXPECT_TRUE(lines.Has(std::string("    ") + c.controls));
    // The total is high minus low: 0.1 - (-0.1) = 0.2.
    EXPECT_TRUE(lines.Has("    Total zone size: 0.2000"));
  }
}

TEST_F(TolRecord, CategoryTextTakesTheFirstExplicitControl) {
  // The order of precedence is location, orientation, form, size. A 1 earns the label and a 2 does
  // not, so {2, 2, 1, 0} skips the first two and gives Form.
  const struct {
    int loc, ort, form, size;
    const char *text;
  } cases[] = {{1, 1, 1, 1, "[Loc ]"}, {2, 1, 1, 1, "[Ort ]"}, {2, 2, 1, 0, "[Form]"}, {0, 0, 0, 1, "[Size]"},
               {2, 2, 2, 2, "[None]"}, {0, 0, 0, 0, "[None]"}};
  for (const auto &c : cases) {
    tol_.location = c.loc;
    tol_.orientation_callout = c.ort;
    tol_.form = c.form;
    tol_.size = c.size;
    char text[32];
    ASSERT_EQ(0, kc_tol_get_category_text(&tol_, text));
    EXPECT_STREQ(c.text, text);
  }
}

TEST_F(TolRecord, LinkRejectsUnknownKindsAndMissingZoneShapes) {
  struct Case {
    int kind, upper_shape, composite, lower_shape;
    long id;
  };
  // 123 stands for a kind that is not set and 124 for a zone without a shape. In the third row the
  // upper zone is complete, so the message can only come from the lower zone, which counts because
  // composite is 1.
  const Case cases[] = {{KC_TOLKIND_NONE, 0, 0, 0, 123},
                        {KC_TOLKIND_GEOMETRIC, KC_ZONE_NONE, 0, 0, 124},
                        {KC_TOLKIND_GEOMETRIC, KC_ZONE_DIAMETRAL, 1, KC_ZONE_NONE, 124}};
  for (const Case &c : cases) {
    tol_.kind = c.kind;
    tol_.geo.upper.shape = c.upper_shape;
    tol_.geo.composite = c.composite;
    tol_.geo.lower.shape = c.lower_shape;
    int valid = 9;
    Kc_Message *msg = nullptr;
    // An invalid tolerance is not a failed call: the return code stays 0 and the verdict comes
    // through valid and msg.
    ASSERT_EQ(0, kc_tol_link(&tol_, &valid, &msg));
    EXPECT_EQ(0, valid);
    ASSERT_NE(nullptr, msg);
    long id = 0;
    kc_mes_get_id(msg, &id);
    EXPECT_EQ(c.id, id);
    char token[KC_MES_TEXT_MAX + 1];
    kc_mes_get_token(msg, 1, token);
    EXPECT_STREQ("T1", token);
    // The message belongs to the caller, so each round frees its own. A valid tolerance gives
    // none, as the last check shows.
    kc_free(msg);
  }
  MakeSize();
  int valid = 0;
  Kc_Message *msg = nullptr;
  ASSERT_EQ(0, kc_tol_link(&tol_, &valid, &msg));
  EXPECT_EQ(1, valid);
  EXPECT_EQ(nullptr, msg);
}

TEST_F(TolRecord, RelativeLimitsAndTheirAsymmetry) {
  struct Case {
    double low, high;
    int asymmetric;
  };
  // Limits are symmetric when low and high cancel out: -0.1 and 0.1 do, -0.1 and 0.3 do not, and
  // two zeros count as symmetric.
  const Case cases[] = {{-0.1, 0.1, 0}, {-0.1, 0.3, 1}, {0.0, 0.0, 0}};
  MakeSize();
  for (const Case &c : cases) {
    tol_.sz.low = c.low;
    tol_.sz.high = c.high;
    double low = 9, high = 9;
    int asym = 9;
    ASSERT_EQ(0, kc_tol_get_limits(&tol_, nullptr, &low, &high, &asym));
    EXPECT_DOUBLE_EQ(c.low, low);
    EXPECT_DOUBLE_EQ(c.high, high);
    EXPECT_EQ(c.asymmetric, asym) << c.low << " " << c.high;
  }
  // An equal geometric zone has no limits; an unequal one its low and high.
  std::memset(&tol_.geo, 0, sizeof tol_.geo);
  tol_.kind = KC_TOLKIND_GEOMETRIC;
  tol_.type = KC_TT_SURFACE_PROFILE;
  // 7 is a marker: for an equal zone the call succeeds but leaves low and high as they were, so a
  // caller must not read them without a value of its own in place.
  double low = 7, high = 7;
  int asym = 9;
  ASSERT_EQ(0, kc_tol_get_limits(&tol_, nullptr, &low, &high, &asym));
  EXPECT_EQ(0, asym);
  EXPECT_DOUBLE_EQ(7.0, low);
  tol_.geo.upper.unequal = 1;
  // The callout pair is the one returned, since SetUp switched use_callout on.
  tol_.geo.upper.unequal_low_callout = 0.02;
  tol_.geo.upper.unequal_high_callout = 0.05;
  ASSERT_EQ(0, kc_tol_get_limits(&tol_, nullptr, &low, &high, &asym));
  EXPECT_DOUBLE_EQ(0.02, low);
  EXPECT_DOUBLE_EQ(0.05, high);
  EXPECT_EQ(1, asym);
  int composite_position = 9;
  kc_tol_is_composite_position(&tol_, &composite_position);
  EXPECT_EQ(0, composite_position);
  // Both conditions are set together here: the type must be position and the composite flag must
  // be on.
  tol_.type = KC_TT_POSITION;
  tol_.geo.composite = 1;
  kc_tol_is_composite_position(&tol_, &composite_position);
  EXPECT_EQ(1, composite_position);
}

// Sets up a perpendicularity with explicit orientation control, so that each test decides thinness
// through the feature's extent, the zone sizes and the control angle alone. The callout and the
// statistical zone are judged separately, each into its own flag.
class ThinFlags : public TolRecord {
 protected:
  void SetUp() override {
    TolRecord::SetUp();
    tol_.kind = KC_TOLKIND_GEOMETRIC;
    tol_.type = KC_TT_PERPENDICULARITY;
    tol_.orientation_callout = KC_CONTROL_EXPLICIT;
    tol_.orientation_stat = KC_CONTROL_EXPLICIT;
  }
  void TearDown() override {
    kc_fncft_free(feature_);
    TolRecord::TearDown();
  }
  // Replaces the current feature, so a pointer from an earlier call is dead after the next one.
  // The feature belongs to no part, and the fixture frees the last one.
  Kc_Feature *Feature(int type, double extent) {
    kc_fncft_free(feature_);
    feature_ = kcmodel::NewFeature(nullptr, "F", type);
    feature_->extent = extent;
    return feature_;
  }
  Kc_Feature *feature_ = nullptr;
};

TEST_F(ThinFlags, ZoneAgainstExtentAtTheDefaultControlAngle) {
  // The angle is asin(zone / extent), and the feature is thin when it exceeds the control angle,
  // 15 degrees by default. 2 over 10 gives 11.5 degrees and is not thin; 3 over 10 gives 17.5 and
  // is. A zero extent, or a zone larger than the extent, has no such angle and counts as thin.
  const struct {
    double extent, zone_callout, zone_stat;
    int thin_callout, thin_stat;
    const char *why;
  } cases[] = {
      {0.0, 0.01, 0.01, 1, 1, "no extent"},
      {1.0, 2.0, 0.5, 1, 1, "zone larger than the extent; 30 degrees"},
      {10.0, 2.0, 2.0, 0, 0, "about 11.5 degrees"},
      {10.0, 3.0, 2.0, 1, 0, "about 17.5 degrees, statistical 11.5"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.why);
    Kc_Feature *f = Feature(KC_FT_PLANE, c.extent);
    tol_.geo.upper.size_callout = c.zone_callout;
    tol_.geo.upper.size_stat = c.zone_stat;
    ASSERT_EQ(0, kc_tol_compute_thin_flags(&tol_, f));
    EXPECT_EQ(c.thin_callout, tol_.thin_callout);
    EXPECT_EQ(c.thin_stat, tol_.thin_stat);
  }
}

TEST_F(ThinFlags, AnAngleEqualToTheControlAngleIsNotThin) {
  Kc_Feature *f = Feature(KC_FT_PLANE, 10.0);
  tol_.geo.upper.size_callout = 5.0;  // asin(0.5): 30 degrees
  // The angle is 30 degrees and the limit lies a hair above it, which keeps rounding in asin from
  // deciding the result. Lowering the limit to 29.9 turns the same feature thin.
  kc_tol_set_ort_control_angle(30.0 + 1e-9);
  ASSERT_EQ(0, kc_tol_compute_thin_flags(&tol_, f));
  EXPECT_EQ(0, tol_.thin_callout);
  kc_tol_set_ort_control_angle(29.9);
  ASSERT_EQ(0, kc_tol_compute_thin_flags(&tol_, f));
  EXPECT_EQ(1, tol_.thin_callout);
}

TEST_F(ThinFlags, PatternIsThinAsSoonAsOneMemberIs) {
  // The pattern's own extent is 0, which would be thin by itself. The statistical flag ending at 0
  // shows that only the members are judged.
  Kc_Feature *pattern = Feature(KC_FT_PARALLEL_AXIAL_PATTERN, 0.0);
  kcmodel::NewFeature(nullptr, "Long", KC_FT_HOLE, pattern)->extent = 10.0;
  kcmodel::NewFeature(nullptr, "Short", KC_FT_HOLE, pattern)->extent = 1.0;
  // A long member after the short one checks that a later member does not take the thin flag back.
  // With a zone of 2, Short (extent 1) is thin while both long ones, at 11.5 degrees, are not.
  kcmodel::NewFeature(nullptr, "Long2", KC_FT_HOLE, pattern)->extent = 10.0;
  tol_.geo.upper.size_callout = 2.0;
  tol_.geo.upper.size_stat = 0.1;
  ASSERT_EQ(0, kc_tol_compute_thin_flags(&tol_, pattern));
  EXPECT_EQ(1, tol_.thin_callout);
  EXPECT_EQ(0, tol_.thin_stat);
}

TEST_F(ThinFlags, NoOrientationOrAnAngleToleranceIsNeverThin) {
  Kc_Feature *f = Feature(KC_FT_PLANE, 0.0);
  // The flags start at 1, so the call has to clear them and not merely leave them alone. The zero
  // extent would make any judged feature thin.
  tol_.thin_callout = tol_.thin_stat = 1;
  tol_.orientation_callout = tol_.orientation_stat = KC_CONTROL_NONE;
  ASSERT_EQ(0, kc_tol_compute_thin_flags(&tol_, f));
  EXPECT_EQ(0, tol_.thin_callout + tol_.thin_stat);
  // Orientation control is back on, so only the plus/minus angle type and kind can keep the flags
  // at 0 now.
  tol_.orientation_callout = tol_.orientation_stat = KC_CONTROL_EXPLICIT;
  tol_.type = KC_TT_PM_ANGLE;
  tol_.kind = KC_TOLKIND_PLUSMINUS;
  ASSERT_EQ(0, kc_tol_compute_thin_flags(&tol_, f));
  EXPECT_EQ(0, tol_.thin_callout + tol_.thin_stat);
}

}  // namespace
