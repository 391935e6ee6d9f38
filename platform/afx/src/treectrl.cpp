// Tree control over the window record's tree state.
#include "afx/treectrl.h"

#include <algorithm>
#include <climits>
#include <strings.h>

#include <string>
#include <vector>

#include "afx/imagelist.h"
#include "internal.h"

using namespace qx::afx::detail;

namespace qx::afx::detail {

// A handle is a running number shifted left by four bits, so one with any low bit set is refused.
// The number less tree.base and one is the index into tree.items: with base 0, handle 0x30 is
// number 3 and gives items[2]. Numbers at or below base belong to items cleared earlier, and a
// deleted item's slot stays in place with live unset, so a stale handle yields null instead of
// another item. A null window or item gives null too, which lets callers pass T()'s result
// straight in.
TreeItem* TreeItemOf(Window* w, HTREEITEM item) {
  if (!w || !item) return nullptr;
  const std::uintptr_t key = Key(item);
  if (key & 0xF) return nullptr;
  const std::uintptr_t number = key >> 4;
  if (number <= w->tree.base || number - w->tree.base > w->tree.items.size()) return nullptr;
  TreeItem& t = w->tree.items[number - w->tree.base - 1];
  return t.live ? &t : nullptr;
}
const TreeItem* TreeItemOf(const Window* w, HTREEITEM item) {
  return TreeItemOf(const_cast<Window*>(w), item);
}

namespace {
// Walks depth first, a parent before its children, and goes below an item only when it is
// expanded. The place in out is thus the row number that scrolling, hit testing and rectangles
// count in.
void Rows(const Window* w, const TreeChain& items, int level, std::vector<std::pair<HTREEITEM, int>>& out) {
  for (HTREEITEM h = items.first; h; h = TreeItemOf(w, h)->next) {
    const TreeItem* t = TreeItemOf(w, h);
    out.emplace_back(h, level);
    if (t->state & TVIS_EXPANDED) Rows(w, t->children, level + 1, out);
  }
}
}  // namespace

std::vector<std::pair<HTREEITEM, int>> ShownTreeRows(const Window* w) {
  std::vector<std::pair<HTREEITEM, int>> out;
  if (w) Rows(w, w->tree.roots, 0, out);
  return out;
}

}  // namespace qx::afx::detail

namespace {

// Resolves a window handle to its record, but only for a tree control. isTree starts out negative,
// meaning not yet asked; the class test runs once and its answer is kept as 1 or 0.
Window* T(HWND h) {
  Window* w = Find(h);
  if (!w) return nullptr;
  if (w->tree.isTree < 0) w->tree.isTree = IsClass(w, "SysTreeView32") ? 1 : 0;
  return w->tree.isTree ? w : nullptr;
}

// The chain that holds the children of parent. Null and TVI_ROOT both mean the top level; a stale
// parent gives null, which callers must treat as a refusal.
TreeChain* Siblings(Window* w, HTREEITEM parent) {
  if (!parent || parent == TVI_ROOT) return &w->tree.roots;
  TreeItem* p = TreeItemOf(w, parent);
  return p ? &p->children : nullptr;
}

// Relies on the parent still being live, as its lookup is not checked. DeleteSubtree keeps to this
// by taking children before their parent.
TreeChain& SiblingsOf(Window* w, const TreeItem& t) {
  return t.parent ? TreeItemOf(w, t.parent)->children : w->tree.roots;
}

// Links h into its chain after `after` (null: first).
void Link(Window* w, TreeChain& chain, HTREEITEM h, HTREEITEM after) {
  TreeItem* t = TreeItemOf(w, h);
  t->prev = after;
  // The successor has to be read before the predecessor's next is overwritten below, or the rest
  // of the chain would be lost.
  t->next = after ? TreeItemOf(w, after)->next : chain.first;
  if (t->next) TreeItemOf(w, t->next)->prev = h;
  else chain.last = h;
  if (after) TreeItemOf(w, after)->next = h;
  else chain.first = h;
}

// Closes the gap in the chain and moves first or last when h stood at an end. The item itself
// stays live and keeps its parent and children.
void Unlink(Window* w, TreeChain& chain, HTREEITEM h) {
  TreeItem* t = TreeItemOf(w, h);
  if (t->prev) TreeItemOf(w, t->prev)->next = t->next;
  else chain.first = t->next;
  if (t->next) TreeItemOf(w, t->next)->prev = t->prev;
  else chain.last = t->prev;
  t->prev = t->next = nullptr;
}

// A copy of the chain's order, so that the links can be rewritten while the copy is walked.
std::vector<HTREEITEM> ChainItems(const Window* w, const TreeChain& chain) {
  std::vector<HTREEITEM> out;
  for (HTREEITEM h = chain.first; h; h = TreeItemOf(w, h)->next) out.push_back(h);
  return out;
}

// Widths of the columns before the label, plus one extra indent level when the roots have lines. A
// column without an image list has width 0, so the label moves left and no point can hit that
// column.
struct Layout {
  int stateWidth;
  int iconWidth;
  int extraLevel;
};
Layout LayoutOf(const Window* w) {
  return Layout{w->tree.stateImages ? CTreeCtrl::IMAGE_WIDTH : 0, w->tree.normal ? CTreeCtrl::IMAGE_WIDTH : 0,
                (w->style & TVS_LINESATROOT) ? 1 : 0};
}

// The rows the client area holds whole, at least one.
std::size_t RowsThatFit(const Window* w) {
  // The division drops a row that shows only in part: a height of two and a half rows gives 2. The
  // floor of one keeps the scroll arithmetic in EnsureVisibleImpl from going past the wanted row.
  const long height = w->rect.bottom - w->rect.top;
  return height >= CTreeCtrl::ITEM_HEIGHT ? static_cast<std::size_t>(height / CTreeCtrl::ITEM_HEIGHT) : 1;
}

// The row at the top of the client area: the scroll position, no further
// down than leaves the last row at the bottom.
std::size_t TopRow(const Window* w, std::size_t rows) {
  const std::size_t fit = RowsThatFit(w);
  // The stored position may be too large after rows were collapsed or deleted, so it is limited on
  // each read and not corrected here. With 10 rows of which 4 fit, a stored 8 counts as 6; when
  // everything fits, the result is 0.
  return std::min(w->tree.top, rows > fit ? rows - fit : 0);
}

// Row rectangle parts of a shown item, in client coordinates (rows above
// the scroll position have negative tops); false when the item is hidden.
bool ItemParts(const Window* w, HTREEITEM item, RECT* row, RECT* state, RECT* icon, RECT* label) {
  auto rows = ShownTreeRows(w);
  const std::size_t first = TopRow(w, rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].first != item) continue;
    const TreeItem* t = TreeItemOf(w, item);
    Layout L = LayoutOf(w);
    // Subtracted as signed numbers, because a row above the scroll position would wrap around in
    // size_t. Row 2 with first 5 gives -3, a top three row heights above the client area.
    const long shift = static_cast<long>(i) - static_cast<long>(first);
    int top = static_cast<int>(shift * CTreeCtrl::ITEM_HEIGHT);
    int bottom = top + CTreeCtrl::ITEM_HEIGHT;
    int x = (rows[i].second + L.extraLevel) * CTreeCtrl::INDENT;
    int width = w->rect.right - w->rect.left;
    if (row) *row = RECT{0, top, std::max(width, x), bottom};
    if (state) *state = RECT{x, top, x + L.stateWidth, bottom};
    // x moves on column by column: indent, state icon, icon, label. Each rectangle starts where
    // the one before it ends.
    x += L.stateWidth;
    if (icon) *icon = RECT{x, top, x + L.iconWidth, bottom};
    x += L.iconWidth;
    // The label's width is reckoned from the number of bytes in the text, not measured with a
    // font.
    int lw = static_cast<int>(t->text.size()) * CTreeCtrl::LABEL_CHAR_WIDTH + CTreeCtrl::LABEL_PADDING;
    if (label) *label = RECT{x, top, x + lw, bottom};
    return true;
  }
  return false;
}

// Right and bottom edges are excluded, so neighbouring columns never both claim a point and a
// column of zero width claims none.
bool In(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// For a stale handle only mask and hItem are set; the other fields stay as the caller had them.
// pszText points into the item's own string, so it holds only until that text changes or the item
// goes.
void FillTvItem(const Window* w, HTREEITEM h, TVITEM& out) {
  const TreeItem* t = TreeItemOf(w, h);
  out.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
  out.hItem = h;
  if (!t) return;
  out.state = t->state;
  out.stateMask = 0xFFFF;
  out.pszText = t->text.c_str();
  out.iImage = t->image;
  out.iSelectedImage = t->selectedImage;
  out.cChildren = t->children.empty() ? 0 : 1;
  out.lParam = t->data;
}

// Sends a tree notification; its answer (non-zero vetoes *ING codes).
LRESULT TreeNotify(HWND tree, UINT code, HTREEITEM oldItem, HTREEITEM newItem, UINT action) {
  // The items are described before the handler runs. The handler may delete items or destroy the
  // window, so callers must look up their Window and TreeItem pointers again after this returns.
  NMTREEVIEW nm{};
  nm.action = action;
  Window* w = Find(tree);
  if (oldItem) FillTvItem(w, oldItem, nm.itemOld);
  if (newItem) FillTvItem(w, newItem, nm.itemNew);
  return Notify(tree, code, &nm.hdr);
}

// Moves the selection, with a null item clearing it. The TVIS_SELECTED bit and tree.caret are
// changed together here, after TVN_SELCHANGING was not vetoed. Choosing the item that is already
// selected succeeds without any notification.
bool DoSelect(HWND tree, HTREEITEM item, UINT action) {
  Window* w = T(tree);
  if (!w) return false;
  if (item && !TreeItemOf(w, item)) return false;
  HTREEITEM old = w->tree.caret;
  if (old == item) return true;
  if (TreeNotify(tree, TVN_SELCHANGING, old, item, action)) return false;
  // The handler may have destroyed the window, so the record is fetched afresh before it is
  // written to.
  w = T(tree);
  if (!w) return false;
  if (TreeItem* o = TreeItemOf(w, old)) o->state &= ~TVIS_SELECTED;
  if (TreeItem* n = TreeItemOf(w, item)) n->state |= TVIS_SELECTED;
  w->tree.caret = item;
  TreeNotify(tree, TVN_SELCHANGED, old, item, action);
  return true;
}

// Expands, collapses or toggles one item. An item without children is refused; one already in the
// wanted state succeeds without notifications.
bool DoExpand(HWND tree, HTREEITEM item, UINT code) {
  Window* w = T(tree);
  TreeItem* t = TreeItemOf(w, item);
  if (!t || t->children.empty()) return false;
  bool expanded = (t->state & TVIS_EXPANDED) != 0;
  // Only the low two bits name the operation; further flags in code are ignored. Whatever is
  // neither expand nor collapse acts as a toggle.
  UINT op = code & 3;
  bool want = op == TVE_EXPAND ? true : op == TVE_COLLAPSE ? false : !expanded;
  if (want == expanded) return true;
  UINT action = want ? TVE_EXPAND : TVE_COLLAPSE;
  if (TreeNotify(tree, TVN_ITEMEXPANDING, nullptr, item, action)) return false;
  // Both pointers date from before TVN_ITEMEXPANDING, whose handler may have deleted the item or
  // filled in children, so both are looked up again.
  w = T(tree);
  if (!(t = TreeItemOf(w, item))) return false;
  if (want)
    t->state |= TVIS_EXPANDED;
  else
    t->state &= ~TVIS_EXPANDED;
  ++w->repaints;
  TreeNotify(tree, TVN_ITEMEXPANDED, nullptr, item, action);
  return true;
}

void DeleteSubtree(HWND tree, HTREEITEM item) {
  // Children before their parent, each from the front. The walk keeps no
  // list of the items begun: from each item deleted it goes back up to its
  // parent, so it takes no memory and a teardown cannot fail for want of
  // it, whatever the tree's depth. Handlers may delete further items; when
  // the parent went with them, the walk starts again at the subtree's top.
  HTREEITEM at = item;
  for (;;) {
    Window* w = T(tree);
    TreeItem* t = TreeItemOf(w, at);
    // The item went while a handler ran. If it was the top of the subtree, or the top is gone as
    // well, the work is done; otherwise the walk starts over from the top.
    if (!t) {
      if (at == item || !TreeItemOf(w, item)) return;
      at = item;
      continue;
    }
    // Goes down to the first leaf. For A with children B and C, where B holds D, the order of
    // deletion is D, B, C, A.
    if (!t->children.empty()) {
      at = t->children.first;
      continue;
    }
    const HTREEITEM done = at;
    const HTREEITEM up = t->parent;
    // Sent while the item is still live, so the handler can read its text and data. The answer is
    // not used: a deletion cannot be vetoed.
    TreeNotify(tree, TVN_DELETEITEM, done, nullptr, 0);
    w = T(tree);
    // The handler may itself have deleted this item, in which case it must not be unlinked or
    // counted a second time.
    if ((t = TreeItemOf(w, done))) {
      Unlink(w, SiblingsOf(w, *t), done);
      if (w->tree.caret == done) w->tree.caret = nullptr;
      *t = TreeItem{};
      // Slots are given back only when the last live item goes, since removing one earlier would
      // shift the index of those after it. Raising base by the number of slots keeps old handles
      // dead: after items 1 to 5, base becomes 5 and number 6 lands at index 0.
      if (--w->tree.live == 0) {
        w->tree.base += w->tree.items.size();
        w->tree.items.clear();
      }
    }
    if (done == item) return;
    at = up;
  }
}

// Whether every ancestor is expanded.
bool IsShown(const Window* w, const TreeItem* t) {
  for (HTREEITEM p = t->parent; p; p = TreeItemOf(w, p)->parent)
    if (!(TreeItemOf(w, p)->state & TVIS_EXPANDED)) return false;
  return true;
}

// Opens the ancestors and then scrolls. It fails when the item is gone or when a vetoed expansion
// leaves it hidden.
bool EnsureVisibleImpl(HWND tree, HTREEITEM item) {
  const TreeItem* t = TreeItemOf(T(tree), item);
  if (!t) return false;
  std::vector<HTREEITEM> chain;
  // The ancestors are collected before the first one is expanded, because the handlers run by
  // DoExpand may change the tree. The list runs from the inside out and is walked backwards, so
  // the outermost opens first.
  for (HTREEITEM p = t->parent; p; p = TreeItemOf(T(tree), p) ? TreeItemOf(T(tree), p)->parent : nullptr)
    chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) DoExpand(tree, *it, TVE_EXPAND);
  // Scrolled as little as brings its row whole into the client area.
  Window* w = T(tree);
  if (!TreeItemOf(w, item)) return false;
  const auto rows = ShownTreeRows(w);
  const auto at = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.first == item; });
  if (at == rows.end()) return false;
  const std::size_t row = static_cast<std::size_t>(at - rows.begin());
  // With 4 rows fitting and row 0 on top, asking for row 6 sets top to 6 - 4 + 1 = 3, which shows
  // rows 3 to 6. A row already in view only stores the limited position.
  const std::size_t first = TopRow(w, rows.size()), fit = RowsThatFit(w);
  if (row < first)
    w->tree.top = row;
  else if (row >= first + fit)
    w->tree.top = row - fit + 1;
  else
    w->tree.top = first;
  return true;
}

// Finds the row from y alone and then the column from x. On a miss it returns null and leaves
// TVHT_NOWHERE in flags, which may itself be null.
HTREEITEM HitTestImpl(Window* w, POINT point, UINT* flags) {
  if (flags) *flags = TVHT_NOWHERE;
  if (!w || point.y < 0 || point.x < 0) return nullptr;
  auto rows = ShownTreeRows(w);
  size_t row = TopRow(w, rows.size()) + static_cast<size_t>(point.y / CTreeCtrl::ITEM_HEIGHT);
  if (row >= rows.size()) return nullptr;
  HTREEITEM h = rows[row].first;
  RECT r, s, i, l;
  ItemParts(w, h, &r, &s, &i, &l);
  UINT f = TVHT_ONITEMRIGHT;
  if (point.x < s.left) {
    // The button takes the last indent step before the state column, and only for an item with
    // children. A root without TVS_LINESATROOT starts at x 0, so it has no room for a button.
    bool onButton = point.x >= s.left - CTreeCtrl::INDENT && !TreeItemOf(w, h)->children.empty();
    f = onButton ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
  } else if (In(s, point)) {
    f = TVHT_ONITEMSTATEICON;
  } else if (In(i, point)) {
    f = TVHT_ONITEMICON;
  } else if (In(l, point)) {
    f = TVHT_ONITEMLABEL;
  }
  if (flags) *flags = f;
  return h;
}


}  // namespace

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // The class name must be the one T() tests for; otherwise the other methods would not take the
  // window for a tree.
  return CWnd::Create("SysTreeView32", "", style, rect, parent, id);
}

// Checks parent and after before anything is stored, so a refused insert returns null and leaves
// the tree unchanged. Fields whose mask bit is missing keep their defaults.
HTREEITEM CTreeCtrl::InsertItem(const TVITEM& item, HTREEITEM parent, HTREEITEM after) {
  Window* w = T(m_hWnd);
  if (!w) return nullptr;
  TreeChain* sib = Siblings(w, parent);
  if (!sib) return nullptr;
  TreeItem t;
  if (item.mask & TVIF_TEXT) t.text = item.pszText ? item.pszText : "";
  if (item.mask & TVIF_IMAGE) t.image = item.iImage;
  if (item.mask & TVIF_SELECTEDIMAGE) t.selectedImage = item.iSelectedImage;
  // The selected bit is dropped because selection also lives in tree.caret, which DoSelect keeps
  // in step with it.
  if (item.mask & TVIF_STATE) t.state = item.state & item.stateMask & ~TVIS_SELECTED;
  if (item.mask & TVIF_PARAM) t.data = item.lParam;
  // Top-level items carry a null parent, which SiblingsOf and the upward walks take as the end of
  // the path.
  t.parent = (parent == TVI_ROOT) ? nullptr : parent;
  // Appending is the default; it serves TVI_LAST and a null after alike.
  HTREEITEM prev = sib->last;
  if (after == TVI_FIRST) {
    prev = nullptr;
  } else if (after == TVI_SORT) {
    prev = nullptr;
    // Stops at the first sibling with a greater text, ignoring case, so equal texts keep their
    // order of insertion. "b" put among "A" and "C" goes after "A". This presumes that the
    // siblings are already sorted.
    for (HTREEITEM h = sib->first; h && strcasecmp(TreeItemOf(w, h)->text.c_str(), t.text.c_str()) <= 0;
         h = TreeItemOf(w, h)->next)
      prev = h;
  } else if (after != TVI_LAST && after) {
    const TreeItem* a = TreeItemOf(w, after);
    // The item to insert after must have the same parent, or the new item would be linked into a
    // chain its parent does not own.
    if (!a || a->parent != t.parent) return nullptr;
    prev = after;
  }
  t.live = true;
  // The handle is numbered once its item is in: a push that runs out of
  // memory leaves the numbers in step with the items.
  w->tree.items.push_back(std::move(t));
  HTREEITEM h = reinterpret_cast<HTREEITEM>(w->tree.next++ << 4);
  ++w->tree.live;
  Link(w, *sib, h, prev);
  ++w->repaints;
  return h;
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, const char* text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM param, HTREEITEM parent, HTREEITEM after) {
  TVITEM it;
  it.mask = mask;
  it.pszText = text;
  it.iImage = image;
  it.iSelectedImage = selectedImage;
  it.state = state;
  it.stateMask = stateMask;
  it.lParam = param;
  return InsertItem(it, parent, after);
}
HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
}
HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
  Window* w = T(m_hWnd);
  if (!w) return FALSE;
  // Null means the whole tree here, not nothing: a caller that passes on a failed lookup empties
  // the control.
  if (item == TVI_ROOT || !item) return DeleteAllItems();
  if (!TreeItemOf(w, item)) return FALSE;
  DeleteSubtree(m_hWnd, item);
  // Handlers may have destroyed the window during the deletion, so the record is looked up before
  // it is touched.
  if ((w = T(m_hWnd))) ++w->repaints;
  return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
  Window* w = T(m_hWnd);
  if (!w) return FALSE;
  // Takes whichever root is first at each turn instead of walking the chain, since handlers may
  // delete or add roots meanwhile. It ends when no root is left or the window is gone.
  while (Window* now = T(m_hWnd)) {
    if (now->tree.roots.empty()) break;
    DeleteSubtree(m_hWnd, now->tree.roots.first);
  }
  return TRUE;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
  Window* w = T(m_hWnd);
  return w ? w->tree.roots.first : nullptr;
}
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
  Window* w = T(m_hWnd);
  if (!w) return nullptr;
  if (item == TVI_ROOT || !item) return GetRootItem();
  const TreeItem* t = TreeItemOf(w, item);
  return t ? t->children.first : nullptr;
}
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
  const TreeItem* t = TreeItemOf(T(m_hWnd), item);
  return t ? t->next : nullptr;
}
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const {
  const TreeItem* t = TreeItemOf(T(m_hWnd), item);
  return t ? t->prev : nullptr;
}
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
  const TreeItem* t = TreeItemOf(T(m_hWnd), item);
  return t ? t->parent : nullptr;
}
HTREEITEM CTreeCtrl::GetSelectedItem() const {
  Window* w = T(m_hWnd);
  return w ? w->tree.caret : nullptr;
}
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const {
  Window* w = T(m_hWnd);
  if (!w) return nullptr;
  const auto rows = ShownTreeRows(w);
  // With at least one row, TopRow stays below the row count, so the index is valid.
  return rows.empty() ? nullptr : rows[TopRow(w, rows.size())].first;
}
// The next row down, where visible means that no ancestor is collapsed, not that the row is
// scrolled into view. An open item leads to its first child; otherwise the walk climbs until some
// ancestor has a next sibling. If A is open with the one child B and C follows A, the row after B
// is C.
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM item) const {
  Window* w = T(m_hWnd);
  const TreeItem* t = TreeItemOf(w, item);
  if (!t || !IsShown(w, t)) return nullptr;
  if ((t->state & TVIS_EXPANDED) && !t->children.empty()) return t->children.first;
  for (HTREEITEM h = item; h; h = TreeItemOf(w, h)->parent)
    if (HTREEITEM next = GetNextSiblingItem(h)) return next;
  return nullptr;
}
// The counterpart upward: a first child leads to its parent, and the first root to null.
HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM item) const {
  Window* w = T(m_hWnd);
  const TreeItem* t = TreeItemOf(w, item);
  if (!t || !IsShown(w, t)) return nullptr;
  HTREEITEM prev = GetPrevSiblingItem(item);
  if (!prev) return t->parent;
  // The last shown item of the previous sibling's subtree.
  for (const TreeItem* p = TreeItemOf(w, prev); (p->state & TVIS_EXPANDED) && !p->children.empty();
       p = TreeItemOf(w, prev))
    prev = p->children.last;
  return prev;
}
// The codes for root, first visible and caret ignore item; the others start from it.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const {
  switch (code) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(item);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(item);
    case TVGN_PARENT: return GetParentItem(item);
    case TVGN_CHILD: return GetChildItem(item);
    case TVGN_FIRSTVISIBLE: return GetFirstVisibleItem();
    case TVGN_NEXTVISIBLE: return GetNextVisibleItem(item);
    case TVGN_PREVIOUSVISIBLE: return GetPrevVisibleItem(item);
    case TVGN_CARET: return GetSelectedItem();
    default: return nullptr;
  }
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
  const TreeItem* t = TreeItemOf(T(m_hWnd), item);
  return t && !t->children.empty();
}
UINT CTreeCtrl::GetCount() const {
  Window* w = T(m_hWnd);
  // Counts live items, as tree.items also holds the slots of deleted ones.
  return w ? static_cast<UINT>(w->tree.live) : 0;
}
UINT CTreeCtrl::GetVisibleCount() const {
  Window* w = T(m_hWnd);
  // How many whole rows the height has room for, however many items there are. Unlike RowsThatFit,
  // it may be 0.
  return w ? static_cast<UINT>((w->rect.bottom - w->rect.top) / ITEM_HEIGHT) : 0;
}
BOOL CTreeCtrl::IsItem(HTREEITEM item) const { return TreeItemOf(T(m_hWnd), item) != nullptr; }

BOOL CTreeCtrl::SelectItem(HTREEITEM item) { return DoSelect(m_hWnd, item, TVC_UNKNOWN); }
BOOL CTreeCtrl::Select(HTREEITEM item, UINT code) {
  if (code == TVGN_CARET) return SelectItem(item);
  return IsItem(item);
}
BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) { return DoExpand(m_hWnd, item, code); }
BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) { return EnsureVisibleImpl(m_hWnd, item); }
// Sorts one level only, the roots when item is null or TVI_ROOT; grandchildren keep their order.
BOOL CTreeCtrl::SortChildren(HTREEITEM item) {
  Window* w = T(m_hWnd);
  if (!w) return FALSE;
  TreeChain* sib = Siblings(w, item);
  if (!sib) return FALSE;
  std::vector<HTREEITEM> order = ChainItems(w, *sib);
  // Case is ignored, and the stable sort leaves items with equal texts in the order they had.
  std::stable_sort(order.begin(), order.end(), [&](HTREEITEM a, HTREEITEM b) {
    return strcasecmp(TreeItemOf(w, a)->text.c_str(), TreeItemOf(w, b)->text.c_str()) < 0;
  });
  *sib = TreeChain{};
  HTREEITEM prev = nullptr;
  for (HTREEITEM h : order) {
    // Each item is appended after the one before it. Link overwrites both prev and next, so the
    // old links need no clearing, but the chain must be empty at the start.
    Link(w, *sib, h, prev);
    prev = h;
  }
  return TRUE;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
  const TreeItem* t = TreeItemOf(T(m_hWnd), item);
  return t ? CString(t->text) : CString();
}
BOOL CTreeCtrl::SetItemText(HTREEITEM item, const char* text) {
  TreeItem* t = TreeItemOf(T(m_hWnd), item);
  if (!t) return FALSE;
  t->text = text ? text : "";
  return TRUE;
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
  const TreeItem* t = TreeItemOf(T(m_hWnd), item);
  if (!t) return FALSE;
  image = t->image;
  selectedImage = t->selectedImage;
  return TRUE;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
  TreeItem* t = TreeItemOf(T(m_hWnd), item);
  if (!t) return FALSE;
  t->image = image;
  t->selectedImage = selectedImage;
  return TRUE;
}
UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT stateMask) const {
  const TreeItem* t = TreeItemOf(T(m_hWnd), item);
  return t ? (t->state & stateMask) : 0;
}
BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT stateMask) {
  Window* w = T(m_hWnd);
  TreeItem* t = TreeItemOf(w, item);
  if (!t) return FALSE;
  // Selection and expansion have their own calls (with notifications).
  UINT mask = stateMask & ~TVIS_SELECTED;
  // Bits outside the mask survive: state 0x2020 with mask 0xF000 and new value 0x1000 becomes
  // 0x1020.
  t->state = (t->state & ~mask) | (state & mask);
  ++w->repaints;
  return TRUE;
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  const TreeItem* t = TreeItemOf(T(m_hWnd), item);
  return t ? static_cast<DWORD_PTR>(t->data) : 0;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  TreeItem* t = TreeItemOf(T(m_hWnd), item);
  if (!t) return FALSE;
  t->data = static_cast<LPARAM>(data);
  return TRUE;
}
BOOL CTreeCtrl::GetItem(TVITEM* item) const {
  if (!item || !IsItem(item->hItem)) return FALSE;
  // The caller's mask is put back afterwards, but it does not limit what is filled in. pszText is
  // pointed at the item's own string; nothing is copied into a buffer of the caller.
  UINT mask = item->mask;
  FillTvItem(T(m_hWnd), item->hItem, *item);
  item->mask = mask;
  return TRUE;
}
BOOL CTreeCtrl::SetItem(const TVITEM* item) {
  if (!item) return FALSE;
  TreeItem* t = TreeItemOf(T(m_hWnd), item->hItem);
  if (!t) return FALSE;
  if (item->mask & TVIF_TEXT) t->text = item->pszText ? item->pszText : "";
  if (item->mask & TVIF_IMAGE) t->image = item->iImage;
  if (item->mask & TVIF_SELECTEDIMAGE) t->selectedImage = item->iSelectedImage;
  if (item->mask & TVIF_PARAM) t->data = item->lParam;
  if (item->mask & TVIF_STATE) SetItemState(item->hItem, item->state, item->stateMask);
  return TRUE;
}
BOOL CTreeCtrl::GetCheck(HTREEITEM item) const {
  // The check is the state image number in bits 12 to 15: 1 is unchecked, 2 is checked. 0x2000
  // shifted down by 12 gives 2, hence true; an item without a state image and a stale handle both
  // read as unchecked.
  return (GetItemState(item, TVIS_STATEIMAGEMASK) >> 12) == 2;
}
BOOL CTreeCtrl::SetCheck(HTREEITEM item, BOOL check) {
  return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), TVIS_STATEIMAGEMASK);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
  if (!rect) return FALSE;
  Window* w = T(m_hWnd);
  if (!TreeItemOf(w, item)) return FALSE;
  // The same rectangle is passed either as the row or as the label. The result is FALSE for an
  // item under a collapsed ancestor, but TRUE for one scrolled out of view.
  return ItemParts(w, item, textOnly ? nullptr : rect, nullptr, nullptr, textOnly ? rect : nullptr);
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const { return HitTestImpl(T(m_hWnd), point, flags); }

CImageList* CTreeCtrl::SetImageList(CImageList* list, int which) {
  Window* w = T(m_hWnd);
  if (!w) return nullptr;
  // Any value of which other than TVSIL_STATE means the normal list. Only the pointer is swapped
  // and the old one handed back; no list is deleted here. Setting or clearing a list also shifts
  // the columns that LayoutOf reckons.
  CImageList*& slot = which == TVSIL_STATE ? w->tree.stateImages : w->tree.normal;
  CImageList* old = slot;
  slot = list;
  return old;
}
CImageList* CTreeCtrl::GetImageList(int which) const {
  Window* w = T(m_hWnd);
  if (!w) return nullptr;
  return which == TVSIL_STATE ? w->tree.stateImages : w->tree.normal;
}

namespace qx::afx::detail {

LRESULT TreeDefaultProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
  Window* w = T(hWnd);
  if (!w) return 0;
  // The casts to short keep the sign: a low word of 0xFFFF becomes -1, a point left of the client
  // area that the hit test turns down, instead of 65535.
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_LBUTTONDOWN: {
      UINT flags = 0;
      HTREEITEM h = HitTestImpl(w, p, &flags);
      if (!h) return 0;
      NMHDR nm{};
      // A non-zero answer from the parent suppresses the default action. The handler may also have
      // deleted h, which is harmless as DoExpand and DoSelect look it up again.
      if (Notify(hWnd, NM_CLICK, &nm)) return 0;
      if (flags & TVHT_ONITEMBUTTON)
        DoExpand(hWnd, h, TVE_TOGGLE);
      else if (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON))
        DoSelect(hWnd, h, TVC_BYMOUSE);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      UINT flags = 0;
      HTREEITEM h = HitTestImpl(w, p, &flags);
      // Unlike a single click, a double click is reported even when it hits no item.
      NMHDR nm{};
      if (Notify(hWnd, NM_DBLCLK, &nm)) return 0;
      if (h && (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL))) DoExpand(hWnd, h, TVE_TOGGLE);
      return 0;
    }
    case WM_RBUTTONDOWN: {
      // The control takes the whole right click: NM_RCLICK, then, when
      // the parent did not answer it, the context menu.
      w->tree.rightPairConsumed = true;
      NMHDR nm{};
      if (Notify(hWnd, NM_RCLICK, &nm)) return 0;
      // WM_CONTEXTMENU carries screen coordinates, so the window's origin is added to the client
      // point.
      POINT o = ClientOrigin(hWnd);
      ::SendMessage(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(p.x + o.x, p.y + o.y));
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace qx::afx::detail

namespace qx::afx {

// Follows the path from the roots by exact, case-sensitive text, through collapsed items too. It
// takes the first match on each level and does not go back: with two roots "A" of which only the
// second has "B", the path A, B finds nothing.
HTREEITEM FindTreeItem(HWND tree, const std::vector<std::string>& path) {
  Window* w = T(tree);
  if (!w || path.empty()) return nullptr;
  const TreeChain* level = &w->tree.roots;
  HTREEITEM found = nullptr;
  for (const std::string& name : path) {
    found = nullptr;
    for (HTREEITEM h = level->first; h; h = TreeItemOf(w, h)->next)
      if (TreeItemOf(w, h)->text == name) {
        found = h;
        break;
      }
    if (!found) return nullptr;
    level = &TreeItemOf(w, found)->children;
  }
  return found;
}

// Clicks an item as a user could: it must be shown, enabled and scrolled into view first. True
// means that the click was sent, not that the selection changed; on failure the reason goes into
// why, if given.
bool ClickTreeItem(HWND tree, HTREEITEM item, bool rightButton, bool onStateIcon, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  Window* w = T(tree);
  if (!TreeItemOf(w, item)) return fail("the item is gone");
  if (!IsVisible(tree)) return fail("the tree is hidden");
  if (!IsEnabled(tree)) return fail("the tree is disabled");
  if (!EnsureVisibleImpl(tree, item)) return fail("the item cannot be scrolled into view");
  // Opening the ancestors ran handlers, so the record from before may be out of date.
  w = T(tree);
  RECT s, l;
  if (!w || !ItemParts(w, item, nullptr, &s, nullptr, &l)) return fail("the item is not shown");
  const RECT& r = onStateIcon ? s : l;
  if (r.right <= r.left) return fail(onStateIcon ? "the item shows no check icon" : "the item shows no label");
  // The middle of what shows of it: a long label runs past the window's
  // edge, where a click point would no longer fit in a message.
  const int shownRight = std::min(r.right, std::max(r.left + 1, static_cast<int>(w->rect.right - w->rect.left)));
  // In a window 200 wide, a label from 40 to 600 is cut at 200 and clicked at x 120. For a label
  // that starts beyond the edge, shownRight is r.left + 1, which puts x at r.left.
  int x = (r.left + shownRight) / 2, y = (r.top + r.bottom) / 2;
  // A message carries a point in 16 bits a coordinate: one that would not
  // come back as it went, or that lands on another item, is no click on it.
  if (x < 0 || y < 0 || x > SHRT_MAX || y > SHRT_MAX) return fail("the item lies outside the tree's window");
  UINT flags = 0;
  if (HitTestImpl(w, POINT{x, y}, &flags) != item ||
      !(flags & (onStateIcon ? TVHT_ONITEMSTATEICON : TVHT_ONITEMLABEL)))
    return fail("the click point does not reach the item");
  if (rightButton)
    RightClick(tree, x, y);
  else
    LeftClick(tree, x, y);
  return true;
}

namespace {
// Writes one line per item, indented two spaces a level, and goes into collapsed branches as well.
// The selected item's line ends in an asterisk.
void DescribeItems(const Window* w, const TreeChain& items, int level, std::string& out) {
  for (HTREEITEM h = items.first; h; h = TreeItemOf(w, h)->next) {
    const TreeItem* t = TreeItemOf(w, h);
    out.append(static_cast<size_t>(level) * 2, ' ');
    // The check shown is the state image number less one: 1 for checked, 0 for unchecked and -1
    // for an item without a state image.
    out += t->text + " [image " + std::to_string(t->image) + ", check " +
           std::to_string(static_cast<int>((t->state & TVIS_STATEIMAGEMASK) >> 12) - 1) + "]";
    if (w->tree.caret == h) out += " *";
    out += "\n";
    DescribeItems(w, t->children, level + 1, out);
  }
}
}  // namespace

// The text is empty both for an empty tree and for a window that is not a tree.
std::string DescribeTree(HWND tree) {
  std::string out;
  if (Window* w = T(tree)) DescribeItems(w, w->tree.roots, 0, out);
  return out;
}

}  // namespace qx::afx
