// Rules run on parts built and analysed from documents, where the document
// can state the callout: a Position on a plane face, a hole sized twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kc_feat.h"
#include "kc_fncft.h"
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
    kc_tol_set_standard(standard);
    kc_mesqu_clear();
    int count = -1;
    EXPECT_EQ(0, kc_tol_run_rules(static_cast<Kc_Tolerance *>(t), &count));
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

}  // namespace
