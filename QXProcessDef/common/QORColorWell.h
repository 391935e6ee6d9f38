#pragma once
// A grid of colours (5 rows of 4 by default) with an optional "&Other..."
// button and one custom cell for a colour outside the grid. A selection is
// reported to the parent as message 0x465 (wParam: the grid's id).
#include "afx/dc.h"
#include "afx/wnd.h"

class QORWellOtherButton;

// Command of the grid's "&Other..." button.
inline constexpr UINT QOR_ID_COLOR_OTHER = 59953;

class QORColorWell : public CWnd {
  DECLARE_DYNAMIC(QORColorWell)

 public:
  // How a cell was selected: by key, by tracking the mouse, by a pick.
  enum { kSelectKey = 0, kSelectTrack = 1, kSelectPick = 2 };

  QORColorWell();
  ~QORColorWell() override;

  using CWnd::Create;
  // Style bit 1 asks for a raised border. x, y in dialog units when
  // dialogUnits. 0 when the window or its "&Other..." button fails.
  virtual BOOL Create(DWORD style, int x, int y, CWnd* parent, UINT id, bool dialogUnits, bool hasOther,
                      void* createParam = nullptr);
  virtual void DrawCell(CDC* dc, const CRect& cell, int index);
  virtual void DrawSelectedCell(CDC* dc, const CRect& cell, int index);
  virtual void NotifySelection();
  virtual void SelectCell(int column, int row, int how);
  virtual void CreateWellPalette();
  virtual void SetDefaultGrid();
  // Hook for other colour sets; *filled: how many entries it wrote.
  virtual void FillPalette(PALETTEENTRY* entries, int count, int* filled) { (void)entries; (void)count; (void)filled; }
  virtual DWORD GetColorDialogFlags() const { return 3; }
  virtual UINT GetClassStyle() const { return 0; }
  virtual void Reset();
  virtual bool HasFocusFrame() const { return true; }

  // Selects the cell holding the colour, else (with "&Other...") shows it
  // in the custom cell; no notification.
  void SelectColor(COLORREF colour);
  COLORREF GetSelectedColor() const;
  int GetSelectedRow() const { return m_nSelRow; }
  int GetSelectedColumn() const { return m_nSelColumn; }
  bool IsCustomShown() const { return m_bCustomShown; }
  int GetRows() const { return m_nRows; }
  int GetColumns() const { return m_nColumns; }
  int GetCustomRow() const { return m_nCustomRow; }
  int GetLastColumn() const { return m_nLastColumn; }
  // Client rectangle of a cell (the custom cell at its row and column).
  CRect CellRect(int column, int row) const;
  // The cell under a client point; false when none.
  bool HitTest(CPoint point, int* column, int* row) const;
  COLORREF EntryColor(int index) const;
  QORWellOtherButton* GetOtherButton() const { return m_pOther; }
  // The grid size Create makes for the current grid and flags.
  CSize ComputeSize(int cellWidth, int cellHeight) const;
  void SetUsePalette(bool use) { m_bUsePalette = use; }
  void SetTrackMouse(bool track) { m_bTrackMouse = track; }

  static void LoadSystemColors();

 protected:
  void OnPaint();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  void OnSysColorChange();
  void OnOther();
  LRESULT OnSetFocusMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnKillFocusMsg(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  // Moves the selection by an arrow key, as the grid's key table says.
  void MoveSelection(UINT key);
  bool IsCustom(int column, int row) const { return row == m_nCustomRow && column == m_nLastColumn; }
  bool MakeOtherButton(CWnd* fontSource);
  void PaintInto(CDC* dc);
  void RedrawCell(int column, int row);

  CPalette m_palette;
  int m_nRows = 5;
  int m_nColumns = 4;
  int m_nLastColumn = 3;
  int m_nCustomRow = 5;
  int m_nCellHeight = 0;
  int m_nCellWidth = 0;
  int m_nMarginX = 2;
  int m_nMarginY = 2;
  int m_nOtherHeight = 0;
  int m_nSelRow = 1;
  int m_nSelColumn = 1;
  int m_nCustomIndex = 20;
  bool m_bFocused = false;
  bool m_bTrackMouse = false;
  bool m_bHasOther = false;
  bool m_bCustomShown = false;
  bool m_bUsePalette = false;
  CBrush m_brBackground;
  QORWellOtherButton* m_pOther = nullptr;
  DWORD m_dwStyleFlags = 0;
};
