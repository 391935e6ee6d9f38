/*
 * Paints an owner-drawn button as a standard push button, pressed or not, with a framed rectangle
 * of its colour set in from the edge.
 */
#include "measurement/CColorSwatchButton.h"

#include "afx/dc.h"

namespace {
// Frame around the swatch: colour value 4.
constexpr COLORREF kSwatchFrame = RGB(4, 0, 0);
constexpr int kInset = 3;
}  // namespace

void CColorSwatchButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  RECT item = dis->rcItem;
  UINT state = DFCS_BUTTONPUSH;
  if (dis->itemState & ODS_SELECTED) state |= DFCS_PUSHED;
  dc->DrawFrameControl(&item, DFC_BUTTON, state);
  RECT swatch{};
  GetClientRect(&swatch);
  swatch.left += kInset;
  swatch.top += kInset;
  swatch.right -= kInset;
  swatch.bottom -= kInset;
  CBrush fill(m_color);
  dc->FillRect(&swatch, &fill);
  fill.DeleteObject();
  // The frame is drawn after the fill because it covers the swatch's outermost pixels.
  CBrush frame(kSwatchFrame);
  dc->FrameRect(&swatch, &frame);
  frame.DeleteObject();
}
