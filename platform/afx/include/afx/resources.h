#pragma once
// Resources as data tables. A module describes its string table, menus,
// toolbars, dialog templates, icons and bitmaps in its own code and
// registers them under its instance handle; a resource library is the same
// kind of table registered under an absolute library path. Resources are
// always looked up through a handle, so the module state's current
// resource handle decides which set answers.
#include <map>
#include <string>
#include <vector>

#include "win/windef.h"

namespace qx::afx {

// One menu item; a non-empty popup makes it a cascading submenu.
struct MenuItemTemplate {
  std::string text{};       // shown text; empty with MF_SEPARATOR
  UINT id = 0;            // command id; 0 for popups and separators
  UINT flags = 0;         // MF_GRAYED, MF_CHECKED, MF_SEPARATOR ... as declared
  std::vector<MenuItemTemplate> popup{};
};

// A menu resource: its top-level items (usually one popup).
struct MenuTemplate {
  std::vector<MenuItemTemplate> items{};
};

struct ToolBarTemplate {
  int buttonWidth = 16;
  int buttonHeight = 15;
  std::vector<UINT> buttons{};  // command ids in order; 0 is a separator
};

// One control of a dialog template. kind is the window class: "BUTTON",
// "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SysTreeView32",
// "SysListView32", "msctls_trackbar32", "msctls_updown32", ...
struct ControlTemplate {
  std::string kind{};
  int id = 0;
  std::string text{};
  DWORD style = 0;  // WS_VISIBLE is added unless hidden is set
  RECT rect{};
  bool hidden = false;
  bool disabled = false;
  std::vector<std::string> items{};  // a combo box's or list box's initial entries
};

struct DialogTemplate {
  std::string caption{};
  RECT rect{};
  DWORD style = 0;
  bool visible = true;  // shown when created modeless
  std::vector<ControlTemplate> controls{};
};

// An icon or bitmap: only its identity and size matter here.
struct ImageTemplate {
  std::string name{};
  int width = 16;
  int height = 16;
  // What each square image of the bitmap shows, in order (empty: unnamed).
  std::vector<std::string> frames{};
};

struct ResourceSet {
  std::map<UINT, std::string> strings{};
  std::map<UINT, MenuTemplate> menus{};
  std::map<UINT, ToolBarTemplate> toolbars{};
  std::map<UINT, DialogTemplate> dialogs{};
  std::map<UINT, ImageTemplate> icons{};
  std::map<UINT, ImageTemplate> bitmaps{};
  std::map<std::string, std::map<UINT, std::string>> custom{};  // e.g. "REGISTRY" scripts
};

// Makes `set` the resources of `instance` (replacing earlier ones).
void RegisterResources(HINSTANCE instance, ResourceSet set);
// Forgets the resources of `instance`.
void UnregisterResources(HINSTANCE instance);
// The resources of `instance`, or null.
const ResourceSet* FindResources(HINSTANCE instance);

// Registers a resource library under an absolute path, so that
// AfxLoadLibrary(path) finds it; returns its instance handle. A relative
// path is refused (null).
HINSTANCE RegisterResourceLibrary(const std::string& absolutePath, ResourceSet set);
// Removes a library registered above (also when it is still loaded).
void UnregisterResourceLibrary(const std::string& absolutePath);

// Lookups by handle; null when absent.
const std::string* FindString(HINSTANCE instance, UINT id);
const MenuTemplate* FindMenu(HINSTANCE instance, UINT id);
const ToolBarTemplate* FindToolBar(HINSTANCE instance, UINT id);
const DialogTemplate* FindDialog(HINSTANCE instance, UINT id);
const ImageTemplate* FindIcon(HINSTANCE instance, UINT id);
const ImageTemplate* FindBitmap(HINSTANCE instance, UINT id);
const std::string* FindCustom(HINSTANCE instance, const std::string& type, UINT id);

// A new instance handle, distinct from every other.
HINSTANCE NewInstanceHandle();

}  // namespace qx::afx

// Library loading as the module uses it: only registered resource
// libraries under an absolute path load; the count pairs with AfxFreeLibrary.
HINSTANCE AfxLoadLibrary(const char* path);
BOOL AfxFreeLibrary(HINSTANCE library);
// Copies a string-table entry of `instance` (truncated to fit, zero ended);
// returns the characters copied, 0 when there is none.
int LoadString(HINSTANCE instance, UINT id, char* buffer, int bufferMax);
