// Parts and functional features made by hand: the link's invalid tables and
// the describe that lists them, feature-pair owners, the datum-feature DOF
// analysis, the ordering, and the tolerance applicability table row by row.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "kc_core.h"
#include "kc_datum.h"
#include "kc_err.h"
#include "kc_errqu.h"
#include "kc_mes.h"
#include "kc_tol.h"
#include "kcmodel_support.h"

namespace {

using kcmodel::AddModelingPoint;
using kcmodel::NewFeature;

class PartModel : public ::testing::Test {
 protected:
  void SetUp() override {
    kc_errqu_clear();
    kc_tol_reset_standard();
    part_ = kcmodel::NewPart("Bracket");
  }
  void TearDown() override {
    kc_part_free(part_);
    kc_tol_reset_standard();
    kc_errqu_clear();
  }
  Kc_Datum *AddDatum(const char *label, std::initializer_list<Kc_Feature *> features) {
    auto *d = static_cast<Kc_Datum *>(kc_malloc(sizeof(Kc_Datum)));
    std::memset(d, 0, sizeof *d);
    std::strcpy(d->name, label);
    d->kind = KC_DATUM_FEATURES;
    d->part = part_;
    kc_ptrls_init(&d->features, 0);
    kc_ptrls_init(&d->collected, 0);
    for (Kc_Feature *f : features) kc_ptrls_add(&d->features, f);
    kc_part_add_datum(part_, d);
    return d;
  }
  std::string Summary(long id) {
    char *path = nullptr;
    kc_core_get_error_msg_file(&path);
    Kc_Message *m = static_cast<Kc_Message *>(kc_malloc(sizeof(Kc_Message)));
    kc_mes_init(m, id, path);
    char text[KC_MES_TEXT_MAX + 1];
    kc_mes_get_summary(m, text);
    kc_free(m);
    return text;
  }
  Kc_Part *part_ = nullptr;
};

TEST_F(PartModel, LinkMovesInvalidFeaturesWithTheirMessageAndDropsTheirMembers) {
  Kc_Feature *good = NewFeature(part_, "Good", KC_FT_PLANE, nullptr, {1, 1});
  AddModelingPoint(good, 1);
  Kc_Feature *pattern = NewFeature(part_, "Pat", KC_FT_PARALLEL_AXIAL_PATTERN, nullptr, {1, 2});
  AddModelingPoint(pattern, 2);
  Kc_Feature *bad_member = NewFeature(part_, "Member", KC_FT_HOLE, pattern, {1, 3});
  NewFeature(part_, "Empty", KC_FT_GENERAL_SURFACE, nullptr, {1, 4});
  ASSERT_EQ(0, kc_part_link_model(part_));

  EXPECT_EQ(std::vector<std::string>{"Good"}, kcmodel::FeatureNames(&part_->features));
  EXPECT_EQ(std::vector<std::string>{"Good"}, kcmodel::FeatureNames(&part_->all_features));
  Kc_PtrTable *table = nullptr;
  int rows = 0;
  kc_part_get_invalid_features(part_, &table, &rows);
  ASSERT_EQ(2, rows);
  // Last first: Empty (no modeling points), then the pattern, named for its member.
  const struct {
    const char *name;
    long id;
  } expected[] = {{"Empty", 101}, {"Pat", 100}};
  for (int r = 0; r < rows; ++r) {
    void *cells[2];
    kc_ptrtb_get_row(table, r, cells);
    auto *msg = static_cast<Kc_Message *>(cells[1]);
    long id = 0;
    char token[KC_MES_TEXT_MAX + 1];
    kc_mes_get_id(msg, &id);
    kc_mes_get_token(msg, 1, token);
    EXPECT_STREQ(expected[r].name, static_cast<Kc_Feature *>(cells[0])->name);
    EXPECT_EQ(expected[r].id, id);
    EXPECT_STREQ(expected[r].name, token);
  }
  int found = 1;
  Kc_Feature *f = nullptr;
  kc_part_find_feature_by_handle(part_, &bad_member->handle, &f, &found);
  EXPECT_EQ(0, found);

  kcmodel::Lines lines;
  ASSERT_EQ(0, kc_part_describe(part_, lines.rpt()));
  const std::vector<std::string> got = lines.Get();
  const auto header = std::find(got.begin(), got.end(), "Part Bracket");
  ASSERT_NE(got.end(), header);
  ASSERT_NE(got.end(), header + 1);
  EXPECT_EQ("============", *(header + 1));
  EXPECT_TRUE(lines.Has("    Functional Features: 1 identified"));
  EXPECT_TRUE(lines.Has("    Invalid Functional Features: 2 identified"));
  EXPECT_TRUE(lines.Has("        Empty : " + Summary(101)));
  EXPECT_TRUE(lines.Has("        Pat : " + Summary(100)));
  EXPECT_TRUE(lines.Has("    Datums: 0 identified"));
  EXPECT_TRUE(lines.Has("    Drfs: 0 identified"));
  EXPECT_TRUE(lines.Has("    Process Features: 0 identified"));
}

TEST_F(PartModel, PairOwnerOfAPatternAndItsMemberIsThePattern) {
  Kc_Feature *pattern = NewFeature(part_, "Pat", KC_FT_PARALLEL_AXIAL_PATTERN);
  Kc_Feature *member = NewFeature(part_, "H1", KC_FT_HOLE, pattern);
  Kc_Feature *plane = NewFeature(part_, "Top", KC_FT_PLANE);
  Kc_Feature *owner = nullptr;
  ASSERT_EQ(0, kc_part_find_feature_pair_owner(part_, pattern, member, &owner));
  EXPECT_EQ(pattern, owner);
  ASSERT_EQ(0, kc_part_find_feature_pair_owner(part_, plane, member, &owner));
  EXPECT_EQ(plane, owner);
  owner = nullptr;
  Kc_Feature stray1{}, stray2{};
  ASSERT_EQ(0, kc_part_find_feature_pair_owner(part_, &stray1, &stray2, &owner));
  EXPECT_EQ(nullptr, owner);
  EXPECT_EQ(1, kc_part_find_feature_pair_owner(part_, plane, plane, &owner));
  Kc_Error e;
  int got = 0;
  kc_errqu_pop(&e, &got);
  ASSERT_EQ(1, got);
  EXPECT_EQ(KC_ERR_INVALID, e.message.id);
}

TEST_F(PartModel, TheOnlyDatumFeatureGetsAnEmptyMaskAndOthersKeepTheirs) {
  Kc_Feature *pattern = NewFeature(part_, "Pat", KC_FT_PARALLEL_AXIAL_PATTERN);
  Kc_Feature *member = NewFeature(part_, "H1", KC_FT_HOLE, pattern);
  Kc_Feature *other = NewFeature(part_, "Top", KC_FT_PLANE);
  for (Kc_Feature *f : {pattern, member, other}) kc_dof_set_all(&f->dof);
  AddDatum("A", {pattern});
  ASSERT_EQ(0, kc_part_compute_dof(part_));
  EXPECT_EQ(0u, pattern->dof.word);
  EXPECT_EQ(0u, member->dof.word);
  EXPECT_EQ(KC_DOF_ALL, other->dof.word);
  EXPECT_EQ(0, pattern->dof_incomplete);
}

TEST_F(PartModel, SortPutsReferencedDatumFeaturesFirstThenDatumsThenNames) {
  Kc_Feature *b = NewFeature(part_, "B", KC_FT_PLANE);
  Kc_Feature *a = NewFeature(part_, "A", KC_FT_PLANE);
  Kc_Feature *user = NewFeature(part_, "C", KC_FT_HOLE);
  Kc_Feature *z = NewFeature(part_, "Z", KC_FT_PLANE);
  Kc_Feature *y = NewFeature(part_, "Y", KC_FT_PLANE);
  AddDatum("B", {y});
  AddDatum("A", {z});
  // C names Y as a datum feature, and Y in turn names Z.
  kc_ptrls_add(&user->ref_datum_features, y);
  kc_ptrls_add(&y->ref_datum_features, z);
  (void)a;
  (void)b;
  ASSERT_EQ(0, kc_part_sort_features(part_));
  EXPECT_EQ((std::vector<std::string>{"Z", "Y", "A", "B", "C"}), kcmodel::FeatureNames(&part_->features));
}

// The applicability table: per characteristic, the feature types it applies
// to under ANSI82, ANSI94 and ISO.
TEST_F(PartModel, ApplicabilityTableRowByRow) {
  using Types = std::set<int>;
  const Types all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
  const Types patterns = {13, 14, 15, 16, 17, 19};
  Types not_patterns;
  for (int t : all)
    if (!patterns.count(t)) not_patterns.insert(t);
  const Types planar_axial = {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14};
  const Types position = {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  Types position_iso = position;
  position_iso.insert(1);
  struct Row {
    int characteristic;
    Types ansi82, ansi94, iso;
  };
  const Row rows[] = {
      {0, {}, {}, {}},
      {1, planar_axial, planar_axial, planar_axial},
      {2, {2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15}, {2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15},
       {2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15}},
      {3, {1, 2, 3, 4, 5, 6, 7, 11, 12, 13}, {1, 2, 3, 4, 5, 6, 7, 11, 12, 13}, {1, 2, 3, 4, 5, 6, 7, 11, 12, 13}},
      {4, {2, 3, 4, 5, 6, 7, 13}, {2, 3, 4, 5, 6, 7, 13}, {2, 3, 4, 5, 6, 7, 13}},
      {5, {2, 3, 13, 14, 15}, {2, 3, 13, 14, 15}, {2, 3, 13, 14, 15}},
      {6, {1}, {1}, {1}},
      {7, not_patterns, not_patterns, all},
      {8, planar_axial, planar_axial, planar_axial},
      {9, planar_axial, planar_axial, planar_axial},
      {10, position, position, position_iso},
      {11, {1, 2, 3, 4, 5, 8, 9}, {1, 2, 3, 4, 5, 8, 9}, {1, 2, 3, 4, 5, 8, 9}},
      {12, all, all, all},
      {13, {1, 2, 3, 4, 5, 6, 7, 13}, {1, 2, 3, 4, 5, 6, 7, 13}, {1, 2, 3, 4, 5, 6, 7, 13}},
      {14, {}, {8, 9}, all},
      {15, {}, {}, {}},
      {16, {2, 3, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19}, {2, 3, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19},
       {2, 3, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {17, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {18, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 18}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 18},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 18}},
      {19, {4, 5}, {4, 5}, {4, 5}},
  };
  Kc_Feature *f = NewFeature(part_, "F", KC_FT_PLANE);
  for (const Row &row : rows) {
    const Types *by_standard[] = {&row.ansi82, &row.ansi94, &row.iso};
    for (int standard = 0; standard < 3; ++standard) {
      kc_tol_set_standard(standard);
      Types got;
      for (int t : all) {
        f->type = t;
        int applies = 9;
        ASSERT_EQ(0, kc_fncft_tol_applies(f, row.characteristic, &applies));
        if (applies) got.insert(t);
      }
      EXPECT_EQ(*by_standard[standard], got) << "characteristic " << row.characteristic << ", standard " << standard;
    }
  }
  int applies = 9;
  EXPECT_EQ(1, kc_fncft_tol_applies(f, 20, &applies));
  EXPECT_EQ(1, kc_fncft_tol_applies(f, -1, &applies));
  Kc_Error e;
  int got = 0;
  kc_errqu_pop(&e, &got);
  EXPECT_EQ(KC_ERR_UNEXPECTED, e.message.id);
}

}  // namespace
