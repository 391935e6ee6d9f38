// Datums and datum targets: the label rule, the link against the part's
// features (documents made with the builder), representation by a feature,
// and the describe formats.
#include <gtest/gtest.h>

#include "kc_datum.h"
#include "kc_dscpt.h"
#include "kc_dtrgt.h"
#include "kc_mes.h"
#include "kc_support.h"
#include "kcmodel_support.h"

using kctest::DrainErrors;
using kctest::EngineTest;
using qx::procmodel::Builder;

namespace {

// The verdict comes back through the second argument; the return value stays 0 for each label
// here, a bad or null one included. A label passes only if all its characters do, so AQ fails on
// its second letter although A alone is valid.
TEST(DatumLabel, UpperCaseLettersWithoutIOQ) {
  const struct {
    const char *label;
    int valid;
  } cases[] = {{"A", 1}, {"Z", 1}, {"AB", 1}, {"I", 0}, {"O", 0}, {"Q", 0}, {"AQ", 0}, {"a", 0}, {"A1", 0},
               {"", 0}, {"   ", 0}, {"A B", 0}, {"\xC4", 0}, {nullptr, 0}};
  for (const auto &c : cases) {
    // Starts at 9, which is neither verdict, so a check that never writes its result fails the
    // comparison below.
    int valid = 9;
    EXPECT_EQ(0, kc_datum_check_label(c.label, &valid));
    EXPECT_EQ(c.valid, valid) << (c.label ? c.label : "(null)");
  }
}

// Fixture that mirrors a host document in engine records. A test fills a Builder, calls Load once
// and then reads the datums through DatumAt. The part is freed before the base class tears down,
// while the engine the handles came from is still up.
class DatumLink : public EngineTest {
 protected:
  void TearDown() override {
    kc_part_free(part_);
    EngineTest::TearDown();
  }
  // The part's features as engine records (handles from the host), then its datums.
  void Load(Builder &b) {
    Attach(b);
    // The first part listed is the one loaded, so a test has to build Plate before any other part.
    const Kc_Handle p = Parts()[0];
    part_ = kcmodel::NewPart("Plate");
    // Only this part's features go into the list. A plane built on another part has a valid handle
    // but no record here, which is what makes a datum that refers to it fail its link.
    for (const Kc_Handle &h : List(kc_hwrap_get_part_features, p)) {
      Kc_Feature *f = kcmodel::NewFeature(part_, FeatureName(h).c_str(), KC_FT_PLANE, nullptr, h);
      kc_ptrls_add(&part_->all_features, f);
    }
    for (const Kc_Handle &h : List(kc_hwrap_get_part_datums, p)) {
      Kc_Datum *d = nullptr;
      // A failed ASSERT leaves Load only, not the calling test, which then goes on with the datums
      // added so far.
      ASSERT_EQ(0, kc_datum_build(&d, &h, part_));
      kc_ptrls_add(&part_->datums, d);
    }
  }
  Kc_Datum *DatumAt(int i) {
    void *d = nullptr;
    kc_ptrls_get(&part_->datums, i, &d);
    return static_cast<Kc_Datum *>(d);
  }
  Kc_Part *part_ = nullptr;
};

TEST_F(DatumLink, ValidDatumsKeepTheirFeaturesAndInvalidOnesGetTheirMessage) {
  Builder b;
  CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> other = b.Part(nullptr, "Other");
  CComPtr<IAPNode> top = b.Plane(plate, "Top", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> side = b.Plane(plate, "Side", {0, 0, 0}, {1, 0, 0}, 10, 10);
  CComPtr<IAPNode> far = b.Plane(other, "Far", {0, 0, 0}, {0, 1, 0}, 10, 10);
  b.Datum(plate, "A", {top, side});
  b.Datum(plate, "B", {});
  // The foreign plane sits between two of the plate's own. The link keeps Top, stops at Far and
  // never reaches Side, so one feature is left rather than two.
  b.Datum(plate, "C", {top, far, side});
  Load(b);
  struct Case {
    const char *name;
    int valid;
    long id;
    int features;  // datum features after the link
  };
  // C stops at the feature outside the part: the one after it is not examined.
  const Case cases[] = {{"A", 1, 0, 2}, {"B", 0, 111, 0}, {"C", 0, 110, 1}};
  // Row i is checked against datum i, so the table has to follow the order of the Datum calls
  // above.
  for (int i = 0; i < 3; ++i) {
    const Case &c = cases[i];
    SCOPED_TRACE(c.name);
    Kc_Datum *d = DatumAt(i);
    EXPECT_STREQ(c.name, d->name);
    EXPECT_EQ(KC_DATUM_FEATURES, d->kind);
    int valid = 9;
    Kc_Message *msg = nullptr;
    // The return value is 0 for an invalid datum too. A message is made only in that case, and the
    // caller frees it.
    ASSERT_EQ(0, kc_datum_link(d, &valid, &msg));
    EXPECT_EQ(c.valid, valid);
    int n = -1;
    Kc_PtrList *list = nullptr;
    kc_datum_get_datum_features(d, &list, &n);
    EXPECT_EQ(c.features, n);
    if (c.valid) {
      EXPECT_EQ(nullptr, msg);
      continue;
    }
    ASSERT_NE(nullptr, msg);
    long id = 0;
    char token[KC_MES_TEXT_MAX + 1];
    kc_mes_get_id(msg, &id);
    kc_mes_get_token(msg, 1, token);
    EXPECT_EQ(c.id, id);
    EXPECT_STREQ(c.name, token);
    kc_free(msg);
  }
  // Collected features follow the datum features; the describe names them.
  ASSERT_EQ(0, kc_datum_collect_features(DatumAt(0)));
  Kc_PtrList *collected = nullptr;
  int n = 0;
  kc_datum_get_features(DatumAt(0), &collected, &n);
  EXPECT_EQ(2, n);
  kcmodel::Lines lines;
  ASSERT_EQ(0, kc_datum_describe(DatumAt(0), lines.rpt()));
  // The underline is as long as the title: "Datum A" has 7 characters and gets 7 dashes.
  const std::vector<std::string> expected = {"Datum A", "-------", "    Represented by Datum Feature(s):",
                                             "        Top", "        Side"};
  EXPECT_EQ(expected, lines.Get());
  EXPECT_TRUE(DrainErrors().empty());
}

TEST_F(DatumLink, OtherKindDescribesAsUnknownAndFailsTheLink) {
  Builder b;
  CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> top = b.Plane(plate, "Top", {0, 0, 0}, {0, 0, 1}, 10, 10);
  b.Datum(plate, "D", {top});
  Load(b);
  Kc_Datum *d = DatumAt(0);
  // The feature list is released before the kind changes, so the record no longer carries features
  // that its new kind does not account for.
  kc_ptrls_free(&d->features);
  d->kind = KC_DATUM_OTHER;
  kcmodel::Lines lines;
  ASSERT_EQ(0, kc_datum_describe(d, lines.rpt()));
  EXPECT_TRUE(lines.Has("    Represented by Other/Unknown"));
  int valid = 9;
  Kc_Message *msg = nullptr;
  ASSERT_EQ(0, kc_datum_link(d, &valid, &msg));
  EXPECT_EQ(0, valid);
  long id = 0;
  kc_mes_get_id(msg, &id);
  EXPECT_EQ(112, id);
  kc_free(msg);
  // Asking a datum of another kind for its features or targets is an error.
  Kc_PtrList *list = nullptr;
  int n = 0;
  EXPECT_EQ(1, kc_datum_get_datum_features(d, &list, &n));
  EXPECT_EQ(1, kc_datum_get_targets(d, &list, &n));
  // One entry for each of the two refused getters. Finding exactly two also shows that the
  // describe and the failed link before them queued no error.
  EXPECT_EQ((std::vector<long>{1, 1}), DrainErrors());
}

TEST(DatumRecord, MadeFromAFeatureHasNoHandleAndThatFeatureOnly) {
  Kc_Part *part = kcmodel::NewPart("P");
  Kc_Feature *f = kcmodel::NewFeature(part, "Bore", KC_FT_HOLE);
  Kc_Datum *d = nullptr;
  ASSERT_EQ(0, kc_datum_create_from_feature(&d, f, part));
  EXPECT_STREQ("Bore", d->name);
  EXPECT_EQ(0, d->handle.document_id);
  EXPECT_EQ(0, d->handle.element_id);
  EXPECT_EQ(KC_DATUM_FEATURES, d->kind);
  Kc_PtrList *list = nullptr;
  int n = 0;
  kc_datum_get_datum_features(d, &list, &n);
  ASSERT_EQ(1, n);
  void *p = nullptr;
  kc_ptrls_get(list, 0, &p);
  // The list holds the feature's own pointer, not a copy of the record.
  EXPECT_EQ(f, p);
  kc_datum_get_features(d, &list, &n);
  // The collected list is separate from the datum features and is still empty, because
  // kc_datum_collect_features has not run on this datum.
  EXPECT_EQ(0, n);
  // The datum was never added to the part's list, so the test frees it itself, and does so before
  // the part whose feature it points to.
  kc_datum_free(d);
  kc_part_free(part);
}

TEST(DatumTargetRecord, PolygonDescribeNumbersItsPointsFromZero) {
  // Allocated with the engine's allocator because kc_dtrgt_free releases it at the end. The memset
  // leaves the feature unset, which is why the "On Feature:" line below ends without a name.
  auto *t = static_cast<Kc_DatumTarget *>(kc_malloc(sizeof(Kc_DatumTarget)));
  std::memset(t, 0, sizeof *t);
  std::strcpy(t->name, "A1");
  t->kind = KC_DTRGT_POLYGON;
  kc_dscpt_init(&t->polygon);
  const Kc_Vector up{0, 0, 1};
  for (double x : {1.0, 2.0}) {
    const Kc_Point p{x, 0, 0};
    kc_dscpt_add_point(&t->polygon, &p, &up, 1);
  }
  kcmodel::Lines lines;
  ASSERT_EQ(0, kc_dtrgt_describe(t, lines.rpt()));
  const std::vector<std::string> expected = {
      "Datum Target A1",
      "---------------",
      "    On Feature: ",
      "    Geometry: Polygonal Region",
      "        Pt 0: 1.0000, 0.0000, 0.0000 (0.0000i+0.0000j+1.0000k)",
      "        Pt 1: 2.0000, 0.0000, 0.0000 (0.0000i+0.0000j+1.0000k)"};
  EXPECT_EQ(expected, lines.Get());
  // A target kind outside 1..5 fails its link with 115.
  t->kind = 7;
  int valid = 9;
  Kc_Message *msg = nullptr;
  ASSERT_EQ(0, kc_dtrgt_link(t, &valid, &msg));
  EXPECT_EQ(0, valid);
  long id = 0;
  kc_mes_get_id(msg, &id);
  EXPECT_EQ(115, id);
  kc_free(msg);
  kc_dtrgt_free(t);
}

}  // namespace
