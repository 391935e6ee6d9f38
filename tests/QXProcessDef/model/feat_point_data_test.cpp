// Point objects: where a load takes its values from, the measured data and
// their copies, and validation against a plane, pin or hole parent.
#include <cmath>
#include <string>

#include "com/bstr.h"
#include "model/CFeatPointData.h"
#include "model_fixture.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace feat_point_data_test {

namespace {

using modeltest::As;

// Builds CFeatPointData records against a small in-memory model and compares their public fields
// with expected values. One group of tests varies the constructor's mode, view and parent to see
// which template fills the record. Another writes measured series into a model point, loads them
// and takes them out again through GetProperties. The validation tests set an anchor and
// direction, call Validate, then read the collected text with GetErrorText, in that order. Records
// built with a null view and parent need no model at all.
CComPtr<IAPElement> E(IAPNode* n) { return As<IAPElement>(n); }

struct World : modeltest::LibraryWorld {
  // Gives a template values that differ from every fallback: zone 0.4 against 0.025, red 0.1
  // against 0.5, sigma 6 against 3. A field that was not copied therefore shows at once. Builder
  // and owner are parameters because the same furnishing serves the document and the library.
  void Furnish(qx::procmodel::Builder& in, IAPNode* owner, IAPNode* feature) {
    CComPtr<IAPDatum> a = in.Datum(owner, "A", {});
    CComPtr<IAPDrf> drf = in.Drf(owner, "DRF", {a.p});
    in.GdtTolerance(feature, "prof", 12, 0.4, drf);
    As<IAPFeature>(feature)->SetFeatureColor(0.1, 0.2, 0.3);
    As<IAPFeature3>(feature)->SetSigmaRange(6);
    As<IAPNode>(feature)->SetNote("template note");
    double xs[2] = {1, 2};
    // Two X values are put on the template so that the checks for a sample size of 0 and an empty
    // series prove that they were left out, not merely absent.
    As<IAPPointFeature2>(feature)->SetLocationMeasurementX(0, 0, 0, 0, 2, xs);
  }
};

struct PointLoadTest : modeltest::ModelTest {};

TEST_F(PointLoadTest, CreationTakesItsStartFromTheRightSource) {
  enum Source { None, DocPoint, LibPoint, LibHoleAndDocPoint };
  struct Case {
    const char* name;
    Source source;
    int mode;
    bool underPlane;
    const char* nameLoaded;
    double red, zone;
    const char* datumLabel;
    int sigma, libraryFlag, subfeature;
  };
  // The rows run from no template to a document default and then a library class. The underPlane
  // rows show that the plane parent makes a subfeature in mode 1 but not in mode 2.
  const Case cases[] = {
      {"no template anywhere: fallbacks", None, 1, false, "Point", 0.5, 0.025, "", 3, 0, 0},
      {"a subfeature starts with the fallbacks too", None, 1, true, "Point", 0.5, 0.025, "", 3, 0, 1},
      {"a default point is never a subfeature", None, 2, true, "Point", 0.5, 0.025, "", 3, 0, 0},
      {"document default point, copied without datums", DocPoint, 1, false, "Default point", 0.1, 0.4, "", 6, 0, 0},
      {"library class, copied with datums, linked", LibPoint, 1, false, "Class Q", 0.1, 0.4, "A", 6, 1, 0},
      {"library without a point class: fallbacks", LibHoleAndDocPoint, 1, false, "Point", 0.5, 0.025, "", 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each row keeps one row's default feature or library class from becoming the
    // next row's template.
    World w;
    CComPtr<IAPNode> plane = w.b.Plane(w.part, "Pl", {0, 0, 0}, {0, 0, 1}, 5, 5);
    if (c.source == DocPoint || c.source == LibHoleAndDocPoint) {
      CComPtr<IAPNode> t = w.b.Point(w.part, "Default point", {1, 1, 1}, {0, 1, 0});
      // In the LibHoleAndDocPoint row the point stays unfurnished; its name alone would give it
      // away if it were used.
      if (c.source == DocPoint) w.Furnish(w.b, w.part, t);
      w.b.document()->SetFeatureAsDefault(As<IAPFeature>(t.p));
    }
    if (c.source == LibPoint) {
      CComPtr<IAPNode> t = w.lib.Point(w.group, "Class Q", {0, 0, 0}, {0, 1, 0});
      w.Furnish(w.lib, w.group, t);
      w.lib.LibraryClass(t, 7);
      w.lib.LibraryDefault(t);
    }
    // The library here offers a hole class but no point class, while the document does have a
    // default point. The expected name is "Point", not "Default point", so with the library view
    // the document's default does not step in.
    if (c.source == LibHoleAndDocPoint) {
      CComPtr<IAPNode> t = w.lib.Hole(w.group, "Class H", {0, 0, 0}, {1, 0, 0}, 0.5, 1.5);
      w.lib.LibraryClass(t, 8);
      w.lib.LibraryDefault(t);
    }
    // The view decides where a template is looked for, so the library rows must pass the library's
    // view even though the parent still belongs to the document.
    IProcessViewManager* v = c.source == LibPoint || c.source == LibHoleAndDocPoint ? w.libView.p : w.view.p;
    CFeatPointData f(c.mode, nullptr, v, c.underPlane ? E(plane) : E(w.part));
    EXPECT_EQ(CString(c.nameLoaded), f.m_name);
    EXPECT_EQ(c.red, f.m_color[0]);
    EXPECT_EQ(c.zone, f.m_pLocTol->m_zoneSize);
    EXPECT_EQ(12, f.m_pLocTol->m_characteristic);
    EXPECT_EQ(CString(c.datumLabel), f.m_pLocTol->m_datumLabels[0]);
    EXPECT_EQ(c.sigma, f.m_sigmaRange);
    // A template's data source (global preferences) shows no radio.
    EXPECT_EQ(c.source == DocPoint || c.source == LibPoint ? -1 : 0, f.m_prefRadio);
    EXPECT_EQ(0, f.m_override);
    EXPECT_EQ(c.libraryFlag, f.m_libraryFlag);
    EXPECT_EQ(c.subfeature, f.m_isSubfeature);
    EXPECT_EQ(c.mode == 2 ? 1 : 0, f.m_isDefault);
    EXPECT_EQ(0, f.m_location.sampleSize);  // a template's measured data stay behind
    EXPECT_TRUE(f.m_location.xValues.empty());
  }
}

TEST_F(PointLoadTest, EditReadsTheMeasuredDataToTheirSampleSizes) {
  CComPtr<IAPNode> p = b.Point(part, "P1", {1, 2, 3}, {0, 1, 0});
  CComPtr<IAPPointFeature2> p2 = As<IAPPointFeature2>(p.p);
  double xs[5] = {1, 2, 3, 4, 5}, ys[5] = {-1, -2, -3, -4, -5}, vs[3] = {7, 8, 9};
  double xa[3] = {1, 0, 0}, ya[3] = {0, 1, 0};
  p2->SetLocationMeasurementX(0.1, 0.2, 0.3, 0.4, 5, xs);
  // Y is passed without a count of its own and shares the 5 given with X. The size series has its
  // own count, 3, so a mix-up of the two counts would change a vector's length.
  p2->SetLocationMeasurementY(0.5, 0.6, 0.7, 0.8, ys, xa, ya);
  p2->SetSizeMeasurement(1.1, 1.2, 1.3, 1.4, 3, vs);
  p2->SetSizeMeasurementSource("values.xml", "Sizes", 1700000000);
  // The 1500 characters are longer than the record's read buffer; 1023 of them and the terminator
  // make 1024.
  p2->SetLocationMeasurementSource(std::string(1500, 'f').c_str(), "Points", 1700000001);
  CFeatPointData f(0, E(p), view, E(part));
  EXPECT_EQ(CString("P1"), f.m_name);
  EXPECT_EQ(2.0, f.m_anchor[1]);
  EXPECT_EQ(1.0, f.m_direction[1]);
  EXPECT_EQ(0, f.m_isSubfeature);
  EXPECT_EQ(std::vector<double>(xs, xs + 5), f.m_location.xValues);
  EXPECT_EQ(std::vector<double>(ys, ys + 5), f.m_location.yValues);
  EXPECT_EQ(std::vector<double>(vs, vs + 3), f.m_size.values);
  EXPECT_EQ(0.8, f.m_location.yKurtosis);
  EXPECT_EQ(1700000000, f.m_size.fileDateTime);
  EXPECT_EQ(1700000001, f.m_location.fileDateTime);
  EXPECT_EQ(CString("Sizes"), f.m_size.measurementName);
  EXPECT_EQ(1023, f.m_location.fileName.GetLength());  // the model's buffer, never overrun

  // The copies handed out are the caller's, of the sample sizes.
  double x, y, z, i, j, k, d[9], rgb[3];
  int n[5];
  CString t[7];
  double *outX = nullptr, *outY = nullptr, *outV = nullptr;
  // Several d slots are passed twice, for the location figures and again for the size figures, so
  // the later write wins. Only outputs with a slot of their own are checked below.
  f.GetProperties(&t[4], &t[5], &t[6], &x, &y, &z, &i, &j, &k, &t[0], &d[0], &d[1], &t[1], &n[0], &d[2], &d[3],
                  &d[4], &d[5], &d[6], &d[7], xa, ya, &n[1], &outX, &outY, &t[2], &d[0], &d[1], &t[3], &n[2], &d[2],
                  &d[3], &n[3], &outV, &rgb[0], &rgb[1], &rgb[2]);
  EXPECT_EQ(CString("P1"), t[4]);
  EXPECT_EQ(CString("Sizes"), t[3]);
  ASSERT_NE(nullptr, outX);
  ASSERT_NE(nullptr, outV);
  EXPECT_EQ(5, n[0]);
  EXPECT_EQ(3, n[2]);
  EXPECT_EQ(-5.0, outY[4]);
  EXPECT_EQ(9.0, outV[2]);
  // The caller frees this array with CoTaskMemFree, so it must not be the vector's own storage.
  EXPECT_NE(f.m_size.values.data(), outV);
  CoTaskMemFree(outX);
  CoTaskMemFree(outY);
  CoTaskMemFree(outV);
}

TEST(PointGeometry, SeriesFollowTheirSampleSizes) {
  struct Case {
    const char* name;
    int locSize, sizeSize;
    bool x, y, v;
    size_t xs, ys, vs;
    int locKept, sizeKept;
  };
  // The size decides how much is read: the first row offers four size values with a count of 2 and
  // keeps two. A null array gives an empty series but leaves its sample size as passed, while a
  // negative size is stored as 0.
  const Case cases[] = {
      {"four X values and no Y", 4, 2, true, false, true, 4, 0, 2, 4, 2},
      {"null arrays with a size give no series", 3, 3, false, false, false, 0, 0, 0, 3, 3},
      {"a negative size is 0", -2, -1, true, true, true, 0, 0, 0, 0, 0},
  };
  const double values[4] = {1, 2, 3, 4}, axis[3] = {1, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFeatPointData f(9, nullptr, nullptr, nullptr);
    f.SetGeometry(0, 0, 0, 0, 0, 1, "l.xml", 0, 0, "L", c.locSize, 0, 0, 0, 0, 0, 0, axis, axis, 5,
                  c.x ? values : nullptr, c.y ? values : nullptr, "s.xml", 0, 0, "S", c.sizeSize, 0, 0, 6,
                  c.v ? values : nullptr);
    EXPECT_EQ(c.xs, f.m_location.xValues.size());
    EXPECT_EQ(c.ys, f.m_location.yValues.size());
    EXPECT_EQ(c.vs, f.m_size.values.size());
    EXPECT_EQ(c.locKept, f.m_location.sampleSize);
    EXPECT_EQ(c.sizeKept, f.m_size.sampleSize);
  }
}

// The parents sit at the origin along Z, so expected distances can be read off the anchors. Pin
// and hole have radius 2: (2, 0, 5) lies on the surface and (3, 0, 5) is 1 away. The plane with
// normal (0, 0, 2) shows that the normal's length must not affect the comparison.
struct PointValidateTest : modeltest::ModelTest {
  CComPtr<IAPNode> plane = b.Plane(part, "Pl", {0, 0, 0}, {0, 0, 1}, 5, 5);
  CComPtr<IAPNode> longNormal = b.Plane(part, "Pl2", {0, 0, 0}, {0, 0, 2}, 5, 5);
  CComPtr<IAPNode> flat = b.Plane(part, "Pl0", {0, 0, 0}, {0, 0, 0}, 5, 5);
  CComPtr<IAPNode> pin = b.Pin(part, "Pin", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPNode> hole = b.Hole(part, "Hole", {0, 0, 0}, {0, 0, 1}, 2, 10);
};

TEST_F(PointValidateTest, ChecksThePointAgainstItsParent) {
  struct Case {
    const char* name;
    IAPNode* parent;
    double anchor[3], direction[3];
    const char* lines;
    double directionAfter[3];
  };
  // Each row breaks at most one rule, so the expected text is a single line. The accepted distance
  // lies between 0.0005 and 0.002 for the plane, and between 0.00005 and 0.001 for the pin.
  const Case cases[] = {
      {"on the plane", plane, {1, 2, 0.0005}, {0, 0, 1}, "", {0, 0, 1}},
      {"off the plane", plane, {1, 2, 0.002}, {0, 0, 1}, " Point Does not lie on Plane. \n", {0, 0, 1}},
      {"a longer direction is made unit", plane, {1, 2, 0}, {0, 0, 2}, "", {0, 0, 1}},
      {"opposite", plane, {1, 2, 0}, {0, 0, -1}, "Direction Vector opposite to Plane Vector \n", {0, 0, -1}},
      {"across", plane, {1, 2, 0}, {1, 0, 0}, "Direction Vector does not match Plane \n", {1, 0, 0}},
      {"a zero direction under a plane becomes Z", plane, {1, 2, 0}, {0, 0, 0}, "", {0, 0, 1}},
      {"a plane whose normal is not a unit vector", longNormal, {1, 2, 0}, {0, 0, 1}, "", {0, 0, 1}},
      {"on the pin's surface", pin, {2, 0, 5}, {1, 0, 0}, "", {1, 0, 0}},
      {"just outside, within the tolerance", pin, {2.00005, 0, 5}, {1, 0, 0}, "", {1, 0, 0}},
      {"off the pin", pin, {2.001, 0, 5}, {1, 0, 0}, "Point Does not lie on Pin/Axis. \n", {1, 0, 0}},
      {"on the pin's axis", pin, {0, 0, 3}, {1, 0, 0}, "", {1, 0, 0}},
      {"off the hole", hole, {3, 0, 5}, {1, 0, 0}, "Point Does not lie on Hole/Axis. \n", {1, 0, 0}},
      {"a zero direction elsewhere", pin, {2, 0, 5}, {0, 0, 0}, "Direction Vector can not be 0,0,0. \n", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFeatPointData f(1, nullptr, view, E(c.parent));
    // The parent checks are meant for subfeatures, so a record that did not become one would make
    // the row meaningless.
    ASSERT_EQ(1, f.m_isSubfeature);
    f.SetAnchor(c.anchor[0], c.anchor[1], c.anchor[2]);
    f.SetDirection(c.direction[0], c.direction[1], c.direction[2]);
    // An empty expected line means success; otherwise its first character is not zero and E_FAIL
    // is expected.
    EXPECT_EQ(*c.lines ? E_FAIL : S_OK, f.Validate());
    CString text;
    f.GetErrorText(&text);
    // The heading is returned even when there is no error, so callers must go by the result of
    // Validate and not by whether the text is empty.
    EXPECT_EQ(CString("The following errors have occurred: \n\n") + c.lines, text);
    // Validate changes the record as well as judging it: (0, 0, 2) under the plane comes back as
    // (0, 0, 1). Under the pin a zero direction is reported and left as it was.
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(c.directionAfter[i], f.m_direction[i]);
  }
  // A plane without a normal matches no direction.
  CFeatPointData f(1, nullptr, view, E(flat));
  EXPECT_EQ(E_FAIL, f.Validate());
}

TEST(PointValidate, AFreePointChecksItsDirectionOnly) {
  const double nan = std::nan("");
  struct Case {
    double k;
    const char* lines;
  };
  // A length of 1e-12 still counts as a direction, so the zero test must not use a coarse
  // tolerance. NaN compares unequal to everything, so a plain comparison with 0 would let it pass.
  for (Case c : {Case{1e-12, ""}, Case{0, "Direction Vector can not be 0,0,0. \n"},
                 Case{nan, "Direction Vector can not be 0,0,0. \n"}}) {
    CFeatPointData f(9, nullptr, nullptr, nullptr);
    // Far from the origin on purpose: without a parent there is no surface to measure the anchor
    // against.
    f.SetAnchor(100, 100, 100);
    f.SetDirection(0, 0, c.k);
    EXPECT_EQ(*c.lines ? E_FAIL : S_OK, f.Validate());
    CString text;
    f.GetErrorText(&text);
    EXPECT_EQ(CString("The following errors have occurred: \n\n") + c.lines, text);
  }
}

TEST_F(PointValidateTest, AFailingParentReadStopsValidation) {
  CFeatPointData f(1, nullptr, view, E(pin));
  // The fault is set after the constructor has run, so it meets the read made by Validate and not
  // one made while loading.
  qx::procmodel::InjectFault("IAPPinFeature::GetDirection", 1, E_FAIL);
  EXPECT_EQ(E_FAIL, f.Validate());
}

}  // namespace

}  // namespace feat_point_data_test
