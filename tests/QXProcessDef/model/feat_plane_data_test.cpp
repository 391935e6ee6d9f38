// Plane objects: where a load takes its values from, the picked face's
// reference, validation and the perpendicular of a normal.
#include <cmath>
#include <memory>

#include "jt/JtBrep.h"
#include "model/CFeatPlaneData.h"
#include "model_fixture.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace feat_plane_data_test {

namespace {

using modeltest::As;

// Builds plane objects in each of their modes and reads the fields the constructor leaves. Modes 1
// and 2 start a new plane from a template or from fallbacks, mode 0 loads an existing element, and
// mode 9 is used where geometry is set by hand without a view. The templates carry values that
// differ from the fallbacks, so the fields themselves tell which source was used. The picked face
// is followed through its reference count, which has to balance at the end.
CComPtr<IAPElement> E(IAPNode* n) { return As<IAPElement>(n); }

// Furnished values stand apart from the fallbacks: data source 4 against 1, sigma range 5 against
// 3, red 0.1 against 0.2, size distribution 4 against 1. A wrong source therefore shows in several
// fields at once.
struct World : modeltest::LibraryWorld {
  // A template with a size and a located tolerance on datum "A", Pearson
  // sizes, a colour, a note, data source 4 and sigma range 5.
  void Furnish(qx::procmodel::Builder& in, IAPNode* owner, IAPNode* feature) {
    // The datum and its frame are made in the same builder as the feature, which may be the
    // document's or the library's.
    CComPtr<IAPDatum> a = in.Datum(owner, "A", {});
    CComPtr<IAPDrf> drf = in.Drf(owner, "DRF", {a.p});
    in.SizeTolerance(feature, "s", 0.1, 0.2, 3);
    in.GdtTolerance(feature, "prof", 12, 0.4, drf);
    CComPtr<IAPFeature> f = As<IAPFeature>(feature);
    f->SetSizeDistributionType(static_cast<APDistribType>(4));
    f->SetSizeDistributionValues(0.5, 3.5);
    f->SetFeatureColor(0.1, 0.2, 0.3);
    As<IAPFeature2>(feature)->SetDataSource(4);
    As<IAPFeature3>(feature)->SetSigmaRange(5);
    As<IAPNode>(feature)->SetNote("template note");
  }
};

struct PlaneLoadTest : modeltest::ModelTest {};

// The choice falls on the view first: if its library lists defaults, only these are searched, and
// the document's default plane counts only without them. Mode 2 differs from mode 1 in m_isDefault
// alone here.
TEST_F(PlaneLoadTest, CreationTakesItsStartFromTheRightSource) {
  enum Source { None, DocPlane, LibPlane, LibHoleAndDocPlane, DocPlaneColourUnset };
  struct Case {
    const char* name;
    Source source;
    int mode;
    const char* nameLoaded;
    double length, normalZ;
    double red;
    int partColour;
    int locCharacteristic;
    // Both furnished templates refer to datum "A", but only the library copy keeps the label; the
    // document copy arrives with an empty one.
    const char* datumLabel;
    int sizeDistrib, dataSource, sigma, libraryFlag;
    const char* notes;
  };
  const Case cases[] = {
      {"no template anywhere: fallbacks", None, 1, "Plane", 25.0, 1.0, 0.2, 1, 12, "", 1, 1, 3, 0, ""},
      {"fallbacks for the default plane", None, 2, "Plane", 25.0, 1.0, 0.2, 1, 12, "", 1, 1, 3, 0, ""},
      {"document default plane, copied without datums", DocPlane, 1, "Default plane", 4.0, -1.0, 0.1, 0, 12, "", 4,
       4, 5, 0, "template note"},
      {"library class, copied with datums, linked", LibPlane, 1, "Class P", 6.0, 1.0, 0.1, 0, 12, "A", 4, 4, 5, 1,
       "template note"},
      // The library lists defaults, none a plane: the document is not asked.
      {"library without a plane class: fallbacks", LibHoleAndDocPlane, 1, "Plane", 25.0, 1.0, 0.2, 1, 12, "", 1, 1,
       3, 0, ""},
      {"a template without a colour shows the part's", DocPlaneColourUnset, 1, "Default plane", 4.0, -1.0, 0.2, 1,
       15, "", 5, 1, 3, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world per case, because defaults registered for one case would be found by the next.
    World w;
    if (c.source == DocPlane || c.source == LibHoleAndDocPlane || c.source == DocPlaneColourUnset) {
      CComPtr<IAPNode> t = w.b.Plane(w.part, "Default plane", {1, 1, 1}, {0, 0, -1}, 4, 3);
      // For DocPlaneColourUnset the template stays unfurnished. Its characteristic 15 and size
      // distribution 5 still differ from the fallbacks 12 and 1, which shows that the bare
      // template was read.
      if (c.source == DocPlane) w.Furnish(w.b, w.part, t);
      w.b.document()->SetFeatureAsDefault(As<IAPFeature>(t.p));
    }
    if (c.source == LibPlane) {
      CComPtr<IAPNode> t = w.lib.Plane(w.group, "Class P", {0, 0, 0}, {0, 0, 1}, 6, 2);
      w.Furnish(w.lib, w.group, t);
      w.lib.LibraryClass(t, 7);
      w.lib.LibraryDefault(t);
    }
    if (c.source == LibHoleAndDocPlane) {
      CComPtr<IAPNode> t = w.lib.Hole(w.group, "Class H", {0, 0, 0}, {1, 0, 0}, 0.5, 1.5);
      w.lib.LibraryClass(t, 8);
      w.lib.LibraryDefault(t);
    }
    IProcessViewManager* v = c.source == LibPlane || c.source == LibHoleAndDocPlane ? w.libView.p : w.view.p;
    CFeatPlaneData f(c.mode, nullptr, v, E(w.part));
    EXPECT_EQ(CString(c.nameLoaded), f.m_name);
    EXPECT_EQ(c.length, f.m_length);
    EXPECT_EQ(c.normalZ, f.m_normal[2]);
    EXPECT_EQ(c.red, f.m_color[0]);
    EXPECT_EQ(c.partColour, f.m_useCommonPartColor);
    EXPECT_EQ(c.locCharacteristic, f.m_pLocTol->m_characteristic);
    if (c.source == None) {
      EXPECT_EQ(0.1, f.m_pLocTol->m_zoneSize);
    }
    EXPECT_EQ(CString(c.datumLabel), f.m_pLocTol->m_datumLabels[0]);
    EXPECT_EQ(nullptr, f.m_pLocTol->m_pModelTol.p);  // a copy: the store makes its own
    EXPECT_EQ(c.sizeDistrib, f.m_sizeDistrib);
    EXPECT_EQ(c.dataSource, f.m_dataSource);
    EXPECT_EQ(c.sigma, f.m_sigmaRange);
    EXPECT_EQ(c.libraryFlag, f.m_libraryFlag);
    // The link keeps the id given to LibraryClass, 7 for the plane. The hole class has 8, which
    // must not turn up.
    EXPECT_EQ(c.libraryFlag ? 7 : 0, f.m_libraryId);
    EXPECT_EQ(CString(c.notes), f.m_notes);
    EXPECT_EQ(c.mode == 2 ? 1 : 0, f.m_isDefault);
    int choice = -1;
    f.GetLibraryChoice(&choice);
    // The choice runs opposite to the flag: 0 for a plane linked to a library class, 1 for one
    // without a link.
    EXPECT_EQ(c.libraryFlag ? 0 : 1, choice);
  }
}

TEST_F(PlaneLoadTest, EditReadsTheElementAndItsPickedFace) {
  CComPtr<IAPNode> p = b.Plane(part, "P1", {1, 2, 3}, {0, 1, 0}, 8, 6);
  As<IAPElement>(p.p)->SetDescription("top face");
  // Negative components stand for no colour of its own, so the load turns m_useCommonPartColor on.
  As<IAPFeature>(p.p)->SetFeatureColor(-1, -1, -1);
  As<IAPFeature2>(p.p)->SetDataSource(3);
  b.SizeTolerance(p, "s", 0.1, 0.2, 3);
  {
    CFeatPlaneData f(0, E(p), view, E(part));
    EXPECT_EQ(CString("P1"), f.m_name);
    EXPECT_EQ(CString("top face"), f.m_description);
    EXPECT_EQ(2.0, f.m_anchor[1]);
    EXPECT_EQ(1.0, f.m_normal[1]);
    EXPECT_EQ(8.0, f.m_length);
    EXPECT_EQ(6.0, f.m_width);
    EXPECT_EQ(1, f.m_orientation);
    EXPECT_EQ(1, f.m_useCommonPartColor);
    EXPECT_EQ(1, f.m_pSizeTol->m_present);
    EXPECT_EQ(2, f.m_prefRadio);
    EXPECT_EQ(1, f.m_override);
    // A non-null start value, never dereferenced, proves that the getter writes null and does not
    // just leave the pointer alone.
    JtBrep* none = reinterpret_cast<JtBrep*>(1);
    f.GetJtBrep(&none);
    EXPECT_EQ(nullptr, none);  // no real geometry
  }
  const double origin[3] = {0, 0, 4}, normal[3] = {0, 0, 1};
  // The test owns the first reference and the element takes the second, hence 2 below. Loading an
  // object from the element adds a third.
  JtBrep* face = JtBrep::MakePlanarFace(origin, normal, 3, 2);
  As<IAPFeature>(p.p)->SetJtBrep(face);
  EXPECT_EQ(2, face->refCount());
  {
    CFeatPlaneData f(0, E(p), view, E(part));
    EXPECT_EQ(4.0, f.m_anchor[2]);  // the model took the face's place
    EXPECT_EQ(3, face->refCount());
    JtBrep* got = nullptr;
    f.GetJtBrep(&got);
    EXPECT_EQ(face, got);
    // The getter hands out a reference of its own, so the count is 4 until this call. Dropping the
    // object's reference next brings it from 3 to 2.
    got->unref();
    f.SetJtBrep(nullptr);
    EXPECT_EQ(2, face->refCount());
    f.GetJtBrep(&got);
    EXPECT_EQ(nullptr, got);
    // Gives the object a reference again, so that leaving the block shows the destructor releasing
    // it: 3 falls back to 2.
    f.SetJtBrep(face);
  }
  EXPECT_EQ(2, face->refCount());  // the destructor dropped its own
  face->unref();
}

TEST_F(PlaneLoadTest, AFailingEditLoadStopsWithWhatItRead) {
  CComPtr<IAPNode> p = b.Plane(part, "P1", {1, 2, 3}, {0, 1, 0}, 8, 6);
  // Armed before the object exists, because mode 0 loads inside the constructor. A constructor
  // returns no result, so the fields are the only sign of how far the load came: name and normal
  // precede the size.
  qx::procmodel::InjectFault("IAPPlaneFeature::GetSize", 1, E_FAIL);
  CFeatPlaneData f(0, E(p), view, E(part));
  EXPECT_EQ(CString("P1"), f.m_name);
  EXPECT_EQ(1.0, f.m_normal[1]);
  EXPECT_EQ(CString(""), f.m_notes);
  EXPECT_EQ(5, f.m_sizeDistrib);
}

// Validation does not stop at the first error: each failed check adds its line, in the order
// direction, length, width. The heading is there even when nothing is wrong.
TEST(PlaneValidate, ChecksInOrderAndRefusesWhatIsNotFinite) {
  const double nan = std::nan("");
  struct Case {
    double k, length, width;
    const char* lines;
  };
  // The direction 1e-12 passes, so tiny vectors are not taken for zero. NaN compares false with
  // everything, so a plain "length <= 0" would let it through, and infinity is greater than 0 and
  // needs a check of its own.
  const Case cases[] = {
      {1, 1, 1, ""},
      {1e-12, 0.001, 1, ""},
      {0, 1, 1, "Direction Vector can not be 0,0,0. \n"},
      {1, 0, 1, "Length must be greater than 0. \n"},
      {1, 1, -1, "Width must be greater than 0. \n"},
      {1, nan, 1, "Length must be greater than 0. \n"},
      {1, 1, INFINITY, "Width must be greater than 0. \n"},
      {nan, 1, 1, "Direction Vector can not be 0,0,0. \n"},
      {0, 0, -1,
       "Direction Vector can not be 0,0,0. \nLength must be greater than 0. \nWidth must be greater than 0. \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    CFeatPlaneData f(9, nullptr, nullptr, nullptr);
    f.SetGeometry(0, 0, 0, 0, 0, c.k, c.length, c.width);
    EXPECT_EQ(*c.lines ? E_FAIL : S_OK, f.Validate());
    CString text;
    f.GetErrorText(&text);
    EXPECT_EQ(CString("The following errors have occurred: \n\n") + c.lines, text);
  }
}

// The result is perpendicular but not of unit length. For (1, 2, 3) it is (1, 0, -1/3), and the
// product is 1 + 0 - 1 = 0. A zero vector gives FALSE, yet the output is still written, as (0, 1,
// 0).
TEST(PlanePerpendicular, FollowsTheTable) {
  struct Case {
    double in[3];
    BOOL ok;
    double out[3];
  };
  const Case cases[] = {
      {{0, 0, 1}, TRUE, {1, 0, 0}},
      {{1, 0, 0}, TRUE, {0, 1, 0}},
      {{1, 2, 3}, TRUE, {1, 0, -1.0 / 3.0}},
      {{0, 0, 0}, FALSE, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    // Starts at 9 so that a component the function fails to write is noticed.
    double out[3] = {9, 9, 9};
    EXPECT_EQ(c.ok, CFeatPlaneData::GetPerpendicularVector(c.in, out));
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(c.out[i], out[i]) << c.in[0] << c.in[1] << c.in[2];
    if (c.ok) {
      EXPECT_NEAR(0.0, c.in[0] * out[0] + c.in[1] * out[1] + c.in[2] * out[2], 1e-12);
    }
  }
}

}  // namespace

}  // namespace feat_plane_data_test
