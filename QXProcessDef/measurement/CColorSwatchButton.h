#pragma once
// An owner-drawn push button that shows one colour.
#include "afx/controls.h"

class CColorSwatchButton : public CButton {
 public:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

  COLORREF m_color = 0;
};
