// Menus behind HMENU handles.
#include "afx/menu.h"

#include <map>
#include <memory>
#include <vector>

#include "afx/app.h"
#include "afx/linereader.h"
#include "afx/useragent.h"
#include "afx/wm.h"
#include "afx/wnd.h"

namespace {

// `popup` is null for a command or separator. An item with a popup holds that submenu, which
// DestroyMenu destroys along with it, and its id stays 0.
struct Item {
  std::string text;
  UINT id = 0;
  UINT flags = 0;
  HMENU popup = nullptr;
};

struct Menu {
  std::vector<Item> items;
  bool isPopup = false;
  // Made by CMenu::FromHandle when first asked for, and owned by this record.
  std::unique_ptr<CMenu> wrapper;
};

struct Menus {
  std::map<HMENU, Menu> menus;
  // Only grows, so the handle of a destroyed menu is not given to a new one and Get finds nothing
  // for it.
  std::uintptr_t next = 1;
};

Menus& S() {
  // Never deleted, so a CMenu destroyed late in program exit can still reach the table.
  static Menus* s = new Menus;
  return *s;
}

Menu* Get(HMENU h) {
  auto it = S().menus.find(h);
  return it == S().menus.end() ? nullptr : &it->second;
}

HMENU NewMenu(bool popup) {
  // Numbers start at 1, so no handle is null; the first one is 0x10.
  HMENU h = reinterpret_cast<HMENU>(S().next++ << 4);
  S().menus[h].isPopup = popup;
  return h;
}

// The flag bits an item keeps. Masking with these drops the bits that only say how to look an item
// up, such as MF_BYPOSITION.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_DEFAULT;

// Finds an item by command (depth first, submenus included) or position.
struct Where {
  Menu* menu = nullptr;
  size_t index = 0;
  // Call only when `menu` is not null. The pointer goes stale as soon as that menu's items are
  // inserted or erased.
  Item* item() const { return &menu->items[index]; }
};

// The first match in display order wins when an id occurs twice. Items that open a submenu are
// searched but never match themselves, and separators are passed over, so id 0 does not find one.
Where FindByCommand(HMENU h, UINT id) {
  Menu* m = Get(h);
  if (!m) return {};
  for (size_t i = 0; i < m->items.size(); ++i) {
    Item& it = m->items[i];
    if (it.popup) {
      if (Where w = FindByCommand(it.popup, id); w.menu) return w;
    } else if (!(it.flags & MF_SEPARATOR) && it.id == id) {
      return Where{m, i};
    }
  }
  return {};
}

// A position counts only within the given menu, while a command id is looked for in its submenus
// too. An empty Where means nothing was found.
Where Locate(HMENU h, UINT item, UINT flags) {
  if (flags & MF_BYPOSITION) {
    Menu* m = Get(h);
    if (!m || item >= m->items.size()) return {};
    return Where{m, item};
  }
  return FindByCommand(h, item);
}

HMENU Build(const std::vector<qx::afx::MenuItemTemplate>& items, bool popup) {
  HMENU h = NewMenu(popup);
  for (const auto& t : items) {
    Item it;
    it.text = t.text;
    it.id = t.id;
    it.flags = t.flags & kStateBits;
    // The flag alone is enough, so a template may hold a submenu with no items yet.
    if (!t.popup.empty() || (t.flags & MF_POPUP)) {
      it.popup = Build(t.popup, true);
      it.flags |= MF_POPUP;
      it.id = 0;
    }
    Get(h)->items.push_back(std::move(it));
  }
  return h;
}

// MF_POPUP decides how idOrPopup is read: as a menu handle or as a command id. A separator gets no
// text, and a null text becomes an empty one.
Item MakeItem(UINT flags, UINT_PTR idOrPopup, const char* text) {
  Item it;
  it.flags = flags & (kStateBits | MF_POPUP);
  if (flags & MF_POPUP)
    it.popup = reinterpret_cast<HMENU>(idOrPopup);
  else
    it.id = static_cast<UINT>(idOrPopup);
  if (!(flags & MF_SEPARATOR)) it.text = text ? text : "";
  return it;
}

// Writes a line for each item, indented two blanks a level, with a submenu's items under its own
// line. Only items without a submenu show an id, as in "Open [101]".
void Describe(HMENU h, int level, CString& out) {
  Menu* m = Get(h);
  if (!m) return;
  for (const Item& it : m->items) {
    out += CString(' ', 2 * level);
    if (it.flags & MF_SEPARATOR) {
      out += "----\n";
      continue;
    }
    // One line an item, whatever its text holds.
    out += qx::afx::LineReader::Escape(qx::afx::TextAsRead(it.text), false).c_str();
    if (!it.popup) out.AppendFormat(" [%u]", it.id);
    if (it.flags & (MF_GRAYED | MF_DISABLED)) out += " (grayed)";
    if (it.flags & MF_CHECKED) out += " (checked)";
    out += "\n";
    if (it.popup) Describe(it.popup, level + 1, out);
  }
}

bool HasEnabledCommand(HMENU h, UINT id) {
  Where w = FindByCommand(h, id);
  return w.menu && !(w.item()->flags & (MF_GRAYED | MF_DISABLED));
}

}  // namespace

BOOL IsMenu(HMENU menu) { return Get(menu) != nullptr; }

BOOL DestroyMenu(HMENU menu) {
  // Taken out of the table before the submenus are destroyed, so a handle met again further down
  // finds nothing and the recursion ends.
  auto node = S().menus.extract(menu);
  if (node.empty()) return FALSE;
  for (Item& it : node.mapped().items)
    if (it.popup) DestroyMenu(it.popup);
  // The wrapper goes with the node on return. With its handle cleared, its destructor has no menu
  // to destroy.
  if (node.mapped().wrapper) node.mapped().wrapper->m_hMenu = nullptr;
  return TRUE;
}

// Each call builds a new menu, which the caller has to destroy or attach to a CMenu.
HMENU LoadMenu(HINSTANCE instance, UINT resourceId) {
  const qx::afx::MenuTemplate* t = qx::afx::FindMenu(instance, resourceId);
  return t ? Build(t->items, false) : nullptr;
}

CString DescribeMenu(HMENU menu) {
  CString out;
  Describe(menu, 0, out);
  return out;
}

IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu::~CMenu() {
  if (m_hMenu) ::DestroyMenu(m_hMenu);
}

// The object belongs to the menu's record and lasts until the menu is destroyed, so callers must
// not delete it. Later calls return the same one.
CMenu* CMenu::FromHandle(HMENU menu) {
  Menu* m = Get(menu);
  if (!m) return nullptr;
  if (!m->wrapper) {
    m->wrapper = std::make_unique<CMenu>();
    m->wrapper->m_hMenu = menu;
  }
  return m->wrapper.get();
}

BOOL CMenu::CreateMenu() {
  // An object that already holds a menu refuses a second one, so the first handle is not lost.
  if (m_hMenu) return FALSE;
  m_hMenu = NewMenu(false);
  return TRUE;
}
BOOL CMenu::CreatePopupMenu() {
  if (m_hMenu) return FALSE;
  m_hMenu = NewMenu(true);
  return TRUE;
}
BOOL CMenu::LoadMenu(UINT resourceId) {
  if (m_hMenu) return FALSE;
  m_hMenu = ::LoadMenu(AfxFindResourceHandle(), resourceId);
  return m_hMenu != nullptr;
}
BOOL CMenu::DestroyMenu() {
  HMENU h = m_hMenu;
  // Cleared before the call, since this object may be the record's own wrapper and is then gone
  // once the menu is destroyed.
  m_hMenu = nullptr;
  return h ? ::DestroyMenu(h) : FALSE;
}
// From here on the destructor destroys the menu, unless Detach gives the handle back first.
BOOL CMenu::Attach(HMENU menu) {
  if (m_hMenu || !Get(menu)) return FALSE;
  m_hMenu = menu;
  return TRUE;
}
HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  m_hMenu = nullptr;
  return h;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, const char* text) {
  Menu* m = Get(m_hMenu);
  if (!m) return FALSE;
  m->items.push_back(MakeItem(flags, idOrPopup, text));
  return TRUE;
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, const char* text) {
  Menu* m = Get(m_hMenu);
  if (!m) return FALSE;
  if (flags & MF_BYPOSITION) {
    // Position -1 appends, and one past the end is cut to the end: 9 in a menu of three items
    // inserts at 3.
    size_t at = position == static_cast<UINT>(-1) ? m->items.size() : std::min<size_t>(position, m->items.size());
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), MakeItem(flags, idOrPopup, text));
    return TRUE;
  }
  // By command the new item goes before the one found, in whichever submenu that is.
  Where w = FindByCommand(m_hMenu, position);
  if (!w.menu) return FALSE;
  w.menu->items.insert(w.menu->items.begin() + static_cast<std::ptrdiff_t>(w.index), MakeItem(flags, idOrPopup, text));
  return TRUE;
}

// Replaces the item whole, state bits included. Its old submenu is destroyed unless the same
// handle is passed in again.
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup, const char* text) {
  Where w = Locate(m_hMenu, position, flags);
  if (!w.menu) return FALSE;
  Item& it = *w.item();
  HMENU oldPopup = it.popup;
  it = MakeItem(flags, idOrPopup, text);
  if (oldPopup && oldPopup != it.popup) ::DestroyMenu(oldPopup);
  return TRUE;
}

// A submenu of the removed item lives on and is the caller's to destroy; DeleteMenu destroys it as
// well.
BOOL CMenu::RemoveMenu(UINT position, UINT flags) {
  Where w = Locate(m_hMenu, position, flags);
  if (!w.menu) return FALSE;
  w.menu->items.erase(w.menu->items.begin() + static_cast<std::ptrdiff_t>(w.index));
  return TRUE;
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
  Where w = Locate(m_hMenu, position, flags);
  if (!w.menu) return FALSE;
  // Read before the erase, which takes the item away.
  HMENU popup = w.item()->popup;
  w.menu->items.erase(w.menu->items.begin() + static_cast<std::ptrdiff_t>(w.index));
  if (popup) ::DestroyMenu(popup);
  return TRUE;
}

// `enable` carries both the new state and MF_BYPOSITION. Returns the earlier grayed and disabled
// bits, or 0xFFFFFFFF when there is no such item.
UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
  Where w = Locate(m_hMenu, item, enable);
  if (!w.menu) return 0xFFFFFFFFu;
  Item& it = *w.item();
  UINT prev = it.flags & (MF_GRAYED | MF_DISABLED);
  it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return prev;
}

UINT CMenu::CheckMenuItem(UINT item, UINT check) {
  Where w = Locate(m_hMenu, item, check);
  if (!w.menu) return 0xFFFFFFFFu;
  Item& it = *w.item();
  UINT prev = it.flags & MF_CHECKED;
  it.flags = (it.flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return prev;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
  Where w = Locate(m_hMenu, item, flags);
  if (!w.menu) return 0xFFFFFFFFu;
  const Item& it = *w.item();
  UINT state = it.flags & kStateBits;
  if (it.popup) {
    Menu* sub = Get(it.popup);
    // A submenu's item count goes in from bit 8 up: three items add 0x300.
    state |= MF_POPUP | (static_cast<UINT>(sub ? sub->items.size() : 0) << 8);
  }
  return state;
}

int CMenu::GetMenuItemCount() const {
  Menu* m = Get(m_hMenu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const {
  Menu* m = Get(m_hMenu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return 0xFFFFFFFFu;
  const Item& it = m->items[static_cast<size_t>(position)];
  if (it.popup) return 0xFFFFFFFFu;
  // A separator gives 0, while a submenu or a bad position gives 0xFFFFFFFF.
  return (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  Where w = Locate(m_hMenu, item, flags);
  text = w.menu ? w.item()->text.c_str() : "";
  return text.GetLength();
}

CMenu* CMenu::GetSubMenu(int position) const {
  Menu* m = Get(m_hMenu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
  // An item without a submenu has a null popup, for which FromHandle returns null.
  return FromHandle(m->items[static_cast<size_t>(position)].popup);
}

BOOL CMenu::TrackPopupMenu(UINT flags, int, int, CWnd* owner, LPCRECT) {
  if (!Get(m_hMenu)) return FALSE;
  HWND ownerHwnd = owner ? owner->m_hWnd : nullptr;
  UINT cmd = qx::afx::Agent().TrackPopup(m_hMenu, flags, ownerHwnd);
  // With TPM_RETURNCMD the caller gets the command itself and nothing is posted. Otherwise the
  // owner gets it as a posted WM_COMMAND, handled after this call has returned; 0 means nothing
  // was chosen.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(cmd);
  if (cmd && ownerHwnd) ::PostMessage(ownerHwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(cmd), 0), 0);
  return cmd != 0;
}

namespace qx::afx {
// Whether a person could choose `command` in `menu`: present and enabled.
bool MenuOffersCommand(HMENU menu, UINT command) { return HasEnabledCommand(menu, command); }
}  // namespace qx::afx
