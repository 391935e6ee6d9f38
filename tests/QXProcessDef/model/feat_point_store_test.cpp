// Storing points: the geometry and measured data written, a subfeature
// without tolerances, the old place kept, and that a store failing at any
// checked call leaves the tree as it was.
#include <memory>
#include <string>

#include "model/CFeatPointData.h"
#include "records_fixture.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace feat_point_store_test {

namespace {

using modeltest::As;
using modeltest::ChildNames;

// Stores CFeatPointData records and reads the result back from the model instead of from the
// record. A record is built for a parent, changed through its setters or fields, and written by
// StoreToModel, after which m_pElement gives access to the stored point. Child order under the
// parent shows where the point landed. The last test repeats the store with failing model calls
// and compares the text of the whole tree.
CComPtr<IAPElement> E(IAPNode* n) { return As<IAPElement>(n); }

struct PointStoreTest : modeltest::ModelTest {
  CComPtr<IAPElement> partElement = E(part);
  CComPtr<IAPNode> plane = b.Plane(part, "Pl", {0, 0, 0}, {0, 0, 1}, 5, 5);
};

TEST_F(PointStoreTest, ANewPointIsAppendedWithItsMeasuredData) {
  CFeatPointData f(1, nullptr, view, partElement);
  const double xs[2] = {0.5, 0.6}, axis[3] = {1, 0, 0};
  // The Y array is null although the count is 2, so the store has to cope with an X series that
  // has no Y partner.
  f.SetGeometry(1, 2, 3, 0, 0, 2, std::string(1500, 'f').c_str(), 0, 0, "Points", 2, 0, 0, 0, 0, 0, 0, axis, axis,
                42, xs, nullptr, "", 0, 0, "", 0, 0, 0, 0, nullptr);
  f.m_name = "New";
  // Validate is not called first, so the direction (0, 0, 2) reaches the model without being made
  // a unit vector.
  ASSERT_EQ(S_OK, f.StoreToModel());
  EXPECT_EQ("H1 H2 H3 Pl New", ChildNames(part));
  CComPtr<IAPPointFeature2> p2 = As<IAPPointFeature2>(f.m_pElement.p);
  double size = 0, d[3];
  p2->GetSize(&size);
  p2->GetDirection(d);
  EXPECT_EQ(0.3, size);
  EXPECT_EQ(2.0, d[2]);  // written as it is
  double m, s, sk, ku, *values = nullptr;
  int n = 0;
  p2->GetLocationMeasurementX(&m, &s, &sk, &ku, &n, &values);
  ASSERT_EQ(2, n);
  ASSERT_NE(nullptr, values);
  EXPECT_EQ(0.6, values[1]);
  // The getter allocates this array for the caller, who has to free it.
  CoTaskMemFree(values);
  char file[2048], name[2048];
  int date = 0;
  p2->GetLocationMeasurementSource(file, name, &date, 2048);
  EXPECT_EQ(1023u, std::string(file).size());
  EXPECT_EQ(42, date);
  int tolerances = 0;
  As<IAPFeature>(f.m_pElement.p)->GetNumTolerances(&tolerances);
  EXPECT_EQ(1, tolerances);
}

TEST_F(PointStoreTest, ASubfeatureStoresNoTolerancesAndDefinedVariationSettings) {
  CFeatPointData f(1, nullptr, view, E(plane));
  ASSERT_EQ(1, f.m_isSubfeature);
  // Sets a value that must not reach the model: the check below expects any distribution type but
  // 4.
  f.m_sizeDistrib = 4;
  ASSERT_EQ(S_OK, f.StoreToModel());
  EXPECT_EQ("Point", ChildNames(plane));
  // The start values differ from the expected 0, 3 and 1, so a getter that wrote nothing would
  // fail the test.
  int tolerances = -1, sigma = 0, source = 0;
  APDistribType type{};
  CComPtr<IAPFeature> feature = As<IAPFeature>(f.m_pElement.p);
  feature->GetNumTolerances(&tolerances);
  feature->GetSizeDistributionType(&type);
  As<IAPFeature3>(feature.p)->GetSigmaRange(&sigma);
  As<IAPFeature2>(feature.p)->GetDataSource(&source);
  EXPECT_EQ(0, tolerances);
  EXPECT_NE(4, type);
  EXPECT_EQ(3, sigma);
  EXPECT_EQ(1, source);  // override 0
}

TEST_F(PointStoreTest, AnEditGoesBackToItsOldPlace) {
  CComPtr<IAPNode> third = b.Point(part, "Third", {0, 0, 0}, {0, 0, 1});
  // A sibling behind the edited point is needed: if the store appended instead of restoring the
  // place, the order would end in "After Third".
  CComPtr<IAPNode> after = b.Point(part, "After", {0, 0, 0}, {0, 0, 1});
  CFeatPointData f(0, E(third), view, partElement);
  f.SetAnchor(4, 5, 6);
  ASSERT_EQ(S_OK, f.StoreToModel());
  EXPECT_EQ("H1 H2 H3 Pl Third After", ChildNames(part));
  double p[3];
  As<IAPPointFeature>(third.p)->GetLocation(p);
  EXPECT_EQ(5.0, p[1]);
}

TEST_F(PointStoreTest, AFailingStoreLeavesTheTreeAsItWas) {
  CComPtr<IAPNode> point = b.Point(part, "P", {1, 2, 3}, {0, 0, 1});
  CComPtr<IAPNode> sub = b.Point(plane, "S", {1, 2, 0}, {0, 0, 1});
  // Failures of these calls do not make the store fail, so the harness must not expect an error
  // from them.
  const std::set<std::string> ignored = {
      "IAPElement::SetName",        "IAPElement::SetDescription",      "IAPElement5::SetIsLibraryElement",
      "IAPFeature2::SetDataSource", "IAPFeature3::SetSigmaRange",      "IAPFeature3::SetLibraryLink",
      "IAPElement5::GetIsLibraryElement", "IAPFeature3::GetIsLibraryDefault"};
  struct Case {
    int mode;
    bool subfeature;
  };
  // Mode 2 under the plane is left out because a default point is never a subfeature.
  for (Case c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{0, true}, Case{1, true}}) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.subfeature ? " subfeature" : ""));
    IAPNode* edited = c.subfeature ? sub.p : point.p;
    IAPElement* parent = c.subfeature ? E(plane).p : partElement.p;
    recordtest::FailEachCall(
        [&]() -> std::function<HRESULT()> {
          // The returned function shares ownership of the record, which keeps it alive after this
          // factory has returned.
          auto f = std::make_shared<CFeatPointData>(c.mode, c.mode == 0 ? E(edited).p : nullptr, view, parent);
          f->m_pLocTol->m_present = 0;
          f->SetAnchor(5, 0, 0);
          return [f] { return f->StoreToModel(); };
        },
        [&] { return recordtest::TreeText(b.root()); }, ignored);
  }
}

}  // namespace

}  // namespace feat_point_store_test
