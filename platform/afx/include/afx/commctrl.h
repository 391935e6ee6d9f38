#pragma once
// Common controls beyond the standard ones: slider, spin button, tab
// control, list view and its header. As with the standard controls, state lives with the
// window; a person moving a slider or spin (the user agent's "select")
// sends the scroll notifications a drag or an arrow click would, selecting
// a tab ("select") sends TCN_SELCHANGE to the parent, and selecting a
// list-view row sends LVN_ITEMCHANGED and NM_CLICK.
#include "afx/wnd.h"

class CImageList;

// Slider and spin styles and notifications.
inline constexpr DWORD TBS_HORZ = 0x0000;
inline constexpr DWORD TBS_VERT = 0x0002;
inline constexpr UINT TB_THUMBPOSITION = 4;
inline constexpr UINT TB_ENDTRACK = 8;
inline constexpr DWORD UDS_SETBUDDYINT = 0x0002;
inline constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
inline constexpr DWORD UDS_AUTOBUDDY = 0x0010;
inline constexpr DWORD UDS_ARROWKEYS = 0x0020;
inline constexpr DWORD UDS_HORZ = 0x0040;

class CSliderCtrl : public CWnd {
  DECLARE_DYNAMIC(CSliderCtrl)

 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // The position is kept inside the range.
  void SetRange(int minPos, int maxPos, BOOL redraw = FALSE);
  void GetRange(int& minPos, int& maxPos) const;
  int GetRangeMin() const;
  int GetRangeMax() const;
  void SetPos(int pos);
  int GetPos() const;
  void SetTicFreq(int freq);
  int SetPageSize(int size) { return size; }
  int SetLineSize(int size) { return size; }
};

class CSpinButtonCtrl : public CWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)

 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetRange(int lower, int upper);
  void SetRange32(int lower, int upper) { SetRange(lower, upper); }
  void GetRange(int& lower, int& upper) const;
  // Returns the previous position; the buddy shows the new one with
  // UDS_SETBUDDYINT.
  int SetPos(int pos);
  int GetPos() const;
  CWnd* SetBuddy(CWnd* buddy);
  // The buddy set, or with UDS_AUTOBUDDY the control just before this one.
  CWnd* GetBuddy() const;
};

// List-view styles, item states and notifications.
inline constexpr DWORD LVS_ICON = 0x0000;
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SMALLICON = 0x0002;
inline constexpr DWORD LVS_LIST = 0x0003;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;
inline constexpr int LVSIL_NORMAL = 0;
inline constexpr int LVSIL_SMALL = 1;
inline constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
inline constexpr UINT LVN_COLUMNCLICK = static_cast<UINT>(-108);
inline constexpr UINT LVIF_STATE = 0x0008;
inline constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
inline constexpr UINT HDN_ITEMCHANGING = static_cast<UINT>(-300);
inline constexpr UINT HDN_BEGINTRACK = static_cast<UINT>(-306);

struct NMLISTVIEW {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  POINT ptAction;
  LPARAM lParam = 0;
};
using LPNMLISTVIEW = NMLISTVIEW*;
struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  POINT ptAction;
  LPARAM lParam = 0;
  UINT uKeyFlags = 0;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;
inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
struct LVITEM {
  UINT mask = 0;
  int iItem = 0;
  int iSubItem = 0;
  UINT state = 0;
  UINT stateMask = 0;
  const char* pszText = nullptr;  // set by GetItem; valid until the row changes
  int iImage = 0;
  LPARAM lParam = 0;
};
struct NMHEADER {
  NMHDR hdr;
  int iItem = -1;
  int iButton = 0;
};
using LPNMHEADER = NMHEADER*;

// Header messages: the item under a point (client coordinates; -1 for
// none) and an item's rectangle. Items lie left to right from x 0 at the
// owning list's column widths; a width-0 item is never hit.
inline constexpr UINT HDM_FIRST = 0x1200;
inline constexpr UINT HDM_GETITEMRECT = HDM_FIRST + 7;
inline constexpr UINT HDM_HITTEST = HDM_FIRST + 6;
inline constexpr UINT HHT_NOWHERE = 0x0001;
inline constexpr UINT HHT_ONHEADER = 0x0002;
struct HDHITTESTINFO {
  POINT pt;
  UINT flags = 0;
  int iItem = -1;
};
// SetColumnWidth: fit the texts, or the texts and the header.
inline constexpr int LVSCW_AUTOSIZE = -1;
inline constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

namespace qx::afx {
// A person drags the divider of header item `item` to `width`: the header
// asks its list with HDN_ITEMCHANGING and changes nothing when refused.
// True when the width changed.
bool DragHeaderDivider(HWND header, int item, int width);
// Whether the last WM_SETCURSOR a header handled by default showed the
// sizing cursor (the mouse within 3 pixels of a divider).
bool SizingCursorShown();
}  // namespace qx::afx

// A position in a list-view selection walk: row index + 1, 0 at the end.
using POSITION = std::intptr_t;

class CHeaderCtrl : public CWnd {
  DECLARE_DYNAMIC(CHeaderCtrl)

 public:
  // The columns of the list view that owns this header.
  int GetItemCount() const;
};

class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)

 public:
  using CWnd::Create;
  // Creates the list and its header window.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Return the index used, or -1.
  int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int column);
  int GetColumnWidth(int column) const;
  BOOL SetColumnWidth(int column, int width);
  int InsertItem(int item, const char* text, int image = 0);
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  CString GetItemText(int item, int subItem) const;
  BOOL SetItemText(int item, int subItem, const char* text);
  DWORD_PTR GetItemData(int item) const;
  BOOL SetItemData(int item, DWORD_PTR data);
  UINT GetItemState(int item, UINT mask) const;
  BOOL SetItemState(int item, UINT state, UINT mask);
  // The next row after `start` (-1: from the top) with the flags.
  int GetNextItem(int start, UINT flags) const;
  UINT GetSelectedCount() const;
  POSITION GetFirstSelectedItemPosition() const;
  int GetNextSelectedItem(POSITION& pos) const;
  BOOL EnsureVisible(int item, BOOL partialOK) { return item >= 0 && item < GetItemCount() && partialOK >= 0; }
  // Sets what the mask names of row `item` (text of subItem, image, state,
  // data).
  BOOL SetItem(int item, int subItem, UINT mask, const char* text, int image, UINT state, UINT stateMask,
               LPARAM param);
  BOOL GetItem(LVITEM* item) const;
  // The row a person clicked or selected last, -1 for none.
  int GetSelectionMark() const;
  int SetSelectionMark(int item);
  DWORD SetExtendedStyle(DWORD style);
  DWORD GetExtendedStyle() const;
  CImageList* SetImageList(CImageList* list, int which);
  CImageList* GetImageList(int which) const;
  CHeaderCtrl* GetHeaderCtrl() const;
};

// A tab control (class "SysTabControl32"): a row of captioned items, one of
// them selected. SetCurSel notifies nobody; a person's click ("select")
// selects the item and then sends TCN_SELCHANGE to the parent.
class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)

 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // The index used, or -1. The first item becomes the selected one.
  int InsertItem(int item, const char* text);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  CString GetItemText(int item) const;
  // -1 without items.
  int GetCurSel() const;
  // Returns the previous selection, or -1 when item is out of range.
  int SetCurSel(int item);
};
