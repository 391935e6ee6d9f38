#pragma once
// The "Orientation" page of the variation sheet: the location page's twin
// for the orientation tolerance, with a frame of two levels. While location
// variation is applied its datums can only be the location page's primary
// and secondary datums, each co-datum coming with its datum.
#include "afx/dc.h"
#include "afx/propsheet.h"
#include "com/ptr.h"
#include "host/processview.h"
#include "procmodel/procmodel.h"

class CDatumManagerDialog;
class CFeatData;
class CGdtTolerance;
class CTolDialog;

class CTolOrtPage : public CPropertyPage {
  DECLARE_DYNCREATE(CTolOrtPage)

 public:
  CTolOrtPage();
  ~CTolOrtPage() override;

  BOOL OnInitDialog() override;
  // Refills the four datum lists and repairs the labels; E_FAIL when a
  // model call fails (the lists stay empty).
  HRESULT FillDatumLists();
  HRESULT FillDrfList();
  CString GetDrfText(IAPDrf* drf);
  // The datum (M) buttons by datum kind; the characteristic plays no part.
  void UpdateDatumModifiers();
  CDatumManagerDialog* OpenDatumManager() const;

  int m_bApply = 0;           // check 272
  int m_bDiameter = 0;        // button 278
  double m_dZone = 0.0;       // edit 279
  int m_bZoneMmc = 0;         // button 280
  CString m_strPrimary;       // 281
  int m_bPrimaryMmc = 0;      // 282
  CString m_strPrimaryCo;     // 287
  int m_bPrimaryCoMmc = 0;    // 288
  CString m_strSecondary;     // 283
  int m_bSecondaryMmc = 0;    // 284
  CString m_strSecondaryCo;   // 289
  int m_bSecondaryCoMmc = 0;  // 290
  int m_nCharacteristic = -1; // radios 271, 273, 277, 340: perpendicularity, parallelism, angularity, total runout
  CBitmap m_bitmaps[10];
  CFeatData* m_pFeature = nullptr;        // not owned
  IProcessViewManager* m_pView = nullptr; // not owned
  CGdtTolerance* m_pTol = nullptr;        // not owned
  CTolDialog* m_pSheet = nullptr;
  CDatumManagerDialog* m_pDatumDlg = nullptr;
  CComPtr<IAPPart> m_pPart;
  // The location page's labels as the last refill took them.
  CString m_strLocPrimary, m_strLocPrimaryCo, m_strLocSecondary, m_strLocSecondaryCo;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnCreateEditDatums();
  void OnSelchangeDatum();
  void OnSelchangeDrf();
  void OnApplyOrientation();
  DECLARE_MESSAGE_MAP()

 private:
  int Kind() const;
  void Enable(int id, BOOL enable);
  HWND m_hDatumDlg = nullptr;
};
