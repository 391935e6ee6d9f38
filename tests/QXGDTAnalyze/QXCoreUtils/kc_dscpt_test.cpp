// Discretized point sets: normals, transforms, searches, extents, extreme
// points, selections and duplicate removal.
#include <string>

#include "kc_dscpt.h"
#include "kc_geom_testing.h"
#include "kc_test_util.h"

namespace kcgeom {
namespace {

// Gives each test an initialised input set and result set. The base set-up runs first and its
// tear-down last, so both sets are created and freed inside the base fixture's lifetime.
class DscptTest : public GeomTest {
 protected:
  void SetUp() override {
    GeomTest::SetUp();
    ASSERT_EQ(kc_dscpt_init(&set_), 0);
    ASSERT_EQ(kc_dscpt_init(&out_), 0);
  }
  void TearDown() override {
    kc_dscpt_free(&set_);
    kc_dscpt_free(&out_);
    GeomTest::TearDown();
  }
  void AddPt(Kc_Point p) {
    const Kc_Vector none = V(0, 0, 0);
    ASSERT_EQ(kc_dscpt_add_point(&set_, &p, &none, 0), 0);
  }
  void AddPtN(Kc_Point p, Kc_Vector n) { ASSERT_EQ(kc_dscpt_add_point(&set_, &p, &n, 1), 0); }
  // Copies positions through the public getters, in stored order, so tests can also check the
  // order an operation leaves behind.
  static std::vector<Kc_Point> Points(const Kc_DiscretizedPointSet& s) {
    std::vector<Kc_Point> pts;
    int n = 0;
    kc_dscpt_get_count(&s, &n);
    for (int i = 0; i < n; ++i) {
      Kc_Point p;
      Kc_Vector v;
      int has = 0;
      kc_dscpt_get_point(&s, i, &p, &v, &has);
      pts.push_back(p);
    }
    return pts;
  }
  Kc_DiscretizedPointSet set_{};
  Kc_DiscretizedPointSet out_{};
};

// A normal of length 1e-12 is accepted but reads back as absent, although it was added with the
// flag set.
TEST_F(DscptTest, NormalsBelowTheZeroEpsilonReadBackAsNone) {
  AddPt(P(1, 2, 3));
  AddPtN(P(0, 0, 0), V(0, 0, 1e-12));
  AddPtN(P(0, 0, 0), V(0, 0, 2));
  int n = 0;
  kc_dscpt_get_count(&set_, &n);
  EXPECT_EQ(n, 3);
  const int expected[3] = {0, 0, 1};
  for (int i = 0; i < 3; ++i) {
    Kc_Point p;
    Kc_Vector v = V(7, 7, 7);
    int has = -1;
    ASSERT_EQ(kc_dscpt_get_point(&set_, i, &p, &v, &has), 0);
    EXPECT_EQ(has, expected[i]) << i;
    if (!has) {
      // When there is no normal the output vector is left untouched, so callers must look at the
      // flag before using it.
      EXPECT_VEC_NEAR(v, 7, 7, 7, 0);
    } else {
      EXPECT_VEC_NEAR(v, 0, 0, 2, 0);  // stored unnormalised
    }
  }
  Kc_Point p;
  Kc_Vector v;
  int has;
  // Index 3 is one past the last of three points and fails with code 1.
  EXPECT_EQ(kc_dscpt_get_point(&set_, 3, &p, &v, &has), 1);
  EXPECT_EQ(Codes(), std::vector<long>{1});
}

TEST_F(DscptTest, TranslationMovesPointsAndLeavesNormals) {
  AddPtN(P(1, 0, 0), V(0, 0, 3));
  AddPt(P(0, 1, 0));
  // The first nine numbers are the images of the x, y and z axes and the last three the shift. (1,
  // 0, 0) moves to (6, 6, 7), while a normal takes only the rotation part and stays as it was.
  const double shift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7};
  Kc_Transform t;
  kc_xform_set_matrix(&t, shift);
  ASSERT_EQ(kc_dscpt_transform(&set_, &t), 0);
  Kc_Point p;
  Kc_Vector v;
  int has = 0;
  kc_dscpt_get_point(&set_, 0, &p, &v, &has);
  EXPECT_POINT_NEAR(p, 6, 6, 7, 0);
  EXPECT_VEC_NEAR(v, 0, 0, 3, 0);
  kc_dscpt_get_point(&set_, 1, &p, &v, &has);
  EXPECT_EQ(has, 0);
  // A quarter turn about z: x goes to y and y to -x, so (6, 6, 7) becomes (-6, 6, 7).
  const double turn[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0};
  kc_xform_set_matrix(&t, turn);
  ASSERT_EQ(kc_dscpt_transform(&set_, &t), 0);
  kc_dscpt_get_point(&set_, 0, &p, &v, &has);
  EXPECT_POINT_NEAR(p, -6, 6, 7, 0);
  EXPECT_VEC_NEAR(v, 0, 0, 3, 0);
}

// Sorting brings (1, 0, 0) and (1, 0, 0.001) together, and the later one is dropped as within
// tolerance. The set is left in sorted order, so indices held from before the call no longer
// apply.
TEST_F(DscptTest, RemoveDuplicatesComparesSortedNeighbours) {
  AddPt(P(1, 0, 0));
  AddPt(P(0, 0, 0));
  AddPt(P(1, 0, 0.001));
  ASSERT_EQ(kc_dscpt_remove_duplicates(&set_), 0);
  const std::vector<Kc_Point> pts = Points(set_);
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_POINT_NEAR(pts[0], 0, 0, 0, 0);
  EXPECT_POINT_NEAR(pts[1], 1, 0, 0, 0);
}

// The target is 0.005 away from the three copies, so matching goes by tolerance and does not stop
// at the first hit.
TEST_F(DscptTest, RemovePointRemovesEveryCopy) {
  for (int k = 0; k < 3; ++k) AddPt(P(2, 2, 2));
  AddPt(P(0, 0, 0));
  const Kc_Point target = P(2, 2, 2.005);
  ASSERT_EQ(kc_dscpt_remove_point(&set_, &target), 0);
  EXPECT_EQ(Points(set_).size(), 1u);
  EXPECT_EQ(set_.point_count, 1);
}

TEST_F(DscptTest, ExtentsInTheWorldFrame) {
  AddPt(P(0, 0, 0));
  AddPt(P(2, 4, 6));
  Kc_RefFrame world;
  kc_reffr_init(&world);
  Kc_Point c;
  ASSERT_EQ(kc_dscpt_get_extents_in_frame(&set_, &world, &c), 0);
  EXPECT_POINT_NEAR(c, 1, 2, 3, 1e-15);
}

// Checks the result against a direct calculation: project every point on the frame's axes, take
// the middle of each range, and carry that back to world coordinates.
TEST_F(DscptTest, ExtentsInRandomFramesMatchTheBoxCentre) {
  Random rnd(8);
  for (int n = 0; n < 500; ++n) AddPt(rnd.Point());
  const std::vector<Kc_Point> pts = Points(set_);
  for (int trial = 0; trial < 20; ++trial) {
    Kc_RefFrame f;
    kc_reffr_init(&f);
    const Kc_Vector z = rnd.Vector(), x = rnd.Vector();
    // A nonzero return means the two random directions gave no usable frame, so the trial is
    // skipped.
    if (kc_reffr_set_axes_zx(&f, &z, &x)) continue;
    const Kc_Point o = rnd.Point();
    kc_reffr_set_origin(&f, &o);
    // Reversed limits make the first point set both ends of each range.
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    const Kc_Vector axes[3] = {f.x_axis, f.y_axis, f.z_axis};
    for (const Kc_Point& p : pts) {
      const Kc_Vector d = V(p.x - o.x, p.y - o.y, p.z - o.z);
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::fmin(lo[a], Dot(d, axes[a]));
        hi[a] = std::fmax(hi[a], Dot(d, axes[a]));
      }
    }
    Kc_Vector expected = V(o.x, o.y, o.z);
    for (int a = 0; a < 3; ++a) expected = Add(expected, Scale(axes[a], (lo[a] + hi[a]) / 2));
    Kc_Point c;
    ASSERT_EQ(kc_dscpt_get_extents_in_frame(&set_, &f, &c), 0);
    EXPECT_POINT_NEAR(c, expected.i, expected.j, expected.k, 1e-9);
  }
}

// Extents, centroid, bounds and nearest need one point, the farthest pair two and the spread
// triple three. Each is called one short and must post code 1; the triple also sets the area to
// zero on failure.
TEST_F(DscptTest, QueriesThatNeedPointsFailOnTooFew) {
  Kc_RefFrame world;
  kc_reffr_init(&world);
  Kc_Point c;
  int i = 0, j = 0, k = 0;
  double area = -1, b[6];
  EXPECT_EQ(kc_dscpt_get_extents_in_frame(&set_, &world, &c), 1);
  EXPECT_EQ(kc_dscpt_get_centroid(&set_, &c), 1);
  EXPECT_EQ(kc_dscpt_get_bounds(&set_, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]), 1);
  EXPECT_EQ(kc_dscpt_find_nearest(&set_, &c, &i), 1);
  AddPt(P(0, 0, 0));
  EXPECT_EQ(kc_dscpt_get_farthest_pair(&set_, &i, &j), 1);
  AddPt(P(1, 0, 0));
  EXPECT_EQ(kc_dscpt_get_spread_triple(&set_, &i, &j, &k, &area), 1);
  EXPECT_EQ(area, 0);
  EXPECT_EQ(Codes(), (std::vector<long>{1, 1, 1, 1, 1, 1}));
  // Selections and finds on an empty set succeed.
  Kc_Line line;
  kc_line_set_xyz(&line, 0, 0, 0, 1, 0, 0);
  int found = -1;
  // The roles are swapped here: out_ is still empty and serves as the input.
  EXPECT_EQ(kc_dscpt_select_on_line(&out_, &line, &set_), 0);
  EXPECT_EQ(kc_dscpt_find_point(&out_, &c, &i, &found), 0);
  EXPECT_EQ(found, 0);
}

// The query at x = 1 is equally far from points 0 and 1, and index 0 wins. The farthest pair is x
// = 2 and x = -2, and the point at y = 3 completes a triangle of area 4 * 3 / 2 = 6.
TEST_F(DscptTest, SearchesKeepTheEarlierPointOnTies) {
  AddPt(P(0, 0, 0));
  AddPt(P(2, 0, 0));
  AddPt(P(-2, 0, 0));
  AddPt(P(0, 3, 0));
  const Kc_Point q = P(1, 0, 0);
  int i = -1, j = -1, k = -1;
  double area = 0;
  ASSERT_EQ(kc_dscpt_find_nearest(&set_, &q, &i), 0);
  EXPECT_EQ(i, 0);
  ASSERT_EQ(kc_dscpt_get_farthest_pair(&set_, &i, &j), 0);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(j, 2);
  ASSERT_EQ(kc_dscpt_get_spread_triple(&set_, &i, &j, &k, &area), 0);
  EXPECT_EQ(k, 3);
  EXPECT_NEAR(area, 6, 1e-12);
  Kc_Point c;
  ASSERT_EQ(kc_dscpt_get_centroid(&set_, &c), 0);
  EXPECT_POINT_NEAR(c, 0, 0.75, 0, 1e-15);
}

// With all distances zero the pair still names two different indices, but the triple's third index
// repeats the first. An area of zero is what tells a caller that the triple is degenerate.
TEST_F(DscptTest, FarthestPairOfCoincidentPointsIsTheFirstTwo) {
  AddPt(P(1, 1, 1));
  AddPt(P(1, 1, 1));
  AddPt(P(1, 1, 1));
  int i = -1, j = -1, k = -1;
  double area = -1;
  ASSERT_EQ(kc_dscpt_get_farthest_pair(&set_, &i, &j), 0);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(j, 1);
  ASSERT_EQ(kc_dscpt_get_spread_triple(&set_, &i, &j, &k, &area), 0);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(area, 0);
}

TEST_F(DscptTest, ExtremePointsAtRightAnglesOfASquare) {
  AddPt(P(1, 1, 0));
  AddPt(P(-1, 1, 0));
  AddPt(P(-1, -1, 0));
  AddPt(P(1, -1, 0));
  AddPt(P(0, 0, 0));
  AddPt(P(0.5, 0, 0));
  Kc_RefFrame world;
  kc_reffr_init(&world);
  ASSERT_EQ(kc_dscpt_select_extreme_points(&set_, &world, 90, &out_), 0);
  // Direction 0: least x is (-1, 1) (first of the ties), greatest (1, 1);
  // direction 90: least y is (-1, -1), greatest (1, 1).
  const std::vector<Kc_Point> pts = Points(out_);
  // The four picks name (1, 1) twice, so three points remain, in sorted order and not in the order
  // they were picked.
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_POINT_NEAR(pts[0], -1, -1, 0, 1e-12);
  EXPECT_POINT_NEAR(pts[1], -1, 1, 0, 1e-12);
  EXPECT_POINT_NEAR(pts[2], 1, 1, 0, 1e-12);
  EXPECT_EQ(kc_dscpt_select_extreme_points(&set_, &world, 0, &out_), 1);
  EXPECT_EQ(Codes(), std::vector<long>{1});
}

// A point 0.005 off the line counts as on it, one at distance 1 does not. The results have no
// normals even though each source point has one.
TEST_F(DscptTest, SelectionsCarryNoNormals) {
  AddPtN(P(1, 0, 0), V(0, 0, 1));
  AddPtN(P(2, 0.005, 0), V(0, 0, 1));
  AddPtN(P(2, 1, 0), V(0, 0, 1));
  Kc_Line xaxis;
  kc_line_set_xyz(&xaxis, 0, 0, 0, 1, 0, 0);
  ASSERT_EQ(kc_dscpt_select_on_line(&set_, &xaxis, &out_), 0);
  int n = 0;
  kc_dscpt_get_count(&out_, &n);
  EXPECT_EQ(n, 2);
  for (int i = 0; i < n; ++i) {
    Kc_Point p;
    Kc_Vector v;
    int has = -1;
    kc_dscpt_get_point(&out_, i, &p, &v, &has);
    EXPECT_EQ(has, 0);
  }
  // Emptied so that the points read below come from the projection alone.
  kc_dscpt_clear(&out_);
  ASSERT_EQ(kc_dscpt_project_to_line(&set_, &xaxis, &out_), 0);
  const std::vector<Kc_Point> feet = Points(out_);
  ASSERT_EQ(feet.size(), 2u);  // (2, 0.005) and (2, 1) share a foot
  EXPECT_POINT_NEAR(feet[1], 2, 0, 0, 1e-15);
}

// The rule of 21 dashes matches the title's length. A point without a normal ends after its
// location, with no placeholder columns.
TEST_F(DscptTest, DescribeListsPointsWithTheirNormals) {
  AddPtN(P(1, 2, 3), V(0, 0, 1));
  AddPt(P(-4.5, 0, 0));
  kctest::Capture cap;
  ASSERT_EQ(kc_dscpt_describe(&set_, cap.Sink()), 0);
  EXPECT_EQ(cap.Lines(), (std::vector<std::string>{
                             "Discretized Point Set",
                             std::string(21, '-'),
                             "     Set contains 2 point(s)",
                             "    Index\t\t\tLocation  \t\t  Surface Normal",
                             "    0           1.00,     2.00,     3.00        0.00,     0.00,     1.00",
                             "    1          -4.50,     0.00,     0.00",
                         }));
}

}  // namespace
}  // namespace kcgeom
