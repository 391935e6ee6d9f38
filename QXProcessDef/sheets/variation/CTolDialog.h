#pragma once
// "Variation for Feature %s": the whole variation of one feature on one
// modeless sheet: size, location, orientation and form zones with their
// datums, and the three distributions. On OK it checks the zones against
// each other, copies the pages into the feature object's tolerances and
// distributions and, when it built the feature object itself, stores it.
#include "afx/propsheet.h"
#include "com/ptr.h"
#include "core/QXProcessDefInterfaces.h"
#include "host/processview.h"
#include "sheets/variation/CTolDistPage.h"
#include "sheets/variation/CTolFormPage.h"
#include "sheets/variation/CTolLocPage.h"
#include "sheets/variation/CTolOrtPage.h"
#include "sheets/variation/CTolSizePage.h"
#include "sheets/variation/CTolStatsPage.h"

class CFeatData;
class CFeatTolsPage;
class CGdtTolerance;
class CSizeTolerance;

class CTolDialog : public CPropertySheet {
  DECLARE_DYNAMIC(CTolDialog)

 public:
  // For a feature object that stays the caller's.
  CTolDialog(CFeatData* feature, int defaultFeature, IQXProcessDefMgr* manager, const char* caption,
             CWnd* parent, UINT selectPage);
  // Builds its own feature object for a feature element; a sheet whose
  // element is no feature it can edit has no feature object and no pages.
  CTolDialog(int mode, IProcessViewManager* view, IQXProcessDefMgr* manager, IUnknown* element,
             const char* caption, CWnd* parent, UINT selectPage);
  // The members only: no pages, no feature object.
  CTolDialog(UINT captionId, CWnd* parent, UINT selectPage);
  ~CTolDialog() override;

  // Fills the pages from the tolerance objects and the feature object,
  // before any page window exists, then makes the sheet's window.
  using CPropertySheet::Create;
  BOOL Create(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0) override;
  BOOL OnInitDialog() override;
  // Refills the datum lists of the location and orientation pages that are
  // initialised; 0.
  int RefreshDatumLists();
  HRESULT ApplyChanges();
  // The zone and datum checks; the text goes to m_strErrors.
  HRESULT Validate();

  CTolLocPage m_locPage;
  CTolOrtPage m_ortPage;
  CTolFormPage m_formPage;
  CTolSizePage m_sizePage;
  CTolStatsPage m_statsPage;  // never added
  CTolDistPage m_distPage;
  int m_bDefaultFeature = 0;
  CGdtTolerance* m_pLocTol = nullptr;   // not owned
  CGdtTolerance* m_pOrtTol = nullptr;   // not owned
  CGdtTolerance* m_pFormTol = nullptr;  // not owned
  CSizeTolerance* m_pSizeTol = nullptr; // not owned
  CFeatData* m_pFeature = nullptr;      // owned unless m_bCallerOwnsFeature
  CComPtr<IProcessViewManager> m_spView;
  CComPtr<IQXProcessDefMgr> m_spMgr;
  int m_bLocPageReady = 0;
  int m_bOrtPageReady = 0;
  CFeatTolsPage* m_pOpenerPage = nullptr;  // not owned
  CString m_strErrors;
  int m_bCallerOwnsFeature = 0;
  int m_nOwnMode = 0;  // the mode of a feature object the sheet built

 protected:
  void PostNcDestroy() override;
  void OnOK();
  void OnCancel();
  void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  void Wire();
  void LoadPages();
  // A datum manager a page opened stops refreshing this sheet.
  void DetachDatumManagers();
  HWND m_registered = nullptr;
};
