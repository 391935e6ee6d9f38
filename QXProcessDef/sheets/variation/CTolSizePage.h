#pragma once
// The "Size" page of the feature sheets. Until the variation pages are
// built it only holds the values the sheet puts in and reads back, and says
// so on its face.
#include "afx/propsheet.h"

class CFeatData;
class CSizeTolerance;

class CTolSizePage : public CPropertyPage {
  DECLARE_DYNCREATE(CTolSizePage)

 public:
  CTolSizePage();
  ~CTolSizePage() override;

  // A read-only page shows the feature object's size tolerance again the
  // next time it is shown or applied.
  void SetReadOnly(BYTE readOnly) { m_bReadOnly = readOnly; }
  BOOL OnSetActive() override;
  BOOL OnApply() override;

  int m_bApplySize = 0;     // check 295
  int m_nSizeKind = -1;     // radios 296-298: "+-", "+/-", "ABS"
  double m_dUpper = 0.0;    // edit 299
  double m_dLower = 0.0;    // edit 300
  CFeatData* m_pFeatData = nullptr;       // not owned
  CSizeTolerance* m_pSizeTol = nullptr;   // not owned
  BYTE m_bReadOnly = 0;

 private:
  void ReloadFromTolerance();
};
