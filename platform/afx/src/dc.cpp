// The recording device context.
#include "afx/dc.h"

#include <algorithm>
#include <utility>

#include "afx/wnd.h"
#include "internal.h"

using qx::afx::detail::Find;

// Records drawing as data instead of pixels. Drawing calls pass through CDC::Record, which appends
// a primitive to the context and marks the selected bitmap as painted. Text calls also leave a
// mark on that bitmap, while FillSolidRect, PatBlt and BitBlt first remove the marks they cover;
// CBitmap::Shows later turns the surviving marks into a name. The primitives reach the owner
// window only when the context is destroyed, or another context when it blits from this one.
// Palette access clips to the entries that exist and returns how many were copied.
UINT CPalette::SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries) {
  UINT n = 0;
  for (; n < count && start + n < m_entries.size(); ++n) m_entries[start + n] = entries[n];
  return n;
}
// Clips in the same way as the setter: with 16 entries, start 14 and count 5, two are copied and 2
// is returned. The rest of the caller's array is left untouched.
UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
  UINT n = 0;
  for (; n < count && start + n < m_entries.size(); ++n) entries[n] = m_entries[start + n];
  return n;
}

// The owner is looked up by handle rather than kept as a pointer, so a window that went away
// before its context is skipped and the recording is dropped.
CDC::~CDC() {
  if (auto* w = Find(m_hWndOwner))
    w->drawing.insert(w->drawing.end(), m_primitives.begin(), m_primitives.end());
}

// The object's own address serves as the handle, which makes it non-null and distinct from that of
// any other live context.
BOOL CDC::CreateCompatibleDC(CDC*) {
  m_hDC = reinterpret_cast<HDC>(this);
  return TRUE;
}
BOOL CDC::DeleteDC() {
  m_hDC = nullptr;
  return TRUE;
}

// Painting is noted here for the bitmap selected at the time of the call, so the bitmap must be
// selected before drawing starts.
void CDC::Record(const char* op, std::vector<int> values, COLORREF colour, std::string text) {
  m_primitives.push_back(qx::afx::DrawPrimitive{op, std::move(values), colour, std::move(text)});
  if (m_bitmap) m_bitmap->m_painted = true;
}

// An empty result means nothing was ever painted, and "(blank)" means painted but without visible
// text; CImageList relies on the difference. Marks are joined in drawing order, not by position,
// with outer spaces cut: " A " and then "B" give "A B".
std::string CBitmap::Shows() const {
  if (!m_painted) return {};
  std::string text;
  for (const Mark& m : m_marks) {
    const size_t first = m.text.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    if (!text.empty()) text += ' ';
    text += m.text.substr(first, m.text.find_last_not_of(' ') - first + 1);
  }
  return text.empty() ? "(blank)" : text;
}

CBitmap* CDC::Painted() {
  if (m_bitmap) m_bitmap->m_painted = true;
  return m_bitmap;
}

// A mark is judged by its origin alone, and the right and bottom edges are exclusive: covering x 0
// with width 16 removes a mark at 15 but keeps one at 16.
void CDC::Cover(int x, int y, int width, int height) {
  if (CBitmap* b = Painted())
    std::erase_if(b->m_marks, [&](const CBitmap::Mark& m) {
      return m.x >= x && m.x < x + width && m.y >= y && m.y < y + height;
    });
}

// Each selector hands back the previous object so the caller can put it back later. Only the
// pointer is held, so a selected object must outlive its use by the context.
CPen* CDC::SelectObject(CPen* pen) { return std::exchange(m_pen, pen); }
CBrush* CDC::SelectObject(CBrush* brush) { return std::exchange(m_brush, brush); }
CFont* CDC::SelectObject(CFont* font) { return std::exchange(m_font, font); }
CBitmap* CDC::SelectObject(CBitmap* bitmap) { return std::exchange(m_bitmap, bitmap); }
CPalette* CDC::SelectPalette(CPalette* palette, BOOL background) {
  Record("SelectPalette", {background ? 1 : 0});
  return std::exchange(m_palette, palette);
}
UINT CDC::RealizePalette() {
  Record("RealizePalette", {});
  return m_palette ? static_cast<UINT>(m_palette->m_entries.size()) : 0;
}
COLORREF CDC::SetTextColor(COLORREF c) { return std::exchange(m_textColour, c); }
COLORREF CDC::SetBkColor(COLORREF c) { return std::exchange(m_bkColour, c); }
int CDC::SetBkMode(int mode) { return std::exchange(m_bkMode, mode); }
int CDC::SaveDC() { return ++m_saved; }
// A positive value names a level from SaveDC and a negative one counts back from the top. With
// three levels saved, RestoreDC(2) leaves 1 and RestoreDC(-1) leaves 2.
BOOL CDC::RestoreDC(int saved) {
  if (saved == 0 || saved > m_saved) return FALSE;
  m_saved = saved < 0 ? m_saved + saved : saved - 1;
  return TRUE;
}

void CDC::FillSolidRect(LPCRECT r, COLORREF colour) {
  if (!r) return;
  Record("FillSolidRect", {r->left, r->top, r->right, r->bottom}, colour);
  // Marks under the rectangle go because the fill hides them; text drawn afterwards adds its own.
  Cover(r->left, r->top, r->right - r->left, r->bottom - r->top);
  m_bkColour = colour;  // as the platform does
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, colour);
}
void CDC::FillRect(LPCRECT r, CBrush* brush) {
  if (r) Record("FillRect", {r->left, r->top, r->right, r->bottom}, brush ? brush->m_colour : 0);
}
void CDC::FrameRect(LPCRECT r, CBrush* brush) {
  if (r) Record("FrameRect", {r->left, r->top, r->right, r->bottom}, brush ? brush->m_colour : 0);
}
BOOL CDC::DrawFrameControl(LPRECT r, UINT type, UINT state) {
  if (!r) return FALSE;
  Record("DrawFrameControl", {r->left, r->top, r->right, r->bottom, static_cast<int>(type), static_cast<int>(state)});
  return TRUE;
}
void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
  // The primitive has a single colour field, so the top-left colour travels as the fifth value and
  // the bottom-right one takes the field.
  if (r)
    Record("Draw3dRect", {r->left, r->top, r->right, r->bottom, static_cast<int>(topLeft)}, bottomRight);
}
void CDC::DrawFocusRect(LPCRECT r) {
  if (r) Record("DrawFocusRect", {r->left, r->top, r->right, r->bottom});
}
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
  Record("Rectangle", {x1, y1, x2, y2}, m_brush ? m_brush->m_colour : 0);
  return TRUE;
}
BOOL CDC::Rectangle(LPCRECT r) { return r ? Rectangle(r->left, r->top, r->right, r->bottom) : FALSE; }
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) {
  Record("Ellipse", {x1, y1, x2, y2}, m_brush ? m_brush->m_colour : 0);
  return TRUE;
}
CPoint CDC::MoveTo(int x, int y) {
  CPoint old = m_pos;
  m_pos = CPoint(x, y);
  return old;
}
// The end point becomes the new position, so calls chain: MoveTo(0,0), LineTo(10,0), LineTo(10,5)
// records 0,0,10,0 and then 10,0,10,5.
BOOL CDC::LineTo(int x, int y) {
  Record("LineTo", {m_pos.x, m_pos.y, x, y}, m_pen ? m_pen->m_colour : 0);
  m_pos = CPoint(x, y);
  return TRUE;
}
BOOL CDC::Polygon(const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  // Points are flattened to x, y pairs, so the number of values is twice the point count.
  std::vector<int> v;
  for (int i = 0; i < count; ++i) {
    v.push_back(points[i].x);
    v.push_back(points[i].y);
  }
  Record("Polygon", std::move(v), m_brush ? m_brush->m_colour : 0);
  return TRUE;
}
BOOL CDC::Polyline(const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  std::vector<int> v;
  for (int i = 0; i < count; ++i) {
    v.push_back(points[i].x);
    v.push_back(points[i].y);
  }
  Record("Polyline", std::move(v), m_pen ? m_pen->m_colour : 0);
  return TRUE;
}
BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
  // The two constant raster operations ignore the brush; any other takes its colour, or black when
  // no brush is selected.
  COLORREF colour = rop == WHITENESS ? RGB(255, 255, 255) : rop == BLACKNESS ? 0 : m_brush ? m_brush->m_colour : 0;
  Record("PatBlt", {x, y, width, height, static_cast<int>(rop)}, colour);
  Cover(x, y, width, height);
  return TRUE;
}
int CDC::GetDeviceCaps(int index) const { return index == BITSPIXEL ? 32 : 0; }
int CDC::SetPolyFillMode(int mode) {
  Record("SetPolyFillMode", {mode});
  return ALTERNATE;
}
COLORREF CDC::SetPixel(int x, int y, COLORREF colour) {
  Record("SetPixel", {x, y}, colour);
  return colour;
}
BOOL CDC::TextOut(int x, int y, const char* text) {
  Record("TextOut", {x, y}, m_textColour, text ? text : "");
  if (CBitmap* b = Painted()) b->m_marks.push_back({x, y, text ? text : ""});
  return TRUE;
}
int CDC::DrawText(const char* text, LPRECT r, UINT format) {
  std::string t = text ? text : "";
  CSize sz = GetTextExtent(t.c_str());
  // Measuring must return before Record, so that it leaves neither a primitive nor a mark. "Hello"
  // at left 10 sets right to 40 and the height to 13.
  if (format & DT_CALCRECT) {
    if (r) {
      r->right = r->left + sz.cx;
      r->bottom = r->top + sz.cy;
    }
    return sz.cy;
  }
  if (!r) return sz.cy;
  Record("DrawText", {r->left, r->top, r->right, r->bottom, static_cast<int>(format)}, m_textColour, t);
  if (CBitmap* b = Painted()) b->m_marks.push_back({r->left, r->top, t});
  return sz.cy;
}
UINT CDC::GetTextAlign() const {
  // A negative value means no alignment was set on this context; the owner window's reading order
  // then decides.
  if (m_textAlign >= 0) return static_cast<UINT>(m_textAlign);
  qx::afx::detail::Window* w = Find(m_hWndOwner);
  return w && (w->exStyle & WS_EX_RTLREADING) ? TA_RTLREADING : TA_LEFT;
}
UINT CDC::SetTextAlign(UINT flags) {
  const UINT old = GetTextAlign();
  m_textAlign = static_cast<int>(flags);
  return old;
}
// Every byte counts as 6 wide and the height is fixed at 13, so "OK" measures 12 by 13.
CSize CDC::GetTextExtent(const char* text) const {
  int n = text ? static_cast<int>(std::char_traits<char>::length(text)) : 0;
  return CSize(6 * n, 13);
}
BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop) {
  Record("BitBlt", {x, y, width, height, xSrc, ySrc, static_cast<int>(rop)});
  // The source's primitives follow the BitBlt entry that brought them. A context copying from
  // itself is excluded, as appending to the vector being iterated would invalidate the loop.
  if (source && source != this)
    for (const auto& p : source->m_primitives) m_primitives.push_back(p);
  CBitmap* from = source ? source->m_bitmap : nullptr;
  // Without two different bitmaps there are no marks to carry over, so the target only counts as
  // painted.
  if (!m_bitmap || !from || from == m_bitmap) {
    Painted();
    return TRUE;
  }
  Cover(x, y, width, height);
  if (!from->m_frames.empty()) {
    // One square image of a resource bitmap, named by what it shows.
    const int size = from->m_height > 0 ? from->m_height : 1;
    // The frame comes from the source offset, taking frames as squares as wide as the bitmap is
    // high: xSrc 32 with height 16 picks frame 2. A negative offset counts as 0.
    const size_t index = static_cast<size_t>(std::max(0, xSrc) / size);
    if (index < from->m_frames.size() && from->m_frames[index] != "(blank)")
      m_bitmap->m_marks.push_back({x, y, from->m_frames[index]});
  } else {
    // Marks whose origin lies in the source area move with it: one at (20,4), copied from (16,0)
    // to (100,50), lands at (104,54).
    for (const CBitmap::Mark& m : from->m_marks)
      if (m.x >= xSrc && m.x < xSrc + width && m.y >= ySrc && m.y < ySrc + height)
        m_bitmap->m_marks.push_back({m.x - xSrc + x, m.y - ySrc + y, m.text});
  }
  return TRUE;
}

CClientDC::CClientDC(CWnd* wnd) {
  // Only the handle is kept; the base destructor uses it to deliver the drawing.
  m_hWndOwner = wnd ? wnd->m_hWnd : nullptr;
  m_hDC = reinterpret_cast<HDC>(this);
}
CClientDC::~CClientDC() = default;

// Colours are fixed rather than read from the host, so recordings do not vary with its settings.
// An unlisted index gives black.
COLORREF GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_BTNFACE: return RGB(212, 208, 200);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(64, 64, 64);
    case COLOR_3DLIGHT: return RGB(212, 208, 200);
    default: return RGB(0, 0, 0);
  }
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return 1280;
    case SM_CYSCREEN: return 1024;
    case SM_CXVSCROLL: return 16;
    case SM_CXEDGE: return 2;
    default: return 0;
  }
}
