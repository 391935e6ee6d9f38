#pragma once
// The "Distributions" page of the feature sheets. Until the variation pages
// are built it only holds the values the sheet puts in and reads back, and
// says so on its face.
#include "afx/propsheet.h"

class CFeatData;

class CTolDistPage : public CPropertyPage {
  DECLARE_DYNCREATE(CTolDistPage)

 public:
  CTolDistPage();
  ~CTolDistPage() override;

  // A read-only page shows the feature object's distributions again the
  // next time it is shown or applied.
  void SetReadOnly(BYTE readOnly) { m_bReadOnly = readOnly; }
  BOOL OnSetActive() override;
  BOOL OnApply() override;
  // Radio index (-1 none, 0 Normal .. 3 Pearson) of a distribution type.
  static int ChoiceOfType(int type);

  int m_nSizeDist = -1;        // radios 481
  double m_dSizeSkewness = 0.0;
  double m_dSizeKurtosis = 0.0;
  int m_nLocOrtDist = -1;      // radios 493
  double m_dLocOrtSkewness = 0.0;
  double m_dLocOrtKurtosis = 0.0;
  int m_nFormDist = -1;        // radios 499
  double m_dFormSkewness = 0.0;
  double m_dFormKurtosis = 0.0;
  CFeatData* m_pFeatData = nullptr;  // not owned
  BYTE m_bReadOnly = 0;

  void LoadFrom(const CFeatData& feature);
};
