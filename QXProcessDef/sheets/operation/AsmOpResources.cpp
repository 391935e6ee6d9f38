/*
 * Builds the "Constraints" dialog template in memory and registers it, with two button bitmaps, in
 * the resource set it is given. Controls are appended top to bottom to a local template, which
 * goes into the set only when complete. The order of the appends is the tab order, and radio
 * button grouping depends on it too.
 */
#include "sheets/operation/AsmOpResources.h"

#include "afx/msg.h"

namespace qx::sheets::asmop {
void AddAsmOpResources(qx::afx::ResourceSet& set) {
  using qx::afx::ControlTemplate;
  constexpr DWORD kEdit = 0x0080 /* ES_AUTOHSCROLL */ | WS_BORDER | WS_TABSTOP;
  // Read-only edits can still be selected and copied from, but typing doesn't change them.
  constexpr DWORD kReadOnly = kEdit | ES_READONLY;
  constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
  qx::afx::DialogTemplate t{"Constraints", RECT{0, 0, 265, 233}, WS_CHILD, true, {}};
  // Takes a finished RECT, so the last two numbers are the right and bottom edges, not a width and
  // height: 52, 7, 258, 19 is 206 wide and 12 high.
  auto add = [&](const char* cls, int id, const char* text, DWORD style, RECT r) {
    t.controls.push_back(ControlTemplate{cls, id, text, style, r});
  };
  // Captions that no code needs to address share the id -1.
  add("STATIC", -1, "Name:", 0, RECT{7, 9, 50, 17});
  add("EDIT", IDC_NAME, "", kEdit, RECT{52, 7, 258, 19});
  add("STATIC", -1, "Description:", 0, RECT{7, 24, 50, 32});
  add("EDIT", IDC_DESCRIPTION, "", kEdit, RECT{52, 22, 258, 34});
  add("BUTTON", -1, " Current Constraint ", BS_GROUPBOX, RECT{7, 37, 258, 95});
  add("STATIC", -1, "Object:", 0, RECT{12, 49, 40, 57});
  // The user can't type a feature here; the two buttons beside it are the way to choose one.
  add("EDIT", IDC_OBJECT, "", kReadOnly, RECT{42, 47, 200, 59});
  // With BS_BITMAP the button shows an image once one is assigned to it at run time.
  add("BUTTON", IDC_PICK_OBJECT, "-->", kButton | BS_BITMAP, RECT{202, 46, 218, 60});
  add("BUTTON", IDC_OBJECT_FROM_TREE, "", kButton | BS_BITMAP, RECT{220, 46, 236, 60});
  add("STATIC", -1, "Target:", 0, RECT{12, 64, 40, 72});
  add("EDIT", IDC_TARGET, "", kReadOnly, RECT{42, 62, 200, 74});
  add("BUTTON", IDC_PICK_TARGET, "-->", kButton | BS_BITMAP, RECT{202, 61, 218, 75});
  add("BUTTON", IDC_TARGET_FROM_TREE, "", kButton | BS_BITMAP, RECT{220, 61, 236, 75});
  add("BUTTON", IDC_FLOAT, "Float", BS_AUTOCHECKBOX | WS_TABSTOP, RECT{12, 79, 45, 89});
  add("BUTTON", IDC_FASTENER, "Fastener", BS_AUTOCHECKBOX | WS_TABSTOP, RECT{48, 79, 90, 89});
  add("STATIC", IDC_DIAMETER_LABEL, "Fastener Diameter:", 0, RECT{92, 80, 150, 88});
  add("EDIT", IDC_DIAMETER, "", kEdit, RECT{152, 78, 200, 90});
  add("BUTTON", IDC_ADD, "Add", kButton, RECT{204, 78, 222, 90});
  add("BUTTON", IDC_MODIFY, "Modify", kButton, RECT{223, 78, 241, 90});
  add("BUTTON", IDC_CLEAR, "Clear", kButton, RECT{242, 78, 256, 90});
  add("BUTTON", -1, " All Constraints ", BS_GROUPBOX, RECT{7, 98, 258, 190});
  // One static text serves as the heading of all columns, so its order has to match the way list
  // rows are composed.
  add("STATIC", -1, "Object   |   Target   |   Float   |   Fastener   |   Fastener Diameter", 0,
      RECT{12, 108, 254, 116});
  // There is no LBS_SORT, so rows stay in the order they are given, which Move Up and Move Down
  // rely on. LBS_NOTIFY makes the list tell the dialog about selection changes.
  add("LISTBOX", IDC_CONSTRAINTS, "", LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP,
      RECT{12, 118, 200, 170});
  add("BUTTON", IDC_VALIDATE, "Validate", kButton, RECT{204, 118, 254, 130});
  add("BUTTON", IDC_REMOVE, "Remove", kButton, RECT{204, 132, 254, 144});
  add("BUTTON", IDC_MOVE_UP, "Move Up", kButton, RECT{204, 146, 254, 158});
  add("BUTTON", IDC_MOVE_DOWN, "Move Down", kButton, RECT{204, 160, 254, 172});
  add("BUTTON", -1, "Name format", BS_GROUPBOX, RECT{12, 172, 110, 188});
  // WS_GROUP starts the radio group. Short follows without it and so belongs to the same group:
  // choosing one clears the other.
  add("BUTTON", IDC_LONG_NAMES, "Long", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, RECT{16, 178, 50, 186});
  add("BUTTON", IDC_SHORT_NAMES, "Short", BS_AUTORADIOBUTTON, RECT{55, 178, 90, 186});
  add("BUTTON", IDC_SHOW_NORMALS, "Show Normals", kButton, RECT{120, 174, 170, 186});
  add("BUTTON", IDC_HIDE_NORMALS, "Hide Normals", kButton, RECT{172, 174, 222, 186});
  add("EDIT", IDC_STATUS, "", kReadOnly, RECT{7, 194, 258, 206});
  add("EDIT", IDC_MOVED_OBJECT, "", kReadOnly, RECT{7, 210, 258, 222});
  // Stored after the last add, as a control added to t later would not reach the set. An entry
  // already under this number is replaced.
  set.dialogs[IDD_ASMOP_CONSTRAINTS] = t;
  // 286 is also IDB_GEOM_PICK of the feature pages, so in a shared set the later registration
  // wins.
  set.bitmaps[IDB_PICK_ARROW] = qx::afx::ImageTemplate{"pick arrow", 16, 16};
  set.bitmaps[IDB_TREE_PICK] = qx::afx::ImageTemplate{"tree", 16, 15};
}
}  // namespace qx::sheets::asmop
