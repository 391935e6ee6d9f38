#pragma once
// The "Size" page: whether a size tolerance applies, its value form and
// its limits. The owning sheet fills the members before the window exists
// and reads them back on OK; the page never touches the model. A locked
// page shows the feature object's current size tolerance and takes no
// input.
#include "afx/dc.h"
#include "afx/propsheet.h"

class CFeatData;
class CSizeTolerance;

class CTolSizePage : public CPropertyPage {
  DECLARE_DYNCREATE(CTolSizePage)

 public:
  CTolSizePage();
  ~CTolSizePage() override;

  // Takes effect when the page is next shown, applied or clicked.
  void SetReadOnly(BYTE readOnly) { m_bReadOnly = readOnly; }
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  void OnShowWindow(BOOL show, UINT status);

  // Value-form index (0 bilateral, 1 plus/minus, 2 limits, -1 none) of a
  // size tolerance's form 1-3, and back (any other index is 4, unset).
  static int IndexOfForm(int form);
  static int FormOfIndex(int index);
  // Kinds whose size can vary: pin, hole, tab, slot, pattern, tapered pin
  // and tapered hole.
  static bool IsSizeable(int kind);

  // Locked: the feature object's size tolerance, when it is set, goes into
  // the members and, with a window, into the controls.
  void ReloadFromFeature();

  int m_bApplySize = 0;     // check 295
  int m_nSizeKind = -1;     // radios 296-298: "+-", "+/-", "ABS"
  double m_dUpper = 0.0;    // edit 299
  double m_dLower = 0.0;    // edit 300
  CFeatData* m_pFeatData = nullptr;       // not owned
  CSizeTolerance* m_pSizeTol = nullptr;   // not owned
  BYTE m_bReadOnly = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnApplySizeVariation();
  void OnBilateral();
  void OnPlusMinus();
  void OnLimits();
  DECLARE_MESSAGE_MAP()

 private:
  void Enable(int id, BOOL enable);
  CBitmap m_bmBilateral, m_bmPlusMinus, m_bmLimits;
};
