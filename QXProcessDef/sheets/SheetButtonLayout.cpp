/*
 * Resizes a property sheet and shifts its buttons per page, working from one snapshot of the
 * start-up layout. Remember must run before the first Relayout. Sizes and button places are
 * computed from the snapshot rather than from the current ones, so repeated calls do not add up.
 */
#include "sheets/SheetButtonLayout.h"

#include "afx/msg.h"

namespace {
SIZE SizeOf(const RECT& r) { return SIZE{r.right - r.left, r.bottom - r.top}; }

void Offset(RECT* r, int dx, int dy) {
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}
}  // namespace

void QXSheetButtonLayout::Remember(CPropertySheet& s, CWnd* button) {
  s.GetWindowRect(&sheet);
  if (CWnd* t = s.GetTabControl()) {
    RECT r;
    t->GetWindowRect(&r);
    tab = SizeOf(r);
  }
  auto remember = [](CWnd* w, RECT& rect, SIZE& size) {
    // A control that does not exist leaves its rectangle and size as they were, zero at first.
    if (!w || !w->GetSafeHwnd()) return;
    w->GetWindowRect(&rect);
    size = SizeOf(rect);
  };
  remember(s.GetDlgItem(IDOK), ok, okSize);
  remember(s.GetDlgItem(IDCANCEL), cancel, cancelSize);
  remember(s.GetDlgItem(ID_APPLY_NOW), apply, applySize);
  remember(button, clearAll, clearAllSize);
}

void QXSheetButtonLayout::Relayout(CPropertySheet& s, CWnd* button, int ox, int oy, bool showClearAll) const {
  RECT now;
  s.GetWindowRect(&now);
  // How far the sheet has moved since Remember: remembered at left 100 and now at 130 gives 30, so
  // a button remembered at 400 is looked for at 430 before the change to client coordinates.
  const int dx = now.left - sheet.left;
  const int dy = now.top - sheet.top;
  const SIZE size = SizeOf(sheet);
  s.MoveWindow(now.left, now.top, size.cx + ox, size.cy + oy, TRUE);
  if (CWnd* t = s.GetTabControl()) {
    RECT r;
    t->GetWindowRect(&r);
    s.ScreenToClient(&r);
    // Only the size comes from the snapshot; the tab control keeps its present corner.
    t->MoveWindow(r.left, r.top, tab.cx + ox, tab.cy + oy, TRUE);
  }
  // A remembered place, followed with the sheet, in client terms.
  auto followed = [&](RECT r) {
    Offset(&r, dx, dy);
    s.ScreenToClient(&r);
    return r;
  };
  auto place = [&](int id, const RECT& from, SIZE own) {
    CWnd* w = s.GetDlgItem(id);
    if (!w) return;
    const RECT r = followed(from);
    w->MoveWindow(r.left + ox, r.top + oy, own.cx, own.cy, TRUE);
    w->ShowWindow(SW_SHOW);
    w->EnableWindow(TRUE);
  };
  place(IDOK, cancel, okSize);
  place(IDCANCEL, apply, cancelSize);
  if (CWnd* a = s.GetDlgItem(ID_APPLY_NOW)) a->ShowWindow(SW_HIDE);
  if (!button || !button->GetSafeHwnd()) return;
  if (!showClearAll) {
    button->ShowWindow(SW_HIDE);
    return;
  }
  const RECT r = followed(clearAll);
  button->ShowWindow(SW_SHOW);
  button->MoveWindow(r.left, r.top + oy, r.right - r.left, clearAllSize.cy, TRUE);
}
