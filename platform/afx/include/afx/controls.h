#pragma once
// Standard controls. Their state lives with the window, so a control made
// from a dialog template works through these classes, through DDX and
// through the user agent alike. Programmatic changes send no notification;
// a person's changes (the user agent) do.
#include "afx/wnd.h"

class CImageList;

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)

 public:
  using CWnd::Create;
  BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetCheck() const;
  void SetCheck(int check);
  UINT GetState() const;
  void SetState(BOOL highlight);
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT style, BOOL redraw = TRUE);
  // The bitmap a BS_BITMAP button shows; returns the one it showed.
  HBITMAP SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const;
  // Owner-drawn buttons (BS_OWNERDRAW) draw here when painted.
  virtual void DrawItem(LPDRAWITEMSTRUCT dis) { (void)dis; }
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void LimitText(int maxChars = 0);
  UINT GetLimitText() const;
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void GetSel(int& start, int& end) const;
  void ReplaceSel(const char* text, BOOL canUndo = FALSE);
  int GetLineCount() const;
  void SetReadOnly(BOOL readOnly = TRUE);
};

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)

 public:
  using CWnd::Create;
  BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)

 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Indices are 0-based; errors are LB_ERR.
  int AddString(const char* text);  // sorted place with LBS_SORT
  int InsertString(int index, const char* text);  // -1 appends
  int DeleteString(UINT index);  // the count left, or LB_ERR
  void ResetContent();
  int GetCount() const;
  int GetText(int index, CString& text) const;
  int GetTextLen(int index) const;
  int GetCurSel() const;
  int SetCurSel(int index);  // -1 clears; LB_ERR for a bad index
  int GetSel(int index) const;
  int SetSel(int index, BOOL select = TRUE);  // multiple selection; -1 all
  int GetSelCount() const;
  int GetSelItems(int maxItems, int* items) const;
  int FindString(int startAfter, const char* prefix) const;
  int FindStringExact(int startAfter, const char* text) const;
  int SelectString(int startAfter, const char* prefix);
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  int GetHorizontalExtent() const;
  void SetHorizontalExtent(int extent);
  int GetTopIndex() const { return 0; }
};

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)

 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(const char* text);
  int InsertString(int index, const char* text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetLBText(int index, CString& text) const;
  int GetLBTextLen(int index) const;
  int GetCurSel() const;
  // Selecting shows the item's text in the edit part; -1 clears it.
  int SetCurSel(int index);
  int FindString(int startAfter, const char* prefix) const;
  int FindStringExact(int startAfter, const char* text) const;
  int SelectString(int startAfter, const char* prefix);
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  void LimitText(int) {}
  // The drop-down list's width; setting it answers the width kept or CB_ERR.
  int GetDroppedWidth() const;
  int SetDroppedWidth(UINT width);
};

// An item of an extended combo box: text and image by index.
inline constexpr UINT CBEIF_TEXT = 0x0001;
inline constexpr UINT CBEIF_IMAGE = 0x0002;
inline constexpr UINT CBEIF_SELECTEDIMAGE = 0x0004;
struct COMBOBOXEXITEM {
  UINT mask = 0;
  int iItem = -1;  // -1 appends
  const char* pszText = nullptr;
  int cchTextMax = 0;
  int iImage = -1;
  int iSelectedImage = -1;
  int iOverlay = 0;
  int iIndent = 0;
  LPARAM lParam = 0;
};

// A combo box whose items show images of an image list.
class CComboBoxEx : public CComboBox {
  DECLARE_DYNAMIC(CComboBoxEx)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Returns the item's index, or -1.
  int InsertItem(const COMBOBOXEXITEM* item);
  BOOL DeleteItem(int index);
  // The item's image, or -1.
  int GetItemImage(int index) const;
  CImageList* SetImageList(CImageList* list);
  CImageList* GetImageList() const;
};
