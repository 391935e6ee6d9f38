// The utilities' measurement calls and the measurement values of an
// operation, as the measurement records use them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "support.h"

// Compares the utilities' measurement calls with values worked out by hand from a small part, then
// checks what a measurement operation stores. The fixture builds three points, a plane, a pin and
// a hole afresh for each test, and the tests pass them on singly or in pointer lists. The expected
// measures follow from the coordinates in SetUp, so moving a feature there means working them out
// again. The macro stops a test at a failed HRESULT and prints the expression.
#define ASSERT_HRESULT_SUCCEEDED(expr) ASSERT_TRUE(SUCCEEDED(expr)) << #expr

using namespace qx::procmodel;
using pmtest::As;
using pmtest::NameOf;

namespace {

class MeasurementUtilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    part = b.Part(nullptr, "P");
    // P0, P1 and P2 form a 3-4-5 triangle with the right angle at P2: P0 to P1 is 5, P0 to P2 is 4
    // and P2 to P1 is 3.
    p0 = b.Point(part, "P0", {0, 0, 0}, {0, 0, 1});
    p1 = b.Point(part, "P1", {3, 4, 0}, {0, 0, 1});
    p2 = b.Point(part, "P2", {0, 4, 0}, {0, 0, 1});
    top = b.Plane(part, "Top", {0, 0, 2}, {0, 0, 1}, 10, 10);
    // Pin and hole share an axis, so the nominal clearance on the diameter is 2 * (1.5 - 1) = 1.
    pin = b.Pin(part, "Pin", {5, 0, 0}, {0, 0, 1}, 1, 4);
    hole = b.Hole(part, "Hole", {5, 0, 0}, {0, 0, 1}, 1.5, 4);
  }
  CComPtr<IAPPointerList> List(std::initializer_list<IAPNode*> nodes) {
    CComPtr<IAPPointerList> l = NewPointerList();
    for (IAPNode* n : nodes) l->AppendElement(As<IAPFeature>(n));
    return l;
  }
  Builder b;
  CComPtr<IAPUtilities> u = NewUtilities();
  CComPtr<IAPNode> part, p0, p1, p2, top, pin, hole;
};

TEST_F(MeasurementUtilitiesTest, EachMeasureGivesTheNominalOfItsFeatures) {
  double v = 0;
  ASSERT_HRESULT_SUCCEEDED(u->GetPointToPointDistance(As<IAPPointFeature>(p0.p), As<IAPPointFeature>(p1.p), &v));
  EXPECT_DOUBLE_EQ(v, 5);
  const double along[3] = {0, 2, 0};
  // P1 lies 4 from P0 along Y; with the vector's length of 2 left in, the product would be 8.
  ASSERT_HRESULT_SUCCEEDED(u->GetGapFlush(As<IAPPointFeature>(p1.p), As<IAPPointFeature>(p0.p), along, &v));
  EXPECT_DOUBLE_EQ(v, 4) << "along the direction as given, made unit";
  const double none[3] = {0, 0, 0};
  // P0P1 is (3, 4) and P0P2 is (0, 4): the cosine is 16 / 20 = 0.8, and the answer is in degrees.
  ASSERT_HRESULT_SUCCEEDED(u->GetAngle(List({p0, p1}), List({p0, p2}), none, &v));
  EXPECT_NEAR(v, 36.869897645844, 1e-9) << "two point pairs";
  ASSERT_HRESULT_SUCCEEDED(u->GetAngle(List({pin}), List({top}), none, &v));
  EXPECT_NEAR(v, 0, 1e-12) << "an axis and a plane normal";
  ASSERT_HRESULT_SUCCEEDED(u->GetPointToLineDistance(As<IAPPointFeature>(p1.p), List({p0, p2}), &v));
  EXPECT_DOUBLE_EQ(v, 3);
  // Measured to the hole's axis; to its wall it would be 3.5.
  ASSERT_HRESULT_SUCCEEDED(u->GetPointToLineDistance(As<IAPPointFeature>(p0.p), List({hole}), &v));
  EXPECT_DOUBLE_EQ(v, 5);
  // Signed by the plane's normal: P1 at z = 0 lies 2 below Top at z = 2.
  ASSERT_HRESULT_SUCCEEDED(u->GetPointToPlaneDistance(As<IAPPointFeature>(p1.p), List({top}), &v));
  EXPECT_DOUBLE_EQ(v, -2);
  ASSERT_HRESULT_SUCCEEDED(u->GetPointToPlaneDistance(As<IAPPointFeature>(p1.p), List({p0, p2, p1}), &v));
  EXPECT_DOUBLE_EQ(std::fabs(v), 0) << "a point of the plane";
  double low = 0, high = 0;
  b.GdtTolerance(pin, "Pos", 10, 0.1);  // a position zone
  // The 0.1 zone spreads the nominal 1 to both sides, giving 0.9 and 1.1, so it must be on the pin
  // before this call.
  ASSERT_HRESULT_SUCCEEDED(
      u->GetVirtualClearance(As<IAPPinFeature>(pin.p), As<IAPHoleFeature>(hole.p), none, &low, &high));
  EXPECT_NEAR(low, 0.9, 1e-12);
  EXPECT_NEAR(high, 1.1, 1e-12);
}

TEST_F(MeasurementUtilitiesTest, FeaturesThatGiveNoValueAreRefused) {
  // The odd start value shows at the end that no refused call wrote to its output.
  double v = 7;
  const double none[3] = {0, 0, 0};
  // Coincident points are an error here, not a distance of 0.
  EXPECT_EQ(u->GetPointToPointDistance(As<IAPPointFeature>(p0.p), As<IAPPointFeature>(p0.p), &v), E_FAIL);
  EXPECT_EQ(u->GetGapFlush(As<IAPPointFeature>(p0.p), As<IAPPointFeature>(p1.p), none, &v), E_FAIL);
  EXPECT_EQ(u->GetAngle(List({p0}), List({top}), none, &v), E_INVALIDARG) << "one point gives no direction";
  EXPECT_EQ(u->GetPointToLineDistance(As<IAPPointFeature>(p0.p), List({top}), &v), E_INVALIDARG);
  EXPECT_EQ(u->GetPointToPlaneDistance(As<IAPPointFeature>(p0.p), List({p1, p2}), &v), E_INVALIDARG);
  EXPECT_EQ(v, 7);
}

TEST_F(MeasurementUtilitiesTest, ElementsUnderANodeAreItsWholeSubtree) {
  CComPtr<IAPNode> sub = b.Assembly(nullptr, "Sub");
  CComPtr<IAPNode> inner = b.Part(sub, "Inner");
  CComPtr<IAPNode> q = b.Point(inner, "Q", {0, 0, 0}, {0, 0, 1});
  CComPtr<IAPPointerList> l = NewPointerList();
  // With the flags 0, 1 the list reaches the grandchild Q but leaves out Sub itself.
  ASSERT_HRESULT_SUCCEEDED(u->GetElementsUnderNode(sub, l, 0, 1));
  long found = 0;
  int index = -1;
  u->FindElementInList(l, As<IAPElement>(q.p), &found, &index);
  EXPECT_EQ(found, 1);
  u->FindElementInList(l, As<IAPElement>(p0.p), &found, &index);
  EXPECT_EQ(found, 0);
  u->FindElementInList(l, As<IAPElement>(sub.p), &found, &index);
  EXPECT_EQ(found, 0) << "not the node itself";
  CComPtr<IAPPointerList> children = NewPointerList();
  // With 1, 0 it holds Sub and Inner but stops short of Q, hence a length of 2.
  ASSERT_HRESULT_SUCCEEDED(u->GetElementsUnderNode(sub, children, 1, 0));
  int n = 0;
  children->GetLength(&n);
  EXPECT_EQ(n, 2) << "the node and its one child";
}

TEST_F(MeasurementUtilitiesTest, MeasurementValuesReadBackAndSurviveSaveAndOpen) {
  // Type and limits start out different from the values set below, so a setter that does nothing
  // cannot pass.
  CComPtr<IAPNode> m = b.Measurement(nullptr, "M", AP_MEASURE_ZCOORD, {p0}, {p0}, 0, 1);
  CComPtr<IAPMeasurementOperation4> op = As<IAPMeasurementOperation4>(m.p);
  ASSERT_HRESULT_SUCCEEDED(op->SetMeasurementType(AP_MEASURE_GAPFLUSH));
  ASSERT_HRESULT_SUCCEEDED(op->SetMeasurementDirection(0, 1, 0));
  ASSERT_HRESULT_SUCCEEDED(op->SetLowDesignLimit(-0.25));
  ASSERT_HRESULT_SUCCEEDED(op->SetHighDesignLimit(0.5));
  ASSERT_HRESULT_SUCCEEDED(op->SetIsRelative(1));
  ASSERT_HRESULT_SUCCEEDED(op->SetLimitsSpecified(1));
  // The refused NaN must leave the limit of -0.25, which is read back after the reopening.
  EXPECT_EQ(op->SetLowDesignLimit(std::nan("")), E_INVALIDARG);
  ASSERT_HRESULT_SUCCEEDED(As<IAPOperation3>(m.p)->SetActivationFlag(0));
  const std::string path = ::testing::TempDir() + "/measurement_values.pdo";
  ASSERT_HRESULT_SUCCEEDED(b.document()->Save(path.c_str()));
  CComPtr<IAPDocument> copy = NewDocument();
  ASSERT_HRESULT_SUCCEEDED(copy->OpenDocument(path.c_str()));
  CComPtr<IAPNode> again;
  ASSERT_HRESULT_SUCCEEDED(copy->GetNodeWithCompoundName("Process:M", &again));
  CComPtr<IAPMeasurementOperation4> read = As<IAPMeasurementOperation4>(again.p);
  APMeasureType type = AP_MEASURE_UNKNOWN;
  double d[3] = {}, low = 0, high = 0;
  long relative = 0, specified = 0;
  read->GetMeasurementType(&type);
  read->GetMeasurementDirection(d);
  read->GetLowDesignLimit(&low);
  read->GetHighDesignLimit(&high);
  read->GetIsRelative(&relative);
  read->GetLimitsSpecified(&specified);
  EXPECT_EQ(type, AP_MEASURE_GAPFLUSH);
  EXPECT_EQ(d[1], 1);
  EXPECT_EQ(low, -0.25);
  EXPECT_EQ(high, 0.5);
  EXPECT_EQ(relative, 1);
  EXPECT_EQ(specified, 1);
  std::remove(path.c_str());
}

}  // namespace
