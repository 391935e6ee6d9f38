/*
 * Shows a grid of colour cells with an optional "&Other..." button and tells the parent which
 * colour was picked. Create fixes grid, margins and cell size, then makes the palette, the window
 * and the button in that order, as the sizes depend on the earlier values. The selection is a
 * column and a row, turned into a palette index when a colour is needed; one entry past the grid
 * holds a custom colour. Mouse and arrow keys go through SelectCell, which repaints and notifies,
 * while SelectColor changes the selection silently. Painting reads the same fields and cell
 * geometry as hit testing.
 */
#include "common/QORColorWell.h"

#include <vector>

#include "afx/commdlg.h"
#include "afx/dialog.h"
#include "common/QORWellButton.h"
#include "common/QORWellOtherButton.h"

IMPLEMENT_DYNAMIC(QORColorWell, CWnd)

namespace {

// The system colours the drawing uses, shared by all wells through Colors(). LoadSystemColors
// refreshes them when a well is constructed and when the system colours change.
struct GridColors {
  COLORREF highlight = 0, shadow = 0, background = 0, face = 0, darkShadow = 0, light = 0, frame = 0;
};
GridColors& Colors() {
  static GridColors colors;
  return colors;
}

// The standard colours when the platform's default palette gives none.
constexpr COLORREF kStandardColors[20] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
    RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
    RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
    RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};

// The stand-in platform has no system default palette to read.
int DefaultPaletteEntries(PALETTEENTRY* entries, int count) {
  (void)entries;
  (void)count;
  // Zero tells CreateWellPalette that nothing was filled in, and it falls back to kStandardColors.
  return 0;
}

// Dialog base units of the platform's dialog font; a dialog maps its units
// one to one.
constexpr int kBaseUnitX = 4;
constexpr int kBaseUnitY = 8;
// In dialog units. Create turns it into 4 * 10 / 4 = 10 pixels across and 8 * 10 / 8 = 10 down, so
// the cells are square.
constexpr int kCellUnits = 10;
constexpr int kCustomDrop = 5;   // the custom cell sits this far below its row
constexpr int kOtherGap = 6;     // from the last grid row to "&Other..."

}  // namespace

BEGIN_MESSAGE_MAP(QORColorWell, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_KEYDOWN()
  ON_WM_SYSCOLORCHANGE()
  ON_COMMAND(QOR_ID_COLOR_OTHER, OnOther)
  ON_MESSAGE(WM_SETFOCUS, OnSetFocusMsg)
  ON_MESSAGE(WM_KILLFOCUS, OnKillFocusMsg)
END_MESSAGE_MAP()

QORColorWell::QORColorWell() {
  // Has to come before the brush, which takes its colour from the values loaded here.
  LoadSystemColors();
  m_brBackground.CreateSolidBrush(Colors().face);
}

QORColorWell::~QORColorWell() {
  // The window goes first: it takes the button's child window with it while the button's object
  // still exists, and that object is deleted afterwards.
  if (GetSafeHwnd()) DestroyWindow();
  delete m_pOther;
}

void QORColorWell::LoadSystemColors() {
  GridColors& c = Colors();
  c.highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  c.shadow = GetSysColor(COLOR_BTNSHADOW);
  c.background = GetSysColor(COLOR_BTNFACE);
  c.face = GetSysColor(COLOR_BTNFACE);
  c.darkShadow = GetSysColor(COLOR_3DDKSHADOW);
  c.light = GetSysColor(COLOR_3DLIGHT);
  c.frame = GetSysColor(COLOR_WINDOWFRAME);
}

// 5 rows of 4 make 20 cells, one for each entry of kStandardColors.
void QORColorWell::SetDefaultGrid() {
  m_nRows = 5;
  m_nColumns = 4;
}

void QORColorWell::Reset() {
  m_nSelRow = 1;
  m_nSelColumn = 1;
  m_nMarginX = m_nMarginY = 2;
  m_bFocused = m_bTrackMouse = m_bHasOther = m_bCustomShown = m_bUsePalette = false;
  if (m_pOther) {
    if (m_pOther->GetSafeHwnd()) m_pOther->DestroyWindow();
    delete m_pOther;
    m_pOther = nullptr;
  }
  m_palette.DeleteObject();
  // EntryColor reads this list, so once it is empty each index gives black.
  m_palette.m_entries.clear();
}

// Each cell takes 2 pixels of spacing, less the one after the last cell. With 10-pixel cells, 4
// columns, 5 rows and a margin of 2, the width is 4 * 12 - 2 + 4 = 50 and the height 5 * 12 - 2 +
// 4 = 62; the button row adds 12 + 6, making 80.
CSize QORColorWell::ComputeSize(int cellWidth, int cellHeight) const {
  int width = m_nColumns * (cellWidth + 2) - 2 + 2 * m_nMarginX;
  int height = m_nRows * (cellHeight + 2) - 2 + 2 * m_nMarginY;
  if (m_bHasOther) height += (cellHeight + 2) + kOtherGap;
  return CSize(width, height);
}

void QORColorWell::CreateWellPalette() {
  const int grid = m_nRows * m_nColumns;
  // One entry more than the grid has cells, for the custom colour. The entries start zeroed, so
  // cells beyond the 20 standard colours are black unless FillPalette sets them.
  std::vector<PALETTEENTRY> entries(static_cast<size_t>(grid + 1));
  int filled = DefaultPaletteEntries(entries.data(), grid);
  if (filled <= 0) {
    filled = grid < 20 ? grid : 20;
    for (int i = 0; i < filled; ++i) {
      COLORREF c = kStandardColors[i];
      entries[static_cast<size_t>(i)] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0};
    }
  }
  FillPalette(entries.data(), grid, &filled);
  entries[static_cast<size_t>(grid)] = PALETTEENTRY{};  // the custom entry starts black
  m_palette.CreatePalette(entries.data(), grid + 1);
  m_bCustomShown = false;
}

BOOL QORColorWell::Create(DWORD style, int x, int y, CWnd* parent, UINT id, bool dialogUnits, bool hasOther,
                          void* createParam) {
  SetDefaultGrid();
  // The custom cell lies under the last column: for the 5 by 4 grid it is column 3, row 5, with
  // palette index 20.
  m_nLastColumn = m_nColumns - 1;
  m_nCustomRow = m_nRows;
  m_nCustomIndex = m_nRows * m_nColumns;
  m_bHasOther = hasOther;
  m_dwStyleFlags = style & 1;
  // Bit 0 of the style asks for the two-ring edge PaintInto draws, hence the wider margin. The
  // margins must be final before ComputeSize uses them.
  m_nMarginX = m_nMarginY = m_dwStyleFlags ? 4 : 2;
  if (HasFocusFrame()) {
    ++m_nMarginX;
    ++m_nMarginY;
  }
  // Dialog units: one to one in a dialog of this platform; elsewhere through
  // the dialog base units, which give the same.
  m_nCellWidth = kBaseUnitX * kCellUnits / 4;
  m_nCellHeight = kBaseUnitY * kCellUnits / 8;
  if (dialogUnits && !(parent && parent->IsKindOf(RUNTIME_CLASS(CDialog)))) {
    x = kBaseUnitX * x / 4;
    y = kBaseUnitY * y / 8;
  }
  m_nOtherHeight = m_nCellHeight + 2;
  CSize size = ComputeSize(m_nCellWidth, m_nCellHeight);
  // The palette exists before the window does, so each failing path below has to drop it again.
  CreateWellPalette();

  const bool popup = (style & WS_POPUP) != 0;
  // Bit 0 is the well's own flag and is masked out of the real window style. WS_CLIPCHILDREN keeps
  // the well's painting off the button.
  DWORD windowStyle = (style & ~DWORD{1}) | WS_CLIPCHILDREN | (popup ? 0 : WS_CHILD);
  RECT r{x, y, x + size.cx, y + size.cy};
  // A popup lives in screen coordinates, owned but not contained.
  if (!CreateEx(0, AfxRegisterWndClass(GetClassStyle()), "", windowStyle, r, popup ? nullptr : parent, id,
                createParam)) {
    m_palette.DeleteObject();
    m_palette.m_entries.clear();
    return FALSE;
  }
  // A failed MakeOtherButton leaves m_pOther set, so it is deleted and nulled here; otherwise the
  // destructor would delete it a second time.
  if (m_bHasOther && !MakeOtherButton(parent)) {
    delete m_pOther;
    m_pOther = nullptr;
    m_palette.DeleteObject();
    m_palette.m_entries.clear();
    DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

bool QORColorWell::MakeOtherButton(CWnd* fontSource) {
  CRect client;
  GetClientRect(&client);
  delete m_pOther;
  m_pOther = new QORWellOtherButton(this);
  // Spans the client between the margins at its bottom: in a 50 by 80 client with a margin of 2 it
  // runs from 2 to 48 across and from 66 to 78 down.
  RECT r{m_nMarginX, client.bottom - m_nMarginY - m_nOtherHeight, client.right - m_nMarginX,
         client.bottom - m_nMarginY};
  if (!m_pOther->Create("&Other...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, r, this, QOR_ID_COLOR_OTHER))
    return false;
  if (fontSource) m_pOther->SetFont(fontSource->GetFontHandle(), FALSE);
  return true;
}

COLORREF QORColorWell::EntryColor(int index) const {
  // An index outside the palette gives black, which also covers a well not yet created or one that
  // was reset.
  if (index < 0 || static_cast<size_t>(index) >= m_palette.m_entries.size()) return 0;
  const PALETTEENTRY& e = m_palette.m_entries[static_cast<size_t>(index)];
  return RGB(e.peRed, e.peGreen, e.peBlue);
}

COLORREF QORColorWell::GetSelectedColor() const {
  if (IsCustom(m_nSelColumn, m_nSelRow)) return EntryColor(m_nCustomIndex);
  // Cells are numbered row by row: row 2, column 1 of a 4-column grid is entry 9.
  return EntryColor(m_nColumns * m_nSelRow + m_nSelColumn);
}

// With a margin of 2 and 10-pixel cells, the custom cell (column 3, row 5) has its left at 2 + 3 *
// 12 = 38 and its top at 2 + 5 * 12 + 5 = 67. With its one-pixel edge it covers 66 to 78, level
// with the button.
CRect QORColorWell::CellRect(int column, int row) const {
  CRect client;
  GetClientRect(&client);
  int left = client.left + m_nMarginX + (m_nCellWidth + 2) * column;
  int top = client.top + m_nMarginY + (m_nCellHeight + 2) * row;
  CRect cell(left, top, left + m_nCellWidth, top + m_nCellHeight);
  if (IsCustom(column, row)) cell.OffsetRect(0, kCustomDrop);
  return cell;
}

bool QORColorWell::HitTest(CPoint point, int* column, int* row) const {
  for (int c = 0; c < m_nColumns; ++c)
    for (int r = 0; r < m_nRows; ++r) {
      CRect cell = CellRect(c, r);
      // One pixel on each side shares out the 2-pixel spacing, so the grid has no dead strips:
      // neighbours at 2 to 12 and 14 to 24 answer for 1 to 13 and 13 to 25, and the right edge
      // does not count as inside.
      cell.InflateRect(1, 1);
      if (cell.PtInRect(point)) {
        *column = c;
        *row = r;
        return true;
      }
    }
  // Until a custom colour is shown its cell cannot be hit. On a miss the outputs are left
  // untouched.
  if (m_bCustomShown) {
    CRect cell = CellRect(m_nLastColumn, m_nCustomRow);
    cell.InflateRect(1, 1);
    if (cell.PtInRect(point)) {
      *column = m_nLastColumn;
      *row = m_nCustomRow;
      return true;
    }
  }
  return false;
}

void QORColorWell::RedrawCell(int column, int row) {
  if (!GetSafeHwnd()) return;
  CRect cell = CellRect(column, row);
  // The cell's edge is drawn one pixel outside its rectangle and has to be repainted with it.
  cell.InflateRect(1, 1);
  InvalidateRect(&cell, FALSE);
}

void QORColorWell::SelectCell(int column, int row, int how) {
  (void)how;
  // The old cell is marked before the fields change, as its place is lost afterwards. The parent
  // is notified even if the same cell is picked again.
  RedrawCell(m_nSelColumn, m_nSelRow);
  m_nSelColumn = column;
  m_nSelRow = row;
  RedrawCell(column, row);
  NotifySelection();
}

// The message is sent, not posted, so the parent has handled it before this returns. It carries
// the control id and the selected colour.
void QORColorWell::NotifySelection() {
  if (CWnd* parent = GetParent())
    parent->SendMessage(QOR_WM_COLORCHANGED, static_cast<WPARAM>(GetDlgCtrlID()),
                        static_cast<LPARAM>(GetSelectedColor()));
}

// Looks for the colour in the grid, column by column, and takes the first match. Failing that it
// becomes the custom colour, replacing an earlier one; a well without the button keeps its
// selection.
void QORColorWell::SelectColor(COLORREF colour) {
  for (int c = 0; c < m_nColumns; ++c)
    for (int r = 0; r < m_nRows; ++r)
      if (EntryColor(m_nColumns * r + c) == colour) {
        RedrawCell(m_nSelColumn, m_nSelRow);
        m_nSelColumn = c;
        m_nSelRow = r;
        RedrawCell(c, r);
        return;
      }
  if (!m_bHasOther) return;
  PALETTEENTRY e{GetRValue(colour), GetGValue(colour), GetBValue(colour), 0};
  m_palette.SetPaletteEntries(static_cast<UINT>(m_nCustomIndex), 1, &e);
  // Done for the first custom colour alone, or the button would lose another 12 pixels with each
  // new one.
  if (!m_bCustomShown) {
    m_bCustomShown = true;
    // Make room for the custom cell at the right end of the "&Other..." row.
    if (m_pOther && m_pOther->GetSafeHwnd()) {
      CRect r;
      m_pOther->GetWindowRect(&r);
      // GetWindowRect gives screen coordinates, while MoveWindow wants a child's place in its
      // parent's client area.
      ScreenToClient(&r);
      r.right -= m_nCellWidth + 2;
      m_pOther->MoveWindow(&r);
    }
  }
  RedrawCell(m_nSelColumn, m_nSelRow);
  m_nSelColumn = m_nLastColumn;
  m_nSelRow = m_nCustomRow;
  RedrawCell(m_nSelColumn, m_nSelRow);
}

// Left and right walk the grid in reading order and wrap round, with a shown custom cell as one
// more stop after the last. In the 5 by 4 grid, right from column 3, row 4 goes to the custom cell
// and from there to column 0, row 0. Up and down stay in their column and pass the custom cell in
// the last one.
void QORColorWell::MoveSelection(UINT key) {
  const int lastRow = m_nRows - 1;
  const int lastColumn = m_nColumns - 1;
  int c = m_nSelColumn;
  int r = m_nSelRow;
  const bool custom = IsCustom(c, r);
  switch (key) {
    case VK_LEFT:
      if (custom) { c = lastColumn; r = lastRow; }
      else if (c > 0) --c;
      else if (r > 0) { c = lastColumn; --r; }
      else if (m_bCustomShown) { c = m_nLastColumn; r = m_nCustomRow; }
      else { c = lastColumn; r = lastRow; }
      break;
    case VK_RIGHT:
      if (custom) { c = 0; r = 0; }
      else if (c < lastColumn) ++c;
      else if (r < lastRow) { c = 0; ++r; }
      else if (m_bCustomShown) { c = m_nLastColumn; r = m_nCustomRow; }
      else { c = 0; r = 0; }
      break;
    case VK_UP:
      if (custom) r = lastRow;
      else if (r > 0) --r;
      else if (c == lastColumn && m_bCustomShown) r = m_nCustomRow;
      else r = lastRow;
      break;
    case VK_DOWN:
      if (custom) { c = m_nLastColumn; r = 0; }
      else if (r < lastRow) ++r;
      else if (c == lastColumn && m_bCustomShown) r = m_nCustomRow;
      else r = 0;
      break;
    default:
      // Another key leaves without SelectCell, so the parent hears nothing.
      return;
  }
  SelectCell(c, r, kSelectKey);
}

void QORColorWell::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  (void)repeat;
  (void)flags;
  switch (ch) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      MoveSelection(ch);
      return;
    case VK_TAB:
      // Tab moves on to the button if there is one; otherwise it falls through to the default
      // handling.
      if (m_pOther && m_pOther->GetSafeHwnd()) {
        m_bFocused = false;
        m_pOther->SetFocus();
        return;
      }
      break;
    default:
      break;
  }
  Default();
}

void QORColorWell::OnLButtonDown(UINT flags, CPoint point) {
  (void)flags;
  // A click takes the focus even when it misses every cell, so the arrow keys work from then on.
  SetFocus();
  m_bFocused = true;
  int c = 0, r = 0;
  if (HitTest(point, &c, &r)) SelectCell(c, r, kSelectPick);
}

void QORColorWell::OnMouseMove(UINT flags, CPoint point) {
  (void)flags;
  if (!m_bTrackMouse) return;
  int c = 0, r = 0;
  // Comparing with the current cell keeps moves inside one cell from notifying the parent each
  // time.
  if (HitTest(point, &c, &r) && (c != m_nSelColumn || r != m_nSelRow)) SelectCell(c, r, kSelectTrack);
}

LRESULT QORColorWell::OnSetFocusMsg(WPARAM, LPARAM) {
  m_bFocused = true;
  // The focus frame depends on m_bFocused, so the well is repainted; no erasing is needed, as
  // PaintInto fills the whole client.
  Invalidate(FALSE);
  return 0;
}

LRESULT QORColorWell::OnKillFocusMsg(WPARAM, LPARAM) {
  m_bFocused = false;
  Invalidate(FALSE);
  return 0;
}

void QORColorWell::OnSysColorChange() {
  LoadSystemColors();
  m_brBackground.CreateSolidBrush(Colors().face);
  Invalidate();
}

void QORColorWell::OnOther() {
  CColorDialog dialog(GetSelectedColor(), CC_RGBINIT | CC_FULLOPEN);
  if (dialog.DoModal() != IDOK) return;
  SelectColor(dialog.GetColor());
  // SelectColor does not notify, so the parent is told here. A cancelled dialog returned earlier
  // and changes nothing.
  NotifySelection();
}

// Two nested edges, dark at the top left and light at the bottom right, make the cell look sunken.
// A 10-pixel cell has rings of 12 and 10 pixels and leaves 8 by 8 for the colour.
void QORColorWell::DrawCell(CDC* dc, const CRect& cell, int index) {
  const GridColors& c = Colors();
  CRect r(cell);
  r.InflateRect(1, 1);
  dc->Draw3dRect(&r, c.shadow, c.highlight);
  r.DeflateRect(1, 1);
  dc->Draw3dRect(&r, c.darkShadow, c.light);
  r.DeflateRect(1, 1);
  dc->FillSolidRect(&r, EntryColor(index));
}

// Black, white and black rings stand out against dark and light colours alike. They take one ring
// more than DrawCell, so a 10-pixel cell keeps 6 by 6 of its colour.
void QORColorWell::DrawSelectedCell(CDC* dc, const CRect& cell, int index) {
  CRect r(cell);
  r.InflateRect(1, 1);
  CBrush black(RGB(0, 0, 0));
  CBrush white(RGB(255, 255, 255));
  dc->FrameRect(&r, &black);
  r.DeflateRect(1, 1);
  dc->FrameRect(&r, &white);
  r.DeflateRect(1, 1);
  dc->FrameRect(&r, &black);
  r.DeflateRect(1, 1);
  dc->FillSolidRect(&r, EntryColor(index));
}

void QORColorWell::PaintInto(CDC* dc) {
  const GridColors& c = Colors();
  CRect client;
  GetClientRect(&client);
  if (m_bUsePalette) {
    dc->SelectPalette(&m_palette, FALSE);
    dc->RealizePalette();
  }
  dc->FillSolidRect(&client, c.face);
  if (HasFocusFrame()) {
    if (m_bFocused) {
      CBrush frame(c.frame);
      dc->FrameRect(&client, &frame);
    }
    // The pixel for the frame is given up with or without the focus, so the edge inside does not
    // shift when the focus changes.
    client.DeflateRect(1, 1);
  }
  if (m_dwStyleFlags & 1) {
    dc->Draw3dRect(&client, c.light, c.darkShadow);
    CRect inner(client);
    inner.DeflateRect(1, 1);
    dc->Draw3dRect(&inner, c.highlight, c.shadow);
  }
  for (int col = 0; col < m_nColumns; ++col)
    for (int row = 0; row < m_nRows; ++row) {
      int index = m_nColumns * row + col;
      if (col == m_nSelColumn && row == m_nSelRow)
        DrawSelectedCell(dc, CellRect(col, row), index);
      else
        DrawCell(dc, CellRect(col, row), index);
    }
  if (m_bHasOther) {
    CRect grid = CellRect(0, m_nRows - 1);
    // The two-line separator lies between grid and button: with a margin of 2 the last row ends at
    // 60, the lines are at 62 and 63, and the button begins at 66.
    int y = grid.bottom + 2;
    CRect all;
    GetClientRect(&all);
    dc->FillSolidRect(m_nMarginX, y, all.Width() - 2 * m_nMarginX, 1, c.shadow);
    dc->FillSolidRect(m_nMarginX, y + 1, all.Width() - 2 * m_nMarginX, 1, RGB(255, 255, 255));
    if (m_bCustomShown) {
      CRect cell = CellRect(m_nLastColumn, m_nCustomRow);
      if (IsCustom(m_nSelColumn, m_nSelRow))
        DrawSelectedCell(dc, cell, m_nCustomIndex);
      else
        DrawCell(dc, cell, m_nCustomIndex);
    }
  }
}

void QORColorWell::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CDC memory;
  CBitmap bitmap;
  // Draws into a bitmap and copies it over in one step, which avoids flicker; if either object
  // cannot be made, the same drawing goes straight to the window.
  if (memory.CreateCompatibleDC(&dc) && bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height())) {
    CBitmap* old = memory.SelectObject(&bitmap);
    PaintInto(&memory);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory context, so it must be deselected first: GDI does
    // not delete a bitmap that is still selected.
    memory.SelectObject(old);
  } else {
    PaintInto(&dc);
  }
}
