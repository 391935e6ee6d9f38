// Picked faces: a plane given a planar face takes its place, normal and
// size from it and holds a reference on it; other features only keep it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "jt/JtBrep.h"
#include "support.h"

using pmtest::As;

namespace {

// One face is given to a plane and to a hole, to show that both hold it but only the plane copies
// its geometry.
TEST(JtBrep, APlaneTakesItsGeometryFromAPlanarFace) {
  ASSERT_TRUE(SUCCEEDED(qx::procmodel::RegisterClasses()));
  qx::procmodel::Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part", "p.jt");
  CComPtr<IAPNode> plane = b.Plane(part, "Pl", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> hole = b.Hole(part, "H", {1, 1, 1}, {0, 0, 1}, 1, 5);
  const double origin[3] = {1, 2, 3}, normal[3] = {0, 1, 0};
  // Place, normal and size all differ from those the plane was built with, so the values checked
  // below can only have come from the face.
  JtBrep* face = JtBrep::MakePlanarFace(origin, normal, 4, 6);
  for (IAPNode* node : {plane.p, hole.p}) ASSERT_EQ(S_OK, As<IAPFeature>(node)->SetJtBrep(face));
  // One reference from creation and one for each of the two features.
  EXPECT_EQ(3, face->refCount());

  double p[3], d[3], length = 0, width = 0;
  CComPtr<IAPPlaneFeature> pl = As<IAPPlaneFeature>(plane.p);
  pl->GetLocation(p);
  pl->GetDirection(d);
  pl->GetSize(&length, &width);
  // The y components tell old from new: the location goes from 0 to 2 and the direction from 0 to
  // 1.
  EXPECT_EQ(2.0, p[1]);
  EXPECT_EQ(1.0, d[1]);
  EXPECT_EQ(4.0, length);
  EXPECT_EQ(6.0, width);
  long real = 0;
  As<IAPFeature>(plane.p)->GetBasedOnRealGeometry(&real);
  EXPECT_EQ(1, real);

  double hl[3];
  As<IAPHoleFeature>(hole.p)->GetLocation(hl);
  EXPECT_EQ(1.0, hl[1]);  // a hole keeps its own place

  // Setting null makes each feature give up its reference, which leaves the one from creation for
  // the unref below.
  for (IAPNode* node : {plane.p, hole.p}) As<IAPFeature>(node)->SetJtBrep(nullptr);
  EXPECT_EQ(1, face->refCount());
  face->unref();
}

}  // namespace

namespace {

// The plane fit against the plane the points were made on: a tilted patch
// of 5 x 4 control points lifted and lowered off the plane so that the
// offsets sum to nothing along either axis: the least-squares plane is the
// original one.
TEST(JtBrep, APlaneFitsTheLeastSquaresPlaneOfAFace) {
  ASSERT_TRUE(SUCCEEDED(qx::procmodel::RegisterClasses()));
  qx::procmodel::Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part", "p.jt");
  CComPtr<IAPNode> plane = b.Plane(part, "Pl", {0, 0, 0}, {0, 0, 1}, 1, 1);
  // The vectors n, u and v are unit length and at right angles, with u x v = n, so the points have
  // known extents along u and v and known offsets along n.
  const double n[3] = {0, 0.6, 0.8}, u[3] = {1, 0, 0}, v[3] = {0, 0.8, -0.6}, c[3] = {3, 4, 5};
  std::vector<double> points;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 5; ++i) {
      // The factors in a sum to 0, and weighted by i - 2 they give -2 + 1 + 0 - 1 + 2 = 0. The
      // offsets therefore neither shift nor tilt the fitted plane, whatever w holds. Changing a
      // without keeping both sums at zero breaks the expected result.
      const double a[5] = {1, -1, 0, -1, 1}, w[4] = {1, 2, -1, 0.5};
      const double off = 0.01 * a[i] * w[j];
      for (int k = 0; k < 3; ++k) points.push_back(c[k] + (i - 2) * 2.0 * u[k] + (j - 1.5) * 3.0 * v[k] + off * n[k]);
    }
  JtBrep* face = new JtBrep;
  JtBrepNURBSSurface* surface = nullptr;
  jt::NewFace(*face, surface);
  // Each direction needs as many knots as control points plus the order of 2: 5 + 2 = 7 for ku and
  // 4 + 2 = 6 for kv.
  const std::vector<double> ku = {0, 0, 0.33, 0.5, 0.66, 1, 1}, kv = {0, 0, 0.5, 0.5, 1, 1};
  ASSERT_EQ(1, surface->setInternals(2, 2, 5, 4, ku.data(), kv.data(), points.data(), 3));
  ASSERT_EQ(S_OK, As<IAPFeature>(plane.p)->SetJtBrep(face));
  double p[3], d[3], length = 0, width = 0;
  CComPtr<IAPPlaneFeature> pl = As<IAPPlaneFeature>(plane.p);
  pl->GetLocation(p);
  pl->GetDirection(d);
  pl->GetSize(&length, &width);
  // Offsets reach 0.02, far above the tolerance, so a plane laid through just a few of the points
  // would fail. The sign of the normal counts as well: -n would not pass.
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(c[k], p[k], 1e-9);
    EXPECT_NEAR(n[k], d[k], 1e-9);
  }
  // Five points spaced 2 apart span 8, and four points spaced 3 apart span 9.
  EXPECT_NEAR(8.0, length, 1e-9);
  EXPECT_NEAR(9.0, width, 1e-9);
  As<IAPFeature>(plane.p)->SetJtBrep(nullptr);
  face->unref();
}

TEST(JtBrep, AFaceWithNoPlaneIsRefusedAndThePlaneKeepsItsGeometry) {
  ASSERT_TRUE(SUCCEEDED(qx::procmodel::RegisterClasses()));
  qx::procmodel::Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part", "p.jt");
  CComPtr<IAPNode> plane = b.Plane(part, "Pl", {1, 2, 3}, {0, 0, 1}, 4, 5);
  struct Case {
    const char* what;
    std::vector<double> points;
  };
  const double nan = std::nan("");
  // Each case holds four points of three coordinates for a 2 x 2 surface. Points on a line or in
  // one spot leave the normal undetermined, and NaN would spread through the sums of a fit.
  const Case cases[] = {{"points on one line", {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}},
                        {"one point four times", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                        {"not a number", {0, 0, 0, 1, 0, 0, 0, nan, 0, 1, 1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JtBrep* face = new JtBrep;
    JtBrepNURBSSurface* surface = nullptr;
    jt::NewFace(*face, surface);
    const double knots[4] = {0, 0, 1, 1};
    surface->setInternals(2, 2, 2, 2, knots, knots, c.points.data(), 3);
    EXPECT_EQ(E_INVALIDARG, As<IAPFeature>(plane.p)->SetJtBrep(face));
    double p[3];
    As<IAPPlaneFeature>(plane.p)->GetLocation(p);
    // All cases share one plane, so its y of 2 from construction must survive every refusal.
    EXPECT_EQ(2.0, p[1]);
    EXPECT_EQ(1, face->refCount()) << "not kept";
    face->unref();
  }
}

}  // namespace
