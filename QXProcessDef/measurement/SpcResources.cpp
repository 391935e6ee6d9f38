/*
 * Builds the templates of two dialogs in code, one for importing SPC measurements and one for
 * showing a measurement's properties. AddSpcResources stores each under its dialog id in the set
 * it is given. Each builder fills a local Layout, which appends controls in the order of the
 * calls, and returns the finished template by value. Both dialogs use IDC_SPC_XML_FILE, so that id
 * names a control only within its own dialog.
 */
#include "measurement/SpcResources.h"

#include "afx/msg.h"

namespace qx::measurement {
namespace {

using qx::afx::ControlTemplate;
using qx::afx::DialogTemplate;

constexpr DWORD kReadOnly = 0x0800;  // ES_READONLY
constexpr DWORD kAutoHScroll = 0x0080;

struct Layout {
  DialogTemplate t;
  // The reference points into t.controls, which a later Add may move: change the control through
  // it before adding the next. The RECT holds edges, not a size, so 170 to 218 is a button 48
  // wide.
  ControlTemplate& Add(const char* kind, int id, const char* text, DWORD style, RECT r) {
    t.controls.push_back(ControlTemplate{kind, id, text, style, r});
    return t.controls.back();
  }
  // Labels share the id -1, so none can be found by its id.
  void Label(const char* text, RECT r) { Add("STATIC", -1, text, 0, r); }
};

DialogTemplate ImportDialog() {
  Layout l{DialogTemplate{"SPC Measurement", RECT{0, 0, 225, 162}, WS_POPUP | WS_CAPTION | WS_SYSMENU, true, {}}};
  l.Label("XML", RECT{7, 7, 40, 15});
  l.Label("Filename:", RECT{7, 16, 40, 24});
  l.Add("EDIT", IDC_SPC_XML_FILE, "", kReadOnly | kAutoHScroll | WS_BORDER | WS_TABSTOP, RECT{45, 9, 165, 21});
  l.Add("BUTTON", IDC_SPC_BROWSE, "&Browse", BS_PUSHBUTTON | WS_TABSTOP, RECT{170, 8, 218, 22});
  // The frame's edges enclose the list and both selection buttons, which end at 213 across and 128
  // down; move them together.
  l.Add("BUTTON", -1, "Select SPC Measurements", BS_GROUPBOX, RECT{7, 28, 218, 135});
  l.Add("LISTBOX", IDC_SPC_LIST, "", LBS_MULTIPLESEL | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
        RECT{14, 40, 160, 128});
  l.Add("BUTTON", IDC_SPC_SELECT_ALL, "Select All", BS_PUSHBUTTON | WS_TABSTOP, RECT{165, 40, 213, 54});
  l.Add("BUTTON", IDC_SPC_DESELECT_ALL, "Deselect All", BS_PUSHBUTTON | WS_TABSTOP, RECT{165, 58, 213, 72});
  l.Add("BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, RECT{60, 141, 110, 155});
  l.Add("BUTTON", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, RECT{115, 141, 165, 155});
  return l.t;
}

DialogTemplate PropertiesDialog() {
  Layout l{DialogTemplate{"SPC Measurement Properties", RECT{0, 0, 225, 58}, WS_POPUP | WS_CAPTION | WS_SYSMENU, true, {}}};
  l.Label("XML File Name:", RECT{7, 9, 62, 17});
  // Disabled and without a tab stop, the field only displays its text and takes no focus.
  l.Add("EDIT", IDC_SPC_XML_FILE, "", kReadOnly | kAutoHScroll | WS_BORDER, RECT{65, 7, 218, 19}).disabled = true;
  l.Label("SPC Meas Name:", RECT{7, 25, 62, 33});
  l.Add("EDIT", IDC_SPC_MEAS_NAME, "", kReadOnly | kAutoHScroll | WS_BORDER, RECT{65, 23, 218, 35}).disabled = true;
  l.Add("BUTTON", IDOK, "Close", BS_DEFPUSHBUTTON | WS_TABSTOP, RECT{87, 40, 137, 54});
  // Never shown: Escape still ends the dialog as a cancel.
  ControlTemplate& cancel = l.Add("BUTTON", IDCANCEL, "Cancel", BS_PUSHBUTTON, RECT{140, 40, 190, 54});
  cancel.disabled = true;
  cancel.hidden = true;
  return l.t;
}

}  // namespace

void AddSpcResources(qx::afx::ResourceSet& set) {
  // Assigned by id, so a repeated call writes the same templates again.
  set.dialogs[IDD_SPC_MEASUREMENT] = ImportDialog();
  set.dialogs[IDD_SPC_MEAS_PROPERTIES] = PropertiesDialog();
}

}  // namespace qx::measurement
