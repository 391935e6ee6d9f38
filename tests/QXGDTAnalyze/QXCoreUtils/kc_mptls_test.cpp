// Modeling point tables and lists: storage, equality and duplicates,
// searches, selections, overlaps, extremes and descriptions.
#include <cstring>
#include <string>

#include "kc_geom_testing.h"
#include "kc_mptls.h"
#include "kc_test_util.h"

namespace kcgeom {
namespace kc_mptls_test {
namespace {

struct FakeFeature {
  const char* name;
};

// Same contract as the namer of the modeling point tests: the address must be that of a
// FakeFeature, and the explicit terminator covers names that fill the buffer.
int NameOf(const Kc_Feature* feature, char name[KC_MPT_NAME_MAX + 1]) {
  std::strncpy(name, reinterpret_cast<const FakeFeature*>(feature)->name, KC_MPT_NAME_MAX);
  name[KC_MPT_NAME_MAX] = '\0';
  return 0;
}

FakeFeature g_f{"F"}, g_g{"G"};
Kc_Feature* const kF = reinterpret_cast<Kc_Feature*>(&g_f);
Kc_Feature* const kG = reinterpret_cast<Kc_Feature*>(&g_g);

// Builds a point without normal or offset: both flags are 0, and x is there only to give the call
// valid vectors. Tests that need either part add it afterwards with kc_mpt_set_normal or
// kc_mpt_set_offset.
Kc_ModelPoint M(Kc_Point loc, Kc_Feature* owner = kF, const char* name = "") {
  Kc_ModelPoint m{};
  const Kc_Vector x = V(1, 0, 0);
  kc_mpt_set(&m, name, &loc, &x, 0, 0, &x, 0, owner);
  return m;
}

// Installs the namer for the length of one test. The list fixture below derives from this one, so
// its SetUp and TearDown must call these.
class MptTableTest : public GeomTest {
 protected:
  void SetUp() override {
    GeomTest::SetUp();
    kc_mpt_set_owner_namer(NameOf);
  }
  void TearDown() override {
    kc_mpt_set_owner_namer(nullptr);
    GeomTest::TearDown();
  }
};

// Space for 20 rows is taken at init. Rows 1 to 20 fit, and the 21st, at r = 20, raises the
// allocation to 40.
TEST_F(MptTableTest, GrowsByTwentyRows) {
  Kc_ModelPointTable t{};
  ASSERT_EQ(kc_mpttb_init(&t, 2), 0);
  EXPECT_EQ(t.rows_allocated, 20);
  for (int r = 0; r < 21; ++r) {
    const Kc_ModelPoint row[2] = {M(P(r, 0, 0)), M(P(0, r, 0), kG)};
    ASSERT_EQ(kc_mpttb_add_row(&t, row), 0);
    EXPECT_EQ(t.rows_allocated, r < 20 ? 20 : 40);
  }
  Kc_ModelPoint cell;
  // The column comes before the row: column 1 of row 20 holds (0, 20, 0) with owner kG. Reading it
  // after the growth shows that cells are placed correctly in the enlarged storage.
  ASSERT_EQ(kc_mpttb_get_cell(&t, 1, 20, &cell), 0);
  EXPECT_POINT_NEAR(cell.location, 0, 20, 0, 0);
  EXPECT_EQ(cell.owner, kG);
  kc_mpttb_free(&t);
  EXPECT_EQ(t.rows_allocated, 0);
  // A second free on the emptied table must succeed, so cleanup code may call it again.
  EXPECT_EQ(kc_mpttb_free(&t), 0);
}

TEST_F(MptTableTest, InsertAtTheCountAppendsAndDeleteOfTheLastOnlyCounts) {
  Kc_ModelPointTable t{};
  ASSERT_EQ(kc_mpttb_init(&t, 1), 0);
  const Kc_ModelPoint a = M(P(1, 0, 0)), b = M(P(2, 0, 0)), c = M(P(3, 0, 0));
  ASSERT_EQ(kc_mpttb_add_row(&t, &a), 0);
  // Index 1 equals the row count here, so c is appended. The next insert at 1 puts b before c, and
  // the x values read 1, 2, 3.
  ASSERT_EQ(kc_mpttb_insert_row(&t, 1, &c), 0);
  ASSERT_EQ(kc_mpttb_insert_row(&t, 1, &b), 0);
  for (int r = 0; r < 3; ++r) {
    Kc_ModelPoint m;
    kc_mpttb_get_cell(&t, 0, r, &m);
    EXPECT_EQ(m.location.x, r + 1);
  }
  // With three rows the highest valid insert index is 3, the append position; 4 would leave a gap
  // and is refused.
  EXPECT_EQ(kc_mpttb_insert_row(&t, 4, &a), 1);
  // Deleting the last row has nothing to move down. The count drops to 2, so the same index is out
  // of range on the second try.
  ASSERT_EQ(kc_mpttb_delete_row(&t, 2), 0);
  int n = 0;
  kc_mpttb_get_row_count(&t, &n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(kc_mpttb_delete_row(&t, 2), 1);
  EXPECT_EQ(Codes(), (std::vector<long>{1, 1}));
  kc_mpttb_free(&t);
}

// A zeroed table counts as uninitialised. Adding, clearing and an init with 0 columns each fail
// and log one code 1.
TEST_F(MptTableTest, UninitialisedTablesAndBadIndicesFail) {
  Kc_ModelPointTable t{};
  Kc_ModelPoint m = M(P(0, 0, 0));
  int found = -1, row = -1;
  EXPECT_EQ(kc_mpttb_add_row(&t, &m), 1);
  EXPECT_EQ(kc_mpttb_clear(&t), 1);
  EXPECT_EQ(kc_mpttb_init(&t, 0), 1);
  EXPECT_EQ(Codes(), (std::vector<long>{1, 1, 1}));
  ASSERT_EQ(kc_mpttb_init(&t, 1), 0);
  // Both start indices are far outside, yet an empty table reports not found and succeeds. Once a
  // cell is stored the indices are checked, and index 1 then fails.
  EXPECT_EQ(kc_mpttb_find_from(&t, 5, 7, &m, &row, &found), 0) << "empty: no range test";
  EXPECT_EQ(found, 0);
  kc_mpttb_add_row(&t, &m);
  EXPECT_EQ(kc_mpttb_find_from(&t, 0, 1, &m, &row, &found), 1);
  EXPECT_EQ(kc_mpttb_get_cell(&t, 1, 0, &m), 1);
  EXPECT_EQ(Codes(), (std::vector<long>{1, 1}));
  kc_mpttb_free(&t);
}

TEST_F(MptTableTest, DescribeCells) {
  Kc_ModelPointTable t{};
  kctest::Capture none;
  // Describing an uninitialised table is not an error: it prints a note and returns 0.
  ASSERT_EQ(kc_mpttb_describe(&t, none.Sink()), 0);
  EXPECT_EQ(none.Lines(), (std::vector<std::string>{"Modeling Point Table", std::string(20, '='),
                                                    "    Table not initialized"}));
  ASSERT_EQ(kc_mpttb_init(&t, 2), 0);
  Kc_ModelPoint a = M(P(1, 2, 3), kF, "tip"), b = M(P(0, 0, 0), kG);
  const Kc_Vector up = V(0, 0, 1), dir = V(1, 0, 0);
  kc_mpt_set_normal(&a, &up);
  // 0.25 is exact in binary and lies halfway between 0.2 and 0.3, so one-decimal printing rounds
  // to the even digit and shows 0.2.
  kc_mpt_set_offset(&b, 0.25, &dir);
  const Kc_ModelPoint row[2] = {a, b};
  kc_mpttb_add_row(&t, row);
  kctest::Capture cap;
  ASSERT_EQ(kc_mpttb_describe(&t, cap.Sink()), 0);
  // Locations print with two decimals, but vectors and offsets with one, unlike the single-point
  // description, which uses two throughout. The name appears only when it is not empty, as for a
  // but not for b.
  EXPECT_EQ(cap.Lines(), (std::vector<std::string>{
                             "Modeling Point Table",
                             std::string(20, '='),
                             "    2 column(s), 1 row(s)",
                             "    Row #0",
                             "      (1.00, 2.00, 3.00)(0.0i+0.0j+1.0k) on F (named tip)",
                             "      (0.00, 0.00, 0.00) on G (offset 0.2 along 1.0i+0.0j+0.0k)",
                         }));
  kc_mpttb_free(&t);
}

// Supplies one list that refuses duplicates, list_, and two that accept them for results. Tests
// that need raw input with repeats must use an accepting list, or the add would already drop them.
class MptListTest : public MptTableTest {
 protected:
  void SetUp() override {
    MptTableTest::SetUp();
    ASSERT_EQ(kc_mptls_init(&list_, 0), 0);
    ASSERT_EQ(kc_mptls_init(&out_a_, 1), 0);
    ASSERT_EQ(kc_mptls_init(&out_b_, 1), 0);
  }
  void TearDown() override {
    kc_mptls_free(&list_);
    kc_mptls_free(&out_a_);
    kc_mptls_free(&out_b_);
    MptTableTest::TearDown();
  }
  // Reads the stored locations through the public getters, in list order. Offsets are not applied.
  static std::vector<Kc_Point> Locations(const Kc_ModelPointList& l) {
    std::vector<Kc_Point> out;
    int n = 0;
    kc_mptls_get_count(&l, &n);
    for (int i = 0; i < n; ++i) {
      Kc_ModelPoint m;
      kc_mptls_get(&l, i, &m);
      out.push_back(m.location);
    }
    return out;
  }
  // ASSERT_EQ needs a void function, hence no return value. A duplicate that list_ leaves out
  // still returns 0 from the add, so the list may end up shorter than pts; a real failure stops
  // only this function, not the calling test.
  void Fill(Kc_ModelPointList* l, std::initializer_list<Kc_ModelPoint> pts) {
    for (const Kc_ModelPoint& m : pts) ASSERT_EQ(kc_mptls_add(l, &m), 0);
  }
  Kc_ModelPointList list_{};
  Kc_ModelPointList out_a_{};
  Kc_ModelPointList out_b_{};
};

// The second point is 0.005 from the first with the same owner and is dropped. The third is at
// exactly the same place but belongs to kG, so it stays.
TEST_F(MptListTest, DuplicatesNeedTheSameOwner) {
  Fill(&list_, {M(P(1, 1, 1)), M(P(1, 1, 1.005)), M(P(1, 1, 1), kG)});
  EXPECT_EQ(Locations(list_).size(), 2u);
}

TEST_F(MptListTest, RemoveDuplicatesKeepsTheLastAndRemoveCoincidentTheFirst) {
  Fill(&out_a_, {M(P(0, 0, 0), kF, "A"), M(P(5, 0, 0), kF, "B"), M(P(0, 0, 0.001), kF, "A2")});
  // The copy must be made before either removal, as both work in place. It accepts duplicates, so
  // A and A2 both arrive.
  Kc_ModelPointList copy{};
  kc_mptls_init(&copy, 1);
  kc_mptls_append_list(&copy, &out_a_);
  ASSERT_EQ(kc_mptls_remove_duplicates(&out_a_), 0);
  ASSERT_EQ(kc_mptls_remove_coincident(&copy), 0);
  auto names = [](const Kc_ModelPointList& l) {
    std::vector<std::string> out;
    int n = 0;
    kc_mptls_get_count(&l, &n);
    for (int i = 0; i < n; ++i) {
      Kc_ModelPoint m;
      kc_mptls_get(&l, i, &m);
      out.emplace_back(m.name);
    }
    return out;
  };
  // A and A2 are 0.001 apart. Removing duplicates drops the earlier one and leaves B, A2; removing
  // coincident points drops the later one and leaves A, B. Callers that rely on names or order
  // must choose accordingly.
  EXPECT_EQ(names(out_a_), (std::vector<std::string>{"B", "A2"}));
  EXPECT_EQ(names(copy), (std::vector<std::string>{"A", "B"}));
  kc_mptls_free(&copy);
}

TEST_F(MptListTest, Finds) {
  const Kc_Point loc = P(1, 2, 3);
  int found = -1, index = -1;
  // On an empty list the plain search succeeds with found 0. The search from a start index fails,
  // because index 0 does not exist yet.
  ASSERT_EQ(kc_mptls_find_location(&list_, &loc, &found), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(kc_mptls_find_location_from(&list_, 0, &loc, &index, &found), 1);
  EXPECT_EQ(Codes(), std::vector<long>{1});
  // The names differ only in case to show that matching is exact: tip finds the second point and
  // TIP finds neither. The z of 3.004 is still close enough to match 3.
  Fill(&list_, {M(P(0, 0, 0), kF, "Tip"), M(P(1, 2, 3.004), kG, "tip")});
  ASSERT_EQ(kc_mptls_find_location(&list_, &loc, &found), 0);
  EXPECT_EQ(found, 1);
  Kc_ModelPoint m;
  ASSERT_EQ(kc_mptls_find_by_name(&list_, "tip", &m, &found), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(m.owner, kG);
  ASSERT_EQ(kc_mptls_find_by_name(&list_, "TIP", &m, &found), 0);
  EXPECT_EQ(found, 0);
  // Searching by point compares the owner too, while searching by location does not. The entry at
  // this place belongs to kG, so a probe owned by kF misses it.
  const Kc_ModelPoint probe = M(P(1, 2, 3), kF);
  ASSERT_EQ(kc_mptls_find(&list_, &probe, &found), 0);
  EXPECT_EQ(found, 0) << "same place, other owner";
}

TEST_F(MptListTest, OverlapAlongDirections) {
  Fill(&out_a_, {});
  Kc_ModelPointList a{}, b{};
  kc_mptls_init(&a, 1);
  kc_mptls_init(&b, 1);
  Fill(&a, {M(P(0, 0, 0)), M(P(4, 0, 0)), M(P(10, 0, 0))});
  Fill(&b, {M(P(3.995, 1, 0), kG), M(P(8, 1, 0), kG), M(P(12, 1, 0), kG)});
  const Kc_Vector x = V(1, 0, 0);
  // Along x, list a spans 0 to 10 and b spans 3.995 to 12. From a the points at 4 and 10 remain,
  // from b those at 3.995 and 8.
  ASSERT_EQ(kc_mptls_select_overlap(&a, &b, 1, &x, &out_a_, &out_b_), 0);
  // Common range along x: 3.995 to 10, widened by the point epsilon.
  ASSERT_EQ(Locations(out_a_).size(), 2u);
  EXPECT_EQ(Locations(out_a_)[0].x, 4);
  ASSERT_EQ(Locations(out_b_).size(), 2u);
  EXPECT_EQ(Locations(out_b_)[1].x, 8);
  // Emptied so that points from the x run cannot be mistaken for results of the y run.
  kc_mptls_clear(&out_a_);
  kc_mptls_clear(&out_b_);
  const Kc_Vector y = V(0, 1, 0);
  ASSERT_EQ(kc_mptls_select_overlap(&a, &b, 1, &y, &out_a_, &out_b_), 0);
  EXPECT_TRUE(Locations(out_a_).empty()) << "ranges 0 and 1 along y do not overlap";
  // A direction count of 0 leaves nothing to compare along and is an error, not an empty
  // selection.
  EXPECT_EQ(kc_mptls_select_overlap(&a, &b, 0, &y, &out_a_, &out_b_), 1);
  EXPECT_EQ(Codes(), std::vector<long>{1});
  kc_mptls_free(&a);
  kc_mptls_free(&b);
}

TEST_F(MptListTest, OverlapAboutAxisUsesFourInPlaneDirections) {
  Kc_ModelPointList a{}, b{};
  kc_mptls_init(&a, 1);
  kc_mptls_init(&b, 1);
  // Square a of side 2 and a smaller square b inside it, plus a point of a far off in z.
  Fill(&a, {M(P(-1, -1, 0)), M(P(1, 1, 0)), M(P(0.5, 0.5, 9))});
  Fill(&b, {M(P(-0.5, -0.5, 0), kG), M(P(0.5, 0.5, 0), kG)});
  Kc_Plane plane;
  kc_plane_init(&plane);
  // The ranges are compared within the plane z = 0, so the height of 9 does not exclude a's third
  // point. Its (0.5, 0.5) sits on the edge of b's range, -0.5 to 0.5 in x and y, and edges count
  // as inside. The corners at -1 and 1 fall outside, while b lies wholly within a's range.
  ASSERT_EQ(kc_mptls_select_overlap_about_axis(&a, &b, &plane, &out_a_, &out_b_), 0);
  EXPECT_EQ(Locations(out_a_).size(), 1u);  // only (0.5, 0.5, 9) lies inside b's range in the plane
  EXPECT_EQ(Locations(out_b_).size(), 2u);
  kc_mptls_free(&a);
  kc_mptls_free(&b);
}

TEST_F(MptListTest, NearestFarthestSpreadAndExtremes) {
  const Kc_Vector up = V(0, 0, 1);
  // Its location is (0, 3, 0) but its effective location is (0, 3, 10). The flag passed to the
  // queries below chooses between the two.
  Kc_ModelPoint lifted = M(P(0, 3, 0));
  kc_mpt_set_offset(&lifted, 10, &up);
  Fill(&list_, {M(P(0, 0, 0)), M(P(2, 0, 0)), M(P(-2, 0, 0)), lifted});
  const Kc_Point q = P(1, 0, 0);
  Kc_ModelPoint got, other, third;
  // The points at x = 0 and x = 2 are both 1 away from q.
  ASSERT_EQ(kc_mptls_nearest_to_point(&list_, &q, 0, &got), 0);
  EXPECT_EQ(got.location.x, 0) << "tie keeps the earlier";
  // Without offsets the widest pair is 2 and -2 on the x axis, 4 apart, against about 3.61 to the
  // fourth point. With offsets that point is the square root of 113, about 10.63, away from (2, 0,
  // 0) and takes over.
  ASSERT_EQ(kc_mptls_get_farthest_pair(&list_, 0, &got, &other), 0);
  EXPECT_EQ(got.location.x, 2);
  EXPECT_EQ(other.location.x, -2);
  ASSERT_EQ(kc_mptls_get_farthest_pair(&list_, 1, &got, &other), 0);
  EXPECT_EQ(other.location.y, 3) << "the offset lifts the fourth point away";
  double area = 0;
  // The triangle has base 4 along x and height 3 along y, so its area is 4 * 3 / 2 = 6.
  ASSERT_EQ(kc_mptls_get_spread_triple(&list_, 0, &got, &other, &third, &area), 0);
  EXPECT_EQ(third.location.y, 3);
  EXPECT_NEAR(area, 6, 1e-12);
  Kc_Line zaxis;
  kc_line_set_xyz(&zaxis, 0, 0, 0, 0, 0, 1);
  // With offsets the lifted point is at z = 10 and the other three tie at 0. The tie goes to the
  // first, and the low end is returned before the high end.
  ASSERT_EQ(kc_mptls_get_extremes_along_axis(&list_, &zaxis, 1, &got, &other), 0);
  EXPECT_EQ(got.location.x, 0);
  EXPECT_EQ(other.location.y, 3);
  Kc_Point c;
  // Offsets do not count here: z stays 0 although one point is lifted by 10, and y is 3 / 4 =
  // 0.75.
  ASSERT_EQ(kc_mptls_get_centroid(&list_, &c), 0);
  EXPECT_POINT_NEAR(c, 0, 0.75, 0, 1e-15);
}

// The minimum sizes are one point for nearest, centroid and bounds, two for a pair and three for a
// triple. The list is filled step by step so that each query is tried just below its minimum.
TEST_F(MptListTest, QueriesThatNeedPointsFail) {
  Kc_ModelPoint a, b, c;
  Kc_Point p = P(0, 0, 0);
  double area = 0, v[6];
  EXPECT_EQ(kc_mptls_nearest_to_point(&list_, &p, 0, &a), 1);
  EXPECT_EQ(kc_mptls_get_centroid(&list_, &p), 1);
  EXPECT_EQ(kc_mptls_get_bounds(&list_, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 1);
  Fill(&list_, {M(P(0, 0, 0))});
  EXPECT_EQ(kc_mptls_get_farthest_pair(&list_, 0, &a, &b), 1);
  // The different owner is what lets this second point in, since list_ refuses duplicates.
  Fill(&list_, {M(P(0, 0, 0), kG)});
  EXPECT_EQ(kc_mptls_get_spread_triple(&list_, 0, &a, &b, &c, &area), 1);
  EXPECT_EQ(Codes(), (std::vector<long>{1, 1, 1, 1, 1}));
  // A distance of 0 is a valid result: two points at the same place must still fill both outputs.
  ASSERT_EQ(kc_mptls_get_farthest_pair(&list_, 0, &a, &b), 0);
  EXPECT_EQ(a.owner, kF) << "coincident points still give the first two";
  EXPECT_EQ(b.owner, kG);
}

TEST_F(MptListTest, ProjectionsAndMatches) {
  const Kc_Vector up = V(0, 0, 1);
  Kc_ModelPoint named = M(P(1, 2, 3), kG, "N");
  kc_mpt_set_normal(&named, &up);
  kc_mpt_set_offset(&named, 1, &up);
  Fill(&list_, {named});
  Kc_Plane plane;
  kc_plane_set_xyz(&plane, 0, 0, 0, 0, 0, 3);
  // The list version keeps the owner but drops name and offset, whereas the single-point
  // projection keeps the name. The normal comes out at unit length although the plane was set with
  // length 3.
  ASSERT_EQ(kc_mptls_project_to_plane(&list_, &plane, 1, &out_a_), 0);
  Kc_ModelPoint m;
  kc_mptls_get(&out_a_, 0, &m);
  EXPECT_STREQ(m.name, "");
  EXPECT_EQ(m.has_offset, 0);
  EXPECT_EQ(m.has_normal, 1);
  EXPECT_VEC_NEAR(m.normal, 0, 0, 1, 0);
  EXPECT_EQ(m.owner, kG);
  EXPECT_POINT_NEAR(m.location, 1, 2, 0, 0);
  int count = -1;
  Kc_ModelPointList b{};
  kc_mptls_init(&b, 1);
  Fill(&b, {M(P(9, 9, 9)), M(P(1, 2, 3.001)), M(P(1, 2, 2.999))});
  // Matching goes by place alone, as list_ holds a kG point and b holds kF points. The count is of
  // pairs: one point of list_ meets two of b within tolerance, which gives 2.
  ASSERT_EQ(kc_mptls_match_coincident(&list_, &b, &count, &out_a_, &out_b_), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Locations(out_b_).size(), 2u);
  kc_mptls_free(&b);
}

TEST_F(MptListTest, TransformMovesEveryPoint) {
  Fill(&list_, {M(P(1, 0, 0)), M(P(0, 1, 0))});
  const double m[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 5};
  Kc_Transform t;
  kc_xform_set_matrix(&t, m);
  // The transformed copy has to be taken first, because the next call changes list_ itself and
  // would otherwise apply the transform twice to the copy. The matrix turns a quarter about z and
  // lifts by 5: (1, 0, 0) goes to (0, 1, 5).
  ASSERT_EQ(kc_mptls_append_transformed(&out_a_, &list_, &t), 0);
  ASSERT_EQ(kc_mptls_transform(&list_, &t), 0);
  const std::vector<Kc_Point> moved = Locations(list_), copied = Locations(out_a_);
  EXPECT_POINT_NEAR(moved[0], 0, 1, 5, 0);
  EXPECT_POINT_NEAR(moved[1], -1, 0, 5, 0);
  EXPECT_POINT_NEAR(copied[1], -1, 0, 5, 0);
}

TEST_F(MptListTest, Describe) {
  Fill(&list_, {M(P(1, 2, 3), kF, "P")});
  kctest::Capture cap;
  ASSERT_EQ(kc_mptls_describe(&list_, cap.Sink()), 0);
  EXPECT_EQ(cap.Lines(), (std::vector<std::string>{"Modeling Point List", std::string(19, '='),
                                                   "    1 modeling point(s), duplicates not allowed",
                                                   "    (1.00, 2.00, 3.00) on F (named P)"}));
  // A zeroed list, which is also what a test would pass by mistake before init, gets a note and a
  // success code.
  Kc_ModelPointList freed{};
  kctest::Capture cap2;
  ASSERT_EQ(kc_mptls_describe(&freed, cap2.Sink()), 0);
  EXPECT_EQ(cap2.Lines().back(), "    List not allocated");
}

}  // namespace
}  // namespace kc_mptls_test
}  // namespace kcgeom
