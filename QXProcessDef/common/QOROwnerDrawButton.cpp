/*
 * Paints owner-drawn push buttons and turns mouse and Space releases into OnClicked calls.
 * DrawItem composes the picture in a memory bitmap, from frame through content to disabled look,
 * copies it over in one blit and then draws the focus rectangle on the target itself. Derived
 * classes supply the content, placed inside the rectangle that DrawFrame returns. The colours sit
 * in one set shared by all these buttons, loaded by the constructor and again when the system
 * colours change.
 */
#include "common/QOROwnerDrawButton.h"

IMPLEMENT_DYNAMIC(QOROwnerDrawButton, CButton)

namespace {
struct ButtonColors {
  COLORREF face = 0, highlight = 0, shadow = 0, shadow2 = 0, frame = 0;
};
// Built on the first call, so a button constructed during static initialisation finds it ready;
// the colours are 0 until LoadSystemColors fills them.
ButtonColors& Colors() {
  static ButtonColors colors;
  return colors;
}
// Paints the brush where the mask is black and keeps the rest.
constexpr DWORD kPaintThroughMask = 0x00B8074A;
}  // namespace

BEGIN_MESSAGE_MAP(QOROwnerDrawButton, CButton)
  ON_WM_KEYUP()
  ON_WM_LBUTTONUP()
  ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

QOROwnerDrawButton::QOROwnerDrawButton() { LoadSystemColors(); }

QOROwnerDrawButton::~QOROwnerDrawButton() = default;

void QOROwnerDrawButton::LoadSystemColors() {
  ButtonColors& c = Colors();
  c.face = GetSysColor(COLOR_BTNFACE);
  c.highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  c.shadow = GetSysColor(COLOR_BTNSHADOW);
  c.shadow2 = c.shadow;
  c.frame = GetSysColor(COLOR_WINDOWFRAME);
}
COLORREF QOROwnerDrawButton::FaceColor() { return Colors().face; }
COLORREF QOROwnerDrawButton::HighlightColor() { return Colors().highlight; }
COLORREF QOROwnerDrawButton::ShadowColor() { return Colors().shadow; }
COLORREF QOROwnerDrawButton::FrameColor() { return Colors().frame; }

BOOL QOROwnerDrawButton::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!CButton::SubclassDlgItem(id, parent)) return FALSE;
  // Button types are values within the BS_TYPEMASK bits, not separate flags, so the old type is
  // cleared before the new one goes in.
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
  return TRUE;
}

BOOL QOROwnerDrawButton::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CButton::Create(text, (style & ~BS_TYPEMASK) | BS_OWNERDRAW, rect, parent, id);
}

void QOROwnerDrawButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis) return;
  CDC* target = CDC::FromHandle(dis->hDC);
  if (!target) return;
  if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    CRect item(dis->rcItem);
    CDC memory;
    CBitmap bitmap;
    if (memory.CreateCompatibleDC(target) && bitmap.CreateCompatibleBitmap(target, item.Width(), item.Height())) {
      CBitmap* old = memory.SelectObject(&bitmap);
      PrepareDC(target, &memory);
      CRect content = DrawFrame(&memory, dis);
      DrawContent(&memory, dis, content);
      if (dis->itemState & ODS_DISABLED) DrawDisabled(&memory, item.Width(), item.Height());
      target->BitBlt(item.left, item.top, item.Width(), item.Height(), &memory, 0, 0, SRCCOPY);
      RestoreDC(target, &memory);
      memory.SelectObject(old);
    } else {
      PrepareDC(target, target);
      CRect content = DrawFrame(target, dis);
      DrawContent(target, dis, content);
      RestoreDC(target, target);
    }
    DrawFocus(target, dis);
  } else if (dis->itemAction & ODA_FOCUS) {
    DrawFocus(target, dis);
  }
}

// With the new look, an item of 0,0,50,20 is 2,2,48,18 after its two edges. Released, the content
// gets 2,2,47,17; pressed, it gets 3,3,49,19, so it appears to sink with the button.
CRect QOROwnerDrawButton::DrawFrame(CDC* dc, LPDRAWITEMSTRUCT dis) {
  const ButtonColors& c = Colors();
  CRect r(dis->rcItem);
  const bool pressed = (dis->itemState & ODS_SELECTED) != 0;
  dc->FillSolidRect(&r, c.face);
  if (m_bNewLook) {
    dc->Draw3dRect(&r, pressed ? c.frame : c.highlight, pressed ? c.highlight : c.frame);
    r.DeflateRect(1, 1);
    dc->Draw3dRect(&r, pressed ? c.shadow : c.face, pressed ? c.face : c.shadow);
  } else {
    // A one-pixel border without its corner pixels.
    CPen pen(0, 1, c.frame);
    CPen* old = dc->SelectObject(&pen);
    // LineTo stops before its end point, so this line covers left + 1 to right - 2 and leaves both
    // corners blank.
    dc->MoveTo(r.left + 1, r.top);
    dc->LineTo(r.right - 1, r.top);
    dc->MoveTo(r.left + 1, r.bottom - 1);
    dc->LineTo(r.right - 1, r.bottom - 1);
    dc->MoveTo(r.left, r.top + 1);
    dc->LineTo(r.left, r.bottom - 1);
    dc->MoveTo(r.right - 1, r.top + 1);
    dc->LineTo(r.right - 1, r.bottom - 1);
    dc->SelectObject(old);
    for (int i = 0; i < 2; ++i) {
      r.DeflateRect(1, 1);
      dc->Draw3dRect(&r, pressed ? c.shadow : c.highlight, pressed ? c.highlight : c.shadow);
    }
  }
  r.DeflateRect(1, 1);
  if (pressed)
    r.OffsetRect(1, 1);
  else
    r.DeflateRect(0, 0, 1, 1);
  return r;
}

void QOROwnerDrawButton::DrawFocus(CDC* dc, LPDRAWITEMSTRUCT dis) {
  if (!(dis->itemState & ODS_FOCUS)) return;
  CRect r(dis->rcItem);
  r.DeflateRect(m_bNewLook ? 1 : 2, m_bNewLook ? 1 : 2);
  if (dis->itemState & ODS_SELECTED)
    r.OffsetRect(1, 1);
  else
    r.DeflateRect(0, 0, 1, 1);
  dc->SetBkColor(Colors().face);
  DrawFocusRect(dc, r);
}

void QOROwnerDrawButton::DrawDisabled(CDC* memory, int width, int height) {
  const ButtonColors& c = Colors();
  // Mask of the ink: face and highlight pixels white, everything else black.
  CDC mask;
  CBitmap maskBits;
  if (!mask.CreateCompatibleDC(memory) || !maskBits.CreateBitmap(width, height, 1, 1, nullptr)) return;
  CBitmap* old = mask.SelectObject(&maskBits);
  mask.BitBlt(0, 0, width - 3, height - 3, memory, 1, 1, SRCCOPY);
  CBrush highlight(c.highlight);
  CBrush* oldBrush = memory->SelectObject(&highlight);
  // Mask pixel 0,0 was taken from 1,1 of the picture, so a copy at 1,1 covers the ink and one at
  // 2,2 is shifted by a pixel. The highlight goes first so that the shadow wins where they
  // overlap. Both copies end two pixels before the right and bottom edges.
  memory->BitBlt(2, 2, width - 4, height - 4, &mask, 0, 0, kPaintThroughMask);
  CBrush shadow(c.shadow);
  memory->SelectObject(&shadow);
  memory->BitBlt(1, 1, width - 3, height - 3, &mask, 0, 0, kPaintThroughMask);
  memory->SelectObject(oldBrush);
  mask.SelectObject(old);
}

void QOROwnerDrawButton::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
  (void)repeat;
  (void)flags;
  // The control finishes its own key handling before OnClicked, which may open further windows.
  Default();
  if (ch == VK_SPACE) OnClicked();
}

void QOROwnerDrawButton::OnLButtonUp(UINT flags, CPoint point) {
  (void)flags;
  CRect client;
  GetClientRect(&client);
  // Tested before Default, because the control's own handling releases the capture and clears the
  // pushed state. A release outside the button is no click.
  if ((GetState() & BST_PUSHED) && GetCapture() == this && client.PtInRect(point)) OnClicked();
  Default();
}

void QOROwnerDrawButton::OnSysColorChange() {
  LoadSystemColors();
  Invalidate();
}
