// The host's characteristic points of pins, holes, planes, tabs, slots and
// points.
#include <gtest/gtest.h>

#include <cmath>

#include "kc_support.h"

using kctest::EngineTest;
using qx::procmodel::Builder;

namespace {

// The two vectors run in parallel: normal[i] belongs to at[i].
struct Points {
  std::vector<Kc_Point> at;
  std::vector<Kc_Vector> normal;
};

class ModelingPoints : public EngineTest {
 protected:
  // Copies both arrays into vectors before releasing them with kc_free, so a test that stops at an
  // ASSERT leaks nothing. With n at 0 the null pointers make empty ranges. A non-zero result is
  // only recorded here, so callers check the size before they index.
  Points Of(const Kc_Handle &h) {
    int n = 0;
    Kc_Point *p = nullptr;
    Kc_Vector *v = nullptr;
    EXPECT_EQ(0, kc_hwrap_get_modeling_points(&h, &n, &p, &v));
    Points out{std::vector<Kc_Point>(p, p + n), std::vector<Kc_Vector>(v, v + n)};
    kc_free(p);
    kc_free(v);
    return out;
  }
  // The tests index this list in the order in which the builder made the features.
  std::vector<Kc_Handle> Features() { return List(kc_hwrap_get_part_features, Parts()[0]); }
};

void ExpectNear(const Kc_Point &want, const Kc_Point &got) {
  EXPECT_NEAR(want.x, got.x, 1e-9);
  EXPECT_NEAR(want.y, got.y, 1e-9);
  EXPECT_NEAR(want.z, got.z, 1e-9);
}

void ExpectNear(const Kc_Vector &want, const Kc_Vector &got) {
  EXPECT_NEAR(want.i, got.i, 1e-9);
  EXPECT_NEAR(want.j, got.j, 1e-9);
  EXPECT_NEAR(want.k, got.k, 1e-9);
}

TEST_F(ModelingPoints, PinAndHoleGiveThreeRingsWithOutwardAndInwardNormals) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  b.Pin(part, "Pin", {0, 0, 0}, {0, 0, 1}, 2, 10);
  b.Hole(part, "Hole", {0, 0, 0}, {0, 0, 1}, 2, 10);
  Attach(b);
  std::vector<Kc_Handle> f = Features();
  const Kc_Vector ring[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which == 0 ? "pin" : "hole");
    // Pin and hole have the same radius and axis, so their points agree and only the sign of the
    // normal differs: away from the axis for the pin, towards it for the hole.
    const double s = which == 0 ? 1.0 : -1.0;
    Points pts = Of(f[which]);
    ASSERT_EQ(12u, pts.at.size());
    for (int r = 0; r < 3; ++r) {
      for (int j = 0; j < 4; ++j) {
        const Kc_Vector &d = ring[j];
        // The points run ring by ring along the length of 10, at z = 0, 5 and 10. For r = 2 and j
        // = 1 the index is 9 and the point (0, 2, 10).
        ExpectNear(Kc_Point{2 * d.i, 2 * d.j, 5.0 * r}, pts.at[4 * r + j]);
        ExpectNear(Kc_Vector{s * d.i, s * d.j, s * d.k}, pts.normal[4 * r + j]);
      }
    }
  }
}

TEST_F(ModelingPoints, RingDirectionsFollowTheLargestAxisComponent) {
  struct Case {
    const char *what;
    Kc_Vector axis;
    Kc_Vector x, y;  // the ring directions +X and +Y
  };
  // For the axis (1, 1, 0) the part of +Y at right angles to it is (-0.5, 0.5, 0), which has unit
  // length as (-h, h, 0). The axis goes in unnormalized.
  const double h = 1.0 / std::sqrt(2.0);
  const Case cases[] = {
      {"along x", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"x and y tie: x case", {1, 1, 0}, {-h, h, 0}, {0, 0, 1}},
      {"along z", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Builder b;
    CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
    b.Pin(part, "Pin", {0, 0, 0}, {c.axis.i, c.axis.j, c.axis.k}, 1, 4);
    Attach(b);
    Points pts = Of(Features()[0]);
    ASSERT_EQ(12u, pts.at.size());
    ExpectNear(c.x, pts.normal[0]);
    ExpectNear(c.y, pts.normal[1]);
    // The pin starts at the origin with radius 1, so its first point equals the first ring
    // direction.
    ExpectNear(Kc_Point{c.x.i, c.x.j, c.x.k}, pts.at[0]);
  }
}

TEST_F(ModelingPoints, PlaneSamplesCarryThePlaneNormal) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  b.Plane(part, "Top", {0, 0, 10}, {0, 0, 1}, 100, 50);
  Attach(b);
  Points pts = Of(Features()[0]);
  ASSERT_GE(pts.at.size(), 3u);
  for (size_t i = 0; i < pts.at.size(); ++i) {
    EXPECT_NEAR(10.0, pts.at[i].z, 1e-9);
    ExpectNear(Kc_Vector{0, 0, 1}, pts.normal[i]);
  }
  // The loop above would also pass if one point were repeated, so the host's own point check has
  // to accept the set too. It takes flat x, y, z triples.
  int spread = 0;
  std::vector<double> raw;
  for (const Kc_Point &p : pts.at) raw.insert(raw.end(), {p.x, p.y, p.z});
  Host().CheckPointSet(static_cast<int>(pts.at.size()), raw.data(), &spread);
  EXPECT_EQ(1, spread);
}

TEST_F(ModelingPoints, TabAndSlotSamplesLieOnTheAskedFaceWithItsNormal) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  b.Tab(part, "Tab", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 4, 2);
  b.Slot(part, "Slot", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 2, 2);
  Attach(b);
  std::vector<Kc_Handle> f = Features();
  // A slot's material lies outside its opening, so its normals point towards y = 0, while those of
  // the tab point away from it. A negated element id asks for the second face of the same feature.
  struct Case {
    const char *what;
    Kc_Handle h;
    double y;       // the face's side
    double normal;  // the face normal's y
  };
  const Case cases[] = {{"tab, first face", f[0], 2, 1},
                        {"tab, second face", {1, -f[0].element_id}, -2, -1},
                        {"slot, first face", f[1], 2, -1},
                        {"slot, second face", {1, -f[1].element_id}, -2, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Points pts = Of(c.h);
    ASSERT_GT(pts.at.size(), 2u);
    for (size_t i = 0; i < pts.at.size(); ++i) {
      EXPECT_NEAR(c.y, pts.at[i].y, 1e-9);
      ExpectNear(Kc_Vector{0, c.normal, 0}, pts.normal[i]);
    }
  }
}

TEST_F(ModelingPoints, PointGivesItsLocationAndOthersGiveNothing) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  b.Point(part, "Pt", {1, 2, 3}, {0, 1, 0});
  kctest::GeneralSurface(b, part, "Skin");
  b.Pattern(part, "Holes", 2);
  Attach(b);
  std::vector<Kc_Handle> f = Features();
  Points pt = Of(f[0]);
  ASSERT_EQ(1u, pt.at.size());
  ExpectNear(Kc_Point{1, 2, 3}, pt.at[0]);
  ExpectNear(Kc_Vector{0, 1, 0}, pt.normal[0]);
  for (int i = 1; i < 3; ++i) {
    // The count and both pointers start with junk, so the checks pass only if the entry itself
    // writes zero and null. The junk pointers must never be read or freed.
    int n = 9;
    Kc_Point *p = reinterpret_cast<Kc_Point *>(8);
    Kc_Vector *v = reinterpret_cast<Kc_Vector *>(8);
    EXPECT_EQ(0, kc_hwrap_get_modeling_points(&f[i], &n, &p, &v));
    EXPECT_EQ(0, n);
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(nullptr, v);
  }
}

}  // namespace
