#include "sheets/feature/FeaturePageResources.h"

#include "afx/msg.h"

namespace qx::sheets {
namespace {

using qx::afx::ControlTemplate;
using qx::afx::DialogTemplate;

constexpr DWORD kAutoHScroll = 0x0080;  // ES_AUTOHSCROLL
constexpr DWORD kEditStyle = kAutoHScroll | WS_BORDER | WS_TABSTOP;
constexpr DWORD kComboStyle = CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kPageStyle = WS_CHILD;

// A control at (x, y) of w x h dialog units.
ControlTemplate At(const char* kind, int id, const char* text, DWORD style, int x, int y, int w, int h) {
  return ControlTemplate{kind, id, text, style, RECT{x, y, x + w, y + h}};
}

DialogTemplate PreferencesPage() {
  DialogTemplate t{"Preferences", RECT{0, 0, 250, 170}, kPageStyle, true, {}};
  auto& c = t.controls;
  c.push_back(At("STATIC", IDC_PREF_COLOR_WELL, "[Color Well]", WS_GROUP, 135, 37, 51, 13));
  c.push_back(At("BUTTON", IDC_PREF_SAVE_DEFAULT, "Save As Default", BS_AUTOCHECKBOX | WS_TABSTOP, 91, 52, 67, 10));
  c.push_back(At("BUTTON", IDC_PREF_COMMON_PART, "Common Part", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 58, 20,
                 58, 10));
  c.push_back(At("BUTTON", IDC_PREF_INDIVIDUAL, "Individual Feature", BS_AUTORADIOBUTTON, 58, 38, 72, 10));
  c.push_back(At("BUTTON", -1, "Color", BS_GROUPBOX, 51, 4, 147, 64));
  c.push_back(At("BUTTON", IDC_PREF_OVERRIDE, "Override Global Preferences", BS_AUTOCHECKBOX | WS_TABSTOP, 56, 83,
                 127, 10));
  c.push_back(At("BUTTON", IDC_PREF_GEOMETRIC, "Use Geometric Tolerances", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
                 70, 96, 100, 10));
  c.push_back(At("BUTTON", IDC_PREF_STATISTICAL, "Use Statistical Measurement Data", BS_AUTORADIOBUTTON, 70, 111,
                 123, 10));
  c.push_back(At("BUTTON", IDC_PREF_SYNCHRONIZED, "Use Synchronized Measurement Data", BS_AUTORADIOBUTTON, 70, 127,
                 135, 10));
  c.push_back(At("BUTTON", IDC_PREF_TOLERANCE_BOX, "Tolerance", BS_GROUPBOX, 26, 74, 198, 89));
  c.push_back(At("STATIC", IDC_PREF_SIGMA_LABEL, "Tolerance Sigma Range: +/-", 0, 72, 144, 96, 11));
  c.push_back(At("COMBOBOX", IDC_PREF_SIGMA, "", kComboStyle, 172, 142, 39, 72));
  return t;
}

// Name, description and the tolerance-library choice: what every geometry
// page with a library choice shows above its own geometry.
DialogTemplate GeometryFrame(int width, int height) {
  DialogTemplate t{"Geometry", RECT{0, 0, width, height}, kPageStyle, true, {}};
  auto& c = t.controls;
  c.push_back(At("STATIC", -1, "Name:", 0, 7, 10, 45, 10));
  c.push_back(At("EDIT", IDC_GEOM_NAME, "", kEditStyle, 55, 7, 188, 14));
  c.push_back(At("STATIC", -1, "Description:", 0, 7, 28, 45, 10));
  c.push_back(At("EDIT", IDC_GEOM_DESCRIPTION, "", kEditStyle, 55, 25, 188, 14));
  c.push_back(At("BUTTON", -1, "Tolerance Library", BS_GROUPBOX, 7, 44, 236, 62));
  c.push_back(At("STATIC", -1, "Group:", 0, 14, 58, 30, 10));
  c.push_back(At("COMBOBOX", IDC_LIB_GROUP, "", kComboStyle, 46, 56, 190, 80));
  c.push_back(At("STATIC", -1, "Class:", 0, 14, 74, 30, 10));
  c.push_back(At("COMBOBOX", IDC_LIB_CLASS, "", kComboStyle, 46, 72, 190, 80));
  c.push_back(At("BUTTON", IDC_LIB_USE, "Use Tolerance Library", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14,
                 90, 100, 10));
  c.push_back(At("BUTTON", IDC_LIB_DO_NOT_USE, "Do Not Use Tolerance Library", BS_AUTORADIOBUTTON, 120, 90, 116, 10));
  return t;
}

DialogTemplate SurfaceGeometry() {
  DialogTemplate t{"Geometry", RECT{0, 0, 250, 151}, kPageStyle, true, {}};
  auto& c = t.controls;
  c.push_back(At("STATIC", -1, "Name:", 0, 7, 10, 45, 10));
  c.push_back(At("EDIT", IDC_GS_NAME, "", kEditStyle, 55, 7, 188, 14));
  c.push_back(At("STATIC", -1, "Description:", 0, 7, 28, 45, 10));
  c.push_back(At("EDIT", IDC_GEOM_DESCRIPTION, "", kEditStyle, 55, 25, 188, 14));
  return t;
}

}  // namespace

void AddFeaturePageResources(qx::afx::ResourceSet& set) {
  set.dialogs[IDD_FEAT_PREF] = PreferencesPage();
  set.dialogs[IDD_PIN_GEOM] = GeometryFrame(250, 226);
  set.dialogs[IDD_HOLE_GEOM] = GeometryFrame(250, 226);
  set.dialogs[IDD_PLANE_GEOM] = GeometryFrame(250, 226);
  set.dialogs[IDD_POINT_GEOM] = GeometryFrame(250, 226);
  set.dialogs[IDD_SLOT_GEOM] = GeometryFrame(254, 226);
  set.dialogs[IDD_TAB_GEOM] = GeometryFrame(252, 223);
  set.dialogs[IDD_GS_GEOM] = SurfaceGeometry();
}
}  // namespace qx::sheets
