#pragma once
// "Variation for Feature %s" of a point feature: one page, its surface
// profile tolerance with its datum frame and its location/orientation
// distribution. The sheet builds and owns its feature object; OK applies
// the page and closes only when the page was stored.
#include "afx/propsheet.h"
#include "com/ptr.h"
#include "core/QXProcessDefInterfaces.h"
#include "host/processview.h"
#include "sheets/variation/CPointTolerancePage.h"

class CFeatPointData;

class CPointTolDialog : public CPropertySheet {
  DECLARE_DYNAMIC(CPointTolDialog)

 public:
  // For the element of a point feature; any other element gives a sheet
  // without feature object and page, keeping the caption.
  CPointTolDialog(int mode, IProcessViewManager* view, IQXProcessDefMgr* manager, IAPElement* element,
                  const char* caption, CWnd* parent, UINT firstPage);
  CPointTolDialog(UINT captionId, CWnd* parent, UINT firstPage);
  CPointTolDialog(const char* caption, CWnd* parent, UINT firstPage);
  ~CPointTolDialog() override;

  BOOL OnInitDialog() override;
  bool ApplyPage() { return m_pointPage.ApplyChanges(); }

  CPointTolerancePage m_pointPage;
  CFeatPointData* m_pFeature = nullptr;  // owned
  CComPtr<IProcessViewManager> m_spView;
  CComPtr<IQXProcessDefMgr> m_spMgr;

 protected:
  void PostNcDestroy() override;
  void OnOK();
  void OnCancel();
  void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  HWND m_registered = nullptr;
};
