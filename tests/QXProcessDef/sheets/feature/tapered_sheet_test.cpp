// A tapered hole or pin stores only a taper its page took: a Diameter 2 the
// page refuses keeps the sheet open whatever the road to the store, and a
// saved and reopened feature shows the cone it has, so an untouched OK is
// taken.
#include <cmath>
#include <functional>
#include <string>

#include "feature_sheet_fixture.h"
#include "qxtest/file_text.h"
#include "qxtest/temp_folder.h"

namespace {

using namespace qx::sheets;

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

class TaperedSheetTest : public FeatureSheetTest {
 protected:
  // The document as its saved file.
  std::string Saved() {
    const std::string path = folder.path() + "/saved.pdo";
    EXPECT_EQ(S_OK, b.document()->Save(path.c_str()));
    return qxtest::ReadFile(path);
  }
  // The document saved and read back from its file in place.
  void SaveAndReopen() {
    const std::string path = folder.path() + "/reopened.pdo";
    ASSERT_EQ(S_OK, b.document()->Save(path.c_str()));
    ASSERT_EQ(S_OK, b.document()->OpenDocument(path.c_str()));
    // The builder's root left the tree with the content the file replaced.
    part = nullptr;
    // The document's root now, read from the file.
    CComPtr<IAPPointerList> roots = qx::procmodel::NewPointerList();
    ASSERT_EQ(S_OK, b.document()->GetRoots(roots));
    CComPtr<IAPNode> root;
    ASSERT_EQ(S_OK, roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root)));
    for (int i = 0; i < ChildCount(root); ++i)
      if (NameOf(Child(root, i)) == "Base Plate") part = Child(root, i);
    ASSERT_TRUE(part);
  }
  CComPtr<IAPNode> Feature(const std::string& name) {
    for (int i = 0; part && i < ChildCount(part); ++i)
      if (NameOf(Child(part, i)) == name) return Child(part, i);
    return nullptr;
  }
  // The stored cone's angle in degrees; NaN for a feature that is no cone.
  static double GeometryDegrees(IAPNode* feature) {
    double radians = std::nan("");
    if (CComQIPtr<IAPTaperedHoleFeature> hole{feature}) hole->GetTaperAngle(&radians);
    if (CComQIPtr<IAPTaperedPinFeature> pin{feature}) pin->GetTaperAngle(&radians);
    return radians * kDegreesPerRadian;
  }
  static void Enter(CWnd& page, int id, const char* text) {
    ASSERT_TRUE(qx::afx::FocusControl(page.GetSafeHwnd(), id)) << id;
    Type(&page, id, text);
    ASSERT_TRUE(qx::afx::FocusControl(page.GetSafeHwnd(), IDC_AXIS_DIAMETER)) << id;
  }
  // The number a field shows; NaN for a text that is none.
  static double ShownNumber(CWnd& page, int id) {
    return qx::afx::TypedNumber(qx::afx::WindowText(page.GetDlgItem(id)->m_hWnd)).value_or(std::nan(""));
  }
  bool Shown(const std::string& text) const {
    for (const auto& box : Boxes())
      if (box.text == text) return true;
    return false;
  }

  CFeatSheet* OpenAxis(bool hole, IAPNode* element, int mode) {
    if (hole) return Open<CFeatHoleDialog>(element, mode, part);
    return Open<CFeatPinDialog>(element, mode, part);
  }
  static CFeatAxisGeomPage& PageOf(bool hole, CFeatSheet* sheet) {
    if (hole) return static_cast<CFeatHoleDialog*>(sheet)->m_GeomPage;
    return static_cast<CFeatPinDialog*>(sheet)->m_GeomPage;
  }

  qxtest::TempFolder folder{"tapered_sheet_"};
};

struct Kind {
  const char* name;
  bool hole;
  int taperedRadio;
};

struct Road {
  const char* name;
  std::function<void(CFeatSheet*)> take;
};

// Whatever road leads to the store, a Diameter 2 the page answered with its
// message is not stored: the sheet stays open and the file is as before; the
// feature first made with Diameter 2 8, saved and reopened, shows the angle
// its geometry has and takes an untouched OK.
TEST_F(TaperedSheetTest, ARefusedDiameter2IsNeverStoredAndAReopenedConeIsTheStoredOne) {
  const Kind kinds[] = {{"hole", true, IDC_HOLE_TAPERED}, {"pin", false, IDC_PIN_TAPERED}};
  const Road roads[] = {
      {"OK", [](CFeatSheet* s) { s->PressButton(PSBTN_OK); }},
      {"another page, then OK",
       [](CFeatSheet* s) {
         s->SetActivePage(s->GetPageCount() - 1);
         s->PressButton(PSBTN_OK);
       }},
      {"Apply", [](CFeatSheet* s) { s->PressButton(PSBTN_APPLYNOW); }},
  };
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  int n = 0;
  for (const Kind& kind : kinds) {
    for (const char* refused : {"0", "-1"}) {
      for (const Road& road : roads) {
        const std::string name = std::string(kind.name) + " " + std::to_string(++n);
        SCOPED_TRACE(name + ", Diameter 2 " + refused + ", " + road.name);
        // New: nothing of it is stored.
        std::string before = Saved();
        CFeatSheet* sheet = OpenAxis(kind.hole, nullptr, 1);
        ASSERT_TRUE(sheet);
        HWND h = sheet->GetSafeHwnd();
        CFeatAxisGeomPage& page = PageOf(kind.hole, sheet);
        sheet->GetFcfModel()->m_controlValues[695] = 0;  // no frame: the frame page is not what is tried
        Type(&page, IDC_GEOM_NAME, name.c_str());
        Type(&page, IDC_AXIS_DIAMETER, "10");
        Type(&page, IDC_AXIS_HEIGHT, "20");
        ASSERT_TRUE(qx::afx::SetControlCheck(page.GetSafeHwnd(), kind.taperedRadio, 1));
        Enter(page, IDC_AXIS_DIAMETER2, "8");
        ASSERT_TRUE(Boxes().empty());
        Enter(page, IDC_AXIS_DIAMETER2, refused);
        EXPECT_TRUE(Shown("Diameter2 must be greater than zero")) << "leaving the field";
        road.take(sheet);
        ASSERT_TRUE(::IsWindow(h)) << "new: the store took a refused Diameter 2";
        EXPECT_EQ(before, Saved()) << "new";
        EXPECT_EQ(sheet->GetActivePage(), &page) << "the page of the refused value in front";
        // Taken as the person gives another (focusing it, Diameter is left
        // while the refused value stands: the page says so again).
        Enter(page, IDC_AXIS_DIAMETER2, "8");
        qx::afx::Agent().ClearShown();
        sheet->PressButton(PSBTN_OK);
        ASSERT_FALSE(::IsWindow(h)) << "Diameter 2 8";
        ASSERT_TRUE(Boxes().empty()) << Boxes()[0].text;

        // Edited: a page that took 9 and then refused a value stores neither.
        CComPtr<IAPNode> feature = Feature(name);
        ASSERT_TRUE(feature);
        const double stored = GeometryDegrees(feature);
        EXPECT_NEAR(5.724810452224941, stored, 1e-9);
        before = Saved();
        sheet = OpenAxis(kind.hole, feature, 0);
        ASSERT_TRUE(sheet);
        h = sheet->GetSafeHwnd();
        CFeatAxisGeomPage& again = PageOf(kind.hole, sheet);
        Enter(again, IDC_AXIS_DIAMETER2, "9");
        Enter(again, IDC_AXIS_DIAMETER2, refused);
        road.take(sheet);
        ASSERT_TRUE(::IsWindow(h)) << "edited: the store took a refused Diameter 2";
        EXPECT_EQ(before, Saved()) << "edited";
        sheet->DestroyWindow();
        qx::afx::Agent().ClearShown();

        // Reopened, the sheet shows the stored cone and takes an untouched OK.
        SaveAndReopen();
        feature = Feature(name);
        ASSERT_TRUE(feature);
        EXPECT_EQ(stored, GeometryDegrees(feature));
        sheet = OpenAxis(kind.hole, feature, 0);
        ASSERT_TRUE(sheet);
        h = sheet->GetSafeHwnd();
        EXPECT_NEAR(stored, ShownNumber(PageOf(kind.hole, sheet), IDC_AXIS_TAPER_ANGLE), 1e-9);
        sheet->PressButton(PSBTN_OK);
        EXPECT_FALSE(::IsWindow(h)) << "reopened: an untouched OK";
        for (const auto& box : Boxes()) ADD_FAILURE() << box.text;
        qx::afx::Agent().ClearShown();
      }
    }
  }
}

// A file whose taper entry gives a Diameter 2 the page refuses (an earlier
// version stored one): the sheet shows the cone the geometry has, Diameter 2
// derived from its angle, an untouched OK is taken and stores that Diameter 2.
TEST_F(TaperedSheetTest, ARefusedDiameter2InAFileShowsTheConeTheGeometryHas) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  const double radians = 5.724810452224941 / kDegreesPerRadian;
  for (double entry : {0.0, -2.0}) {
    SCOPED_TRACE(entry);
    for (bool hole : {true, false}) {
      const std::string name = std::string(hole ? "hole" : "pin") + " entry " + std::to_string(entry);
      CComPtr<IAPNode> feature = hole ? b.TaperedHole(part, name.c_str(), {0, 0, 0}, {0, 0, 1}, 5, 20, radians, 0)
                                      : b.TaperedPin(part, name.c_str(), {0, 0, 0}, {0, 0, 1}, 5, 20, radians, 0);
      if (CComQIPtr<IAPTaperedHoleFeature> h{feature.p}) h->SetTaperEntry(entry, 1);
      if (CComQIPtr<IAPTaperedPinFeature> p{feature.p}) p->SetTaperEntry(entry, 1);
      SaveAndReopen();
      feature = Feature(name);
      ASSERT_TRUE(feature) << name;
      CFeatSheet* sheet = OpenAxis(hole, feature, 0);
      ASSERT_TRUE(sheet) << name;
      HWND h = sheet->GetSafeHwnd();
      CFeatAxisGeomPage& page = PageOf(hole, sheet);
      EXPECT_NEAR(5.724810452224941, ShownNumber(page, IDC_AXIS_TAPER_ANGLE), 1e-9) << name;
      EXPECT_NEAR(8.0, ShownNumber(page, IDC_AXIS_DIAMETER2), 1e-9) << name;
      sheet->PressButton(PSBTN_OK);
      EXPECT_FALSE(::IsWindow(h)) << name << ": an untouched OK";
      for (const auto& box : Boxes()) ADD_FAILURE() << name << ": " << box.text;
      qx::afx::Agent().ClearShown();
      double value = 0;
      int code = 0;
      if (CComQIPtr<IAPTaperedHoleFeature> t{feature.p}) t->GetTaperEntry(&value, &code);
      if (CComQIPtr<IAPTaperedPinFeature> t{feature.p}) t->GetTaperEntry(&value, &code);
      EXPECT_EQ(1, code) << name;
      EXPECT_NEAR(8.0, value, 1e-9) << name;
      EXPECT_NEAR(5.724810452224941, GeometryDegrees(feature), 1e-9) << name;
    }
  }
}

// A height of 0 derives a taper that is no number into the fields the
// person cannot type into; once the height is put right the page derives
// again and OK takes the cone, on the hole and on the pin (which reads the
// taper angle before Diameter 2).
TEST_F(TaperedSheetTest, AHeightPutRightAfterZeroDerivesTheTaperAgain) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  for (const Kind& kind : {Kind{"hole", true, IDC_HOLE_TAPERED}, Kind{"pin", false, IDC_PIN_TAPERED}}) {
    SCOPED_TRACE(kind.name);
    CFeatSheet* sheet = OpenAxis(kind.hole, nullptr, 1);
    ASSERT_TRUE(sheet);
    HWND h = sheet->GetSafeHwnd();
    CFeatAxisGeomPage& page = PageOf(kind.hole, sheet);
    sheet->GetFcfModel()->m_controlValues[695] = 0;
    Type(&page, IDC_GEOM_NAME, kind.name);
    Type(&page, IDC_AXIS_DIAMETER, "10");
    Type(&page, IDC_AXIS_HEIGHT, "20");
    ASSERT_TRUE(qx::afx::SetControlCheck(page.GetSafeHwnd(), kind.taperedRadio, 1));
    Enter(page, IDC_AXIS_DIAMETER2, "8");
    Enter(page, IDC_AXIS_HEIGHT, "0");
    EXPECT_FALSE(std::isfinite(ShownNumber(page, IDC_AXIS_TAPER)));
    Enter(page, IDC_AXIS_HEIGHT, "20");
    EXPECT_NEAR(5.724810452224941, ShownNumber(page, IDC_AXIS_TAPER_ANGLE), 1e-12);
    EXPECT_NEAR(0.1, ShownNumber(page, IDC_AXIS_TAPER), 1e-12);
    sheet->PressButton(PSBTN_OK);
    EXPECT_FALSE(::IsWindow(h));
    for (const auto& box : Boxes()) ADD_FAILURE() << box.text;
    qx::afx::Agent().ClearShown();
    EXPECT_NEAR(5.724810452224941, GeometryDegrees(Feature(kind.name)), 1e-9);
  }
}

}  // namespace
