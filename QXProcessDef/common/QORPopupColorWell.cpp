/*
 * Runs the colour grid as a popup that lives from CreatePopup until a pick, Escape or an outside
 * click destroys it. While it is open it holds the focus and the mouse capture, so its own
 * handlers see keys and clicks anywhere that concern it. Picks funnel through SelectCell, which
 * tells the owner button first and closes afterwards. m_bDropped is set once the window stands and
 * cleared in PostNcDestroy.
 */
#include "common/QORPopupColorWell.h"

#include "common/QORWellButton.h"
#include "common/QORWellOtherButton.h"

IMPLEMENT_DYNAMIC(QORPopupColorWell, QORColorWell)

namespace {
constexpr UINT kSaveBits = 0x0800;  // CS_SAVEBITS
}

BEGIN_MESSAGE_MAP(QORPopupColorWell, QORColorWell)
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_LBUTTONDOWN()
  ON_COMMAND(QOR_ID_COLOR_OTHER, OnPopupOther)
END_MESSAGE_MAP()

QORPopupColorWell::QORPopupColorWell() = default;

QORPopupColorWell::~QORPopupColorWell() = default;

UINT QORPopupColorWell::GetClassStyle() const { return kSaveBits; }

void QORPopupColorWell::Reset() { QORColorWell::Reset(); }

BOOL QORPopupColorWell::CreatePopup(DWORD style, const RECT& anchor, CWnd* parent, bool hasOther, UINT id) {
  SetDefaultGrid();
  m_bHasOther = hasOther;
  // The size Create will make: raised border, no focus frame.
  m_nMarginX = m_nMarginY = 4;
  // The size is needed before the window exists, to choose its side. On a screen 1080 high, an
  // anchor from 980 to 1000 and a popup 100 high would reach 1100, so the popup goes up to 880.
  CSize size = ComputeSize(10, 10);
  m_nMarginX = m_nMarginY = 2;
  int x = anchor.left;
  int y = anchor.bottom;
  if (y + size.cy >= GetSystemMetrics(SM_CYSCREEN)) y = anchor.top - size.cy;
  if (x + size.cx >= GetSystemMetrics(SM_CXSCREEN)) x = anchor.right - size.cx;
  // Visible only once it is complete, so nothing half-built is shown.
  if (!Create((style & ~WS_VISIBLE) | WS_POPUP | 1, x, y, parent, id, false, hasOther)) return FALSE;
  if (style & WS_VISIBLE) ModifyStyle(0, WS_VISIBLE);
  SetFocus();
  m_bFocused = true;
  m_bTrackMouse = true;
  SetCapture();
  m_bDropped = true;
  return TRUE;
}

void QORPopupColorWell::Close() {
  if (!GetSafeHwnd()) return;
  if (GetCapture() == this) ReleaseCapture();
  DestroyWindow();
}

// Keys and mouse tracking only move the mark; a pick also reports and closes. The report must come
// first, while the selection still stands.
void QORPopupColorWell::SelectCell(int column, int row, int how) {
  RedrawCell(m_nSelColumn, m_nSelRow);
  m_nSelColumn = column;
  m_nSelRow = row;
  RedrawCell(column, row);
  if (how != kSelectPick) return;
  NotifySelection();
  Close();
}

void QORPopupColorWell::NotifySelection() {
  if (m_pOwner && m_pOwner->GetSafeHwnd())
    m_pOwner->SendMessage(QOR_WM_COLORCHANGED, 0, static_cast<LPARAM>(GetSelectedColor()));
}

void QORPopupColorWell::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  switch (ch) {
    case VK_TAB:
      if (m_pOther && m_pOther->GetSafeHwnd()) m_pOther->SetFocus();
      return;
    case VK_RETURN:
      SelectCell(m_nSelColumn, m_nSelRow, kSelectPick);
      return;
    case VK_ESCAPE:
      Close();
      return;
    default:
      QORColorWell::OnKeyDown(ch, repeat, flags);
  }
}

void QORPopupColorWell::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
  (void)repeat;
  (void)flags;
  if (ch == VK_SPACE) {
    SelectCell(m_nSelColumn, m_nSelRow, kSelectPick);
    return;
  }
  Default();
}

void QORPopupColorWell::OnLButtonDown(UINT flags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(point)) {
    CPoint screen(point);
    ClientToScreen(&screen);
    CRect owner;
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->GetWindowRect(&owner);
    if (owner.PtInRect(screen)) return;  // over the owner button: nothing happens
    Close();
    return;
  }
  // With the mouse captured, a click over the button arrives here and not at the button, so it is
  // recognised by its rectangle.
  if (m_pOther && m_pOther->GetSafeHwnd()) {
    CRect other;
    m_pOther->GetWindowRect(&other);
    ScreenToClient(&other);
    if (other.PtInRect(point)) {
      OnPopupOther();
      return;
    }
  }
  QORColorWell::OnLButtonDown(flags, point);
}

void QORPopupColorWell::OnPopupOther() {
  // Posted, not sent, so the popup is closed before the owner opens its modal dialog.
  if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->PostMessage(QOR_WM_COLOROTHER, 0, 0);
  Close();
}

void QORPopupColorWell::PostNcDestroy() {
  // Done here so the flag falls whichever way the window is destroyed.
  m_bDropped = false;
  QORColorWell::PostNcDestroy();
}
