#pragma once
// The "Stats" page: a layout of distribution choices and parameters for
// size and location that holds no data. The variation sheet keeps one but
// never shows it.
#include "afx/dc.h"
#include "afx/propsheet.h"

class CTolStatsPage : public CPropertyPage {
  DECLARE_DYNCREATE(CTolStatsPage)

 public:
  CTolStatsPage();
  ~CTolStatsPage() override;
  BOOL OnInitDialog() override;

 private:
  CBitmap m_bitmaps[10];
};
