#pragma once
// Menus: process-wide objects behind HMENU handles, built by code or
// loaded from a menu resource. "By command" operations search the whole
// menu, submenus included, and act on the first item with that id; they
// answer 0xFFFFFFFF (-1) when no such item exists and leave the menu as it
// was. TrackPopupMenu asks the user agent, which can only choose an
// enabled command of the menu.
#include "afx/cstring.h"
#include "afx/msg.h"
#include "afx/object.h"

class CWnd;

class CMenu : public CObject {
  DECLARE_DYNAMIC(CMenu)

 public:
  CMenu() = default;
  // Destroys the menu it still holds.
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }
  // A wrapper for a handle, owned by the menu system, valid as long as
  // the menu lives. Null for dead handles.
  static CMenu* FromHandle(HMENU menu);

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  // From the current resource module; FALSE when it has no such menu.
  BOOL LoadMenu(UINT resourceId);
  BOOL DestroyMenu();
  BOOL Attach(HMENU menu);
  HMENU Detach();

  BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr);
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr);
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr);
  // Removes the item; a removed submenu is kept (its handle stays valid).
  BOOL RemoveMenu(UINT position, UINT flags);
  // Removes the item and destroys its submenu.
  BOOL DeleteMenu(UINT position, UINT flags);
  // Return the previous state (MF_GRAYED/MF_DISABLED, MF_CHECKED), or
  // 0xFFFFFFFF when the item does not exist.
  UINT EnableMenuItem(UINT item, UINT enable);
  UINT CheckMenuItem(UINT item, UINT check);
  // The item's flags (with the item count in the high byte for a popup),
  // or 0xFFFFFFFF.
  UINT GetMenuState(UINT item, UINT flags) const;
  int GetMenuItemCount() const;  // -1 for a dead menu
  // The command id at a position; 0xFFFFFFFF for a popup or no item.
  UINT GetMenuItemID(int position) const;
  int GetMenuString(UINT item, CString& text, UINT flags) const;
  CMenu* GetSubMenu(int position) const;
  // With TPM_RETURNCMD the chosen command (0 for none) is returned;
  // otherwise it is posted to owner as WM_COMMAND and TRUE returned.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);
};

BOOL IsMenu(HMENU menu);
BOOL DestroyMenu(HMENU menu);
HMENU LoadMenu(HINSTANCE instance, UINT resourceId);
// Text lines of a menu for printing: "  Text [id] (grayed, checked)", each
// item as it reads (qx::afx::TextAsRead).
CString DescribeMenu(HMENU menu);
