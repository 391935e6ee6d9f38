#pragma once
// The "Location" page of the variation sheet: whether location variation
// applies, its characteristic, zone and modifiers, and a datum frame of
// primary and secondary datums with co-datums and a tertiary, chosen among
// the part's datums or copied from one of its frames. The sheet fills the
// members before the window exists and reads them back on OK.
#include "afx/dc.h"
#include "afx/propsheet.h"
#include "com/ptr.h"
#include "host/processview.h"
#include "procmodel/procmodel.h"

class CDatumManagerDialog;
class CFeatData;
class CGdtTolerance;
class CTolDialog;

class CTolLocPage : public CPropertyPage {
  DECLARE_DYNCREATE(CTolLocPage)

 public:
  CTolLocPage();
  ~CTolLocPage() override;

  BOOL OnInitDialog() override;
  // Refills the five datum lists and repairs the labels; E_FAIL when a
  // model call fails (the lists stay empty).
  HRESULT FillDatumLists();
  // The part's frames into list 478, in the part's order.
  HRESULT FillDrfList();
  // A frame's one-line text; empty when the frame cannot be read.
  CString GetDrfText(IAPDrf* drf);
  // The datum (M) buttons by datum kind (all off for total runout);
  // flags of disabled buttons are cleared. Exchanges nothing.
  void UpdateDatumModifiers();
  // The datum manager this page opened, while it is still open.
  CDatumManagerDialog* OpenDatumManager() const;

  int m_bApply = 0;           // check 254
  int m_bDiameter = 0;        // button 268
  double m_dZone = 0.0;       // edit 262
  int m_bZoneMmc = 0;         // button 270
  int m_nCharacteristic = -1; // radios 256-259: position, surface profile, total runout, plus/minus
  CString m_strPrimary;       // 265
  int m_bPrimaryMmc = 0;      // 276
  CString m_strPrimaryCo;     // 269
  int m_bPrimaryCoMmc = 0;    // 277
  CString m_strSecondary;     // 266
  int m_bSecondaryMmc = 0;    // 275
  CString m_strSecondaryCo;   // 271
  int m_bSecondaryCoMmc = 0;  // 278
  CString m_strTertiary;      // 267
  int m_bTertiaryMmc = 0;     // 274
  CBitmap m_bitmaps[11];
  CFeatData* m_pFeature = nullptr;       // not owned
  IProcessViewManager* m_pView = nullptr; // not owned
  CGdtTolerance* m_pTol = nullptr;        // not owned
  CTolDialog* m_pSheet = nullptr;
  CDatumManagerDialog* m_pDatumDlg = nullptr;
  CComPtr<IAPPart> m_pPart;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnCreateEditDatums();
  void OnSelchangeDatum();
  void OnSelchangeDrf();
  void OnApplyLocation();
  void OnPosition();
  void OnSurfaceProfile();
  void OnTotalRunout();
  void OnPlusMinus();
  void OnModifier();
  DECLARE_MESSAGE_MAP()

 private:
  int Kind() const;
  void Enable(int id, BOOL enable);
  // POS and +/-: DIA and (M) as far as the kind allows.
  void OnSizeZone(int characteristic);
  // SP and TR: no DIA, no (M).
  void OnSurfaceZone(int characteristic);
  HWND m_hDatumDlg = nullptr;
};
