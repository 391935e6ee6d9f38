#pragma once
// The "&Other..." push button inside a colour grid: it tells the grid
// (command 59953) and passes Tab and arrow keys back to it.
#include "afx/controls.h"

class QORColorWell;

class QORWellOtherButton : public CButton {
 public:
  explicit QORWellOtherButton(QORColorWell* grid) : m_pGrid(grid) {}

 protected:
  void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  LRESULT OnKillFocusMsg(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  QORColorWell* m_pGrid;
};
