// A plane's sense kept or reversed after its sheet stored it, and a point
// following its parent plane's normal, each journalled and failing on demand.
#include <gtest/gtest.h>

#include "procmodel/journal.h"
#include "support.h"

using namespace qx::procmodel;
using pmtest::As;

namespace {

// Turns a plane's normal and lets a point take over the normal of the plane above it. The fixture
// hangs one point under the plane and one directly under the part, both pointing along X, so that
// following the plane is visible and a missing plane can be tried. Direction reads a point or a
// plane through whichever interface the feature has. Faults are cleared after each test, because
// an injected one would otherwise hit a later test.
struct Orientation : ::testing::Test {
  void TearDown() override { ClearFaults(); }
  std::array<double, 3> Direction(IUnknown* feature) {
    std::array<double, 3> d{};
    if (CComPtr<IAPPointFeature> p = As<IAPPointFeature>(feature)) p->GetDirection(d.data());
    if (CComPtr<IAPPlaneFeature> p = As<IAPPlaneFeature>(feature)) p->GetDirection(d.data());
    return d;
  }
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part");
  CComPtr<IAPNode> plane = b.Plane(part, "Plane", {0, 0, 0}, {0, 0, 1}, 10, 5);
  CComPtr<IAPNode> point = b.Point(plane, "On Plane", {1, 1, 0}, {1, 0, 0});
  CComPtr<IAPNode> loose = b.Point(part, "Loose", {1, 1, 0}, {1, 0, 0});
};

TEST_F(Orientation, ReversingTurnsTheNormalAndTheSenseAndUpdatingKeepsBoth) {
  CComPtr<IAPPlaneFeature2> p = As<IAPPlaneFeature2>(plane.p);
  ASSERT_TRUE(p);
  ASSERT_EQ(S_OK, p->UpdateOrientation());
  int sense = 0;
  p->GetOrientation(&sense);
  EXPECT_EQ(1, sense);
  ASSERT_EQ(S_OK, p->ReverseOrientation());
  p->GetOrientation(&sense);
  EXPECT_EQ(-1, sense);
  // Negating 0 gives -0.0, which compares equal to 0.0, so the signs of the zeros do not decide
  // this check.
  EXPECT_EQ((std::array<double, 3>{-0.0, -0.0, -1.0}), Direction(plane));
  EXPECT_FALSE(As<IAPPlaneFeature2>(point.p));
}

TEST_F(Orientation, APointTakesItsPlanesNormalAndRefusesWithoutAPlaneAbove) {
  ASSERT_EQ(S_OK, As<IAPPointFeature>(point.p)->UpdateFromParent());
  EXPECT_EQ((std::array<double, 3>{0, 0, 1}), Direction(point));
  EXPECT_EQ(E_FAIL, As<IAPPointFeature>(loose.p)->UpdateFromParent());
  EXPECT_EQ((std::array<double, 3>{1, 0, 0}), Direction(loose));
}

TEST_F(Orientation, EachCallIsJournalledAndCanBeMadeToFail) {
  // Clearing comes first so that the text holds just the two calls made while the journal is on.
  Journal::Clear();
  Journal::Enable(true);
  As<IAPPlaneFeature2>(plane.p)->ReverseOrientation();
  As<IAPPointFeature>(point.p)->UpdateFromParent();
  Journal::Enable(false);
  const std::string text = Journal::Text();
  EXPECT_NE(std::string::npos, text.find("IAPPlaneFeature2::ReverseOrientation")) << text;
  EXPECT_NE(std::string::npos, text.find("IAPPointFeature::UpdateFromParent")) << text;
  InjectFault("IAPPlaneFeature2::UpdateOrientation", 1, E_ACCESSDENIED);
  EXPECT_EQ(E_ACCESSDENIED, As<IAPPlaneFeature2>(plane.p)->UpdateOrientation());
  InjectFault("IAPPlaneFeature2::ReverseOrientation", 1, E_FAIL);
  int before = 0, after = 0;
  // The sense is read on both sides of the failing call: an injected failure must come before any
  // change to the plane.
  As<IAPPlaneFeature2>(plane.p)->GetOrientation(&before);
  EXPECT_EQ(E_FAIL, As<IAPPlaneFeature2>(plane.p)->ReverseOrientation());
  As<IAPPlaneFeature2>(plane.p)->GetOrientation(&after);
  EXPECT_EQ(before, after);
}

}  // namespace
