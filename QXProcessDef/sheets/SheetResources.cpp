/*
 * Builds the dialog templates of the property pages in code and puts them into a resource set
 * under their dialog ids. The notes, assembly, group, part and pattern pages are laid out here;
 * the feature, custom, assembly operation, measurement and kinematic pages are added by their own
 * functions to the same set. Rectangles are left, top, right, bottom in the page's own
 * coordinates. AddSheetResources has to run before a page looks up its template in the set.
 */
#include "sheets/SheetResources.h"

#include "afx/msg.h"
#include "sheets/feature/FeaturePageResources.h"
#include "sheets/operation/CustomPageResources.h"
#include "sheets/operation/AsmOpResources.h"
#include "sheets/operation/MeasurementPageResources.h"
#include "sheets/operation/KinematicOpResources.h"

namespace qx::sheets {
namespace {
// Styles the class library does not name.
constexpr DWORD kAutoHScroll = 0x0080;  // ES_AUTOHSCROLL
constexpr DWORD kWantReturn = 0x1000;   // ES_WANTRETURN
constexpr DWORD kPageStyle = WS_CHILD;
// Enter starts a new line instead of pressing the sheet's OK.
constexpr DWORD kNotesStyle = ES_MULTILINE | kWantReturn | kAutoHScroll | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

using qx::afx::ControlTemplate;
using qx::afx::DialogTemplate;

// One multi-line edit fills the page. Both callers leave a margin of 7 on each side: a page of 250
// by 150 gets an edit from 7 to 243 and from 7 to 143.
DialogTemplate NotesPage(RECT page, RECT edit) {
  DialogTemplate t{"Notes", page, kPageStyle, true, {}};
  t.controls.push_back(ControlTemplate{"EDIT", IDC_NOTES, "", kNotesStyle, edit});
  return t;
}
}  // namespace

void AddSheetResources(qx::afx::ResourceSet& set) {
  set.dialogs[IDD_FEAT_NOTES] = NotesPage(RECT{0, 0, 250, 150}, RECT{7, 7, 243, 143});
  set.dialogs[IDD_OPERATION_NOTES] = NotesPage(RECT{0, 0, 265, 233}, RECT{7, 7, 258, 226});
  DialogTemplate info{"Assembly", RECT{0, 0, 250, 150}, kPageStyle, true, {}};
  // These four name and description controls are copied below into the group node, part and
  // pattern pages, so a change here shows on all of them. Labels carry the id -1 because no code
  // needs to find them.
  info.controls.push_back(ControlTemplate{"STATIC", -1, "Name:", 0, RECT{7, 10, 57, 20}});
  info.controls.push_back(
      ControlTemplate{"EDIT", IDC_NODE_NAME, "", kAutoHScroll | WS_BORDER | WS_TABSTOP, RECT{60, 7, 243, 21}});
  info.controls.push_back(ControlTemplate{"STATIC", -1, "Description:", 0, RECT{7, 30, 57, 40}});
  info.controls.push_back(ControlTemplate{"EDIT", IDC_NODE_DESCRIPTION, "", kAutoHScroll | WS_BORDER | WS_TABSTOP,
                                          RECT{60, 27, 243, 41}});
  set.dialogs[IDD_ASSEMBLY_INFO] = info;

  // Both lists sorted, several entries selected by clicking.
  constexpr DWORD kListStyle = LBS_SORT | LBS_MULTIPLESEL | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
  DialogTemplate group{"Group Measurement Properties", RECT{0, 0, 250, 260}, kPageStyle, true, {}};
  // The same name and description controls written out again: this page does not copy them from
  // info, so a change there has to be repeated here.
  group.controls.push_back(ControlTemplate{"STATIC", -1, "Name:", 0, RECT{7, 10, 57, 20}});
  group.controls.push_back(
      ControlTemplate{"EDIT", IDC_NODE_NAME, "", kAutoHScroll | WS_BORDER | WS_TABSTOP, RECT{60, 7, 243, 21}});
  group.controls.push_back(ControlTemplate{"STATIC", -1, "Description:", 0, RECT{7, 30, 57, 40}});
  group.controls.push_back(ControlTemplate{"EDIT", IDC_NODE_DESCRIPTION, "", kAutoHScroll | WS_BORDER | WS_TABSTOP,
                                           RECT{60, 27, 243, 41}});
  group.controls.push_back(ControlTemplate{"BUTTON", -1, "Choose From", BS_GROUPBOX, RECT{7, 48, 243, 130}});
  // With LBS_SORT an entry's index follows its text, not the order of adding, and with
  // LBS_MULTIPLESEL the selection has to be read as a set of entries rather than as one current
  // entry.
  group.controls.push_back(ControlTemplate{"LISTBOX", IDC_GROUP_CHOICE, "", kListStyle, RECT{14, 60, 236, 124}});
  // The doubled backslash is one character on the button, so the caption begins with an arrow
  // pointing down to the member list; Remove has one pointing up to the choice list.
  group.controls.push_back(
      ControlTemplate{"BUTTON", IDC_GROUP_ADD, "\\/    -      Add", BS_PUSHBUTTON | WS_TABSTOP, RECT{40, 134, 120, 148}});
  group.controls.push_back(ControlTemplate{"BUTTON", IDC_GROUP_REMOVE, "/\\   -     Remove",
                                           BS_PUSHBUTTON | WS_TABSTOP, RECT{130, 134, 210, 148}});
  group.controls.push_back(
      ControlTemplate{"BUTTON", -1, "Measurements in Group", BS_GROUPBOX, RECT{7, 152, 243, 253}});
  group.controls.push_back(ControlTemplate{"LISTBOX", IDC_GROUP_MEMBERS, "", kListStyle, RECT{14, 164, 236, 247}});
  set.dialogs[IDD_GROUP_MEASUREMENT] = group;

  DialogTemplate groupNode{"Group Node", RECT{0, 0, 252, 151}, kPageStyle, true, {}};
  // A copy, so the controls that the part and pattern pages add to theirs do not turn up here or
  // in info.
  groupNode.controls = info.controls;
  set.dialogs[IDD_GROUP_NODE] = groupNode;
  DialogTemplate part{"Part", RECT{0, 0, 250, 150}, kPageStyle, true, {}};
  part.controls = info.controls;
  part.controls.push_back(ControlTemplate{"BUTTON", -1, "Part Data", BS_GROUPBOX, RECT{7, 50, 243, 110}});
  part.controls.push_back(ControlTemplate{"BUTTON", IDC_PART_LINK_TO_JT, "Link to Jt Part",
                                          BS_AUTOCHECKBOX | WS_TABSTOP, RECT{14, 62, 120, 72}});
  // Read-only and without a tab stop: the user cannot type into this field.
  part.controls.push_back(ControlTemplate{"EDIT", IDC_PART_LINK_FILE, "", ES_READONLY | kAutoHScroll | WS_BORDER,
                                          RECT{14, 76, 236, 90}});
  part.controls.push_back(ControlTemplate{"BUTTON", IDC_PART_BROWSE, "File Browser", BS_PUSHBUTTON | WS_TABSTOP,
                                          RECT{176, 93, 236, 106}});
  set.dialogs[IDD_PART_INFO] = part;
  DialogTemplate pattern{"Pattern", RECT{0, 0, 270, 95}, kPageStyle, true, {}};
  pattern.controls = info.controls;
  pattern.controls.push_back(ControlTemplate{"STATIC", -1, "Type of Features in Pattern", 0, RECT{7, 50, 120, 60}});
  const char* kinds[] = {"Hole", "Pin", "Slot", "Tab"};
  for (int i = 0; i < 4; ++i) {
    // Only the first radio button opens a group and takes the tab stop; the arrow keys then move
    // among the four, and checking one clears the others.
    const DWORD style = BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
    // Relies on the four ids being consecutive in the order of kinds, 564 to 567. The buttons
    // stand 60 apart and are 50 wide: Slot, with i = 2, runs from 134 to 184.
    pattern.controls.push_back(
        ControlTemplate{"BUTTON", IDC_PATTERN_HOLE + i, kinds[i], style, RECT{14 + 60 * i, 66, 64 + 60 * i, 76}});
  }
  pattern.controls.push_back(ControlTemplate{"BUTTON", -1, "", BS_GROUPBOX, RECT{7, 44, 263, 88}, true});
  set.dialogs[IDD_PATTERN] = pattern;
  AddFeaturePageResources(set);
  qx::sheets::custom::AddCustomResources(set);
  asmop::AddAsmOpResources(set);
  measurement::AddMeasurementPageResources(set);
  kinop::AddKinematicOpResources(set);
}
}  // namespace qx::sheets
