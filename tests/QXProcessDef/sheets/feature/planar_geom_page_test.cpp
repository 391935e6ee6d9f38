// The plane geometry page in its sheet: a plane derived from a face shows
// its point and normal to five decimals but keeps and stores them whole,
// locks its values and single-value picks, holds one reference on the face
// it was derived from, and reports flips through the orientation sense.
#include <array>
#include <string>
#include <vector>

#include "afx/useragent.h"
#include "feature_sheet_fixture.h"
#include "jt/JtBrep.h"
#include "procmodel/procmodel.h"

namespace planar_geom_page_test {

namespace {

using namespace qx::sheets;

// A planar face with its own reference, dropped with the holder.
struct Face {
  // The holder owns the one reference a new face comes with and gives it back in its destructor.
  // The tests count from there: 1 means that the holder alone has the face, 2 that the page has it
  // too.
  JtBrep* brep;
  Face(std::array<double, 3> origin, std::array<double, 3> normal, double length, double width)
      : brep(JtBrep::MakePlanarFace(origin.data(), normal.data(), length, width)) {}
  ~Face() { brep->unref(); }
  // A copy would release the same single reference a second time, so holders cannot be copied.
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  // Pick results are handed over as a double pointer whatever they are, so the face travels as its
  // own address under that type, and the page turns it back.
  double* values() const { return reinterpret_cast<double*>(brep); }
};

using Six = std::array<double, 6>;

// The controls that are off while the plane follows a face. The feature pick and the flip are not
// in the list, as both still work on a derived plane.
constexpr int kLockedWhenDerived[] = {IDC_GEOM_X,       IDC_GEOM_Y,       IDC_GEOM_Z,          IDC_GEOM_I,
                                      IDC_GEOM_J,       IDC_GEOM_K,       IDC_PLANE_LENGTH,    IDC_PLANE_WIDTH,
                                      IDC_GEOM_PICK_POINT, IDC_GEOM_PICK_DIRECTION, IDC_PLANE_PICK_LENGTH,
                                      IDC_PLANE_PICK_WIDTH};

class PlanarGeomPageTest : public FeatureSheetTest {
 protected:
  void SetUp() override {
    FeatureSheetTest::SetUp();
    qx::afx::Agent().Reset();
    plane = b.Plane(part, "Top", {0, 0, 0}, {0, 0, 1}, 10, 10);
  }
  void TearDown() override {
    qx::afx::Agent().Reset();
    FeatureSheetTest::TearDown();
  }
  CFeatPlaneDialog* OpenPlane(IAPNode* node) {
    auto* sheet = Open<CFeatPlaneDialog>(node, 0, part);
    EXPECT_TRUE(sheet);
    return sheet;
  }
  static bool Enabled(CWnd& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  // Reads the page's members, not the texts in its controls, so full precision can be compared.
  static Six Shown(const CFeatPlanarGeomPage& p) { return {p.m_dX, p.m_dY, p.m_dZ, p.m_dI, p.m_dJ, p.m_dK}; }
  static Six Picked(const CFeatPlanarGeomPage& p) {
    return {p.m_dPickedPoint[0], p.m_dPickedPoint[1], p.m_dPickedPoint[2],
            p.m_dPickedNormal[0], p.m_dPickedNormal[1], p.m_dPickedNormal[2]};
  }
  static Six Rounded(Six v) {
    for (double& x : v) x = CFeatPlanarGeomPage::RoundForDisplay(x);
    return v;
  }
  static void ExpectDerivedState(CFeatPlanarGeomPage& page, bool derived) {
    for (int id : kLockedWhenDerived) EXPECT_EQ(!derived, Enabled(page, id)) << "control " << id;
    EXPECT_TRUE(Enabled(page, IDC_GEOM_PICK_FEATURE));
    EXPECT_TRUE(Enabled(page, IDC_GEOM_FLIP));
    EXPECT_EQ(derived ? 1 : 0, page.m_bDeriveFromSelection);
  }
  // What the actor reports for a derive pick of the face, in its order.
  static void DerivePick(CFeatPlanarGeomPage& page, const Face& face, Six geometry, double length, double width) {
    // Code 12 brings the face and must come first: it makes the page treat the normal (2), point
    // (1), length (7) and width (8) that follow as derived values. The arrays are this function's
    // own copies, so the page has to copy the numbers during the call.
    page.OnJtPickResult(12, face.values());
    page.OnJtPickResult(2, &geometry[3]);
    page.OnJtPickResult(1, &geometry[0]);
    page.OnJtPickResult(7, &length);
    page.OnJtPickResult(8, &width);
  }

  CComPtr<IAPNode> plane;
  // Values with more than five decimals.
  const Six kGeometry{0.1234567, 2.0000049, -3.14159265, 1.0 / 3, 2.0 / 3, 2.0 / 3};
};

TEST_F(PlanarGeomPageTest, RoundsToFiveDecimalsAsTheRuntimePrintsThem) {
  struct Case {
    double value, shown;
  };
  // The comparison is exact, so the rounding must give the same double as the literal: -2.000006
  // goes to -2.00001, and 123456.7 comes back unchanged.
  const Case cases[] = {{0.1234567, 0.12346}, {12.3, 12.3}, {-2.000006, -2.00001}, {1.0 / 3, 0.33333},
                        {123456.7, 123456.7}};
  for (const Case& c : cases) EXPECT_EQ(c.shown, CFeatPlanarGeomPage::RoundForDisplay(c.value)) << c.value;
}

TEST_F(PlanarGeomPageTest, APlaneWithoutFaceIsEditableAndTakesPicksWhole) {
  auto* sheet = OpenPlane(plane);
  ASSERT_TRUE(sheet);
  auto& page = sheet->m_GeomPage;
  ExpectDerivedState(page, false);
  Six geometry = kGeometry;
  page.OnJtPickResult(1, &geometry[0]);
  page.OnJtPickResult(2, &geometry[3]);
  // No face was picked first, so the numbers go straight into the shown members unrounded and the
  // picked ones stay zero.
  EXPECT_EQ(kGeometry, Shown(page));
  EXPECT_EQ((Six{0, 0, 0, 0, 0, 0}), Picked(page));
  sheet->DestroyWindow();
}

TEST_F(PlanarGeomPageTest, ADerivePickShowsRoundedValuesAndCommitsTheFullOnes) {
  auto* sheet = OpenPlane(plane);
  ASSERT_TRUE(sheet);
  auto& page = sheet->m_GeomPage;
  Face first{{0, 0, 0}, {0, 0, 1}, 10, 10};
  DerivePick(page, first, kGeometry, 10.1234567, 4.7654321);
  EXPECT_EQ(first.brep, page.m_pPickedBrep);
  // One reference is the holder's and one the page's.
  EXPECT_EQ(2, first.brep->refCount());
  EXPECT_EQ(kGeometry, Picked(page));
  EXPECT_EQ(Rounded(kGeometry), Shown(page));
  EXPECT_EQ("0.12346", qx::afx::WindowText(page.GetDlgItem(IDC_GEOM_X)->GetSafeHwnd()));
  // Sizes are never rounded.
  EXPECT_EQ(10.1234567, page.m_dLength);
  EXPECT_EQ(4.7654321, page.m_dWidth);
  ExpectDerivedState(page, true);

  // A second face replaces the first: one reference on the new face only.
  Face second{{0, 0, 5}, {0, 0, 1}, 10, 10};
  DerivePick(page, second, kGeometry, 10, 10);
  EXPECT_EQ(second.brep, page.m_pPickedBrep);
  // Back to the holder's own reference: the page released the first face when it took the second.
  EXPECT_EQ(1, first.brep->refCount());
  EXPECT_EQ(2, second.brep->refCount());

  // Committing copies the full picked values over the rounded ones in the shown members.
  page.CommitPickedGeometry();
  EXPECT_EQ(kGeometry, Shown(page));
  sheet->DestroyWindow();
  // Destroying the window also drops the page's reference; the holder's is left.
  EXPECT_EQ(1, second.brep->refCount());
}

TEST_F(PlanarGeomPageTest, OpeningADerivedPlaneLocksItAndTheApplyCopiesTheFullValues) {
  Face face{{0.1234567, 2.0000049, -3.14159265}, {1.0 / 3, 2.0 / 3, 2.0 / 3}, 10, 5};
  ASSERT_HRESULT_SUCCEEDED(CComQIPtr<IAPFeature>(plane)->SetJtBrep(face.brep));
  auto* sheet = OpenPlane(plane);
  ASSERT_TRUE(sheet);
  auto& page = sheet->m_GeomPage;
  // These pointers lead into the sheet's feature data and show later changes, while the array
  // loaded below keeps the values as they were on opening.
  const double* anchor = sheet->m_pFeatData->m_anchor;
  const double* normal = sheet->m_pFeatData->m_normal;
  const Six loaded{anchor[0], anchor[1], anchor[2], normal[0], normal[1], normal[2]};
  // If rounding changed nothing, the checks below could not tell full values from rounded ones.
  ASSERT_NE(Rounded(loaded), loaded) << "the face should give values with more than five decimals";
  ExpectDerivedState(page, true);
  EXPECT_EQ(loaded, Picked(page));
  EXPECT_EQ(Rounded(loaded), Shown(page));

  // The feature's validation stops the apply after the values were copied.
  Type(&page, IDC_PLANE_LENGTH, "0");
  ASSERT_TRUE(qx::afx::PressButton(sheet->GetSafeHwnd(), IDOK));
  ASSERT_TRUE(::IsWindow(sheet->GetSafeHwnd()));
  // The data holds the full values after the refused apply, not the rounded ones on display. The
  // sheet stays open, so the data can still be read.
  EXPECT_EQ(loaded, (Six{anchor[0], anchor[1], anchor[2], normal[0], normal[1], normal[2]}));
  sheet->DestroyWindow();
}

TEST_F(PlanarGeomPageTest, FlipsTurnTheShownNormalAndTheSenseButNotTheFacesNormal) {
  auto* sheet = OpenPlane(plane);
  ASSERT_TRUE(sheet);
  auto& page = sheet->m_GeomPage;
  Face face{{0, 0, 0}, {0, 0, 1}, 10, 10};
  DerivePick(page, face, kGeometry, 10, 10);
  const Six shown = Shown(page);
  auto press = [&] { ASSERT_TRUE(qx::afx::PressButton(page.GetSafeHwnd(), IDC_GEOM_FLIP)); };

  // A flip negates the shown, rounded normal and sets the sense to -1.
  press();
  EXPECT_EQ(-1, page.m_nOrientationSense);
  EXPECT_EQ(1, page.m_bOrientationFlipped);
  EXPECT_EQ(-shown[3], page.m_dI);
  EXPECT_EQ(-shown[5], page.m_dK);
  // Committed, the plane keeps the face's normal; the flip is the sense.
  page.CommitPickedGeometry();
  // The full normal comes back without the minus sign, although the flip is still in force.
  EXPECT_EQ(kGeometry, Shown(page));

  // A second flip returns the sense to 1 and clears the flag, also after a commit.
  press();
  EXPECT_EQ(1, page.m_nOrientationSense);
  EXPECT_EQ(0, page.m_bOrientationFlipped);
  sheet->DestroyWindow();
}

}  // namespace

}  // namespace planar_geom_page_test
