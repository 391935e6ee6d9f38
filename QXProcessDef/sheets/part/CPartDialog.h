#pragma once
// "Part Properties": a part's or fixture's texts and JT link, its datums and
// its notes. Runs modeless with OK and Cancel, and deletes itself when its
// window is gone.
#include <memory>

#include "com/ptr.h"
#include "frame/QXProcessDefInterfaces.h"
#include "model/CPartData.h"
#include "sheets/feature/CFeatNotesPage.h"
#include "sheets/part/CDatumsPage.h"
#include "sheets/part/CPartInfoPage.h"

class CQXProcessTreeCtrl;

class CPartDialog : public CPropertySheet {
  DECLARE_DYNAMIC(CPartDialog)

 public:
  CPartDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* manager,
              IAPElement* parent, CQXProcessTreeCtrl* treeCtrl, BYTE inLibrary, void* owner, const char* caption,
              CWnd* parentWindow, UINT firstPage);
  ~CPartDialog() override;

  BOOL OnInitDialog() override;

  CPartInfoPage m_infoPage;
  CDatumsPage m_datumsPage;
  CFeatNotesPage m_notesPage;
  CComPtr<IQXProcessDefMgr> m_pManager;
  std::unique_ptr<CPartData> m_pData;
  int m_nMode;
  int m_bShowDatumsPage = 0;

 protected:
  void PostNcDestroy() override;
  void OnClose();
  void OnApplyNow();
  void OnOK();
  void OnCancel();
  DECLARE_MESSAGE_MAP()

 private:
  enum class ApplyResult { kStored, kPageRefused, kStoreFailed };
  ApplyResult ApplyAndStore();

  HWND m_registered = nullptr;
};
