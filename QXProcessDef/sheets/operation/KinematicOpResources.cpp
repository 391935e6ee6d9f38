/*
 * Lays out the constraint page of the kinematic operation sheet and files it in the resource set,
 * together with the image for its swap button. One local lambda appends the plain controls to the
 * template; the constraint type box is built by hand because it also carries its list items. Ids
 * such as IDC_NAME come from the assembly operation header, whose namespace is opened by this
 * page's header.
 */
#include "sheets/operation/KinematicOpResources.h"

#include "afx/commctrl.h"
#include "afx/controls.h"
#include "afx/msg.h"

namespace qx::sheets::kinop {
void AddKinematicOpResources(qx::afx::ResourceSet& set) {
  using qx::afx::ControlTemplate;
  constexpr DWORD kEdit = 0x0080 /* ES_AUTOHSCROLL */ | WS_BORDER | WS_TABSTOP;
  constexpr DWORD kReadOnly = kEdit | ES_READONLY;
  constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
  constexpr DWORD kList = LVS_REPORT | LVS_SINGLESEL | 0x8000 /* LVS_NOSORTHEADER */ | WS_BORDER | WS_TABSTOP;
  qx::afx::DialogTemplate t{"Constraint", RECT{0, 0, 300, 262}, WS_CHILD, true, {}};
  // Appends to t through a reference, so each call has to come before t is copied into the set at
  // the end.
  auto add = [&](const char* cls, int id, const char* text, DWORD style, RECT r) {
    t.controls.push_back(ControlTemplate{cls, id, text, style, r});
  };
  add("STATIC", -1, "Name:", 0, RECT{7, 9, 50, 17});
  add("EDIT", IDC_NAME, "", kEdit, RECT{52, 7, 293, 19});
  add("STATIC", -1, "Description:", 0, RECT{7, 24, 50, 32});
  add("EDIT", IDC_DESCRIPTION, "", kEdit, RECT{52, 22, 293, 34});
  add("BUTTON", -1, " Current Constraint ", BS_GROUPBOX, RECT{7, 37, 293, 110});
  add("STATIC", -1, "Object:", 0, RECT{12, 49, 40, 57});
  add("EDIT", IDC_OBJECT, "", kReadOnly, RECT{42, 47, 220, 59});
  // BS_BITMAP makes the button draw an image, so the arrow text is not what the user sees once an
  // image is set.
  add("BUTTON", IDC_PICK_OBJECT, "-->", kButton | BS_BITMAP, RECT{222, 46, 238, 60});
  add("BUTTON", IDC_OBJECT_FROM_TREE, "", kButton | BS_BITMAP, RECT{240, 46, 256, 60});
  add("STATIC", -1, "Target:", 0, RECT{12, 64, 40, 72});
  add("EDIT", IDC_TARGET, "", kReadOnly, RECT{42, 62, 220, 74});
  add("BUTTON", IDC_PICK_TARGET, "-->", kButton | BS_BITMAP, RECT{222, 61, 238, 75});
  add("BUTTON", IDC_TARGET_FROM_TREE, "", kButton | BS_BITMAP, RECT{240, 61, 256, 75});
  // Spans both rows, from 46 to 75, because it acts on the Object row (46 to 60) and the Target
  // row (61 to 75) together.
  add("BUTTON", IDC_SWAP, "", kButton | BS_BITMAP, RECT{260, 46, 276, 75});
  add("STATIC", IDC_TYPE_LABEL, "Constraint Type:", 0, RECT{12, 80, 62, 88});
  // The height of a drop-down box includes its opened list: 78 to 140 leaves room for the items,
  // though the closed box takes one row. That is why the rectangle may reach over the Dimension
  // row at 93.
  ControlTemplate type{"COMBOBOX", IDC_CONSTRAINT_TYPE, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                       RECT{64, 78, 130, 140}};
  // The box has no sorting style, so the items keep this order, with Coincident at index 0 and
  // Dimension at 4. Code that goes by the index depends on it.
  type.items = {"Coincident", "Tangent", "Perpendicular", "Parallel", "Dimension"};
  t.controls.push_back(type);
  add("STATIC", IDC_WEIGHT_LABEL, "Weight Factor:", 0, RECT{134, 80, 180, 88});
  add("EDIT", IDC_WEIGHT, "", kEdit, RECT{182, 78, 206, 90});
  add("STATIC", -1, "%", 0, RECT{208, 80, 214, 88});
  add("STATIC", IDC_DIMENSION_LABEL, "Dimension:", 0, RECT{12, 95, 50, 103});
  add("EDIT", IDC_DIMENSION, "", kEdit, RECT{52, 93, 110, 105});
  add("BUTTON", IDC_ADD, "Add", kButton, RECT{220, 93, 242, 105});
  add("BUTTON", IDC_MODIFY, "Modify", kButton, RECT{244, 93, 266, 105});
  add("BUTTON", IDC_CLEAR, "Clear", kButton, RECT{268, 93, 288, 105});
  add("BUTTON", -1, " All Constraints ", BS_GROUPBOX, RECT{7, 113, 293, 180});
  // LVS_SHOWSELALWAYS keeps the chosen row marked when the focus moves to a button such as Remove
  // or Move Up.
  add("SysListView32", IDC_KIN_CONSTRAINTS, "", kList | LVS_SHOWSELALWAYS, RECT{12, 123, 236, 176});
  add("BUTTON", IDC_VALIDATE, "Validate", kButton, RECT{240, 123, 288, 135});
  add("BUTTON", IDC_REMOVE, "Remove", kButton, RECT{240, 137, 288, 149});
  add("BUTTON", IDC_MOVE_UP, "Move Up", kButton, RECT{240, 151, 288, 163});
  add("BUTTON", IDC_MOVE_DOWN, "Move Down", kButton, RECT{240, 165, 288, 177});
  add("BUTTON", -1, "", BS_GROUPBOX, RECT{7, 182, 293, 228});
  add("SysListView32", IDC_DYNAMIC_PARTS, "", kList, RECT{12, 190, 148, 224});
  add("SysListView32", IDC_STATIC_PARTS, "", kList, RECT{152, 190, 288, 224});
  add("BUTTON", -1, "Name format", BS_GROUPBOX, RECT{7, 230, 110, 246});
  // WS_GROUP opens the radio group here; Short leaves it out and so belongs to the same group,
  // which makes the two exclude each other.
  add("BUTTON", IDC_LONG_NAMES, "Long", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, RECT{12, 236, 50, 244});
  add("BUTTON", IDC_SHORT_NAMES, "Short", BS_AUTORADIOBUTTON, RECT{55, 236, 90, 244});
  add("BUTTON", IDC_SHOW_NORMALS, "Show Normals", kButton, RECT{120, 232, 170, 244});
  add("BUTTON", IDC_HIDE_NORMALS, "Hide Normals", kButton, RECT{172, 232, 222, 244});
  add("EDIT", IDC_STATUS, "", kReadOnly, RECT{7, 248, 293, 260});
  set.dialogs[IDD_KINOP_CONSTRAINT] = t;
  // Nothing here ties the image to IDC_SWAP; the two have separate ids, and the button has to be
  // given the image at run time.
  set.bitmaps[IDB_SWAP] = qx::afx::ImageTemplate{"Swap", 16, 32};
}
}  // namespace qx::sheets::kinop
