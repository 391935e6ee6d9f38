/*
 * Builds the dialog templates of the preferences page and the geometry pages as lists of controls,
 * and registers them with the small arrow bitmaps. Pages with a library choice start from
 * GeometryFrame and append their own controls below it; the hole and pin share one builder, as do
 * the slot and tab. The surface page has no library choice and lays out its own name and
 * description. Ids that occur in two templates let the same code serve both pages, as
 * ShowUnreadFaces does for the plane and the surface.
 */
#include "sheets/feature/FeaturePageResources.h"

#include "afx/msg.h"
#include "afx/wnd.h"
#include "model/FeatureColorAndNotes.h"
#include "sheets/feature/PointGeomResources.h"

namespace qx::sheets {
namespace {

using qx::afx::ControlTemplate;
using qx::afx::DialogTemplate;

constexpr DWORD kAutoHScroll = 0x0080;  // ES_AUTOHSCROLL
constexpr DWORD kEditStyle = kAutoHScroll | WS_BORDER | WS_TABSTOP;
// CBS_SORT orders entries by their text, so an entry's position need not be the order in which it
// was added.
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
  // WS_GROUP opens a set of radios that lasts until the next control with that style. Common Part
  // and Individual Feature form one set, the three data source radios from IDC_PREF_GEOMETRIC on
  // another; without the second WS_GROUP, picking a source would clear the colour choice.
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
  // The 72 units include the opened list, so 142 + 72 = 214 may pass the page's height of 170.
  c.push_back(At("COMBOBOX", IDC_PREF_SIGMA, "", kComboStyle, 172, 142, 39, 72));
  return t;
}

// Name, description and the tolerance-library choice: what every geometry
// page with a library choice shows above its own geometry.
DialogTemplate GeometryFrame(int width, int height) {
  // The frame's last box ends at 44 + 62 = 106, and the builders here put their first own control
  // at 108. Its edits and boxes reach x 243, so a page narrower than 250 would eat into the right
  // margin.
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
  // Starts a new radio group, so the two library choices exclude each other but leave a page's
  // later radios alone, provided those open with WS_GROUP too.
  c.push_back(At("BUTTON", IDC_LIB_USE, "Use Tolerance Library", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14,
                 90, 100, 10));
  c.push_back(At("BUTTON", IDC_LIB_DO_NOT_USE, "Do Not Use Tolerance Library", BS_AUTORADIOBUTTON, 120, 90, 116, 10));
  return t;
}

// The frame with the slot's (or tab's) mode, plane picks and values.
DialogTemplate SlotGeometry(int width, int height, int depthId) {
  // The slot and tab pages differ here in size and in the id of the depth edit; the other controls
  // keep the same ids in both, so shared page code finds them in either template.
  DialogTemplate t = GeometryFrame(width, height);
  auto& c = t.controls;
  constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
  c.push_back(At("BUTTON", -1, " Feature Data", BS_GROUPBOX, 7, 108, 240, 114));
  c.push_back(At("BUTTON", 494, "Mode", BS_GROUPBOX, 12, 116, 70, 34));
  c.push_back(At("BUTTON", IDC_SLOT_MODE_DERIVE, "Derive From Planes", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
                 16, 126, 64, 10));
  c.push_back(At("BUTTON", IDC_SLOT_MODE_ENTER, "Enter/Edit Values", BS_AUTORADIOBUTTON, 16, 138, 64, 10));
  c.push_back(At("BUTTON", -1, "Derive From Planes", BS_GROUPBOX, 86, 116, 156, 34));
  c.push_back(At("STATIC", -1, "Plane 1:", 0, 90, 126, 28, 10));
  c.push_back(At("BUTTON", IDC_SLOT_PLANE1, "-->", kPush, 118, 124, 16, 12));
  c.push_back(At("STATIC", -1, "Plane 2:", 0, 138, 126, 28, 10));
  c.push_back(At("BUTTON", IDC_SLOT_PLANE2, "-->", kPush, 166, 124, 16, 12));
  c.push_back(At("STATIC", -1, "Length Vector(Li,Lj,Lk):", 0, 90, 138, 84, 10));
  c.push_back(At("BUTTON", IDC_SLOT_DERIVE_LENGTH, "-->", kPush, 176, 136, 16, 12));
  c.push_back(At("BUTTON", -1, "Enter/Edit Values", BS_GROUPBOX, 12, 152, 230, 66));
  // One row each for the anchor point, the up vector and the length vector. The three tables are
  // indexed by the same r, so their entries must stay in step.
  const int rows[3][3] = {{IDC_SLOT_X, IDC_SLOT_Y, IDC_SLOT_Z},
                          {IDC_SLOT_I, IDC_SLOT_J, IDC_SLOT_K},
                          {IDC_SLOT_LI, IDC_SLOT_LJ, IDC_SLOT_LK}};
  const int picks[3] = {IDC_SLOT_PICK_ANCHOR, IDC_SLOT_PICK_UP, IDC_SLOT_PICK_LENGTH};
  // 0 marks that the anchor point gets no reverse button; a point has no direction to turn.
  const int reverses[3] = {0, IDC_SLOT_REVERSE_UP, IDC_SLOT_REVERSE_LENGTH};
  for (int r = 0; r < 3; ++r) {
    const int y = 162 + 14 * r;
    // Row 2, column 1 is IDC_SLOT_LJ at x 16 + 46 = 62, y 162 + 28 = 190.
    for (int k = 0; k < 3; ++k) c.push_back(At("EDIT", rows[r][k], "", kEditStyle, 16 + 46 * k, y, 44, 12));
    c.push_back(At("BUTTON", picks[r], "-->", kPush, 156, y, 16, 12));
    if (reverses[r]) c.push_back(At("BUTTON", reverses[r], "-->", kPush, 174, y, 16, 12));
  }
  c.push_back(At("STATIC", -1, "Major Dia:", 0, 16, 206, 36, 10));
  c.push_back(At("EDIT", IDC_SLOT_MAJOR, "", kEditStyle, 52, 204, 36, 12));
  c.push_back(At("STATIC", -1, "Width:", 0, 92, 206, 26, 10));
  c.push_back(At("EDIT", IDC_SLOT_WIDTH, "", kEditStyle, 118, 204, 36, 12));
  c.push_back(At("STATIC", -1, "Depth:", 0, 158, 206, 26, 10));
  c.push_back(At("EDIT", depthId, "", kEditStyle, 184, 204, 36, 12));
  return t;
}

DialogTemplate SurfaceGeometry() {
  DialogTemplate t{"Geometry", RECT{0, 0, 250, 156}, kPageStyle, true, {}};
  auto& c = t.controls;
  c.push_back(At("STATIC", -1, "Name:", 0, 7, 10, 45, 10));
  // A separate id from GeometryFrame's IDC_GEOM_NAME, though the description shares
  // IDC_GEOM_DESCRIPTION, so code for both kinds of page must not assume one name id.
  c.push_back(At("EDIT", IDC_GS_NAME, "", kEditStyle, 55, 7, 188, 14));
  c.push_back(At("STATIC", -1, "Description:", 0, 7, 28, 45, 10));
  c.push_back(At("EDIT", IDC_GEOM_DESCRIPTION, "", kEditStyle, 55, 25, 188, 14));
  c.push_back(At("BUTTON", -1, "Visual Representation", BS_GROUPBOX, 7, 46, 236, 44));
  c.push_back(At("BUTTON", IDC_GS_ADD, "Add", BS_AUTOCHECKBOX | WS_TABSTOP, 16, 58, 40, 10));
  c.push_back(At("STATIC", -1, "Select a Brep", 0, 16, 74, 50, 10));
  c.push_back(At("BUTTON", IDC_GEOM_PICK_FEATURE, "-->", BS_PUSHBUTTON | BS_BITMAP | WS_TABSTOP, 70, 72, 16, 14));
  c.push_back(At("BUTTON", -1, "Remove  Brep", BS_GROUPBOX, 7, 96, 236, 30));
  c.push_back(At("BUTTON", IDC_GS_REMOVE, "Remove Brep", BS_AUTOCHECKBOX | WS_TABSTOP, 16, 108, 60, 10));
  c.push_back(At("STATIC", IDC_GEOM_UNREAD_FACES, "", 0, 7, 130, 236, 22));
  return t;
}

// With BS_BITMAP, Win32 draws an image set on the button in place of its caption, so the arrows in
// the text show only while no image is set.
constexpr DWORD kBitmapButton = BS_PUSHBUTTON | BS_BITMAP | WS_TABSTOP;

// "Anchor Point Coordinates" (or "Coordinates") and "Direction Vector" with
// their picks and the flip, from y on.
void PointAndDirection(DialogTemplate& t, const char* pointCaption, int y) {
  // The block takes 48 units from y: the direction edits start at y + 36 and are 12 high. From 160
  // on the hole and pin pages it ends at 208, inside a box that ends at 216; from 134 on the plane
  // page it ends at 182, inside 190.
  auto& c = t.controls;
  c.push_back(At("STATIC", -1, pointCaption, 0, 14, y, 100, 10));
  const char* xyz[3] = {"X", "Y", "Z"};
  const char* ijk[3] = {" I", " J", " K"};
  for (int k = 0; k < 3; ++k) {
    c.push_back(At("STATIC", -1, xyz[k], 0, 14 + 58 * k, y + 12, 8, 10));
    // IDC_GEOM_X + k relies on the ids for X, Y and Z being consecutive, and the direction row
    // relies on the same for I, J and K. The third edit starts at 24 + 116 = 140 and ends at 184,
    // clear of the pick button at 200.
    c.push_back(At("EDIT", IDC_GEOM_X + k, "", kEditStyle, 24 + 58 * k, y + 10, 44, 12));
  }
  c.push_back(At("BUTTON", IDC_GEOM_PICK_POINT, "-->", kBitmapButton, 200, y + 10, 16, 12));
  c.push_back(At("STATIC", -1, "Direction Vector", 0, 14, y + 26, 100, 10));
  for (int k = 0; k < 3; ++k) {
    c.push_back(At("STATIC", -1, ijk[k], 0, 14 + 58 * k, y + 38, 8, 10));
    c.push_back(At("EDIT", IDC_GEOM_I + k, "", kEditStyle, 24 + 58 * k, y + 36, 44, 12));
  }
  c.push_back(At("BUTTON", IDC_GEOM_PICK_DIRECTION, "-->", kBitmapButton, 200, y + 36, 16, 12));
  c.push_back(At("BUTTON", IDC_GEOM_FLIP, "<>", kBitmapButton, 220, y + 36, 16, 12));
}

// The hole page (dialog 289) or, with the pin's radios and label, the pin
// page (256).
DialogTemplate AxisGeometry(bool pin) {
  DialogTemplate t = GeometryFrame(250, 290);
  auto& c = t.controls;
  // Only these radios have separate ids for hole and pin; the edits and pick buttons below use the
  // same ids on both pages, so shared page code can address them without knowing which page it
  // serves.
  const int cylindrical = pin ? IDC_PIN_CYLINDRICAL : IDC_HOLE_CYLINDRICAL;
  const int tapered = pin ? IDC_PIN_TAPERED : IDC_HOLE_TAPERED;
  const int byDiameter2 = pin ? IDC_PIN_BY_DIAMETER2 : IDC_HOLE_BY_DIAMETER2;
  const int byAngle = pin ? IDC_PIN_BY_ANGLE : IDC_HOLE_BY_ANGLE;
  const int byTaper = pin ? IDC_PIN_BY_TAPER : IDC_HOLE_BY_TAPER;
  c.push_back(At("BUTTON", -1, "Type", BS_GROUPBOX | WS_GROUP, 7, 108, 236, 24));
  c.push_back(At("BUTTON", cylindrical, "Cylindrical", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 118, 70,
                 10));
  c.push_back(At("BUTTON", tapered, "Tapered", BS_AUTORADIOBUTTON, 120, 118, 70, 10));
  c.push_back(At("BUTTON", -1, " Feature Data", BS_GROUPBOX | WS_GROUP, 7, 134, 236, 82));
  c.push_back(At("STATIC", -1, "Derive From Selection:", 0, 14, 146, 80, 10));
  c.push_back(At("BUTTON", IDC_GEOM_PICK_FEATURE, "-->", kBitmapButton, 96, 144, 16, 12));
  PointAndDirection(t, "Anchor Point Coordinates", 160);
  c.push_back(At("BUTTON", -1, " Size ", BS_GROUPBOX, 7, 218, 236, 64));
  c.push_back(At("STATIC", -1, "Diameter:", 0, 14, 230, 40, 10));
  c.push_back(At("EDIT", IDC_AXIS_DIAMETER, "", kEditStyle, 56, 228, 44, 12));
  c.push_back(At("BUTTON", IDC_AXIS_PICK_DIAMETER, "-->", kBitmapButton, 102, 228, 16, 12));
  c.push_back(At("STATIC", -1, pin ? "Height 1:" : "Height:", 0, 14, 246, 40, 10));
  c.push_back(At("EDIT", IDC_AXIS_HEIGHT, "", kEditStyle, 56, 244, 44, 12));
  c.push_back(At("BUTTON", IDC_AXIS_PICK_HEIGHT, "-->", kBitmapButton, 102, 244, 16, 12));
  c.push_back(At("STATIC", IDC_AXIS_HEIGHT2_LABEL, "Height 2:", 0, 14, 262, 40, 10));
  c.push_back(At("EDIT", IDC_AXIS_HEIGHT2, "", kEditStyle, 56, 260, 44, 12));
  c.push_back(At("BUTTON", IDC_AXIS_PICK_HEIGHT2, "->", kBitmapButton, 102, 260, 16, 12));
  // These three radios stay one group although edits lie between them, because none of those edits
  // has WS_GROUP. Their order is that of the driver values in WriteTaperSpecification: 0 for
  // Diameter 2, 1 for the angle, 2 for the taper.
  c.push_back(At("BUTTON", byDiameter2, "Diameter 2", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 126, 230, 56, 10));
  c.push_back(At("EDIT", IDC_AXIS_DIAMETER2, "", kEditStyle, 186, 228, 50, 12));
  c.push_back(At("BUTTON", byAngle, "Taper Angle", BS_AUTORADIOBUTTON, 126, 246, 56, 10));
  c.push_back(At("EDIT", IDC_AXIS_TAPER_ANGLE, "", kEditStyle, 186, 244, 50, 12));
  c.push_back(At("BUTTON", byTaper, "Taper", BS_AUTORADIOBUTTON, 126, 262, 56, 10));
  c.push_back(At("EDIT", IDC_AXIS_TAPER, "", kEditStyle, 186, 260, 50, 12));
  return t;
}

// The plane page (dialog 290); its check box 391 is never shown.
DialogTemplate PlaneGeometry() {
  DialogTemplate t = GeometryFrame(250, 272);
  auto& c = t.controls;
  c.push_back(At("BUTTON", -1, " Feature Data", BS_GROUPBOX | WS_GROUP, 7, 108, 236, 82));
  ControlTemplate derive = At("BUTTON", IDC_PLANE_DERIVE, "Derive From Selection", BS_AUTOCHECKBOX | WS_TABSTOP, 150,
                              120, 86, 10);
  // Set before push_back, which copies the control: changing derive afterwards would leave the one
  // in the template visible.
  derive.hidden = true;
  c.push_back(derive);
  c.push_back(At("STATIC", -1, "Derive From Selection:", 0, 14, 120, 80, 10));
  c.push_back(At("BUTTON", IDC_GEOM_PICK_FEATURE, "-->", kBitmapButton, 96, 118, 16, 12));
  PointAndDirection(t, "Coordinates", 134);
  c.push_back(At("BUTTON", -1, " Size ", BS_GROUPBOX, 7, 194, 236, 48));
  c.push_back(At("STATIC", -1, "Length:", 0, 14, 206, 40, 10));
  c.push_back(At("EDIT", IDC_PLANE_LENGTH, "", kEditStyle, 56, 204, 60, 12));
  c.push_back(At("BUTTON", IDC_PLANE_PICK_LENGTH, "-->", kBitmapButton, 120, 204, 16, 12));
  c.push_back(At("STATIC", -1, "Width:", 0, 14, 224, 40, 10));
  c.push_back(At("EDIT", IDC_PLANE_WIDTH, "", kEditStyle, 56, 222, 60, 12));
  c.push_back(At("BUTTON", IDC_PLANE_PICK_WIDTH, "-->", kBitmapButton, 120, 222, 16, 12));
  c.push_back(At("STATIC", IDC_GEOM_UNREAD_FACES, "", 0, 7, 246, 236, 22));
  return t;
}

}  // namespace

void ShowUnreadFaces(CWnd& page, const CString& faces) {
  // An empty list gives an empty text, which clears whatever an earlier call left; otherwise the
  // faces follow the heading on a new line.
  const CString text = faces.IsEmpty() ? CString() : CString(featsteps::kUnreadFacesHeading) + "\n" + faces;
  page.SetDlgItemText(IDC_GEOM_UNREAD_FACES, text.GetString());
}

void AddFeaturePageResources(qx::afx::ResourceSet& set) {
  set.dialogs[IDD_FEAT_PREF] = PreferencesPage();
  set.dialogs[IDD_PIN_GEOM] = AxisGeometry(true);
  set.dialogs[IDD_HOLE_GEOM] = AxisGeometry(false);
  set.dialogs[IDD_PLANE_GEOM] = PlaneGeometry();
  set.dialogs[IDD_POINT_GEOM] = GeometryFrame(250, 226);
  set.dialogs[IDD_SLOT_GEOM] = SlotGeometry(254, 226, IDC_SLOT_DEPTH);
  set.dialogs[IDD_TAB_GEOM] = SlotGeometry(252, 223, IDC_TAB_DEPTH);
  set.bitmaps[IDB_SLOT_PICK] = {"pick arrow", 16, 16};
  set.bitmaps[IDB_SLOT_REVERSE] = {"reverse arrows", 16, 16};
  set.dialogs[IDD_GS_GEOM] = SurfaceGeometry();
  set.bitmaps[IDB_GEOM_PICK_SMALL] = {"small pick arrow", 16, 16};
  // Works on the point template stored above, so it has to come after that assignment, which would
  // otherwise replace the template and drop the added controls.
  AddPointGeometryControls(set.dialogs[IDD_POINT_GEOM]);
}
}  // namespace qx::sheets
