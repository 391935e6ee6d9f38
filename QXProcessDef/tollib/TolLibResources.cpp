/*
 * Builds the tolerance library's resources in code and stores them in the caller's set under their
 * ids. Each dialog template is filled with its controls and then stored; the menus are nested item
 * values made by the small helpers below. An entry already held under one of these ids is
 * replaced. Nothing is shown or created as a window here.
 */
#include "tollib/TolLibResources.h"

#include <utility>

#include "afx/menu.h"
#include "afx/msg.h"

namespace qx::tollib {
namespace {

using Item = afx::MenuItemTemplate;

// Template styles the class library does not name.
constexpr DWORD kModalFrame = 0x80;          // DS_MODALFRAME
constexpr DWORD kSetFont = 0x40;             // DS_SETFONT
constexpr DWORD kCentredText = 0x1;          // SS_CENTER
// Without this style a Windows list box shrinks its height to a whole number of rows.
constexpr DWORD kNoIntegralHeight = 0x0100;  // LBS_NOINTEGRALHEIGHT

Item I(const char* text, UINT id) { return Item{text, id, 0u, {}}; }
Item Sep() { return Item{"", 0, MF_SEPARATOR, {}}; }
Item Pop(const char* text, std::vector<Item> items) { return Item{text, 0, MF_POPUP, std::move(items)}; }
// The outer menu holds just the title, so the commands are reached through items[0], one level
// down.
afx::MenuTemplate Menu(const char* title, std::vector<Item> items) {
  afx::MenuTemplate m;
  m.items.push_back(Pop(title, std::move(items)));
  return m;
}
// The group and feature menus both use this popup with the same two ids, so a command does not
// tell which menu it came from.
Item InsertPopup() { return Pop("Insert", {I("Before", ID_TL_INSERT_BEFORE), I("After", ID_TL_INSERT_AFTER)}); }

}  // namespace

void AddTolLibResources(afx::ResourceSet& set) {
  using afx::ControlTemplate;
  // No system menu: the window has no close box.
  afx::DialogTemplate library{"Tolerance Library", RECT{0, 0, 236, 271}, kModalFrame | kSetFont | WS_POPUP | WS_CAPTION,
                              true, {}};
  // RECT takes edges, not a width and height: in a dialog of 236 by 271 the tree ends at 229 and
  // 264, which leaves a margin of 7 on each side. Change both together.
  library.controls.push_back(ControlTemplate{
      "SysTreeView32", IDC_TOLLIB_TREE, "Tree1",
      WS_CHILD | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, RECT{7, 7, 229, 264}});
  // Stored after its controls are in, since the set takes the template as it stands at this point.
  set.dialogs[IDD_TOLLIB] = library;

  // Unlike the library window, this one has a system menu; in a Windows dialog its close box acts
  // as IDCANCEL.
  afx::DialogTemplate severance{"Tolerance Library Feature Severance Notification", RECT{0, 0, 201, 201},
                                kModalFrame | kSetFont | WS_POPUP | WS_CAPTION | WS_SYSMENU, true, {}};
  // The id -1 is the usual one for a label that no code looks up.
  severance.controls.push_back(ControlTemplate{
      "STATIC", -1, "The following features will have their link to the Tolerance Library severed:", kCentredText,
      RECT{7, 17, 188, 36}});
  // The list is for reading: LBS_NOSEL allows no selection, and LBS_SORT orders the rows by text,
  // so a row's index need not match the order of insertion.
  severance.controls.push_back(ControlTemplate{
      "LISTBOX", IDC_SEVERANCE_LIST, "",
      LBS_SORT | LBS_NOSEL | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | kNoIntegralHeight | WS_TABSTOP,
      RECT{7, 50, 194, 174}});
  // The default button answers the Enter key. Both buttons are 50 wide, and 42 is left free at
  // either side of the 201.
  severance.controls.push_back(
      ControlTemplate{"BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, RECT{42, 180, 92, 194}});
  severance.controls.push_back(
      ControlTemplate{"BUTTON", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, RECT{109, 180, 159, 194}});
  set.dialogs[IDD_TOLLIB_SEVERANCE] = severance;

  set.menus[IDR_TOLLIB_ROOT_CTX] =
      Menu("Tolerance Library CTX", {I("Paste", ID_TL_PASTE), Sep(), I("Add Group", ID_TL_ADD_GROUP), Sep(),
                                     I("Open", ID_TL_OPEN), I("Save", ID_TL_SAVE), I("Save As", ID_TL_SAVE_AS), Sep(),
                                     I("Import", ID_TL_IMPORT), I("Export", ID_TL_EXPORT), Sep()});
  set.menus[IDR_TOLLIB_GROUP_CTX] = Menu(
      "Feature Group CTX",
      {I("Cut", ID_TL_CUT), I("Copy", ID_TL_COPY), I("Paste", ID_TL_PASTE), InsertPopup(), I("Delete", ID_TL_DELETE),
       Sep(),
       Pop("Add", {I("Pin", ID_TL_ADD_PIN), I("Hole", ID_TL_ADD_HOLE), I("Plane", ID_TL_ADD_PLANE),
                   I("Point", ID_TL_ADD_POINT), I("Tab", ID_TL_ADD_TAB), I("Slot", ID_TL_ADD_SLOT)}),
       Sep(), I("Create/Edit Datums", ID_TL_DATUMS), Sep(), I("Properties ...", ID_TL_PROPERTIES)});
  set.menus[IDR_TOLLIB_FEATURE_CTX] =
      Menu("TolLib Feature CTX", {I("Copy", ID_TL_COPY), InsertPopup(), I("Delete", ID_TL_DELETE), Sep(),
                                  I("Set as Default", ID_TL_SET_DEFAULT), Sep(), I("Properties ...", ID_TL_PROPERTIES)});
  set.menus[IDR_TOLLIB_TOLERANCE_CTX] = Menu("TolLib FeatTol CTX", {I("Properties ...", ID_TL_PROPERTIES)});

  // Prompts are keyed by the command's own id; commands without an entry here get no prompt from
  // this function.
  set.strings[ID_TL_ADD_GROUP] = "Add a new group";
  set.strings[ID_TL_EXPORT] = "Export tolerance library";
  set.strings[ID_TL_SET_DEFAULT] = "Set feature as the default";
}

}  // namespace qx::tollib
