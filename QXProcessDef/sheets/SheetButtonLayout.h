#pragma once
// The places a sheet's start-up gave its window, tab control and buttons
// (screen coordinates), and the re-layout the frame-carrying sheets do per
// page: window and tab control resized, OK into Cancel's first place and
// Cancel into Apply's, both following the sheet's move, Apply hidden, and
// "Clear All" shown or hidden.
#include "afx/propsheet.h"

class QXSheetButtonLayout {
 public:
  void Remember(CPropertySheet& sheet, CWnd* clearAll);
  // (ox, oy) change the remembered sizes and move OK and Cancel; Clear All
  // moves by oy only.
  void Relayout(CPropertySheet& sheet, CWnd* clearAll, int ox, int oy, bool showClearAll) const;

  RECT sheet{};
  SIZE tab{};
  RECT ok{}, cancel{}, apply{}, clearAll{};
  SIZE okSize{}, cancelSize{}, applySize{}, clearAllSize{};
};
