// Standard controls over the window records' control state.
#include "afx/controls.h"

#include <cstring>
#include <strings.h>

#include "afx/imagelist.h"
#include "internal.h"

using namespace qx::afx::detail;

// Backs the button, edit, static, list box and combo box classes with per-window records. A method
// either sends the window a message or looks its record up afresh from m_hWnd, so no pointer into
// a record is kept between calls. List boxes and combo boxes hold their items in the record's
// ListState and share the Insert, Delete and FindText helpers below, which therefore set the same
// index and selection rules for both. When the record is gone, these list methods return an error
// value or do nothing.
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)

BOOL CButton::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("BUTTON", caption, style, rect, parent, id);
}
HBITMAP CButton::SetBitmap(HBITMAP bitmap) {
  // BM_SETIMAGE by convention returns the bitmap shown before. Nothing here frees either bitmap,
  // so both stay the caller's concern.
  return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
HBITMAP CButton::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP)); }
int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
UINT CButton::GetState() const {
  Window* w = Find(m_hWnd);
  // The low two bits carry the check value and BST_PUSHED (4) is added on top: a checked button
  // held down gives 1 | 4 = 5.
  return w ? static_cast<UINT>((w->check & 3) | (w->pushed ? BST_PUSHED : 0)) : 0;
}
void CButton::SetState(BOOL) {}
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The parent passes its WM_DRAWITEM back to the button that is to be drawn. Returning TRUE marks
  // the message handled, so the base class is not asked; result may be null.
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result) *result = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFF; }
// Only the low byte, the button kind, is swapped; masking the new value keeps it from touching the
// higher window style bits. Style 0x50010003 set to 9 becomes 0x50010009.
void CButton::SetButtonStyle(UINT style, BOOL) { ModifyStyle(0xFF, style & 0xFF); }

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("EDIT", "", style, rect, parent, id);
}
void CEdit::LimitText(int maxChars) {
  // Zero stands for "no limit set", and a negative limit is stored as zero too; GetLimitText then
  // reports 30000.
  if (Window* w = Find(m_hWnd)) w->editLimit = maxChars < 0 ? 0 : maxChars;
}
UINT CEdit::GetLimitText() const {
  Window* w = Find(m_hWnd);
  return w && w->editLimit ? static_cast<UINT>(w->editLimit) : 30000u;
}
void CEdit::SetSel(int, int, BOOL) {}
void CEdit::GetSel(int& start, int& end) const {
  start = end = GetWindowTextLength();
}
void CEdit::ReplaceSel(const char* text, BOOL) {
  CString s;
  GetWindowText(s);
  s += text;
  SetWindowText(s);
}
int CEdit::GetLineCount() const {
  CString s;
  GetWindowText(s);
  // Counting starts at one because text without a line break, even empty text, is still one line;
  // "a\nb\n" counts as three. Lines that only wrap on screen are not counted.
  int n = 1;
  for (int i = 0; i < s.GetLength(); ++i)
    if (s[i] == '\n') ++n;
  return n;
}
// The first argument of ModifyStyle removes bits and the second adds them, so exactly one of the
// two carries ES_READONLY.
void CEdit::SetReadOnly(BOOL readOnly) { ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0); }

BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("STATIC", text, style, rect, parent, id);
}

namespace {

// The result points into the window's record, which keeps ownership; it is null when the handle
// has no record.
ListState* L(HWND h) {
  Window* w = Find(h);
  return w ? &w->list : nullptr;
}

// Accepts a null list, so a caller that passes this test may index the items without a null check
// of its own.
bool Valid(const ListState* l, int i) { return l && i >= 0 && i < static_cast<int>(l->items.size()); }

// Returns the new item's index. A sorted insert ignores index; otherwise a negative index appends,
// and one beyond the item count is refused, while one equal to it also appends.
int Insert(HWND h, int index, const char* text, bool sorted) {
  ListState* l = L(h);
  if (!l) return LB_ERR;
  std::string t = text ? text : "";
  size_t at = l->items.size();
  if (sorted) {
    // The new text goes before the first item that is greater, ignoring case, and so after its
    // equals: "b" added to "A", "B", "c" lands at 2. The order holds only if the existing items
    // are already sorted.
    at = 0;
    while (at < l->items.size() && strcasecmp(l->items[at].text.c_str(), t.c_str()) <= 0) ++at;
  } else if (index >= 0) {
    if (index > static_cast<int>(l->items.size())) return LB_ERR;
    at = static_cast<size_t>(index);
  }
  l->items.insert(l->items.begin() + static_cast<std::ptrdiff_t>(at), ListItem{t, 0, false});
  // An item inserted at or before the current one pushes it down, so the index must move to keep
  // naming the same item. With no selection, -1 is below any position and stays.
  if (l->current >= static_cast<int>(at)) ++l->current;
  return static_cast<int>(at);
}

int Delete(HWND h, UINT index) {
  ListState* l = L(h);
  // An index too large for an int turns negative in the cast and is refused by Valid.
  if (!Valid(l, static_cast<int>(index))) return LB_ERR;
  l->items.erase(l->items.begin() + index);
  // Removing the current item leaves no selection; removing an earlier one moves the index down,
  // so 3 becomes 2 after item 1 goes.
  if (l->current == static_cast<int>(index))
    l->current = -1;
  else if (l->current > static_cast<int>(index))
    --l->current;
  return static_cast<int>(l->items.size());
}

int FindText(HWND h, int startAfter, const char* text, bool exact) {
  ListState* l = L(h);
  if (!l || !text) return LB_ERR;
  int n = static_cast<int>(l->items.size());
  size_t len = std::strlen(text);
  for (int k = 1; k <= n; ++k) {
    // The search begins after startAfter and wraps, reaching that item last: with four items and
    // startAfter 2 the order is 3, 0, 1, 2, and with -1 it is 0 to 3. An empty list never enters
    // the loop, so there is no division by zero.
    int i = ((startAfter < 0 ? -1 : startAfter) + k) % n;
    const std::string& s = l->items[static_cast<size_t>(i)].text;
    // A prefix is compared over its own length only, so an empty prefix matches the first item
    // visited.
    bool hit = exact ? strcasecmp(s.c_str(), text) == 0 : strncasecmp(s.c_str(), text, len) == 0;
    if (hit) return i;
  }
  return LB_ERR;
}

}  // namespace

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("LISTBOX", "", style, rect, parent, id);
}
// The sort style matters only here: InsertString puts the item where it is told, even in a sorted
// list.
int CListBox::AddString(const char* text) { return Insert(m_hWnd, -1, text, (GetStyle() & LBS_SORT) != 0); }
int CListBox::InsertString(int index, const char* text) { return Insert(m_hWnd, index, text, false); }
int CListBox::DeleteString(UINT index) { return Delete(m_hWnd, index); }
void CListBox::ResetContent() {
  // The whole state is replaced, so the selection and the horizontal extent are reset along with
  // the items.
  if (ListState* l = L(m_hWnd)) *l = ListState{};
}
int CListBox::GetCount() const {
  ListState* l = L(m_hWnd);
  return l ? static_cast<int>(l->items.size()) : LB_ERR;
}
int CListBox::GetText(int index, CString& text) const {
  ListState* l = L(m_hWnd);
  if (!Valid(l, index)) return LB_ERR;
  text = l->items[static_cast<size_t>(index)].text.c_str();
  return text.GetLength();
}
int CListBox::GetTextLen(int index) const {
  ListState* l = L(m_hWnd);
  return Valid(l, index) ? static_cast<int>(l->items[static_cast<size_t>(index)].text.size()) : LB_ERR;
}
int CListBox::GetCurSel() const {
  ListState* l = L(m_hWnd);
  return l && Valid(l, l->current) ? l->current : LB_ERR;
}
int CListBox::SetCurSel(int index) {
  ListState* l = L(m_hWnd);
  if (!l) return LB_ERR;
  // Clearing the selection returns LB_ERR even though it succeeds. An invalid index returns the
  // same value but leaves the selection as it was.
  if (index == -1) {
    l->current = -1;
    return LB_ERR;
  }
  if (!Valid(l, index)) return LB_ERR;
  l->current = index;
  return index;
}
int CListBox::GetSel(int index) const {
  ListState* l = L(m_hWnd);
  if (!Valid(l, index)) return LB_ERR;
  if (l->items[static_cast<size_t>(index)].selected) return 1;
  // In a multiple-selection list the caret marks no selection.
  Window* w = Find(m_hWnd);
  bool multiple = w && (w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL));
  return !multiple && l->current == index ? 1 : 0;
}
int CListBox::SetSel(int index, BOOL select) {
  ListState* l = L(m_hWnd);
  if (!l) return LB_ERR;
  if (index == -1) {
    // Index -1 means the whole list. Only the per-item flags change here; the current index stays
    // put.
    for (auto& it : l->items) it.selected = select;
    return 0;
  }
  if (!Valid(l, index)) return LB_ERR;
  l->items[static_cast<size_t>(index)].selected = select;
  return 0;
}
int CListBox::GetSelCount() const {
  ListState* l = L(m_hWnd);
  if (!l) return LB_ERR;
  int n = 0;
  for (auto& it : l->items) n += it.selected ? 1 : 0;
  return n;
}
int CListBox::GetSelItems(int maxItems, int* items) const {
  ListState* l = L(m_hWnd);
  if (!l || !items) return LB_ERR;
  int n = 0;
  // Indices come out in ascending order and stop at maxItems, so the array needs room for no more
  // than that.
  for (size_t i = 0; i < l->items.size() && n < maxItems; ++i)
    if (l->items[i].selected) items[n++] = static_cast<int>(i);
  return n;
}
int CListBox::FindString(int startAfter, const char* prefix) const { return FindText(m_hWnd, startAfter, prefix, false); }
int CListBox::FindStringExact(int startAfter, const char* text) const { return FindText(m_hWnd, startAfter, text, true); }
int CListBox::SelectString(int startAfter, const char* prefix) {
  int i = FindString(startAfter, prefix);
  return i == LB_ERR ? LB_ERR : SetCurSel(i);
}
DWORD_PTR CListBox::GetItemData(int index) const {
  ListState* l = L(m_hWnd);
  // The error is -1 widened to all one bits, so item data of that same value cannot be told apart
  // from a failure.
  return Valid(l, index) ? l->items[static_cast<size_t>(index)].data : static_cast<DWORD_PTR>(LB_ERR);
}
int CListBox::SetItemData(int index, DWORD_PTR data) {
  ListState* l = L(m_hWnd);
  if (!Valid(l, index)) return LB_ERR;
  l->items[static_cast<size_t>(index)].data = data;
  return 0;
}
int CListBox::GetHorizontalExtent() const {
  ListState* l = L(m_hWnd);
  return l ? l->extent : 0;
}
void CListBox::SetHorizontalExtent(int extent) {
  if (ListState* l = L(m_hWnd)) l->extent = extent;
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("COMBOBOX", "", style, rect, parent, id);
}
int CComboBox::AddString(const char* text) { return Insert(m_hWnd, -1, text, (GetStyle() & CBS_SORT) != 0); }
int CComboBox::InsertString(int index, const char* text) { return Insert(m_hWnd, index, text, false); }
int CComboBox::DeleteString(UINT index) { return Delete(m_hWnd, index); }
void CComboBox::ResetContent() {
  if (ListState* l = L(m_hWnd)) *l = ListState{};
  // The record's text mirrors the chosen item, so it has to go when the items do.
  if (Window* w = Find(m_hWnd)) w->text.clear();
}
int CComboBox::GetCount() const {
  ListState* l = L(m_hWnd);
  return l ? static_cast<int>(l->items.size()) : CB_ERR;
}
int CComboBox::GetLBText(int index, CString& text) const {
  ListState* l = L(m_hWnd);
  if (!Valid(l, index)) return CB_ERR;
  text = l->items[static_cast<size_t>(index)].text.c_str();
  return text.GetLength();
}
int CComboBox::GetLBTextLen(int index) const {
  ListState* l = L(m_hWnd);
  return Valid(l, index) ? static_cast<int>(l->items[static_cast<size_t>(index)].text.size()) : CB_ERR;
}
int CComboBox::GetCurSel() const {
  ListState* l = L(m_hWnd);
  return l && Valid(l, l->current) ? l->current : CB_ERR;
}
int CComboBox::SetCurSel(int index) {
  Window* w = Find(m_hWnd);
  if (!w) return CB_ERR;
  // Unlike the list box, any invalid index, not just -1, clears both the selection and the text.
  if (!Valid(&w->list, index)) {
    w->list.current = -1;
    w->text.clear();
    return CB_ERR;
  }
  w->list.current = index;
  w->text = w->list.items[static_cast<size_t>(index)].text;
  return index;
}
int CComboBox::FindString(int startAfter, const char* prefix) const { return FindText(m_hWnd, startAfter, prefix, false); }
int CComboBox::FindStringExact(int startAfter, const char* text) const { return FindText(m_hWnd, startAfter, text, true); }
int CComboBox::SelectString(int startAfter, const char* prefix) {
  int i = FindString(startAfter, prefix);
  // FindString returns the shared helper's LB_ERR; the test works because LB_ERR and CB_ERR are
  // both -1.
  return i == CB_ERR ? CB_ERR : SetCurSel(i);
}
DWORD_PTR CComboBox::GetItemData(int index) const {
  ListState* l = L(m_hWnd);
  return Valid(l, index) ? l->items[static_cast<size_t>(index)].data : static_cast<DWORD_PTR>(CB_ERR);
}
int CComboBox::GetDroppedWidth() const { return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH)); }
int CComboBox::SetDroppedWidth(UINT width) {
  // The width message goes only to a window that IsClass accepts as a COMBOBOX; otherwise the
  // caller gets CB_ERR.
  if (!IsClass(Find(m_hWnd), "COMBOBOX")) return CB_ERR;
  return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, width));
}
int CComboBox::SetItemData(int index, DWORD_PTR data) {
  ListState* l = L(m_hWnd);
  if (!Valid(l, index)) return CB_ERR;
  l->items[static_cast<size_t>(index)].data = data;
  return 0;
}

BOOL CComboBoxEx::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("ComboBoxEx32", "", style, rect, parent, id);
}
int CComboBoxEx::InsertItem(const COMBOBOXEXITEM* item) {
  if (!item) return -1;
  // pszText counts only when the mask names it; without it the item is added with empty text.
  const char* text = (item->mask & CBEIF_TEXT) && item->pszText ? item->pszText : "";
  // Items keep the order given, as the control never sorts.
  int at = Insert(m_hWnd, item->iItem, text, false);
  if (at < 0) return -1;
  // A successful Insert proves the record exists, so the lookup needs no null check. The image is
  // set afterwards because Insert takes only text.
  if (item->mask & CBEIF_IMAGE) L(m_hWnd)->items[static_cast<size_t>(at)].image = item->iImage;
  return at;
}
// DeleteString returns the number of items left, so 0 after removing the last one is success; only
// CB_ERR means failure.
BOOL CComboBoxEx::DeleteItem(int index) { return DeleteString(static_cast<UINT>(index)) == CB_ERR ? FALSE : TRUE; }
int CComboBoxEx::GetItemImage(int index) const {
  ListState* l = L(m_hWnd);
  return Valid(l, index) ? l->items[static_cast<size_t>(index)].image : -1;
}
CImageList* CComboBoxEx::SetImageList(CImageList* list) {
  Window* w = Find(m_hWnd);
  if (!w) return nullptr;
  // The previous list is fetched before its handle is overwritten. Only the handle is stored, so
  // the new list must live as long as the control uses it.
  CImageList* old = CImageList::FromHandle(w->imageList);
  w->imageList = list ? list->GetSafeHandle() : nullptr;
  return old;
}
CImageList* CComboBoxEx::GetImageList() const {
  Window* w = Find(m_hWnd);
  return w ? CImageList::FromHandle(w->imageList) : nullptr;
}
