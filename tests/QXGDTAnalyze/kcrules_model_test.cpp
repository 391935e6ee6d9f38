// Rules run on parts built and analysed from documents, where the document
// can state the callout: a Position on a plane face, a hole sized twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kc_feat.h"
#include "kc_fncft.h"
#include "kc_gdtol.h"
#include "kc_mes.h"
#include "kc_mesqu.h"
#include "kc_part.h"
#include "kc_support.h"
#include "kc_tol.h"

using kctest::EngineTest;
using qx::procmodel::Builder;

namespace {

class ModelRules : public EngineTest {
 protected:
  void TearDown() override {
    kc_part_free(part_);
    kc_tol_reset_standard();
    kc_mesqu_clear();
    EngineTest::TearDown();
  }
  void Analyse(Builder &b) {
    Attach(b);
    ASSERT_EQ(0, kc_part_build(&part_, &Parts()[0]));
    ASSERT_EQ(0, kc_part_link_model(part_));
    ASSERT_EQ(0, kc_part_analyze(part_));
    EXPECT_TRUE(kctest::DrainErrors().empty());
  }
  Kc_Feature *Feature(const char *name) { return kctest::FeatureNamed(part_, name); }
  // The ids the standard's rules raise for the feature's first applied tolerance.
  std::vector<long> Fired(Kc_Feature *f, int standard) {
    void *t = nullptr;
    EXPECT_EQ(0, kc_ptrls_get(&f->applied_tolerances, 0, &t));
    return Fired(static_cast<Kc_Tolerance *>(t), standard);
  }
  // The feature's applied tolerance of that name; a test failure and null when none.
  static Kc_Tolerance *Named(Kc_Feature *f, const char *name) {
    int n = 0;
    kc_ptrls_get_count(&f->applied_tolerances, &n);
    for (int i = 0; i < n; ++i) {
      void *t = nullptr;
      kc_ptrls_get(&f->applied_tolerances, i, &t);
      if (std::string(static_cast<Kc_Tolerance *>(t)->name) == name) return static_cast<Kc_Tolerance *>(t);
    }
    ADD_FAILURE() << "no tolerance " << name;
    return nullptr;
  }
  std::vector<long> Fired(Kc_Tolerance *t, int standard) {
    if (!t) return {};
    kc_tol_set_standard(standard);
    kc_mesqu_clear();
    int count = -1;
    EXPECT_EQ(0, kc_tol_run_rules(t, &count));
    std::vector<long> ids;
    Kc_Message m;
    int found = 1;
    while (kc_mesqu_pop(&m, &found) == 0 && found) ids.push_back(m.id);
    EXPECT_EQ(static_cast<int>(ids.size()), count);
    return ids;
  }
  Kc_Part *part_ = nullptr;
};

// A Position on the face Step, located by the face Top (datum A), against
// the same Position on a hole. Under ANSI94 the face's Position is out of
// place and no boundary excuses it; under ISO a Position may locate a plane.
TEST_F(ModelRules, PositionOnAPlaneFaceIsOutOfPlaceOutsideIso) {
  Builder b;
  CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> top = b.Plane(plate, "Top", {0, 0, 0}, {0, 0, 1}, 20, 20);
  CComPtr<IAPNode> step = b.Plane(plate, "Step", {0, 0, 5}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> bore = b.Hole(plate, "Bore", {5, 5, 0}, {0, 0, -1}, 1, 5);
  CComPtr<IAPDatum> a = b.Datum(plate, "A", {top});
  CComPtr<IAPDrf> drf = b.Drf(plate, "A", {a});
  b.GdtTolerance(step, "StepPos", 10, 0.2, drf);
  b.GdtTolerance(bore, "BorePos", 10, 0.2, drf);
  b.SizeTolerance(bore, "Dia", -0.1, 0.1);
  Analyse(b);
  const long kOutOfPlace[] = {10500, 10501, 10505, 10510, 10511};
  const struct {
    const char *feature;
    int standard;
    std::vector<long> want;  // of kOutOfPlace
  } cases[] = {
      {"Step", KC_STANDARD_ANSI82, {10500, 10501}},
      {"Step", KC_STANDARD_ANSI94, {10510, 10511}},
      {"Step", KC_STANDARD_ISO, {}},
      {"Bore", KC_STANDARD_ANSI82, {}},
      {"Bore", KC_STANDARD_ANSI94, {}},
      {"Bore", KC_STANDARD_ISO, {}},
  };
  for (const auto &c : cases) {
    Kc_Feature *f = Feature(c.feature);
    ASSERT_NE(nullptr, f);
    const std::vector<long> all = Fired(f, c.standard);
    std::vector<long> got;
    for (long id : kOutOfPlace)
      if (std::find(all.begin(), all.end(), id) != all.end()) got.push_back(id);
    EXPECT_EQ(c.want, got) << c.feature << " under standard " << c.standard;
  }
}

TEST_F(ModelRules, HoleSizedTwiceFires20122) {
  Builder b;
  CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> once = b.Hole(plate, "Once", {0, 0, 0}, {0, 0, -1}, 1, 5);
  CComPtr<IAPNode> twice = b.Hole(plate, "Twice", {10, 0, 0}, {0, 0, -1}, 1, 5);
  b.SizeTolerance(once, "Dia", -0.1, 0.1);
  b.SizeTolerance(twice, "Dia", -0.1, 0.1);
  b.SizeTolerance(twice, "Dia2", -0.05, 0.05);
  Analyse(b);
  Kc_Message m;
  for (const auto &[name, fires] : {std::pair{"Once", 0}, std::pair{"Twice", 1}}) {
    Kc_Feature *f = Feature(name);
    ASSERT_NE(nullptr, f);
    int fired = -1;
    ASSERT_EQ(0, kc_fncft_rule_20122(f, &m, &fired)) << name;
    EXPECT_EQ(fires, fired) << name;
    ASSERT_EQ(0, kc_fncft_rule_20120(f, &m, &fired)) << name;
    EXPECT_EQ(0, fired) << name;
  }
}

// The rules that speak of a datum reference frame know a segment without
// datum references as having none, although its motions are taken from a
// frame on its own feature: the Position fires 10000 and none of the rules
// that need datums, and the report shows no frame.
TEST_F(ModelRules, PositionWithoutDatumReferencesHasNoDatumsForTheRules) {
  // The rules of Position that need a DRF, composite or not.
  const std::vector<long> kNeedDatums = {10002, 10003, 10004, 10008, 10009, 10010, 10011, 10012, 10013,
                                         10014, 10015, 10016, 10017, 10024, 10522, 10523, 10525, 10530,
                                         10531, 10532, 10533, 10534, 10536, 10537, 10538};
  enum Shape { kHole, kPlane, kComposite, kPattern };
  const struct {
    const char *what;
    Shape shape;
    int standard;
    std::vector<long> want;  // besides 10000
  } cases[] = {
      {"hole", kHole, KC_STANDARD_ANSI82, {}},
      {"hole", kHole, KC_STANDARD_ISO, {}},
      {"plane", kPlane, KC_STANDARD_ANSI82, {10501}},
      {"composite, lower segment without datums", kComposite, KC_STANDARD_ANSI82, {10020}},
      {"composite, lower segment without datums", kComposite, KC_STANDARD_ISO, {10025}},
      {"pattern", kPattern, KC_STANDARD_ANSI94, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.what) + " under standard " + std::to_string(c.standard));
    kc_part_free(part_);
    part_ = nullptr;
    Builder b;
    CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
    CComPtr<IAPNode> top = b.Plane(plate, "Top", {0, 0, 0}, {0, 0, 1}, 40, 40);
    CComPtr<IAPDatum> a = b.Datum(plate, "A", {top});
    CComPtr<IAPDrf> none = b.Drf(plate, "", {});  // as the module stores a frame without datums
    CComPtr<IAPNode> toleranced;
    switch (c.shape) {
      case kPlane:
        toleranced = b.Plane(plate, "Located", {0, 0, 5}, {0, 0, 1}, 10, 10);
        b.GdtTolerance(toleranced, "Pos", 10, 0.2, none, 0, 2);
        break;
      case kPattern: {
        toleranced = b.Pattern(plate, "Holes", 2);
        b.Hole(toleranced, "H1", {10, 10, 0}, {0, 0, -1}, 1, 5);
        b.Hole(toleranced, "H2", {20, 10, 0}, {0, 0, -1}, 1, 5);
        b.SizeTolerance(toleranced, "Dia", -0.1, 0.1);
        b.GdtTolerance(toleranced, "Pos", 10, 0.2, none, 1, 3);
        break;
      }
      default: {
        toleranced = b.Hole(plate, "Located", {5, 5, 0}, {0, 0, -1}, 1, 5);
        b.SizeTolerance(toleranced, "Dia", -0.1, 0.1);
        CComPtr<IAPDrf> upper = c.shape == kComposite ? b.Drf(plate, "A", {a}) : none;
        CComPtr<IAPTolerance> t = b.GdtTolerance(toleranced, "Pos", 10, 0.2, upper, 1, 3);
        if (c.shape == kComposite) {
          CComQIPtr<IAPGdtTolerance2> g2(t);
          ASSERT_TRUE(g2);
          ASSERT_EQ(S_OK, g2->SetCompositeType(2));
          ASSERT_EQ(S_OK, g2->SetLowerZoneSize(0.1));
          ASSERT_EQ(S_OK, g2->SetLowerDrf(none));
        }
      }
    }
    Analyse(b);
    Kc_Feature *f = Feature(c.shape == kPattern ? "Holes" : "Located");
    ASSERT_NE(nullptr, f);
    Kc_Tolerance *t = Named(f, "Pos");
    const std::vector<long> all = Fired(t, c.standard);
    EXPECT_NE(all.end(), std::find(all.begin(), all.end(), 10000L)) << ::testing::PrintToString(all);
    for (long id : c.want) EXPECT_NE(all.end(), std::find(all.begin(), all.end(), id)) << id;
    for (long id : kNeedDatums) EXPECT_EQ(all.end(), std::find(all.begin(), all.end(), id)) << id;
    // The report's frame is the document's: none for either segment.
    ASSERT_NE(nullptr, t);
    Kc_Drf *drf = nullptr;
    int has = 1;
    ASSERT_EQ(0, kc_gdtol_get_lower_drf(t, &drf, &has));
    EXPECT_EQ(0, has);
    ASSERT_EQ(0, kc_gdtol_get_upper_drf(t, &drf, &has));
    EXPECT_EQ(c.shape == kComposite ? 1 : 0, has);
  }
}

// Every characteristic but Position gives a segment without datum
// references no frame; a rule on "has datums" or "has no datums" fires on
// one side only, whether the tolerance has no DRF or an empty one.
TEST_F(ModelRules, DatumRulesOfTheOtherCharacteristicsFireOnOneSide) {
  const struct {
    int characteristic;
    long rule;
    bool fires_with_datums;
  } modules[] = {
      {KC_TT_STRAIGHTNESS, 1000, true},    {KC_TT_FLATNESS, 2000, true},
      {KC_TT_CIRCULARITY, 3000, true},     {KC_TT_CYLINDRICITY, 4000, true},
      {KC_TT_ANGULARITY, 7000, false},     {KC_TT_PERPENDICULARITY, 8000, false},
      {KC_TT_PARALLELISM, 9000, false},    {KC_TT_CIRCULAR_RUNOUT, 12000, false},
      {KC_TT_TOTAL_RUNOUT, 13000, false},
  };
  enum Frame { kDatumA, kEmpty, kNone };
  for (const auto &m : modules) {
    for (Frame frame : {kDatumA, kEmpty, kNone}) {
      SCOPED_TRACE("rule " + std::to_string(m.rule) + ", frame " + std::to_string(frame));
      kc_part_free(part_);
      part_ = nullptr;
      Builder b;
      CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
      CComPtr<IAPNode> top = b.Plane(plate, "Top", {0, 0, 0}, {0, 0, 1}, 40, 40);
      CComPtr<IAPNode> bore = b.Hole(plate, "Bore", {5, 5, 0}, {0, 0, -1}, 1, 5);
      b.SizeTolerance(bore, "Dia", -0.1, 0.1);
      CComPtr<IAPDatum> a = b.Datum(plate, "A", {top});
      CComPtr<IAPDrf> drf;
      if (frame == kDatumA) drf = b.Drf(plate, "A", {a});
      if (frame == kEmpty) drf = b.Drf(plate, "", {});
      b.GdtTolerance(bore, "Tol", m.characteristic, 0.05, drf, 0, 2);
      Analyse(b);
      Kc_Feature *f = Feature("Bore");
      ASSERT_NE(nullptr, f);
      const std::vector<long> all = Fired(Named(f, "Tol"), KC_STANDARD_ANSI94);
      const bool fired = std::find(all.begin(), all.end(), m.rule) != all.end();
      EXPECT_EQ(m.fires_with_datums == (frame == kDatumA), fired) << ::testing::PrintToString(all);
    }
  }
}

}  // namespace
