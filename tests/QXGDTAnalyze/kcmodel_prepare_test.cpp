// Feature and tolerance preparation on documents made with the builder:
// host points without a normal, features that cannot be prepared (the part
// sets them aside as invalid and goes on), and plus/minus limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kc_core.h"
#include "kc_datum.h"
#include "kc_pmtol.h"
#include "kc_tol.h"
#include "kc_mes.h"
#include "kc_mptls.h"
#include "kc_support.h"
#include "kcmodel_support.h"

using kctest::DrainErrors;
using kctest::EngineTest;
using qx::procmodel::Builder;

namespace {

class Preparation : public EngineTest {
 protected:
  void TearDown() override {
    for (Kc_Part *p : parts_) kc_part_free(p);
    EngineTest::TearDown();
  }
  // Builds, links and analyses every part of the attached document.
  void BuildAll() {
    for (const Kc_Handle &h : Parts()) {
      Kc_Part *p = nullptr;
      ASSERT_EQ(0, kc_part_build(&p, &h)) << ::testing::PrintToString(DrainErrors());
      parts_.push_back(p);
      ASSERT_EQ(0, kc_part_link_model(p)) << ::testing::PrintToString(DrainErrors());
      ASSERT_EQ(0, kc_part_analyze(p)) << ::testing::PrintToString(DrainErrors());
    }
  }
  struct Invalid {
    std::string feature;
    long id;
    std::string token;
    bool operator==(const Invalid &o) const { return feature == o.feature && id == o.id && token == o.token; }
  };
  static std::vector<Invalid> InvalidRows(Kc_Part *part) {
    Kc_PtrTable *table = nullptr;
    int rows = 0;
    kc_part_get_invalid_features(part, &table, &rows);
    std::vector<Invalid> out;
    for (int r = 0; r < rows; ++r) {
      void *cells[2];
      kc_ptrtb_get_row(table, r, cells);
      long id = 0;
      char token[KC_MES_TEXT_MAX + 1] = "";
      kc_mes_get_id(static_cast<Kc_Message *>(cells[1]), &id);
      kc_mes_get_token(static_cast<Kc_Message *>(cells[1]), 1, token);
      out.push_back({static_cast<Kc_Feature *>(cells[0])->name, id, token});
    }
    return out;
  }
  static Kc_Feature *Named(const Kc_PtrList *list, const std::string &name) {
    int n = 0;
    kc_ptrls_get_count(list, &n);
    for (int i = 0; i < n; ++i) {
      void *p = nullptr;
      kc_ptrls_get(list, i, &p);
      if (name == static_cast<Kc_Feature *>(p)->name) return static_cast<Kc_Feature *>(p);
    }
    return nullptr;
  }
  std::vector<Kc_Part *> parts_;
};

// A host point whose normal is the zero vector carries no normal; a real
// normal is kept. Before, every host point claimed a normal and the zero one
// failed the whole part.
TEST_F(Preparation, HostPointsCarryANormalOnlyWhenItIsNotZero) {
  Builder b;
  CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
  b.Point(plate, "Bare", {1, 2, 3}, {0, 0, 0});
  b.Point(plate, "Aimed", {4, 5, 6}, {0, 0, 2});
  Attach(b);
  Kc_Part *part = nullptr;
  ASSERT_EQ(0, kc_part_build(&part, &Parts()[0])) << ::testing::PrintToString(DrainErrors());
  parts_.push_back(part);
  const struct {
    const char *feature;
    int has_normal;
  } cases[] = {{"Bare", 0}, {"Aimed", 1}};
  for (const auto &c : cases) {
    Kc_Feature *f = Named(&part->features, c.feature);
    ASSERT_NE(nullptr, f) << c.feature;
    Kc_ModelPoint mp;
    ASSERT_EQ(0, kc_mptls_get(&f->modeling_points, 0, &mp)) << c.feature;
    EXPECT_EQ(c.has_normal, mp.has_normal) << c.feature;
    if (c.has_normal) {
      EXPECT_NEAR(1.0, mp.normal.k, 1e-12) << "the normal is made a unit vector";
    }
  }
  EXPECT_TRUE(DrainErrors().empty());
}

// A general surface without host points takes its frame from three named
// points that span a plane; with collinear points it cannot be placed and is
// set aside with message 140, and the features and parts after it are
// analysed all the same.
TEST_F(Preparation, UnplaceableFeatureIsSetAsideAndTheRestGoesOn) {
  Builder b;
  CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> skin = kctest::GeneralSurface(b, plate, "Skin");
  for (double x : {0.0, 1.0, 2.0}) b.Point(skin, ("S" + std::to_string(int(x))).c_str(), {x, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> good = kctest::GeneralSurface(b, plate, "Good");
  b.Point(good, "G1", {0, 0, 0}, {0, 0, 1});
  b.Point(good, "G2", {4, 0, 0}, {0, 0, 1});
  b.Point(good, "G3", {0, 4, 0}, {0, 0, 1});
  b.Plane(plate, "Top", {0, 0, 5}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> cover = b.Part(nullptr, "Cover");
  b.Plane(cover, "Lid", {0, 0, 9}, {0, 0, 1}, 10, 10);
  Attach(b);
  BuildAll();
  ASSERT_EQ(2u, parts_.size());

  Kc_Part *plate_part = parts_[0];
  EXPECT_EQ((std::vector<Invalid>{{"Skin", 140, "Skin"}}), InvalidRows(plate_part));
  EXPECT_EQ(nullptr, Named(&plate_part->features, "Skin"));
  EXPECT_EQ(nullptr, Named(&plate_part->all_features, "Skin"));
  Kc_Feature *placed = Named(&plate_part->features, "Good");
  ASSERT_NE(nullptr, placed);
  EXPECT_NEAR(1.0, std::fabs(placed->frame.z_axis.k), 1e-9) << "frame normal from the three points";
  Kc_Feature *top = Named(&plate_part->features, "Top");
  ASSERT_NE(nullptr, top);
  EXPECT_GT(top->extent, 0.0) << "a feature after the failed one is prepared";
  EXPECT_EQ(std::vector<std::string>{"Lid"}, kcmodel::FeatureNames(&parts_[1]->features));
  EXPECT_TRUE(InvalidRows(parts_[1]).empty());
  // The set-aside feature is a validity result, not a failure.
  EXPECT_TRUE(DrainErrors().empty());

  kcmodel::Lines lines;
  ASSERT_EQ(0, kc_part_describe(plate_part, lines.rpt()));
  EXPECT_TRUE(lines.Has("    Invalid Functional Features: 1 identified"));
}

// A host plus/minus tolerance (zone 0.2) on a plane 25 above its datum plane.
TEST_F(Preparation, PlusMinusLimitsAroundTheNominalDistanceToTheDatum) {
  Builder b;
  CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> base = b.Plane(plate, "Base", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> top = b.Plane(plate, "Top", {0, 0, 25}, {0, 0, 1}, 10, 10);
  CComPtr<IAPDatum> a = b.Datum(plate, "A", {base});
  CComPtr<IAPDrf> from_a = b.Drf(plate, "[A]", {a});
  b.GdtTolerance(top, "Height", 16, 0.2, from_a);
  Attach(b);
  Kc_Part *part = nullptr;
  ASSERT_EQ(0, kc_part_build(&part, &Parts()[0])) << ::testing::PrintToString(DrainErrors());
  parts_.push_back(part);
  ASSERT_EQ(0, kc_part_link_model(part)) << ::testing::PrintToString(DrainErrors());
  for (int i = 0; i < 1; ++i) {
    void *d = nullptr;
    kc_ptrls_get(&part->datums, i, &d);
    ASSERT_EQ(0, kc_datum_collect_features(static_cast<Kc_Datum *>(d)));
  }
  Kc_Feature *f = Named(&part->features, "Top");
  ASSERT_NE(nullptr, f);
  ASSERT_EQ(0, kc_fncft_prepare(f));
  ASSERT_EQ(0, kc_fncft_prepare(Named(&part->features, "Base")));
  void *p = nullptr;
  ASSERT_EQ(0, kc_ptrls_get(&f->tolerances, 0, &p));
  auto *t = static_cast<Kc_Tolerance *>(p);
  ASSERT_EQ(KC_TT_PM_LOCATION, t->type);
  ASSERT_EQ(0, kc_tol_prepare(t)) << ::testing::PrintToString(DrainErrors());

  struct Values {
    double nominal, abs_low, abs_high, rel_low, rel_high, total;
  };
  auto read = [&](bool stat) {
    Values v{};
    int has = 0;
    Kc_Vector dir;
    auto get = stat ? kc_pmtol_get_limits_stat : kc_pmtol_get_limits_callout;
    EXPECT_EQ(0, get(t, 0, &v.abs_low, &v.abs_high, &v.nominal, &has, &dir));
    EXPECT_EQ(0, get(t, 1, &v.rel_low, &v.rel_high, &v.nominal, &has, &dir));
    EXPECT_EQ(0, (stat ? kc_pmtol_get_total_zone_stat : kc_pmtol_get_total_zone_callout)(t, &v.total));
    return v;
  };
  const Values callout = read(false);
  EXPECT_NEAR(25.0, callout.nominal, 1e-9);
  EXPECT_NEAR(24.8, callout.abs_low, 1e-9);
  EXPECT_NEAR(25.2, callout.abs_high, 1e-9);
  EXPECT_NEAR(-0.2, callout.rel_low, 1e-9);
  EXPECT_NEAR(0.2, callout.rel_high, 1e-9);
  EXPECT_NEAR(0.4, callout.total, 1e-9);

  kcmodel::Lines lines;
  ASSERT_EQ(0, kc_pmtol_describe(t, lines.rpt()));
  for (const char *line : {"    Type: Plus/Minus Location", "    Measured from Datum: A", "    Nominal: 25.0000",
                           "    Absolute low: 24.8000, high: 25.2000", "    Relative low: -0.2000, high: 0.2000",
                           "    Total zone size: 0.4000"})
    EXPECT_TRUE(lines.Has(line)) << line << "\n got: " << ::testing::PrintToString(lines.Get());

  // With a statistical scalar of 0.5 the statistical limits close in by half.
  double scalar = 0.5;
  t->stats_source = 1;
  t->stats_count = 1;
  t->stats_values = &scalar;
  ASSERT_EQ(0, kc_pmtol_build(t));
  t->stats_values = nullptr;
  t->stats_count = 0;
  const Values stat = read(true);
  EXPECT_NEAR(24.9, stat.abs_low, 1e-9);
  EXPECT_NEAR(25.1, stat.abs_high, 1e-9);
  EXPECT_NEAR(0.2, stat.total, 1e-9);
  EXPECT_NEAR(0.4, read(false).total, 1e-9) << "the callout values stay";
}

}  // namespace
