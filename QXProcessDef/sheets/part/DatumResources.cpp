/*
 * Builds the dialog templates and bitmap entries for the datum pages and dialogs in code and
 * stores them in the caller's ResourceSet under their ids. AddDatumResources fills one local
 * template after another, control by control, and assigns it to the set when its list is complete.
 * Window code finds a control by the id given here, so these entries and the constants in the
 * header have to stay in step. Storing by id means that an entry already in the set under the same
 * id is replaced.
 */
#include "sheets/part/DatumResources.h"

#include "afx/commctrl.h"
#include "afx/msg.h"

namespace qx::sheets {
namespace {
// Several of these share the value 0x0080 because Windows reads the low style bits by window
// class. The same bit means scrolling on an edit, a bitmap face on a button and a modal frame on a
// dialog, so a constant must not be used on another kind of window.
constexpr DWORD kAutoHScroll = 0x0080;  // ES_AUTOHSCROLL
constexpr DWORD kUpperCase = 0x0008;    // ES_UPPERCASE
constexpr DWORD kBitmapButton = 0x0080; // BS_BITMAP
constexpr DWORD kModalFrame = 0x0080;   // DS_MODALFRAME
constexpr DWORD kSortAscending = 0x0010;  // LVS_SORTASCENDING
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

using qx::afx::ControlTemplate;
using qx::afx::DialogTemplate;

// Turns position and size, as resource scripts give them, into the edges a RECT holds: At(85, 18,
// 35, 15) becomes left 85, top 18, right 120, bottom 33.
RECT At(int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; }
}  // namespace

void AddDatumResources(qx::afx::ResourceSet& set) {
  DialogTemplate label{"Datum Label - Tolerance Library", At(0, 0, 155, 66),
                       WS_POPUP | WS_CAPTION | WS_SYSMENU | kModalFrame, true, {}};
  // Id -1 marks captions and frames that no code needs to look up; it may repeat within a dialog.
  label.controls.push_back(ControlTemplate{"STATIC", -1, "Datum Label :", 0, At(20, 20, 57, 13)});
  label.controls.push_back(ControlTemplate{"EDIT", IDC_DATUM_LABEL_EDIT, "",
                                           WS_BORDER | WS_TABSTOP | kUpperCase | kAutoHScroll, At(85, 18, 35, 15)});
  label.controls.push_back(ControlTemplate{"BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, At(22, 45, 50, 14)});
  label.controls.push_back(ControlTemplate{"BUTTON", IDCANCEL, "Cancel", kButton, At(85, 45, 50, 14)});
  // Stored only after the last push_back, since a control added to the local template later would
  // not reach the set. The other templates follow the same order.
  set.dialogs[IDD_DATUM_LABEL] = label;

  // WS_CHILD without a caption bar, unlike the popup dialogs, because a property page sits inside
  // its sheet; the sheet shows the title on the tab.
  DialogTemplate page{"Datums", At(0, 0, 265, 261), WS_CHILD, true, {}};
  auto& c = page.controls;
  c.push_back(ControlTemplate{"BUTTON", -1, "Current Datum", BS_GROUPBOX, At(7, 7, 251, 120)});
  c.push_back(ControlTemplate{"EDIT", IDC_DATUMS_LABEL, "", WS_BORDER | WS_TABSTOP | kUpperCase | kAutoHScroll,
                              At(67, 21, 23, 12)});
  c.push_back(ControlTemplate{"STATIC", -1, "Datum Label:", 0, At(23, 23, 43, 8)});
  // Without LVS_SINGLESEL several rows can be selected at once. LVS_SHOWSELALWAYS keeps the
  // selection visible when a click on a button takes the focus away.
  c.push_back(ControlTemplate{"SysListView32", IDC_DATUMS_FEATURES, "", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER,
                              At(19, 38, 230, 60)});
  c.push_back(ControlTemplate{"BUTTON", IDC_DATUMS_ADD, "Add", kButton, At(18, 105, 50, 14)});
  c.push_back(ControlTemplate{"BUTTON", IDC_DATUMS_MODIFY, "Modify", kButton, At(79, 105, 50, 14)});
  c.push_back(ControlTemplate{"BUTTON", IDC_DATUMS_CLEAR, "Clear", kButton, At(201, 105, 50, 14)});
  // The caption is empty because a BS_BITMAP button draws an image, which has to be set at run
  // time.
  c.push_back(ControlTemplate{"BUTTON", IDC_DATUMS_PICK, "", kButton | kBitmapButton, At(213, 20, 16, 14)});
  c.push_back(ControlTemplate{"BUTTON", IDC_DATUMS_TREE, "", kButton | kBitmapButton, At(232, 20, 16, 14)});
  c.push_back(ControlTemplate{"BUTTON", -1, "All Datums", BS_GROUPBOX, At(7, 131, 251, 104)});
  c.push_back(ControlTemplate{"BUTTON", IDC_DATUMS_VALIDATE, "Validate", kButton, At(68, 214, 50, 14)});
  c.push_back(ControlTemplate{"BUTTON", IDC_DATUMS_REMOVE, "Remove", kButton, At(147, 214, 50, 14)});
  c.push_back(ControlTemplate{"BUTTON", IDC_DATUMS_SHOW_NORMALS, "Show Normals", kButton, At(67, 240, 50, 14)});
  c.push_back(ControlTemplate{"BUTTON", IDC_DATUMS_HIDE_NORMALS, "Hide Normals", kButton, At(147, 240, 50, 14)});
  // Sorting makes a row's index depend on its text: inserting "B" and then "A" puts "A" in row 0.
  // Code must not assume that rows keep the order in which they were added.
  c.push_back(ControlTemplate{"SysListView32", IDC_DATUMS_LIST, "",
                              LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | kSortAscending | WS_BORDER,
                              At(19, 143, 230, 67)});
  // Built as a named object so that `disabled` can be set before it is added. It spans x 140 to
  // 190, between Modify, which ends at 129, and Clear, which starts at 201, but comes last in tab
  // order because it is pushed last.
  ControlTemplate del{"BUTTON", IDC_DATUMS_DELETE, "Delete", kButton, At(140, 105, 50, 14)};
  del.disabled = true;
  c.push_back(del);
  set.dialogs[IDD_DATUMS_PAGE] = page;

  DialogTemplate manager{"Manage Datums", At(0, 0, 225, 132), WS_POPUP | WS_CAPTION | WS_SYSMENU | kModalFrame,
                         true, {}};
  auto& m = manager.controls;
  // Has no LBS_SORT, so strings added at the end keep their order, unlike the sorted IDC_DP_DATUMS
  // list. LBS_NOTIFY is what makes the list report selection changes to the dialog.
  m.push_back(ControlTemplate{"LISTBOX", IDC_DM_LIST, "", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, At(26, 15, 36, 55)});
  m.push_back(ControlTemplate{"BUTTON", IDC_DM_CREATE, "Create", kButton, At(87, 14, 50, 14)});
  m.push_back(ControlTemplate{"STATIC", -1, "Datum Label", 0, At(144, 20, 42, 10)});
  m.push_back(ControlTemplate{"EDIT", IDC_DM_LABEL, "", WS_BORDER | WS_TABSTOP | kUpperCase | kAutoHScroll,
                              At(187, 17, 23, 12)});
  m.push_back(ControlTemplate{"BUTTON", IDC_DM_MODIFY, "Modify", kButton, At(87, 34, 50, 14)});
  m.push_back(ControlTemplate{"BUTTON", IDC_DM_DELETE, "Delete", kButton, At(87, 55, 50, 14)});
  m.push_back(ControlTemplate{"BUTTON", IDC_DM_PICK, "", kButton | kBitmapButton, At(163, 46, 22, 14)});
  // Carries IDCANCEL, the id Windows also sends for Esc and the close box, so a handler cannot
  // tell these apart by id.
  m.push_back(ControlTemplate{"BUTTON", IDCANCEL, "Cancel Datum", kButton, At(29, 79, 50, 14)});
  m.push_back(ControlTemplate{"BUTTON", IDC_DM_APPLY, "Apply Datum", kButton, At(147, 79, 50, 14)});
  m.push_back(ControlTemplate{"BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, At(87, 102, 50, 14)});
  set.dialogs[IDD_DATUM_MANAGER] = manager;

  DialogTemplate listPage{"Datums", At(0, 0, 265, 265), WS_CHILD, true, {}};
  auto& l = listPage.controls;
  l.push_back(ControlTemplate{"BUTTON", -1, "Current Datum", BS_GROUPBOX, At(7, 7, 251, 125)});
  l.push_back(ControlTemplate{"STATIC", -1, "Datum:", 0, At(14, 20, 30, 8)});
  // LBS_NOSEL makes the list display only; there is no selected row to query.
  l.push_back(ControlTemplate{"LISTBOX", IDC_DP_FEATURES, "", WS_BORDER | WS_VSCROLL | LBS_NOSEL, At(14, 30, 150, 60)});
  // Reuses the IDC_DATUMS_ ids of the other page for the controls both have. That works because
  // control ids need to be unique only within one dialog.
  l.push_back(ControlTemplate{"BUTTON", IDC_DATUMS_PICK, "", kButton | kBitmapButton, At(213, 20, 16, 14)});
  l.push_back(ControlTemplate{"BUTTON", IDC_DATUMS_TREE, "", kButton | kBitmapButton, At(232, 20, 16, 14)});
  // WS_GROUP starts the radio group that the target radio pushed next joins, so checking one
  // clears the other. Keep them adjacent and in this order. Both start hidden and appear only when
  // code shows them.
  ControlTemplate featureLabel{"BUTTON", IDC_DP_FEATURE_LABEL, "Feature Label:", BS_AUTORADIOBUTTON | WS_GROUP,
                               At(170, 40, 70, 10)};
  featureLabel.hidden = true;
  l.push_back(featureLabel);
  ControlTemplate targetLabel{"BUTTON", IDC_DP_TARGET_LABEL, "Target Label:", BS_AUTORADIOBUTTON, At(170, 52, 70, 10)};
  targetLabel.hidden = true;
  l.push_back(targetLabel);
  l.push_back(ControlTemplate{"STATIC", -1, "Datum Label:", 0, At(170, 66, 45, 8)});
  l.push_back(ControlTemplate{"EDIT", IDC_DATUMS_LABEL, "", WS_BORDER | WS_TABSTOP | kUpperCase | kAutoHScroll,
                              At(218, 64, 30, 12)});
  l.push_back(ControlTemplate{"STATIC", -1, "Target Number:", 0, At(170, 82, 45, 8)});
  // Upper-cases input but does not limit it to digits, so typing "a1" gives "A1".
  l.push_back(ControlTemplate{"EDIT", IDC_DP_TARGET_NUMBER, "", WS_BORDER | WS_TABSTOP | kUpperCase | kAutoHScroll,
                              At(218, 80, 30, 12)});
  l.push_back(ControlTemplate{"BUTTON", IDC_DATUMS_ADD, "Add", kButton, At(18, 110, 50, 14)});
  l.push_back(ControlTemplate{"BUTTON", IDC_DATUMS_MODIFY, "Modify", kButton, At(79, 110, 50, 14)});
  l.push_back(ControlTemplate{"BUTTON", IDC_DATUMS_CLEAR, "Clear", kButton, At(201, 110, 50, 14)});
  l.push_back(ControlTemplate{"BUTTON", -1, "All Datums", BS_GROUPBOX, At(7, 136, 251, 104)});
  l.push_back(ControlTemplate{"STATIC", -1, "Datum Label", 0, At(19, 146, 60, 8)});
  // WS_HSCROLL alone shows no bar; a list box needs a horizontal extent wider than itself to be
  // set first.
  l.push_back(ControlTemplate{"LISTBOX", IDC_DP_DATUMS, "", WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_SORT | LBS_NOTIFY,
                              At(19, 156, 120, 60)});
  l.push_back(ControlTemplate{"BUTTON", IDC_DATUMS_VALIDATE, "Validate", kButton, At(68, 220, 50, 14)});
  l.push_back(ControlTemplate{"BUTTON", IDC_DATUMS_REMOVE, "Remove", kButton, At(147, 220, 50, 14)});
  l.push_back(ControlTemplate{"BUTTON", IDC_DATUMS_SHOW_NORMALS, "Show Normals", kButton, At(67, 245, 50, 14)});
  l.push_back(ControlTemplate{"BUTTON", IDC_DATUMS_HIDE_NORMALS, "Hide Normals", kButton, At(147, 245, 50, 14)});
  set.dialogs[IDD_DATUM_PAGE] = listPage;

  set.bitmaps[IDB_PICK_ARROW] = qx::afx::ImageTemplate{"small pick arrow", 16, 16};
  set.bitmaps[IDB_TREE_PICK] = qx::afx::ImageTemplate{"tree", 16, 16};
}
}  // namespace qx::sheets
