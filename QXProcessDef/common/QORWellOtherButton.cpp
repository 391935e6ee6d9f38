/*
 * Hands the focus from the button back to its grid or on to the next control, and closes a popup
 * grid once the focus leaves both.
 */
#include "common/QORWellOtherButton.h"

#include "common/QORColorWell.h"
#include "common/QORPopupColorWell.h"

BEGIN_MESSAGE_MAP(QORWellOtherButton, CButton)
  ON_WM_KEYDOWN()
  ON_MESSAGE(WM_KILLFOCUS, OnKillFocusMsg)
END_MESSAGE_MAP()

void QORWellOtherButton::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  (void)repeat;
  (void)flags;
  const bool popup = m_pGrid && m_pGrid->IsKindOf(RUNTIME_CLASS(QORPopupColorWell));
  if (popup && (ch == VK_TAB || ch == VK_LEFT || ch == VK_RIGHT || ch == VK_UP || ch == VK_DOWN)) {
    m_pGrid->SetFocus();
    return;
  }
  if (!popup && ch == VK_TAB) {
    // On to the control after the grid.
    if (CWnd* next = m_pGrid->GetWindow(GW_HWNDNEXT)) next->SetFocus();
    return;
  }
  Default();
}

LRESULT QORWellOtherButton::OnKillFocusMsg(WPARAM wParam, LPARAM) {
  auto* popup = dynamic_cast<QORPopupColorWell*>(m_pGrid);
  HWND gaining = reinterpret_cast<HWND>(wParam);
  // Focus returning to the popup, as after Tab or an arrow key, keeps it open; focus going
  // anywhere else, or to no window, closes it.
  if (popup && popup->GetSafeHwnd() && gaining != popup->GetSafeHwnd()) popup->Close();
  return 0;
}
