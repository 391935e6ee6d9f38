/*
 * Builds the layouts of the custom operation page and the custom operations summary in code and
 * files both in the resource set under their template ids. Small helpers each make one control
 * description with the usual styles. The page is assembled through a reference to its own control
 * list, then copied into the set, so every control has to be in place before that copy. The
 * enabled state given here is only the starting one.
 */
#include "sheets/operation/CustomPageResources.h"

#include "afx/msg.h"

namespace qx::sheets::custom {
namespace {
constexpr DWORD kAutoHScroll = 0x0080;  // ES_AUTOHSCROLL
constexpr DWORD kEdit = kAutoHScroll | WS_BORDER | WS_TABSTOP;
// WS_HSCROLL alone gives no usable scroll range: a list box scrolls sideways only as far as its
// horizontal extent, which WidenExtent raises as rows arrive.
constexpr DWORD kList = LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

using qx::afx::ControlTemplate;
using qx::afx::DialogTemplate;

// The id -1 suits a label that no code has to find; the nominal and limit labels pass real ids
// instead.
ControlTemplate Static(const char* text, RECT r, int id = -1) { return ControlTemplate{"STATIC", id, text, 0, r}; }
ControlTemplate Edit(int id, RECT r, DWORD extra = 0) { return ControlTemplate{"EDIT", id, "", kEdit | extra, r}; }
// The style replaces the default and is not added to it, so a caller that still wants a tab stop
// has to repeat kButton, as the bitmap buttons do.
ControlTemplate Button(int id, const char* text, RECT r, DWORD style = kButton) {
  return ControlTemplate{"BUTTON", id, text, style, r};
}
// Takes the control by value and returns the changed copy, so it can wrap any of the other helpers
// inside a push_back.
ControlTemplate Disabled(ControlTemplate c) {
  c.disabled = true;
  return c;
}
}  // namespace

void AddCustomResources(qx::afx::ResourceSet& set) {
  DialogTemplate page{"Custom", RECT{0, 0, 265, 300}, WS_CHILD, true, {}};
  auto& c = page.controls;
  c.push_back(Static("Name:", RECT{7, 10, 57, 20}));
  c.push_back(Edit(IDC_NAME, RECT{60, 7, 258, 21}));
  c.push_back(Static("Description:", RECT{7, 28, 57, 38}));
  c.push_back(Edit(IDC_DESCRIPTION, RECT{60, 25, 258, 39}));
  c.push_back(Button(-1, "Extension Info", RECT{7, 44, 258, 110}, BS_GROUPBOX));
  c.push_back(Static("Extension Set Name:", RECT{12, 56, 80, 66}));
  c.push_back(Edit(IDC_EXTENSION_SET, RECT{84, 53, 252, 67}));
  c.push_back(Static("Extension:", RECT{12, 72, 80, 82}));
  c.push_back(ControlTemplate{"LISTBOX", IDC_EXTENSIONS, "", kList, RECT{84, 71, 252, 105}});
  c.push_back(Button(-1, "Enter Values", RECT{7, 114, 258, 226}, BS_GROUPBOX));
  c.push_back(Static("Label:", RECT{12, 126, 50, 136}));
  c.push_back(ControlTemplate{"EDIT", IDC_LABEL, "", kEdit | ES_READONLY, RECT{52, 123, 200, 137}});
  c.push_back(Static("Value:", RECT{12, 144, 50, 154}));
  c.push_back(Edit(IDC_VALUE, RECT{52, 141, 200, 155}));
  c.push_back(Disabled(Button(IDC_PICK, "", RECT{204, 141, 226, 155}, kButton | BS_BITMAP)));
  c.push_back(Disabled(Button(IDC_TREE, "", RECT{230, 141, 252, 155}, kButton | BS_BITMAP)));
  c.push_back(Button(IDC_ADD, "Add", RECT{12, 160, 60, 174}));
  c.push_back(Button(IDC_MODIFY, "Modify", RECT{66, 160, 114, 174}));
  c.push_back(Button(IDC_CLEAR, "Clear", RECT{120, 160, 168, 174}));
  c.push_back(Disabled(Button(IDC_VALIDATE, "Validate", RECT{174, 160, 222, 174})));
  c.push_back(ControlTemplate{"LISTBOX", IDC_ENTRIES, "", kList, RECT{12, 178, 252, 222}});
  // The doubled ampersand shows as a single one; a lone one would mark the next character as a
  // shortcut key.
  c.push_back(Button(IDC_LIMITS_GROUP, "Nominal && Limits", RECT{7, 230, 258, 280}, BS_GROUPBOX));
  c.push_back(Static("Nominal", RECT{12, 242, 50, 252}, IDC_NOMINAL_LABEL));
  c.push_back(Disabled(Edit(IDC_NOMINAL, RECT{52, 239, 100, 253}, ES_READONLY)));
  c.push_back(Static("LSL:", RECT{110, 242, 130, 252}, IDC_LSL_LABEL));
  c.push_back(Edit(IDC_LSL, RECT{132, 239, 180, 253}));
  c.push_back(Static("USL:", RECT{186, 242, 206, 252}, IDC_USL_LABEL));
  c.push_back(Edit(IDC_USL, RECT{208, 239, 252, 253}));
  // These are check boxes, not radio buttons, so the system does not clear one when the other is
  // set.
  c.push_back(Disabled(Button(IDC_RELATIVE, "Relative", RECT{52, 260, 110, 272}, BS_AUTOCHECKBOX)));
  c.push_back(Disabled(Button(IDC_ABSOLUTE, "Absolute", RECT{120, 260, 180, 272}, BS_AUTOCHECKBOX)));
  // Written out in full because Edit would add the border and tab stop of kEdit.
  c.push_back(ControlTemplate{"EDIT", IDC_STATUS, "", ES_READONLY, RECT{7, 284, 258, 294}});
  set.dialogs[IDD_CUSTOM_PAGE] = page;

  DialogTemplate summary{"Custom Operations Summary", RECT{0, 0, 265, 266},
                         WS_POPUP | WS_CAPTION | WS_SYSMENU, true, {}};
  summary.controls.push_back(ControlTemplate{"LISTBOX", IDC_SUMMARY_LIST, "", kList, RECT{3, 9, 260, 227}});
  summary.controls.push_back(
      ControlTemplate{"BUTTON", IDOK, "Close", BS_DEFPUSHBUTTON | WS_TABSTOP, RECT{107, 238, 157, 252}});
  ControlTemplate cancel{"BUTTON", IDCANCEL, "Cancel", kButton, RECT{200, 238, 250, 252}};
  cancel.hidden = true;
  cancel.disabled = true;
  summary.controls.push_back(cancel);
  set.dialogs[IDD_CUSTOM_SUMMARY] = summary;
}
}  // namespace qx::sheets::custom
