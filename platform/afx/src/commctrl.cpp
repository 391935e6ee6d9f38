// Slider, spin button, list view and header over the window records.
#include "afx/commctrl.h"

#include <algorithm>
#include <utility>

#include "afx/propsheet.h"
#include "internal.h"

using namespace qx::afx::detail;

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

namespace {

// Slider and spin button state lives in the window record, not in the CWnd object. Null means the
// handle no longer names a window, and callers then answer with a default.
RangeState* R(HWND h) {
  Window* w = Find(h);
  return w ? &w->range : nullptr;
}

int Clamp(const RangeState& r, int pos) {
  // A range may run backwards, as a spin button with lower 100 and upper 0 does. std::clamp needs
  // its bounds in order, so they are sorted first; position 120 then becomes 100.
  int lo = std::min(r.lo, r.hi), hi = std::max(r.lo, r.hi);
  return std::clamp(pos, lo, hi);
}

// An explicitly set buddy wins as long as its window exists. Otherwise UDS_AUTOBUDDY picks the
// sibling listed just before the spin button, and a first child has none.
HWND Buddy(HWND spin) {
  Window* w = Find(spin);
  if (!w) return nullptr;
  if (Find(w->range.buddy)) return w->range.buddy;
  if (!(w->style & UDS_AUTOBUDDY)) return nullptr;
  Window* p = Find(w->parent);
  if (!p) return nullptr;
  auto it = std::find(p->children.begin(), p->children.end(), spin);
  return it == p->children.begin() ? nullptr : *(it - 1);
}

void ShowInBuddy(HWND spin) {
  Window* w = Find(spin);
  if (!w || !(w->style & UDS_SETBUDDYINT)) return;
  if (HWND b = Buddy(spin)) {
    // The message carries a pointer to this local string, which is enough because SendMessage
    // returns only after the text has been handled.
    std::string text = std::to_string(w->range.pos);
    ::SendMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
}

ListViewState* LV(HWND h) {
  Window* w = Find(h);
  return w ? &w->listView : nullptr;
}

// The null test is part of the check, so callers can pass the result of LV() straight in, and a
// destroyed window counts as having no valid row.
bool ValidRow(const ListViewState* l, int i) { return l && i >= 0 && i < static_cast<int>(l->rows.size()); }

// The list view a header belongs to.
HWND OwnerList(HWND header) {
  Window* w = Find(header);
  return w && IsClass(Find(w->parent), "SysListView32") ? w->parent : nullptr;
}

}  // namespace

namespace qx::afx::detail {

// Moves the control as a user would, telling the parent with a scroll message and then an
// end-of-scroll message. A position outside the range is refused, whereas SetPos pulls it in.
bool MoveRangeControl(HWND h, int position) {
  Window* w = Find(h);
  if (!w) return false;
  RangeState& r = w->range;
  if (position != Clamp(r, position)) return false;
  r.pos = position;
  bool spin = IsClass(w, "msctls_updown32");
  // The buddy is updated before the parent hears of the move, so a handler that reads the buddy
  // sees the new number.
  if (spin) ShowInBuddy(h);
  // The defaults differ: a spin button is vertical unless UDS_HORZ is set, a slider horizontal
  // unless TBS_VERT is set.
  bool vertical = spin ? !(w->style & UDS_HORZ) : (w->style & TBS_VERT) != 0;
  UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  // The parent is copied out first, because a handler may destroy the control and its record with
  // it.
  HWND parent = w->parent;
  ::SendMessage(parent, msg, MAKEWPARAM(static_cast<WORD>(SB_THUMBPOSITION), static_cast<WORD>(position)),
                reinterpret_cast<LPARAM>(h));
  // The first message's handler may have closed the control; the second is sent only if the window
  // still exists.
  if (Find(h)) ::SendMessage(parent, msg, MAKEWPARAM(static_cast<WORD>(SB_ENDSCROLL), 0), reinterpret_cast<LPARAM>(h));
  return true;
}

// Acts as a click on a row: it becomes the only selected and focused one, each row whose state
// changes is reported, and NM_CLICK follows.
bool SelectListViewRow(HWND h, int row) {
  ListViewState* l = LV(h);
  if (!ValidRow(l, row)) return false;
  for (int i = 0; i < static_cast<int>(l->rows.size()); ++i) {
    l = LV(h);
    if (!ValidRow(l, i)) return false;
    UINT old = l->rows[static_cast<size_t>(i)].state;
    // Only the selected and focused bits are touched; other state bits of each row stay as they
    // were.
    UINT now = i == row ? (old | LVIS_SELECTED | LVIS_FOCUSED) : (old & ~(LVIS_SELECTED | LVIS_FOCUSED));
    // Rows that keep their state send nothing, so clicking the row that is already the sole
    // selection produces just NM_CLICK.
    if (now == old) continue;
    l->rows[static_cast<size_t>(i)].state = now;
    NMLISTVIEW nm{};
    nm.iItem = i;
    nm.uOldState = old;
    nm.uNewState = now;
    nm.uChanged = LVIF_STATE;
    nm.lParam = l->rows[static_cast<size_t>(i)].data;
    Notify(h, LVN_ITEMCHANGED, &nm.hdr);
  }
  if (!(l = LV(h))) return true;
  // The mark is set before the click is reported, so a handler calling GetSelectionMark gets the
  // clicked row.
  l->mark = row;
  NMITEMACTIVATE click{};
  click.iItem = row;
  Notify(h, NM_CLICK, &click.hdr);
  return true;
}

bool SelectTab(HWND h, int item) {
  Window* w = Find(h);
  if (!w || item < 0 || item >= static_cast<int>(w->list.items.size())) return false;
  // The new tab is current before the notification goes out, so a handler reading GetCurSel gets
  // it. The notification is sent even when the tab was already current.
  w->list.current = item;
  NMHDR nm{};
  Notify(h, TCN_SELCHANGE, &nm);
  return true;
}
namespace {
// One flag serves all headers: it holds the outcome of the latest WM_SETCURSOR.
bool g_sizingCursor = false;

bool ItemRect(HWND header, int item, RECT* r) {
  Window* w = Find(header);
  ListViewState* l = LV(OwnerList(header));
  if (!w || !l || item < 0 || item >= static_cast<int>(l->columns.size())) return false;
  // Columns lie side by side from the left edge. With widths 50 and 80, item 1 spans 50 to 130.
  // The widths come from the owning list view, since the header holds no columns itself.
  int left = 0;
  for (int i = 0; i < item; ++i) left += l->columns[static_cast<size_t>(i)].width;
  *r = RECT{left, 0, left + l->columns[static_cast<size_t>(item)].width, w->rect.bottom - w->rect.top};
  return true;
}
}  // namespace

// The return value says whether the message was handled here; the answer itself goes into *result.
// A header without a list view has n = 0, so hit tests and divider tests find nothing.
bool HeaderProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  ListViewState* l = LV(OwnerList(h));
  const int n = l ? static_cast<int>(l->columns.size()) : 0;
  switch (message) {
    case HDM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      *result = r && ItemRect(h, static_cast<int>(wParam), r);
      return true;
    }
    case HDM_HITTEST: {
      auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
      *result = -1;
      if (!info) return true;
      info->iItem = -1;
      // The miss is filled in first and overwritten on a hit. The right edge is exclusive, so with
      // widths 50 and 80 the point x = 50 belongs to item 1.
      info->flags = HHT_NOWHERE;
      for (int i = 0; i < n; ++i) {
        RECT r{};
        if (ItemRect(h, i, &r) && info->pt.x >= r.left && info->pt.x < r.right && info->pt.y >= r.top &&
            info->pt.y < r.bottom) {
          info->iItem = i;
          info->flags = HHT_ONHEADER;
          break;
        }
      }
      *result = info->iItem;
      return true;
    }
    case WM_SETCURSOR: {
      POINT p{};
      ::GetCursorPos(&p);
      // GetCursorPos gives screen coordinates, while the item rectangles are relative to the
      // header.
      CWnd::FromHandle(h)->ScreenToClient(&p);
      g_sizingCursor = false;
      for (int i = 0; i < n; ++i) {
        RECT r{};
        // A divider can be grabbed within 3 pixels on either side, both ends included: for a first
        // column 50 wide, x from 47 to 53. The last column's right edge counts too.
        if (ItemRect(h, i, &r) && p.y >= r.top && p.y < r.bottom && p.x >= r.right - 3 && p.x <= r.right + 3)
          g_sizingCursor = true;
      }
      *result = g_sizingCursor;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace qx::afx::detail

namespace qx::afx {
// Resizes a column as a user's drag would, asking first: a nonzero answer to HDN_ITEMCHANGING
// refuses the change and leaves the width alone.
bool DragHeaderDivider(HWND header, int item, int width) {
  ListViewState* l = LV(OwnerList(header));
  if (!l || item < 0 || item >= static_cast<int>(l->columns.size()) || width < 0) return false;
  NMHEADER nm{};
  nm.iItem = item;
  if (Notify(header, HDN_ITEMCHANGING, &nm.hdr)) return false;
  // The handler may have removed columns or the list itself, so both are looked up again before
  // the width is written.
  if (!(l = LV(OwnerList(header))) || item >= static_cast<int>(l->columns.size())) return false;
  l->columns[static_cast<size_t>(item)].width = width;
  return true;
}
bool SizingCursorShown() { return detail::g_sizingCursor; }
}  // namespace qx::afx

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("msctls_trackbar32", "", style, rect, parent, id);
}
void CSliderCtrl::SetRange(int minPos, int maxPos, BOOL) {
  if (RangeState* r = R(m_hWnd)) {
    r->lo = minPos;
    r->hi = maxPos;
    // The current position is pulled into the new range at once: position 80 becomes 50 after
    // SetRange(0, 50). The redraw flag is ignored.
    r->pos = Clamp(*r, r->pos);
  }
}
void CSliderCtrl::GetRange(int& minPos, int& maxPos) const {
  RangeState* r = R(m_hWnd);
  minPos = r ? r->lo : 0;
  maxPos = r ? r->hi : 0;
}
int CSliderCtrl::GetRangeMin() const {
  RangeState* r = R(m_hWnd);
  return r ? r->lo : 0;
}
int CSliderCtrl::GetRangeMax() const {
  RangeState* r = R(m_hWnd);
  return r ? r->hi : 0;
}
// Setting the position in code sends the parent no scroll message; only MoveRangeControl does.
void CSliderCtrl::SetPos(int pos) {
  if (RangeState* r = R(m_hWnd)) r->pos = Clamp(*r, pos);
}
int CSliderCtrl::GetPos() const {
  RangeState* r = R(m_hWnd);
  return r ? r->pos : 0;
}
void CSliderCtrl::SetTicFreq(int freq) {
  if (RangeState* r = R(m_hWnd)) r->tic = freq;
}

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("msctls_updown32", "", style, rect, parent, id);
}
// The order of the bounds is kept as given, so GetRange returns a backwards range unchanged. The
// position is clamped here, but the buddy's text is written only by SetPos and MoveRangeControl.
void CSpinButtonCtrl::SetRange(int lower, int upper) {
  if (RangeState* r = R(m_hWnd)) {
    r->lo = lower;
    r->hi = upper;
    r->pos = Clamp(*r, r->pos);
  }
}
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  RangeState* r = R(m_hWnd);
  lower = r ? r->lo : 0;
  upper = r ? r->hi : 0;
}
// Returns the previous position. Zero is also the answer for a window that is gone, so it does not
// prove success.
int CSpinButtonCtrl::SetPos(int pos) {
  RangeState* r = R(m_hWnd);
  if (!r) return 0;
  int old = r->pos;
  r->pos = Clamp(*r, pos);
  ShowInBuddy(m_hWnd);
  return old;
}
int CSpinButtonCtrl::GetPos() const {
  RangeState* r = R(m_hWnd);
  return r ? r->pos : 0;
}
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
  RangeState* r = R(m_hWnd);
  if (!r) return nullptr;
  // Buddy() is asked before the field changes, so the result may be one found through
  // UDS_AUTOBUDDY. Passing null clears the explicit choice and lets that automatic one apply
  // again.
  CWnd* old = CWnd::FromHandle(Buddy(m_hWnd));
  r->buddy = buddy ? buddy->m_hWnd : nullptr;
  return old;
}
CWnd* CSpinButtonCtrl::GetBuddy() const { return CWnd::FromHandle(Buddy(m_hWnd)); }

int CHeaderCtrl::GetItemCount() const {
  ListViewState* l = LV(OwnerList(m_hWnd));
  // -1 tells a header without a list view apart from one whose list has no columns.
  return l ? static_cast<int>(l->columns.size()) : -1;
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("SysListView32", "", style, rect, parent, id);
}

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width, int) {
  ListViewState* l = LV(m_hWnd);
  if (!l || column < 0) return -1;
  // A position past the end appends, and the index actually used is returned: asking for 10 in a
  // list of 3 columns gives 3.
  size_t at = std::min(static_cast<size_t>(column), l->columns.size());
  l->columns.insert(l->columns.begin() + static_cast<std::ptrdiff_t>(at),
                    ListViewColumn{heading ? heading : "", format, width < 0 ? 60 : width});
  // Rows store only the texts that were set, so a row may be shorter than the column list.
  // Inserting at 1 turns {A, B} into {A, "", B}, while a row that ends before the new column needs
  // no change.
  for (auto& row : l->rows)
    if (at > 0 && at <= row.texts.size()) row.texts.insert(row.texts.begin() + static_cast<std::ptrdiff_t>(at), "");
  return static_cast<int>(at);
}
BOOL CListCtrl::DeleteColumn(int column) {
  ListViewState* l = LV(m_hWnd);
  if (!l || column < 0 || column >= static_cast<int>(l->columns.size())) return FALSE;
  l->columns.erase(l->columns.begin() + column);
  // Rows too short to reach the deleted column are skipped. The label at index 0 is left in place.
  for (auto& row : l->rows)
    if (column > 0 && column < static_cast<int>(row.texts.size())) row.texts.erase(row.texts.begin() + column);
  return TRUE;
}
int CListCtrl::GetColumnWidth(int column) const {
  ListViewState* l = LV(m_hWnd);
  return l && column >= 0 && column < static_cast<int>(l->columns.size()) ? l->columns[static_cast<size_t>(column)].width
                                                                           : 0;
}
BOOL CListCtrl::SetColumnWidth(int column, int width) {
  ListViewState* l = LV(m_hWnd);
  if (!l || column < 0 || column >= static_cast<int>(l->columns.size())) return FALSE;
  if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
    // The widest text at the platform's fixed metrics, with a margin.
    auto extent = [](const std::string& s) { return 6 * static_cast<int>(s.size()) + 12; };
    // Each character counts as 6 units plus a margin of 12, so "Name" needs 36. The heading takes
    // part only for LVSCW_AUTOSIZE_USEHEADER; with plain LVSCW_AUTOSIZE a column with no texts
    // gets width 0.
    int widest = width == LVSCW_AUTOSIZE_USEHEADER ? extent(l->columns[static_cast<size_t>(column)].text) : 0;
    for (const auto& row : l->rows)
      if (static_cast<size_t>(column) < row.texts.size())
        widest = std::max(widest, extent(row.texts[static_cast<size_t>(column)]));
    width = widest;
  }
  l->columns[static_cast<size_t>(column)].width = width;
  return TRUE;
}
int CListCtrl::InsertItem(int item, const char* text, int image) {
  ListViewState* l = LV(m_hWnd);
  if (!l || item < 0) return -1;
  size_t at = std::min(static_cast<size_t>(item), l->rows.size());
  ListViewRow row;
  // A new row holds only its label. SetItemText adds further texts when they are set.
  row.texts.push_back(text ? text : "");
  row.image = image;
  l->rows.insert(l->rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
  return static_cast<int>(at);
}
BOOL CListCtrl::DeleteItem(int item) {
  ListViewState* l = LV(m_hWnd);
  if (!ValidRow(l, item)) return FALSE;
  l->rows.erase(l->rows.begin() + item);
  return TRUE;
}
BOOL CListCtrl::DeleteAllItems() {
  ListViewState* l = LV(m_hWnd);
  if (!l) return FALSE;
  l->rows.clear();
  return TRUE;
}
int CListCtrl::GetItemCount() const {
  ListViewState* l = LV(m_hWnd);
  return l ? static_cast<int>(l->rows.size()) : 0;
}
CString CListCtrl::GetItemText(int item, int subItem) const {
  ListViewState* l = LV(m_hWnd);
  if (!ValidRow(l, item) || subItem < 0) return CString();
  const auto& texts = l->rows[static_cast<size_t>(item)].texts;
  // A sub-item never set reads the same as one set to an empty string.
  return subItem < static_cast<int>(texts.size()) ? CString(texts[static_cast<size_t>(subItem)]) : CString();
}
BOOL CListCtrl::SetItemText(int item, int subItem, const char* text) {
  ListViewState* l = LV(m_hWnd);
  if (!ValidRow(l, item) || subItem < 0) return FALSE;
  // Sub-items exist for the columns there are (the label always).
  if (subItem > 0 && subItem >= static_cast<int>(l->columns.size())) return FALSE;
  auto& texts = l->rows[static_cast<size_t>(item)].texts;
  // The gap is filled with empty strings: setting sub-item 3 on a row with just a label gives four
  // texts, with 1 and 2 empty.
  if (static_cast<int>(texts.size()) <= subItem) texts.resize(static_cast<size_t>(subItem) + 1);
  texts[static_cast<size_t>(subItem)] = text ? text : "";
  return TRUE;
}
DWORD_PTR CListCtrl::GetItemData(int item) const {
  ListViewState* l = LV(m_hWnd);
  return ValidRow(l, item) ? static_cast<DWORD_PTR>(l->rows[static_cast<size_t>(item)].data) : 0;
}
BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  ListViewState* l = LV(m_hWnd);
  if (!ValidRow(l, item)) return FALSE;
  l->rows[static_cast<size_t>(item)].data = static_cast<LPARAM>(data);
  return TRUE;
}
UINT CListCtrl::GetItemState(int item, UINT mask) const {
  ListViewState* l = LV(m_hWnd);
  return ValidRow(l, item) ? (l->rows[static_cast<size_t>(item)].state & mask) : 0;
}
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  ListViewState* l = LV(m_hWnd);
  if (!l) return FALSE;
  // Bits outside the mask survive. With a focused row, state and mask both LVIS_SELECTED, the row
  // ends up focused and selected.
  auto apply = [&](ListViewRow& r) { r.state = (r.state & ~mask) | (state & mask); };
  // Item -1 means every row, and this case is settled before the single-selection rule below
  // applies.
  if (item == -1) {
    for (auto& r : l->rows) apply(r);
    return TRUE;
  }
  if (!ValidRow(l, item)) return FALSE;
  // In a single-selection list the other rows are deselected before the new one is set. This
  // happens only when the call really turns selection on, not when it clears it.
  if ((GetStyle() & LVS_SINGLESEL) && (mask & state & LVIS_SELECTED))
    for (auto& r : l->rows) r.state &= ~LVIS_SELECTED;
  apply(l->rows[static_cast<size_t>(item)]);
  return TRUE;
}
int CListCtrl::GetNextItem(int start, UINT flags) const {
  ListViewState* l = LV(m_hWnd);
  if (!l) return -1;
  // The search begins after start, so passing the last result steps on to the next match, and any
  // negative start begins at row 0. When both flags are given, a row must satisfy both.
  for (int i = start < 0 ? 0 : start + 1; i < static_cast<int>(l->rows.size()); ++i) {
    UINT s = l->rows[static_cast<size_t>(i)].state;
    if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
    if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
    return i;
  }
  return -1;
}
UINT CListCtrl::GetSelectedCount() const {
  ListViewState* l = LV(m_hWnd);
  if (!l) return 0;
  return static_cast<UINT>(std::count_if(l->rows.begin(), l->rows.end(),
                                         [](const ListViewRow& r) { return (r.state & LVIS_SELECTED) != 0; }));
}
// A POSITION is the row index plus one, so that 0 can mean the end. With rows 2 and 5 selected the
// walk goes 3, 6, 0.
POSITION CListCtrl::GetFirstSelectedItemPosition() const { return GetNextItem(-1, LVNI_SELECTED) + 1; }
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  int item = static_cast<int>(pos) - 1;
  // The next position is found before the current row is returned, so the caller may deselect that
  // row and go on. Deleting it shifts the later indices and spoils the position.
  pos = GetNextItem(item, LVNI_SELECTED) + 1;
  return item;
}
BOOL CListCtrl::SetItem(int item, int subItem, UINT mask, const char* text, int image, UINT state, UINT stateMask,
                        LPARAM param) {
  ListViewState* l = LV(m_hWnd);
  if (!ValidRow(l, item)) return FALSE;
  // The text goes first because it is the only step that can still fail; a refused sub-item then
  // leaves image, data and state unchanged. Those three belong to the whole row, whatever the
  // sub-item.
  if ((mask & LVIF_TEXT) && !SetItemText(item, subItem, text)) return FALSE;
  ListViewRow& row = l->rows[static_cast<size_t>(item)];
  if (mask & LVIF_IMAGE) row.image = image;
  if (mask & LVIF_PARAM) row.data = param;
  if (mask & LVIF_STATE) SetItemState(item, state, stateMask);
  return TRUE;
}
// Fills in text, image, state and data without looking at the item's mask. The text pointer refers
// to the row's own string, so it must be used before that text or the row list changes.
BOOL CListCtrl::GetItem(LVITEM* item) const {
  ListViewState* l = LV(m_hWnd);
  if (!item || !ValidRow(l, item->iItem) || item->iSubItem < 0) return FALSE;
  const ListViewRow& row = l->rows[static_cast<size_t>(item->iItem)];
  // A static string gives missing sub-items a non-null pointer that outlives the call.
  static const std::string empty;
  item->pszText = item->iSubItem < static_cast<int>(row.texts.size()) ? row.texts[static_cast<size_t>(item->iSubItem)].c_str()
                                                                       : empty.c_str();
  item->iImage = row.image;
  // A zero stateMask is taken to mean all bits.
  item->state = row.state & (item->stateMask ? item->stateMask : 0xFFFFFFFFu);
  item->lParam = row.data;
  return TRUE;
}
int CListCtrl::GetSelectionMark() const {
  ListViewState* l = LV(m_hWnd);
  // The stored mark is not adjusted when rows are deleted, so it is checked on reading, and a mark
  // past the end reads as -1.
  return l && ValidRow(l, l->mark) ? l->mark : -1;
}
int CListCtrl::SetSelectionMark(int item) {
  ListViewState* l = LV(m_hWnd);
  if (!l) return -1;
  return std::exchange(l->mark, item);
}
DWORD CListCtrl::SetExtendedStyle(DWORD style) {
  ListViewState* l = LV(m_hWnd);
  if (!l) return 0;
  // Replaces the whole style word; a caller who wants to add a flag has to combine it with
  // GetExtendedStyle() first.
  return std::exchange(l->extendedStyle, style);
}
DWORD CListCtrl::GetExtendedStyle() const {
  ListViewState* l = LV(m_hWnd);
  return l ? l->extendedStyle : 0;
}
CImageList* CListCtrl::SetImageList(CImageList* list, int which) {
  ListViewState* l = LV(m_hWnd);
  if (!l) return nullptr;
  // The previous list is returned, and only the pointer is swapped, so nothing is freed here. Any
  // value other than LVSIL_SMALL selects the normal list.
  return std::exchange(which == LVSIL_SMALL ? l->small : l->normal, list);
}
CImageList* CListCtrl::GetImageList(int which) const {
  ListViewState* l = LV(m_hWnd);
  return l ? (which == LVSIL_SMALL ? l->small : l->normal) : nullptr;
}
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  Window* w = Find(m_hWnd);
  if (!w) return nullptr;
  // Every list view has its header as a child, made on first request.
  if (!Find(w->listView.header)) {
    // The header spans the list's width at the moment of creation and is 18 high.
    RECT r{0, 0, w->rect.right - w->rect.left, 18};
    w->listView.header =
        NewWindow("SysHeader32", "", WS_CHILD | WS_VISIBLE, w->exStyle & WS_EX_RTLREADING, r, m_hWnd, 0, nullptr, nullptr);
  }
  return static_cast<CHeaderCtrl*>(CWnd::FromHandle(w->listView.header));
}

namespace {
ListState* Tabs(HWND h) {
  Window* w = Find(h);
  return w ? &w->list : nullptr;
}
}  // namespace

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("SysTabControl32", "", style, rect, parent, id);
}
int CTabCtrl::InsertItem(int item, const char* text) {
  ListState* t = Tabs(m_hWnd);
  if (!t || item < 0) return -1;
  const int at = std::min(item, static_cast<int>(t->items.size()));
  t->items.insert(t->items.begin() + at, ListItem{text ? text : "", 0, false});
  // The first tab inserted becomes current. After that, inserting at or before the current tab
  // moves the index along so that the same tab stays current: with B current in {A, B}, inserting
  // at 0 changes it from 1 to 2.
  if (t->current < 0) t->current = 0;
  else if (at <= t->current && t->items.size() > 1) ++t->current;
  return at;
}
BOOL CTabCtrl::DeleteAllItems() {
  ListState* t = Tabs(m_hWnd);
  if (!t) return FALSE;
  t->items.clear();
  // With -1 stored, the next InsertItem makes its tab current again.
  t->current = -1;
  return TRUE;
}
int CTabCtrl::GetItemCount() const {
  ListState* t = Tabs(m_hWnd);
  return t ? static_cast<int>(t->items.size()) : 0;
}
CString CTabCtrl::GetItemText(int item) const {
  ListState* t = Tabs(m_hWnd);
  if (!t || item < 0 || item >= static_cast<int>(t->items.size())) return CString();
  return CString(t->items[static_cast<size_t>(item)].text.c_str());
}
int CTabCtrl::GetCurSel() const {
  ListState* t = Tabs(m_hWnd);
  return t ? t->current : -1;
}
// Changes the tab without sending TCN_SELCHANGE, unlike SelectTab. A result of -1 means either a
// refused index or that no tab was current before.
int CTabCtrl::SetCurSel(int item) {
  ListState* t = Tabs(m_hWnd);
  if (!t || item < 0 || item >= static_cast<int>(t->items.size())) return -1;
  const int old = t->current;
  t->current = item;
  return old;
}
