/*
 * Shows a colour on a button and lets the user change it through a popup grid or the colour
 * dialog. A click drops the popup, which answers with QOR_WM_COLORCHANGED for a pick or
 * QOR_WM_COLOROTHER for the dialog. Both ways end in OnColorChanged, which stores the colour,
 * repaints and informs the parent. The colour itself is kept as entry 0 of a one-entry palette, so
 * drawing and GetColor read the same value.
 */
#include "common/QORWellButton.h"

#include "afx/commdlg.h"
#include "afx/dialog.h"
#include "afx/useragent.h"
#include "common/QORPopupColorWell.h"

IMPLEMENT_DYNAMIC(QORWellButton, QOROwnerDrawButton)

BEGIN_MESSAGE_MAP(QORWellButton, QOROwnerDrawButton)
  ON_MESSAGE(QOR_WM_COLORCHANGED, OnColorChanged)
  ON_MESSAGE(QOR_WM_COLOROTHER, OnColorOther)
END_MESSAGE_MAP()

QORWellButton::QORWellButton() : m_pPopup(new QORPopupColorWell) { CreateDefaultPalette(); }

QORWellButton::~QORWellButton() {
  // The popup window must not outlive the button it reports to.
  if (m_pPopup->GetSafeHwnd()) m_pPopup->DestroyWindow();
  delete m_pPopup;
}

void QORWellButton::CreateDefaultPalette() {
  PALETTEENTRY black{};
  m_palette.CreatePalette(&black, 1);
}

void QORWellButton::SetColor(COLORREF colour) {
  PALETTEENTRY e{GetRValue(colour), GetGValue(colour), GetBValue(colour), 0};
  m_palette.SetPaletteEntries(0, 1, &e);
  if (GetSafeHwnd()) RedrawWindow();
}

COLORREF QORWellButton::GetColor() const {
  PALETTEENTRY e{};
  m_palette.GetPaletteEntries(0, 1, &e);
  return RGB(e.peRed, e.peGreen, e.peBlue);
}

// Takes ownership: the popup must come from new, since it is deleted here or in the destructor.
// Passing the current popup does nothing, as it would otherwise be deleted and then kept.
void QORWellButton::SetPopup(QORPopupColorWell* popup) {
  if (!popup || popup == m_pPopup) return;
  if (m_pPopup->GetSafeHwnd()) m_pPopup->DestroyWindow();
  delete m_pPopup;
  m_pPopup = popup;
}

DWORD QORWellButton::GetColorDialogFlags() const { return CC_RGBINIT | CC_FULLOPEN; }

void QORWellButton::OnClicked() {
  if (!m_pPopup->IsDropped()) DropDown();
}

// The anchor is in screen coordinates, as the popup window needs. Colour and owner are set after
// creation but before any pick can be made.
void QORWellButton::DropDown() {
  CRect anchor;
  GetWindowRect(&anchor);
  m_pPopup->Reset();
  if (!m_pPopup->CreatePopup(WS_VISIBLE, anchor, GetParent(), m_bShowOther, 0)) return;
  m_pPopup->SelectColor(GetColor());
  m_pPopup->SetUsePalette(m_bUsePalette);
  m_pPopup->SetOwnerButton(this);
  // The person at the screen picks in the grid; the user agent answers
  // for them (a colour, or Escape).
  COLORREF chosen = GetColor();
  bool picked = qx::afx::Agent().ColorDialog(GetColor(), chosen, "Color Well");
  // A pick or Escape in the meantime has closed the popup and cleared the flag; going on would
  // report a second time.
  if (!m_pPopup->IsDropped()) return;  // the person acted on the popup already
  if (!picked) {
    m_pPopup->Close();
    return;
  }
  // SelectColor only moves the mark; the pick that follows sends the colour back to this button
  // and closes the popup.
  m_pPopup->SelectColor(chosen);
  m_pPopup->SelectCell(m_pPopup->GetSelectedColumn(), m_pPopup->GetSelectedRow(), QORColorWell::kSelectPick);
}

void QORWellButton::PrepareDC(CDC* target, CDC* memory) {
  if (!m_bUsePalette) return;
  m_pOldTargetPalette = target->SelectPalette(&m_palette, TRUE);
  target->RealizePalette();
  m_pOldMemoryPalette = memory->SelectPalette(&m_palette, TRUE);
  memory->RealizePalette();
}

void QORWellButton::RestoreDC(CDC* target, CDC* memory) {
  if (!m_bUsePalette) return;
  // Undone in reverse order. When DrawItem has no bitmap, both arguments are the same DC, and the
  // second selection saved m_palette itself; restoring the target last brings back the real old
  // palette.
  memory->SelectPalette(m_pOldMemoryPalette, TRUE);
  target->SelectPalette(m_pOldTargetPalette, TRUE);
  m_pOldMemoryPalette = m_pOldTargetPalette = nullptr;
}

void QORWellButton::DrawFocusRect(CDC* dc, const CRect& rect) {
  CRect r(rect);
  r.DeflateRect(1, 1);
  dc->DrawFocusRect(&r);
}

void QORWellButton::DrawContent(CDC* dc, LPDRAWITEMSTRUCT dis, const CRect& content) {
  const CRect& r = content;
  // For content 2,2,47,17 x is 40 and y is 2 + 12 / 2 = 8: the arrow spans 40,8 to 44,8 with its
  // tip at 42,10, the divider stands at 37 and 38, and the swatch is 5,4,34,15.
  const int x = r.right - 7;
  const int y = r.top + (r.Height() - 3) / 2;
  CBrush black(RGB(0, 0, 0));
  CPen blackPen(0, 1, RGB(0, 0, 0));
  CBrush* oldBrush = dc->SelectObject(&black);
  CPen* oldPen = dc->SelectObject(&blackPen);
  dc->SetPolyFillMode(WINDING);
  POINT arrow[3] = {{x, y}, {x + 4, y}, {x + 2, y + 2}};
  dc->Polygon(arrow, 3);
  for (int lx : {x - 3, x - 2}) {
    dc->MoveTo(lx, r.top + 2);
    dc->LineTo(lx, r.top + 2 + r.Height() - 4);
  }
  // A disabled button shows no swatch, just arrow and divider.
  if (!(dis->itemState & ODS_DISABLED)) {
    CRect swatch(r.left + 3, r.top + 2, x - 6, r.bottom - 2);
    dc->FrameRect(&swatch, &black);
    swatch.DeflateRect(1, 1);
    // Through the realised palette the swatch is entry 0, which is the colour.
    dc->FillSolidRect(&swatch, GetColor());
  }
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

LRESULT QORWellButton::OnColorChanged(WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  const auto colour = static_cast<COLORREF>(lParam);
  // Stored before the parent is told, so a parent that calls GetColor in its handler gets the new
  // colour.
  SetColor(colour);
  Invalidate();
  if (CWnd* parent = GetParent())
    parent->SendMessage(QOR_WM_COLORCHANGED, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(colour));
  return 0;
}

LRESULT QORWellButton::OnColorOther(WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  (void)lParam;
  CColorDialog dialog(GetColor(), GetColorDialogFlags());
  dialog.m_dwFlags |= GetColorDialogFlags();
  if (dialog.DoModal() == IDOK) OnColorChanged(0, static_cast<LPARAM>(dialog.GetColor()));
  return 0;
}

void DDX_ColorWell(CDataExchange* dx, QORWellButton& button, COLORREF& colour) {
  if (!dx) return;
  if (dx->m_bSaveAndValidate)
    colour = button.GetColor();
  else
    button.SetColor(colour);
}
