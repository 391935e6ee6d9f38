#pragma once
// Tree control. Items are handles that are never reused, so a stale
// handle is simply not found. Layout for hit tests and item rectangles:
// each shown row is ITEM_HEIGHT pixels; a row starts at INDENT pixels per
// level (one more level with TVS_LINESATROOT), then the state image
// (when a state list is set), the icon (when a normal list is set), then
// the label, LABEL_CHAR_WIDTH pixels per byte plus LABEL_PADDING.
// Selection and expansion by this class send the TVN_* notifications to
// the parent (which reflects them to the control first).
#include <vector>

#include "afx/wnd.h"

class CImageList;

class CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)

 public:
  static constexpr int ITEM_HEIGHT = 16;
  static constexpr int INDENT = 19;
  static constexpr int IMAGE_WIDTH = 16;
  static constexpr int LABEL_CHAR_WIDTH = 6;
  static constexpr int LABEL_PADDING = 4;

  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Insertion under parent (TVI_ROOT for top level) after `after`
  // (TVI_FIRST, TVI_LAST, TVI_SORT or a child of parent). Null when the
  // parent or `after` is not valid.
  HTREEITEM InsertItem(const TVITEM& item, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(UINT mask, const char* text, int image, int selectedImage, UINT state, UINT stateMask,
                       LPARAM param, HTREEITEM parent, HTREEITEM after);
  HTREEITEM InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  // Deletes the item with its subtree, children first, each with a
  // TVN_DELETEITEM notification; TVI_ROOT deletes everything.
  BOOL DeleteItem(HTREEITEM item);
  BOOL DeleteAllItems();

  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
  HTREEITEM GetSelectedItem() const;
  HTREEITEM GetFirstVisibleItem() const;
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
  HTREEITEM GetPrevVisibleItem(HTREEITEM item) const;
  BOOL ItemHasChildren(HTREEITEM item) const;
  UINT GetCount() const;
  UINT GetVisibleCount() const;
  // Whether item is a live item of this tree.
  BOOL IsItem(HTREEITEM item) const;

  // Makes item the caret item (null clears it); TVN_SELCHANGING may veto.
  BOOL SelectItem(HTREEITEM item);
  BOOL Select(HTREEITEM item, UINT code);
  // Expands, collapses or toggles; TVN_ITEMEXPANDING may veto. FALSE for
  // an item without children.
  BOOL Expand(HTREEITEM item, UINT code);
  // Expands the ancestors so the item is shown.
  BOOL EnsureVisible(HTREEITEM item);
  BOOL SortChildren(HTREEITEM item);

  CString GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, const char* text);
  BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
  BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
  UINT GetItemState(HTREEITEM item, UINT stateMask) const;
  BOOL SetItemState(HTREEITEM item, UINT state, UINT stateMask);
  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  BOOL GetItem(TVITEM* item) const;
  BOOL SetItem(const TVITEM* item);
  // Check boxes as state images 1 (unchecked) and 2 (checked).
  BOOL GetCheck(HTREEITEM item) const;
  BOOL SetCheck(HTREEITEM item, BOOL check = TRUE);

  // Client rectangle of a shown item (whole row, or the label only); FALSE
  // when the item is not shown.
  BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
  HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;

  CImageList* SetImageList(CImageList* list, int which);
  CImageList* GetImageList(int which) const;
  UINT GetIndent() const { return INDENT; }
};
