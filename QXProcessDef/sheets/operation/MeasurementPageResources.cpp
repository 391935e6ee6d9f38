/*
 * Lays out the measurement properties page and files it in the resource set with the three images
 * its buttons use. Repeated controls, the type radios and the feature slots, are made in loops
 * over the id arrays of the header, so the position in an array decides which control gets which
 * id. WS_GROUP marks where one set of radio buttons ends and the next begins.
 */
#include "sheets/operation/MeasurementPageResources.h"

#include "afx/msg.h"

namespace qx::sheets::measurement {
void AddMeasurementPageResources(qx::afx::ResourceSet& set) {
  using qx::afx::ControlTemplate;
  constexpr DWORD kEdit = 0x0080 /* ES_AUTOHSCROLL */ | WS_BORDER | WS_TABSTOP;
  constexpr DWORD kReadOnly = kEdit | ES_READONLY;
  constexpr DWORD kBitmapButton = BS_PUSHBUTTON | BS_BITMAP | WS_TABSTOP;
  constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
  qx::afx::DialogTemplate t{"Measurement Properties", RECT{0, 0, 265, 298}, WS_CHILD, true, {}};
  // Positions as x, y, width, height.
  auto add = [&](const char* cls, int id, const char* text, DWORD style, int x, int y, int w, int h) {
    // The rectangle wants right and bottom edges: the name edit at 52, 1 with size 197 by 12
    // becomes 52, 1, 249, 13.
    t.controls.push_back(ControlTemplate{cls, id, text, style, RECT{x, y, x + w, y + h}});
  };
  add("STATIC", -1, "Name:", 0, 8, 3, 40, 8);
  add("EDIT", IDC_NAME, "", kEdit, 52, 1, 197, 12);
  add("STATIC", -1, "Description:", 0, 8, 17, 42, 8);
  add("EDIT", IDC_DESCRIPTION, "", kEdit, 52, 15, 197, 12);
  add("BUTTON", -1, "Type", BS_GROUPBOX, 4, 30, 259, 31);
  // Runs parallel to kTypeRadios, so a label and its id must move together and keep the order of
  // the measurement kinds.
  static const char* const kTypeLabels[8] = {"Point",         "Point to Point", "Gap/Flush",      "Angle",
                                             "Point to Line", "Point to Plane", "Min Virt Clear", "Max Virt Clear"};
  static const int kTypeX[4] = {9, 68, 133, 196};
  // Fills two rows of four: i = 5 gives "Point to Plane" with id 466 at x 68, y 48. Only the first
  // radio carries WS_GROUP, so all eight form one set.
  for (int i = 0; i < 8; ++i)
    add("BUTTON", kTypeRadios[i], kTypeLabels[i], kRadio | (i == 0 ? WS_GROUP : 0), kTypeX[i % 4],
        i < 4 ? 38 : 48, 58, 10);
  // WS_GROUP on this box ends the type radio set, which would otherwise run on into the controls
  // that follow.
  add("BUTTON", -1, "Features", BS_GROUPBOX | WS_GROUP, 4, 62, 259, 104);
  add("STATIC", -1, "From:", 0, 8, 71, 18, 8);
  add("STATIC", -1, "To:", 0, 13, 121, 12, 8);
  static const int kSlotY[6] = {70, 86, 102, 118, 134, 150};
  // Slots 0 to 2 are the From rows and 3 to 5 the To rows: s = 3 puts edit 224 at y 118, beside
  // the "To:" label.
  for (int s = 0; s < 6; ++s) {
    add("EDIT", kSlotEdits[s], "", kReadOnly, 28, kSlotY[s], 196, 12);
    add("BUTTON", kSlotPicks[s], "", kBitmapButton, 225, kSlotY[s], 16, 14);
    add("BUTTON", kSlotTrees[s], "", kBitmapButton, 244, kSlotY[s], 16, 14);
  }
  add("BUTTON", -1, "Nominal", BS_GROUPBOX, 4, 168, 259, 29);
  add("STATIC", -1, "Nominal", 0, 10, 181, 40, 8);
  add("EDIT", IDC_NOMINAL, "", kReadOnly, 55, 179, 62, 12);
  add("BUTTON", -1, "Limits", BS_GROUPBOX, 4, 199, 259, 49);
  add("BUTTON", IDC_SPECIFY_LIMITS, "Specify Limits", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 210, 59, 10);
  add("STATIC", -1, "LSL:", 0, 8, 229, 18, 8);
  add("EDIT", IDC_LSL, "", kEdit, 27, 227, 62, 12);
  add("STATIC", -1, "USL:", 0, 90, 229, 18, 8);
  add("EDIT", IDC_USL, "", kEdit, 109, 227, 62, 12);
  // Starts a set of its own with Absolute, closed by the WS_GROUP of the Coordinate box; the axis
  // radios are fenced in the same way.
  add("BUTTON", IDC_RELATIVE, "Relative", kRadio | WS_GROUP, 175, 229, 40, 10);
  add("BUTTON", IDC_ABSOLUTE, "Absolute", kRadio, 217, 229, 42, 10);
  add("BUTTON", -1, "Coordinate", BS_GROUPBOX | WS_GROUP, 4, 250, 87, 25);
  add("BUTTON", IDC_AXIS_X, "x", kRadio | WS_GROUP, 8, 261, 20, 10);
  add("BUTTON", IDC_AXIS_Y, "y", kRadio, 33, 261, 20, 10);
  add("BUTTON", IDC_AXIS_Z, "z", kRadio, 59, 261, 20, 10);
  add("BUTTON", -1, "Direction Vector", BS_GROUPBOX | WS_GROUP, 97, 250, 166, 25);
  add("EDIT", IDC_DIR_I, "", kEdit, 115, 260, 26, 12);
  add("EDIT", IDC_DIR_J, "", kEdit, 155, 260, 26, 12);
  add("EDIT", IDC_DIR_K, "", kEdit, 197, 260, 26, 12);
  add("BUTTON", IDC_PICK_DIRECTION, "", kBitmapButton, 225, 258, 16, 14);
  add("BUTTON", IDC_REVERSE, "", kBitmapButton, 244, 258, 16, 14);
  add("BUTTON", IDC_CLEAR, "Clear", BS_PUSHBUTTON | WS_TABSTOP, 108, 280, 50, 14);
  set.dialogs[IDD_MEASUREMENT_PAGE] = t;
  set.bitmaps[IDB_PICK_ARROW] = qx::afx::ImageTemplate{"pick arrow", 16, 16};
  set.bitmaps[IDB_REVERSE] = qx::afx::ImageTemplate{"reverse arrows", 16, 16};
  set.bitmaps[IDB_TREE_PICK] = qx::afx::ImageTemplate{"tree", 16, 15};
}
}  // namespace qx::sheets::measurement
