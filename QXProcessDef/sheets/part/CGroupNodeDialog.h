#pragma once
// "Properties of Group Node": the name, description and notes of a group
// node, edited in place or for a new node under the parent. Runs modeless
// with OK and Cancel, and deletes itself when its window is gone.
#include <memory>

#include "com/ptr.h"
#include "frame/QXProcessDefInterfaces.h"
#include "model/CGroupNodeData.h"
#include "sheets/feature/CFeatNotesPage.h"
#include "sheets/part/CGroupNodePage.h"

class CGroupNodeDialog : public CPropertySheet {
  DECLARE_DYNAMIC(CGroupNodeDialog)

 public:
  CGroupNodeDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* manager,
                   IAPElement* parent, const char* caption, CWnd* parentWindow, UINT firstPage);
  ~CGroupNodeDialog() override;

  BOOL OnInitDialog() override;

  CGroupNodePage m_groupPage;
  CFeatNotesPage m_notesPage;
  CComPtr<IQXProcessDefMgr> m_pManager;
  std::unique_ptr<CGroupNodeData> m_pData;
  int m_nMode;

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
