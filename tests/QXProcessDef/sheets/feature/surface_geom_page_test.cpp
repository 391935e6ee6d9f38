// The general-surface geometry page in its sheet: picked faces replace the
// held B-rep or, with "Add", are appended to it; the page holds one
// reference on what it keeps and none on what it let go; "Remove Brep"
// stores the surface without one.
#include <array>
#include <string>

#include "afx/useragent.h"
#include "feature_sheet_fixture.h"
#include "jt/JtBrep.h"
#include "jt/JtFaults.h"
#include "picking/CJtPickActor.h"
#include "procmodel/procmodel.h"

namespace surface_geom_page_test {

namespace {

using namespace qx::sheets;

// A face as the actor hands it over: the holder keeps the reference the
// actor would hold during the call.
struct Face {
  JtBrep* brep;
  explicit Face(double z) {
    const double origin[3] = {0, 0, z}, normal[3] = {0, 0, 1};
    brep = JtBrep::MakePlanarFace(origin, normal, 4, 2);
  }
  ~Face() { brep->unref(); }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  double* values() const { return reinterpret_cast<double*>(brep); }
};

class SurfaceGeomPageTest : public FeatureSheetTest {
 protected:
  // The actor that appends faces, as the module registers it.
  void SetUp() override {
    FeatureSheetTest::SetUp();
    ASSERT_HRESULT_SUCCEEDED(qx::RegisterClass<CJtPickActor>(CLSID_JtPickActor));
  }
  void TearDown() override {
    qx::RevokeClassObject(CLSID_JtPickActor);
    FeatureSheetTest::TearDown();
  }
  CFeatGSDialog* OpenSurface(IAPNode* node) {
    auto* sheet = Open<CFeatGSDialog>(node, node ? 0 : 1, part);
    EXPECT_TRUE(sheet);
    return sheet;
  }
  static void Check(CWnd& page, int id, int on) {
    auto* box = static_cast<CButton*>(page.GetDlgItem(id));
    if (box->GetCheck() != on) {
      ASSERT_TRUE(qx::afx::PressButton(page.GetSafeHwnd(), id)) << id;
    }
  }
  static IUnknown* StoredBrep(IAPNode* node) {
    CComPtr<IUnknown> brep;
    CComQIPtr<IAPFeature>(node)->GetJtBrep(&brep);
    return brep.p;  // compared only; the element keeps its own reference
  }
};

TEST_F(SurfaceGeomPageTest, PicksReplaceOrAppendAndKeepOneReference) {
  auto* sheet = OpenSurface(nullptr);
  ASSERT_TRUE(sheet);
  auto& page = sheet->m_GeomPage;
  Face a(0), b2(1), c(2);

  // "Add" with nothing held: the face becomes the held one.
  Check(page, IDC_GS_ADD, 1);
  page.OnJtPickResult(16, a.values());
  EXPECT_EQ(a.brep, page.m_pPickedBrep);
  EXPECT_EQ(2, a.brep->refCount());

  // "Add" off: the next face replaces it.
  Check(page, IDC_GS_ADD, 0);
  page.OnJtPickResult(16, b2.values());
  EXPECT_EQ(b2.brep, page.m_pPickedBrep);
  EXPECT_EQ(1, a.brep->refCount());
  EXPECT_EQ(2, b2.brep->refCount());

  // "Add" on: appended to the held B-rep, the picked one left alone.
  Check(page, IDC_GS_ADD, 1);
  ASSERT_TRUE(qx::afx::PressButton(page.GetSafeHwnd(), IDC_GEOM_PICK_FEATURE));
  page.OnJtPickResult(16, c.values());
  EXPECT_EQ(b2.brep, page.m_pPickedBrep);
  EXPECT_EQ(2, b2.brep->numFaces());
  EXPECT_EQ(1, c.brep->refCount());
  EXPECT_EQ(1, c.brep->numFaces());

  // Any result with "Add" off lets the held B-rep go.
  Check(page, IDC_GS_ADD, 0);
  double point[3] = {1, 2, 3};
  page.OnJtPickResult(1, point);
  EXPECT_EQ(nullptr, page.m_pPickedBrep);
  EXPECT_EQ(1, b2.brep->refCount());
  sheet->DestroyWindow();
}

// A face that cannot be added, whether nothing is there to add or the
// toolkit fails at any point of the copy, is said and leaves the held
// B-rep as it was; one that can is added, unsaid.
TEST_F(SurfaceGeomPageTest, AFaceThatCannotBeAddedIsSaidAndLeavesTheHeldBrepAsItWas) {
  auto* sheet = OpenSurface(nullptr);
  ASSERT_TRUE(sheet);
  auto& page = sheet->m_GeomPage;
  Face held(0), added(1);
  page.OnJtPickResult(16, held.values());
  Check(page, IDC_GS_ADD, 1);
  auto add = [&](JtBrep* brep, const std::string& where) {
    SCOPED_TRACE(where);
    qx::afx::Agent().ClearShown();
    JtBrep* before = page.m_pPickedBrep;
    const int faces = before->numFaces();
    page.OnJtPickResult(16, reinterpret_cast<double*>(brep));
    const bool said = Boxes().size() == 1 && Boxes()[0].text == "The picked face could not be added to the Brep.";
    if (page.m_pPickedBrep->numFaces() == faces) {
      EXPECT_TRUE(said);
    } else {
      EXPECT_EQ(faces + 1, page.m_pPickedBrep->numFaces());
      EXPECT_EQ(before, page.m_pPickedBrep);
      EXPECT_TRUE(Boxes().empty());
    }
    jt::Faults::Clear();
    return !said;
  };
  JtBrep* nothing = new JtBrep;
  EXPECT_FALSE(add(nothing, "a B-rep without a face"));
  nothing->unref();
  int appended = 0;
  for (int nth = 1; nth <= 12; ++nth) {
    jt::Faults::Inject("JtBrep::newCoedgeOnLoop", nth);
    appended += add(added.brep, "coedge #" + std::to_string(nth));
  }
  EXPECT_GT(appended, 0);
  for (int f = 0; f < page.m_pPickedBrep->numFaces(); ++f)
    EXPECT_NE(-1, page.m_pPickedBrep->faceAt(f)->firstLoopIndex()) << "face " << f;
  sheet->DestroyWindow();
}

TEST_F(SurfaceGeomPageTest, OkStoresTheHeldBrepKeepsItAndRemovesItOnRequest) {
  auto* sheet = OpenSurface(nullptr);
  ASSERT_TRUE(sheet);
  Face face(0);
  sheet->m_GeomPage.OnJtPickResult(16, face.values());
  const int n = ChildCount(part);
  ASSERT_TRUE(qx::afx::PressButton(sheet->GetSafeHwnd(), IDOK));
  ASSERT_EQ(n + 1, ChildCount(part));
  CComPtr<IAPNode> surface = Child(part, n);
  EXPECT_EQ(static_cast<IUnknown*>(face.brep), StoredBrep(surface));

  // Nothing touched: the same B-rep.
  sheet = OpenSurface(surface);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(face.brep, sheet->m_GeomPage.m_pPickedBrep);
  ASSERT_TRUE(qx::afx::PressButton(sheet->GetSafeHwnd(), IDOK));
  EXPECT_EQ(static_cast<IUnknown*>(face.brep), StoredBrep(surface));

  // "Remove Brep", also after a new pick.
  sheet = OpenSurface(surface);
  ASSERT_TRUE(sheet);
  Face other(3);
  sheet->m_GeomPage.OnJtPickResult(16, other.values());
  Check(sheet->m_GeomPage, IDC_GS_REMOVE, 1);
  ASSERT_TRUE(qx::afx::PressButton(sheet->GetSafeHwnd(), IDOK));
  EXPECT_EQ(nullptr, StoredBrep(surface));
  EXPECT_EQ(1, face.brep->refCount());
  EXPECT_EQ(1, other.brep->refCount());
}

TEST_F(SurfaceGeomPageTest, AddingToTheStoredBrepChangesTheDocumentOnlyOnOk) {
  Face stored(0);
  auto* created = OpenSurface(nullptr);
  ASSERT_TRUE(created);
  created->m_GeomPage.OnJtPickResult(16, stored.values());
  const int n = ChildCount(part);
  ASSERT_TRUE(qx::afx::PressButton(created->GetSafeHwnd(), IDOK));
  ASSERT_EQ(n + 1, ChildCount(part));
  CComPtr<IAPNode> surface = Child(part, n);
  Face added(1);
  auto addOne = [&](CFeatGSDialog* sheet) {
    Check(sheet->m_GeomPage, IDC_GS_ADD, 1);
    sheet->m_GeomPage.OnJtPickResult(16, added.values());
  };

  auto* sheet = OpenSurface(surface);
  ASSERT_TRUE(sheet);
  addOne(sheet);
  JtBrep* grown = sheet->m_GeomPage.m_pPickedBrep;
  ASSERT_NE(stored.brep, grown);
  EXPECT_EQ(2, grown->numFaces());
  EXPECT_EQ(1, stored.brep->numFaces());
  ASSERT_TRUE(qx::afx::PressButton(sheet->GetSafeHwnd(), IDCANCEL));
  EXPECT_EQ(static_cast<IUnknown*>(stored.brep), StoredBrep(surface));
  EXPECT_EQ(1, stored.brep->numFaces());

  sheet = OpenSurface(surface);
  ASSERT_TRUE(sheet);
  addOne(sheet);
  grown = sheet->m_GeomPage.m_pPickedBrep;
  // A second face on a B-rep of this page's own goes into it.
  addOne(sheet);
  EXPECT_EQ(grown, sheet->m_GeomPage.m_pPickedBrep);
  EXPECT_EQ(3, grown->numFaces());
  ASSERT_TRUE(qx::afx::PressButton(sheet->GetSafeHwnd(), IDOK));
  EXPECT_EQ(static_cast<IUnknown*>(grown), StoredBrep(surface));
  EXPECT_EQ(1, stored.brep->refCount());
  EXPECT_EQ(1, added.brep->refCount());
}

}  // namespace

}  // namespace surface_geom_page_test
