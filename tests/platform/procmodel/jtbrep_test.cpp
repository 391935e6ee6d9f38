// Picked faces: a plane given a planar face takes its place, normal and
// size from it and holds a reference on it; other features only keep it.
#include <gtest/gtest.h>

#include "jt/JtBrep.h"
#include "support.h"

using pmtest::As;

namespace {

TEST(JtBrep, APlaneTakesItsGeometryFromAPlanarFace) {
  ASSERT_TRUE(SUCCEEDED(qx::procmodel::RegisterClasses()));
  qx::procmodel::Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part", "p.jt");
  CComPtr<IAPNode> plane = b.Plane(part, "Pl", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> hole = b.Hole(part, "H", {1, 1, 1}, {0, 0, 1}, 1, 5);
  const double origin[3] = {1, 2, 3}, normal[3] = {0, 1, 0};
  JtBrep* face = JtBrep::MakePlanarFace(origin, normal, 4, 6);
  for (IAPNode* node : {plane.p, hole.p}) ASSERT_EQ(S_OK, As<IAPFeature>(node)->SetJtBrep(face));
  EXPECT_EQ(3, face->refCount());

  double p[3], d[3], length = 0, width = 0;
  CComPtr<IAPPlaneFeature> pl = As<IAPPlaneFeature>(plane.p);
  pl->GetLocation(p);
  pl->GetDirection(d);
  pl->GetSize(&length, &width);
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

  for (IAPNode* node : {plane.p, hole.p}) As<IAPFeature>(node)->SetJtBrep(nullptr);
  EXPECT_EQ(1, face->refCount());
  face->unref();
}

}  // namespace
