#pragma once
// Drawing objects and the recording device context: nothing is painted;
// every drawing call is kept as a primitive (operation name, numbers,
// colour, text) that a test can read. A window's device context hands its
// primitives to the window when released (qx::afx::WindowDrawing).
#include <string>
#include <vector>

#include "afx/cstring.h"
#include "afx/msg.h"
#include "afx/object.h"
#include "afx/types.h"

class CWnd;

class CGdiObject : public CObject {
 public:
  // A handle value unique to this object.
  void* GetSafeHandle() const { return m_created ? const_cast<CGdiObject*>(this) : nullptr; }
  BOOL DeleteObject() { BOOL was = m_created; m_created = false; return was; }
  bool m_created = false;
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
  BOOL CreatePen(int style, int width, COLORREF colour) {
    m_style = style; m_width = width; m_colour = colour; m_created = true; return TRUE;
  }
  int m_style = 0;
  int m_width = 1;
  COLORREF m_colour = 0;
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
  BOOL CreateSolidBrush(COLORREF colour) { m_colour = colour; m_created = true; return TRUE; }
  COLORREF m_colour = 0;
};

class CFont : public CGdiObject {
 public:
  // pointSize in tenths of a point, as the platform takes it.
  BOOL CreatePointFont(int pointSize, const char* face, class CDC* = nullptr) {
    m_pointSize = pointSize; m_face = face ? face : ""; m_created = true; return TRUE;
  }
  // Logical height and width in pixels; the other fields as the platform
  // takes them (0: its default).
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, const char* face) {
    (void)escapement; (void)orientation; (void)weight; (void)italic; (void)underline; (void)strikeOut;
    (void)charSet; (void)outPrecision; (void)clipPrecision; (void)quality; (void)pitchAndFamily;
    m_height = height; m_width = width; m_face = face ? face : ""; m_created = true; return TRUE;
  }
  int m_pointSize = 0;
  int m_height = 0;
  int m_width = 0;
  CString m_face;
};

class CBitmap : public CGdiObject {
 public:
  // From the current resource module; FALSE when absent.
  BOOL LoadBitmap(UINT id);
  BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
  SIZE GetBitmapDimension() const { return SIZE{m_width, m_height}; }
  int m_width = 0;
  int m_height = 0;
  std::string m_name;
  std::vector<std::string> m_frames;  // what each square image shows
  // What has been drawn into the bitmap through a context: the texts and
  // the named images copied in, in the order drawn, each at its point.
  struct Mark {
    int x = 0;
    int y = 0;
    std::string text;
  };
  std::vector<Mark> m_marks;
  bool m_painted = false;  // a context has drawn into it
  // What the picture shows, as a person reads it: its marks in the order
  // drawn, or "(blank)" when it was painted with none; empty when nothing
  // was ever drawn into it.
  std::string Shows() const;
};

struct PALETTEENTRY {
  BYTE peRed = 0;
  BYTE peGreen = 0;
  BYTE peBlue = 0;
  BYTE peFlags = 0;
};
class CPalette : public CGdiObject {
 public:
  BOOL CreatePalette(const PALETTEENTRY* entries, int count) {
    m_entries.assign(entries, entries + (count > 0 ? count : 0)); m_created = true; return TRUE;
  }
  UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries);
  UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const;
  std::vector<PALETTEENTRY> m_entries;
};

namespace qx::afx {
// One recorded drawing call.
struct DrawPrimitive {
  std::string op;          // "FillSolidRect", "LineTo", "TextOut", ...
  std::vector<int> values; // coordinates and sizes in call order
  COLORREF colour = 0;     // the colour the call draws with
  std::string text;
  friend bool operator==(const DrawPrimitive&, const DrawPrimitive&) = default;
};
// Everything drawn into a window so far (through its released contexts).
std::vector<DrawPrimitive> WindowDrawing(HWND hWnd);
void ClearWindowDrawing(HWND hWnd);
}  // namespace qx::afx

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD WHITENESS = 0x00FF0062;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr int BITSPIXEL = 12;
inline constexpr UINT DFC_BUTTON = 4;
inline constexpr UINT DFCS_BUTTONPUSH = 0x0010;
inline constexpr UINT DFCS_PUSHED = 0x0200;
inline constexpr int ALTERNATE = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RTLREADING = 256;
inline constexpr UINT GDI_ERROR = 0xFFFFFFFFu;
inline constexpr int WINDING = 2;

class CDC : public CObject {
 public:
  CDC() = default;
  ~CDC() override;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;
  HDC GetSafeHdc() const { return m_hDC; }
  // The context behind a handle this library handed out (DRAWITEMSTRUCT).
  static CDC* FromHandle(HDC dc) { return reinterpret_cast<CDC*>(dc); }
  // A memory context: records like any other.
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();

  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  CPalette* SelectPalette(CPalette* palette, BOOL background);
  UINT RealizePalette();
  COLORREF SetTextColor(COLORREF c);
  COLORREF SetBkColor(COLORREF c);
  int SetBkMode(int mode);
  COLORREF GetTextColor() const { return m_textColour; }
  COLORREF GetBkColor() const { return m_bkColour; }
  int SaveDC();
  BOOL RestoreDC(int saved);

  void FillSolidRect(LPCRECT rect, COLORREF colour);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
  void FillRect(LPCRECT rect, CBrush* brush);
  void FrameRect(LPCRECT rect, CBrush* brush);
  void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
  // A control's frame (DFC_BUTTON with DFCS_BUTTONPUSH, DFCS_PUSHED ...).
  BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state);
  void DrawFocusRect(LPCRECT rect);
  BOOL Rectangle(int x1, int y1, int x2, int y2);
  BOOL Rectangle(LPCRECT rect);
  BOOL Ellipse(int x1, int y1, int x2, int y2);
  CPoint MoveTo(int x, int y);
  BOOL LineTo(int x, int y);
  BOOL Polygon(const POINT* points, int count);
  BOOL Polyline(const POINT* points, int count);
  // Fills with the selected brush, or white or black by the raster operation.
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
  // The screen's properties (BITSPIXEL: 32).
  int GetDeviceCaps(int index) const;
  int SetPolyFillMode(int mode);
  COLORREF SetPixel(int x, int y, COLORREF colour);
  BOOL TextOut(int x, int y, const char* text);
  int DrawText(const char* text, LPRECT rect, UINT format);
  // LABEL_CHAR_WIDTH-like fixed metrics: 6 pixels a byte, 13 high.
  CSize GetTextExtent(const char* text) const;
  // A window's context reads right to left when the window has
  // WS_EX_RTLREADING.
  UINT GetTextAlign() const;
  UINT SetTextAlign(UINT flags);
  BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop);

  const std::vector<qx::afx::DrawPrimitive>& Primitives() const { return m_primitives; }
  void ClearPrimitives() { m_primitives.clear(); }

 protected:
  void Record(const char* op, std::vector<int> values, COLORREF colour = 0, std::string text = {});
  // The bitmap selected, marked as drawn into; null when none is.
  CBitmap* Painted();
  // Covers a rectangle of the selected bitmap: what was drawn there goes.
  void Cover(int x, int y, int width, int height);
  std::vector<qx::afx::DrawPrimitive> m_primitives;
  CPen* m_pen = nullptr;
  CBrush* m_brush = nullptr;
  CFont* m_font = nullptr;
  CBitmap* m_bitmap = nullptr;
  CPalette* m_palette = nullptr;
  COLORREF m_textColour = 0;
  COLORREF m_bkColour = RGB(255, 255, 255);
  int m_bkMode = OPAQUE;
  CPoint m_pos;
  int m_saved = 0;
  int m_textAlign = -1;  // -1: the owner window's

  friend class CWnd;
  HWND m_hWndOwner = nullptr;
};

// A window's context for painting; hands the primitives to the window.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;
};
class CPaintDC : public CClientDC {
 public:
  explicit CPaintDC(CWnd* wnd) : CClientDC(wnd) {}
};

// System colours of the platform's standard scheme.
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
COLORREF GetSysColor(int index);

// System metrics of the platform's standard scheme, in pixels.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CXEDGE = 45;
int GetSystemMetrics(int index);
