// The utilities object: kinds, queries, geometry and stored settings.
#include <gtest/gtest.h>

#include <cmath>

#include "support.h"

using namespace qx::procmodel;
using pmtest::As;
using pmtest::NameOf;

namespace {

// gtest builds a new fixture object for each test, so the document in b, the utilities object and
// the result list start fresh and no test sees another's nodes.
class UtilitiesTest : public ::testing::Test {
 protected:
  Builder b;
  CComPtr<IAPUtilities4> u = As<IAPUtilities4>(NewUtilities().p);
  CComPtr<IAPPointerList> list = NewPointerList();
  // Joins the names with commas in list order, so one string comparison checks content, order and
  // duplicates together. An empty list gives an empty string.
  std::string Names(IAPPointerList* l) {
    int n = 0;
    l->GetLength(&n);
    std::string s;
    for (int i = 0; i < n; ++i) {
      // Declared inside the loop so that the out pointer is empty on each pass and the element
      // read before has been released.
      CComPtr<IAPElement> e;
      l->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&e));
      s += (i ? "," : "") + NameOf(e);
    }
    return s;
  }
};

TEST_F(UtilitiesTest, FeatureTypeCodes) {
  CComPtr<IAPNode> part = b.Part(nullptr, "P");
  // The codes jump from 6 to 8, so they cannot be derived from a row's position; each class is
  // paired with its code by hand.
  struct Case {
    const CLSID* clsid;
    int type;
  } cases[] = {
      {&CLSID_APPinFeature, 1},    {&CLSID_APHoleFeature, 2},  {&CLSID_APTabFeature, 3},
      {&CLSID_APSlotFeature, 4},   {&CLSID_APPlaneFeature, 5}, {&CLSID_APPointFeature, 6},
      {&CLSID_APGeneralSurfaceFeature, 8}, {&CLSID_APPatternFeature, 9}, {&CLSID_APTaperedPinFeature, 10},
      {&CLSID_APTaperedHoleFeature, 11},
  };
  for (const Case& c : cases) {
    CComPtr<IAPFeature> f;
    // The feature is created but not added to the tree, so its type has to come from the element
    // itself and not from its place in the document.
    b.document()->CreateProcessElement(*c.clsid, IID_IAPFeature, reinterpret_cast<void**>(&f));
    // -1 is none of the expected codes, so a call that returned S_OK without writing would fail
    // the comparison below.
    int type = -1;
    EXPECT_EQ(S_OK, u->GetFeatureType(f, &type));
    EXPECT_EQ(c.type, type);
  }
}

// The tree is root(Sub(P1, P3), P2, geometry(P1)). The parts are created as P1, P2, P3, so the
// expected P1,P3,P2 shows that Sub's children are walked before P2 is reached.
TEST_F(UtilitiesTest, ElementsByInterfaceComeDepthFirstInChildOrderOnce) {
  CComPtr<IAPNode> sub = b.Assembly(nullptr, "Sub");
  CComPtr<IAPNode> p1 = b.Part(sub, "P1");
  CComPtr<IAPNode> p2 = b.Part(nullptr, "P2");
  CComPtr<IAPNode> p3 = b.Part(sub, "P3");
  CComPtr<IAPNode> geometry;
  b.document()->CreateProcessElement(CLSID_APGeometryNode, IID_IAPNode, reinterpret_cast<void**>(&geometry));
  b.document()->AddChild(b.root(), geometry);
  b.document()->AddChild(geometry, p1);  // linked twice, listed once
  ASSERT_EQ(S_OK, u->GetElementsByInterface(b.root(), IID_IAPPart, list));
  EXPECT_EQ("P1,P3,P2", Names(list));
  long found = 0;
  int index = -1;
  // The index counts from zero: P3 stands second in P1,P3,P2, which gives 1.
  ASSERT_EQ(S_OK, u->FindElementInList(list, As<IUnknown>(p3.p), &found, &index));
  EXPECT_EQ(1, found);
  EXPECT_EQ(1, index);
  // Sub is in the document but is no part, so the list lacks it. Both outputs still hold the
  // values of the hit above and must be overwritten with 0 and -1.
  ASSERT_EQ(S_OK, u->FindElementInList(list, As<IUnknown>(sub.p), &found, &index));
  EXPECT_EQ(0, found);
  EXPECT_EQ(-1, index);
}

TEST_F(UtilitiesTest, PrecedingElementsInDocumentOrder) {
  CComPtr<IAPNode> p1 = b.Part(nullptr, "P1");
  CComPtr<IAPNode> f1 = b.Plane(p1, "F1", {0, 0, 0}, {0, 0, 1}, 1, 1);
  CComPtr<IAPNode> sub = b.Assembly(nullptr, "Sub");
  CComPtr<IAPNode> p2 = b.Part(sub, "P2");
  CComPtr<IAPNode> op = b.AssemblyOperation(sub, "Op");
  // Comes after Op in document order, so neither result below may name it.
  b.Part(nullptr, "After");
  // With the flags 0, 1 the feature F1 is listed and Op itself is not; with 1, 0 further down it
  // is the other way round. The root and Sub, which contain Op, count as preceding it in both.
  ASSERT_EQ(S_OK, u->GetPrecedingElements(op, list, 0, 1));
  EXPECT_EQ("Process,P1,F1,Sub,P2", Names(list));
  CComPtr<IAPPointerList> flat = NewPointerList();
  ASSERT_EQ(S_OK, u->GetPrecedingElements(op, flat, 1, 0));
  EXPECT_EQ("Process,P1,Sub,P2,Op", Names(flat));
}

TEST_F(UtilitiesTest, AxisAndPlaneGeometryFromStoredGeometry) {
  // The axis has length 2 on purpose: a result that skipped normalizing would give -2 for the
  // direction and 3 - 2 * 10 = -17 for the end point instead of 3 - 10 = -7.
  CComPtr<IAPNode> hole = b.Hole(nullptr, "H", {1, 2, 3}, {0, 0, -2}, 4, 10);
  CComPtr<IAPNode> plane = b.Plane(nullptr, "Pl", {0, 0, 5}, {0, 3, 4}, 10, 4);
  CComPtr<IAPFeature> h = As<IAPFeature>(hole.p), p = As<IAPFeature>(plane.p);
  double r = 0, d[3], a[3], e[3], n[3], pt[3];
  EXPECT_EQ(S_OK, u->GetCylinderRadius(h, &r));
  EXPECT_EQ(4.0, r);
  EXPECT_EQ(S_OK, u->GetAxisDirection(h, d));
  EXPECT_DOUBLE_EQ(-1.0, d[2]) << "unit direction";
  EXPECT_EQ(S_OK, u->GetAxisEndPoints(h, a, e));
  EXPECT_EQ(3.0, a[2]);
  EXPECT_DOUBLE_EQ(-7.0, e[2]) << "end = location + height along the unit axis";
  EXPECT_EQ(S_OK, u->GetPlaneNormal(p, n));
  // The stored normal (0, 3, 4) has length 5, so the unit normal is (0, 0.6, 0.8).
  EXPECT_DOUBLE_EQ(0.6, n[1]);
  EXPECT_DOUBLE_EQ(0.8, n[2]);
  EXPECT_EQ(S_OK, u->GetPlaneGeometry(p, pt, n));
  EXPECT_EQ(5.0, pt[2]);
  // Asking a feature of the wrong kind is E_INVALIDARG; a hole whose stored axis has no length, as
  // below, is the right kind with unusable geometry and gives E_FAIL.
  EXPECT_EQ(E_INVALIDARG, u->GetCylinderRadius(p, &r)) << "a plane has no radius";
  EXPECT_EQ(E_INVALIDARG, u->GetPlaneGeometry(h, pt, n));
  CComPtr<IAPNode> flat = b.Hole(nullptr, "No axis", {0, 0, 0}, {0, 0, 0}, 1, 1);
  EXPECT_EQ(E_FAIL, u->GetAxisDirection(As<IAPFeature>(flat.p), d));
}

TEST_F(UtilitiesTest, PlaneSamplePointsLieOnThePlaneInsideItsRectangle) {
  CComPtr<IAPNode> plane = b.Plane(nullptr, "Pl", {1, 1, 2}, {0, 3, 4}, 10, 4);
  CComPtr<IAPPlaneFeature> p = As<IAPPlaneFeature>(plane.p);
  int base = 0;
  ASSERT_EQ(S_OK, p->GetNumSamplePoints(&base));
  for (int k = 1; k <= 5; ++k) {
    // Room for base * k points of three coordinates each; the count returned may be smaller, but
    // at least 9.
    std::vector<double> pts(static_cast<std::size_t>(base * k) * 3);
    int count = 0;
    ASSERT_EQ(S_OK, p->GetSamplePoints(k, base * k, pts.data(), &count));
    EXPECT_GE(count, 9);
    EXPECT_LE(count, base * k);
    for (int i = 0; i < count; ++i) {
      // Offsets from the plane's location (1, 1, 2). Their product with the unit normal (0, 0.6,
      // 0.8) is the distance from the plane, and their length may not exceed the half diagonal of
      // the 10 x 4 rectangle, sqrt(5^2 + 2^2), about 5.39.
      double dx = pts[3 * i] - 1, dy = pts[3 * i + 1] - 1, dz = pts[3 * i + 2] - 2;
      EXPECT_NEAR(0.0, 0.6 * dy + 0.8 * dz, 1e-12) << "on the plane";
      EXPECT_LE(std::sqrt(dx * dx + dy * dy + dz * dz), std::sqrt(25.0 + 4.0) + 1e-9) << "inside the rectangle";
    }
  }
  // Six doubles hold two points, fewer than the sampling would fill, so a write beyond the given
  // room would run past the array.
  double two[6];
  int count = 0;
  ASSERT_EQ(S_OK, p->GetSamplePoints(3, 2, two, &count));
  EXPECT_EQ(2, count) << "never more than the caller's room";
  EXPECT_EQ(E_INVALIDARG, p->GetSamplePoints(0, 2, two, &count));
}

TEST_F(UtilitiesTest, SlotFacesLieAtTheRadiusEitherSide) {
  // Length runs along X and the axis is Z, so the two faces lie across Y at -3 and +3. The depth
  // of 5 goes against the axis, which puts z between -5 and 0.
  CComPtr<IAPNode> slot = b.Slot(nullptr, "S", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 20, 3, 5);
  CComPtr<IAPSlotFeature> s = As<IAPSlotFeature>(slot.p);
  for (int face : {0, 1}) {
    // Nine points of three coordinates, matching the room of 9 passed below.
    double pts[27];
    int count = 0;
    ASSERT_EQ(S_OK, s->GetSamplePoints(face, 1, 9, pts, &count));
    ASSERT_EQ(9, count);
    for (int i = 0; i < count; ++i) {
      EXPECT_DOUBLE_EQ(face == 0 ? -3.0 : 3.0, pts[3 * i + 1]) << "face " << face;
      EXPECT_LE(pts[3 * i + 2], 0.0);
      EXPECT_GE(pts[3 * i + 2], -5.0);
    }
  }
  int n = 0;
  EXPECT_EQ(E_INVALIDARG, s->GetNumSamplePoints(2, &n));
}

TEST_F(UtilitiesTest, SettingsLiveOnTheProcessRootWithDefaults) {
  // Each starting value differs from the default expected below (accept starts at 1, its default
  // is 0), so an output that was not written would show although the return codes are not checked.
  double offset = 0, angle = 0, cutoff = 0, msc = 0;
  int places = 0;
  long accept = 1;
  u->GetAssemblyOffsetParams(b.root(), &offset, &angle);
  u->GetReportDecimalPlaces(b.root(), &places);
  u->GetAcceptInterferenceBuilds(b.root(), &accept);
  u->GetHlmCutoffPercent(b.root(), &cutoff);
  u->GetMscShownCount(b.root(), &msc);
  EXPECT_EQ(0.1, offset);
  EXPECT_EQ(1.0, angle);
  EXPECT_EQ(4, places);
  EXPECT_EQ(0, accept);
  EXPECT_EQ(1.0, cutoff);
  EXPECT_EQ(1.0, msc);
  ASSERT_EQ(S_OK, u->SetHlmCutoffPercent(b.root(), 7.5));
  // A second utilities object reads back what the first one stored.
  CComPtr<IAPUtilities3> fresh = As<IAPUtilities3>(NewUtilities().p);
  fresh->GetHlmCutoffPercent(b.root(), &cutoff);
  EXPECT_EQ(7.5, cutoff) << "the setting is the document's, not the utility object's";
  EXPECT_EQ(E_INVALIDARG, u->GetReportDecimalPlaces(nullptr, &places));
}

}  // namespace

namespace {
TEST_F(UtilitiesTest, AssemblyOperationQueries) {
  CComPtr<IAPNode> bracket = b.Part(nullptr, "Bracket");
  CComPtr<IAPNode> base = b.Part(nullptr, "Base");
  CComPtr<IAPNode> pin = b.Pin(bracket, "Pin", {0, 0, 0}, {0, 0, 1}, 1.5, 5);
  CComPtr<IAPNode> slot = b.Slot(base, "Slot", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 2, 3);
  CComPtr<IAPNode> plane = b.Plane(base, "Plane", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> op = b.AssemblyOperation(nullptr, "Op");
  // The third argument holds the object features and the fourth the target features; the second
  // constraint swaps the roles, with Base as object and Bracket as target.
  CComPtr<IAPConstraint> first = b.Constraint(op, 1, {pin}, {slot});
  CComPtr<IAPConstraint> second = b.Constraint(op, 1, {plane}, {pin});
  // Sizes: a pin's diameter, a slot's width; a plane has none.
  double size = 0;
  // The builder takes radii: 2 x 1.5 = 3 for the pin and 2 x 2 = 4 for the slot.
  EXPECT_EQ(S_OK, u->GetFeatureSize(As<IAPFeature>(pin.p), &size));
  EXPECT_DOUBLE_EQ(3.0, size);
  EXPECT_EQ(S_OK, u->GetFeatureSize(As<IAPFeature>(slot.p), &size));
  EXPECT_DOUBLE_EQ(4.0, size);
  EXPECT_EQ(E_FAIL, u->GetFeatureSize(As<IAPFeature>(plane.p), &size));
  // The moved object is the first constraint's object part; pairs give
  // the object's part first.
  CComPtr<IAPGeometryNode> moved, object, target;
  ASSERT_EQ(S_OK, u->GetMovedObject(As<IAPAssemblyOperation>(op.p), &moved));
  EXPECT_EQ("Bracket", NameOf(As<IAPElement>(moved.p)));
  ASSERT_EQ(S_OK, u->GetPairObjects(As<IAPOperation>(op.p), second, &object, &target));
  EXPECT_EQ("Base", NameOf(As<IAPElement>(object.p)));
  EXPECT_EQ("Bracket", NameOf(As<IAPElement>(target.p)));
  CComPtr<IAPNode> empty = b.AssemblyOperation(nullptr, "Empty");
  // Empties the pointer first, so that the null check after the failing call speaks of that call
  // and not of the earlier result.
  moved.Release();
  EXPECT_EQ(E_FAIL, u->GetMovedObject(As<IAPAssemblyOperation>(empty.p), &moved));
  EXPECT_FALSE(moved);
  // The scope of a node is its first parent's subtree.
  ASSERT_EQ(S_OK, u->GetElementsInScope(bracket, list, 0, 1));
  // Bracket's parent is the root, so the whole document below it is the scope, with the root
  // itself not listed. For Pin, with the flags 1, 0, the parent Bracket is listed as well.
  EXPECT_EQ("Bracket,Pin,Base,Slot,Plane,Op,Empty", Names(list));
  CComPtr<IAPPointerList> direct = NewPointerList();
  ASSERT_EQ(S_OK, u->GetElementsInScope(pin, direct, 1, 0));
  EXPECT_EQ("Bracket,Pin", Names(direct));
}

TEST_F(UtilitiesTest, LookupByNameFindsTheFirstDepthFirstBelowTheStart) {
  CComPtr<IAPNode> a = b.Part(nullptr, "A");
  // Shares its name with a later part directly under the root; depth first, the hole inside A is
  // reached before that part.
  CComPtr<IAPNode> inA = b.Hole(a, "Same", {0, 0, 0}, {0, 0, 1}, 1, 5);
  CComPtr<IAPNode> later = b.Part(nullptr, "Same");
  CComPtr<IAPNode> found;
  ASSERT_EQ(S_OK, b.document()->LookupNodeByName("Same", b.root(), &found));
  EXPECT_EQ(inA.p, found.p);
  found.Release();
  // A null start gives the same match as the root.
  ASSERT_EQ(S_OK, b.document()->LookupNodeByName("Same", nullptr, &found));
  EXPECT_EQ(inA.p, found.p);
  found.Release();
  EXPECT_EQ(E_FAIL, b.document()->LookupNodeByName("None", b.root(), &found));
  EXPECT_FALSE(found);
  // The start node is itself called "Same", but the search looks below it and the hole has no
  // children.
  EXPECT_EQ(E_FAIL, b.document()->LookupNodeByName("Same", inA, &found));
}
}  // namespace

namespace {
TEST_F(UtilitiesTest, KinematicPartsMovingInConstraintOrderFixedWhenNeverMoving) {
  CComPtr<IAPNode> lid = b.Part(nullptr, "Lid");
  CComPtr<IAPNode> base = b.Part(nullptr, "Base");
  CComPtr<IAPNode> arm = b.Part(nullptr, "Arm");
  CComPtr<IAPNode> lidFace = b.Plane(lid, "LidFace", {0, 0, 0}, {0, 0, 1}, 5, 5);
  CComPtr<IAPNode> baseFace = b.Plane(base, "BaseFace", {0, 0, 0}, {0, 0, 1}, 5, 5);
  CComPtr<IAPNode> armPin = b.Pin(arm, "ArmPin", {0, 0, 0}, {0, 0, 1}, 1, 5);
  CComPtr<IAPNode> lidHole = b.Hole(lid, "LidHole", {0, 0, 0}, {0, 0, 1}, 1, 5);
  CComPtr<IAPNode> op = b.KinematicOperation(nullptr, "Op");
  // Arm is the object of two constraints and is listed once. Lid is a target here and an object in
  // the next constraint, and one appearance as object is enough to count as moving; Base is a
  // target throughout.
  b.KinematicConstraint(op, 0, 0.0, 100, armPin, lidHole);  // the lid is a target here, but moves below
  b.KinematicConstraint(op, 0, 0.0, 100, lidFace, baseFace);
  b.KinematicConstraint(op, 0, 0.0, 100, armPin, baseFace);
  CComPtr<IAPPointerList> moving = NewPointerList(), fixed = NewPointerList();
  ASSERT_EQ(S_OK, u->GetKinematicParts(As<IAPKinematicAssemblyOperation>(op.p), moving, fixed));
  EXPECT_EQ("Arm,Lid", Names(moving));
  EXPECT_EQ("Base", Names(fixed));
  CComPtr<IAPNode> assembly = b.AssemblyOperation(nullptr, "NotKinematic");
  EXPECT_EQ(E_INVALIDARG, u->GetKinematicParts(As<IAPKinematicAssemblyOperation>(assembly.p), moving, fixed));
  EXPECT_EQ(E_POINTER, u->GetKinematicParts(As<IAPKinematicAssemblyOperation>(op.p), nullptr, fixed));
}
}  // namespace
