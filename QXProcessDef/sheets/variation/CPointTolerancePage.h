#pragma once
// "Point Tolerance": the surface-profile tolerance of a point feature with
// its datum frame, and the distribution of its location and orientation.
// The datum lists move by index; the labels follow the lists when one of
// them closes up, a frame is chosen, the lists are rebuilt or the page is
// applied.
#include "afx/dc.h"
#include "afx/propsheet.h"
#include "com/ptr.h"
#include "procmodel/procmodel.h"

class CFeatPointData;
class CGdtTolerance;

class CPointTolerancePage : public CPropertyPage {
  DECLARE_DYNCREATE(CPointTolerancePage)

 public:
  CPointTolerancePage();
  ~CPointTolerancePage() override;

  BOOL OnInitDialog() override;
  void OnShowWindow(BOOL show, UINT status);
  // True when the page was validated and stored; false leaves every value
  // where it was (a box without a number, the distribution check, a failed
  // store).
  bool ApplyChanges();
  HRESULT Validate();
  HRESULT FillDatumLists();
  HRESULT FillDrfList();
  CString GetDrfText(IAPDrf* drf);
  void UpdateDatumModifiers();
  void UpdateControlStates();
  // Controls into members, then each label from its list's selection; 0.
  HRESULT ReadDatumSelections();
  void EnableAllControls(BOOL enable);
  void SetReloadOnShow(int reload) { m_bReloadOnShow = reload; }
  void SetEditable(int editable) { m_bEditable = editable; }

  int m_bApply = 0;           // check 647
  int m_nPrimary = -1;        // list 630
  int m_bPrimaryMmc = 0;      // 631
  int m_bPrimaryCoMmc = 0;    // 633
  int m_nPrimaryCo = -1;      // list 632
  int m_nSecondary = -1;      // list 634
  int m_bSecondaryMmc = 0;    // 635
  int m_bSecondaryCoMmc = 0;  // 637
  int m_nSecondaryCo = -1;    // list 636
  int m_bTertiaryMmc = 0;     // 639
  int m_nLocOrtDist = -1;     // radios 641-644: Normal, Uniform, Extreme, Pearson
  double m_dLocOrtKurt = 0.0; // edit 646
  double m_dLocOrtSkew = 0.0; // edit 645
  double m_dZone = 0.0;       // edit 648
  CString m_strLowerLimit;    // edit 649, hidden; never stored
  int m_nTertiary = -1;       // list 638
  CFeatPointData* m_pFeature = nullptr;  // not owned
  CBitmap m_bitmaps[5];
  CGdtTolerance* m_pTol = nullptr;  // not owned
  CComPtr<IAPPart> m_pPart;
  CString m_strPrimary, m_strPrimaryCo, m_strSecondary, m_strSecondaryCo, m_strTertiary;
  int m_bReloadOnShow = 0;
  int m_bEditable = 1;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnApplyTolerance();
  void OnDatumModifier();
  void OnLocOrtDistribution();
  void OnCloseupDatum();
  void OnCloseupDrf();
  DECLARE_MESSAGE_MAP()

 private:
  // Initialisation steps 2, 3, 5, 6 and 7: the tolerance and distribution
  // into the members, the part found, the lists built. False when the part
  // search fails.
  bool Load();
  void Enable(int id, BOOL enable);
};
