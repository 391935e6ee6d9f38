#pragma once
// "Assembly Operation Properties": the constraints and notes of one
// assembly operation, edited in place or for a new operation. Modeless with
// OK, Cancel and Apply; deletes itself when its window is gone.
#include <memory>

#include "com/ptr.h"
#include "frame/QXProcessDefInterfaces.h"
#include "model/CAsmOpData.h"
#include "sheets/operation/CAsmOpConstraintPage.h"
#include "sheets/operation/COperationNotesPage.h"

class CAsmOpDialog : public CPropertySheet {
  DECLARE_DYNAMIC(CAsmOpDialog)

 public:
  CAsmOpDialog(IAPElement* element, int insertAfter, int mode, IProcessViewManager* view, IQXProcessDefMgr* manager,
               IAPElement* parent, const char* caption, CWnd* parentWnd, UINT selectPage);
  ~CAsmOpDialog() override;

  BOOL OnInitDialog() override;

  CAsmOpConstraintPage m_constraintPage;
  COperationNotesPage m_notesPage;
  std::unique_ptr<CAsmOpData> m_pData;
  int m_nMode;
  CComPtr<IQXProcessDefMgr> m_pManager;

 protected:
  void PostNcDestroy() override;
  void OnClose();
  void OnApplyNow();
  void OnOK();
  void OnCancel();
  DECLARE_MESSAGE_MAP()

 private:
  // TRUE when the operation was stored.
  BOOL ApplyAndStore();

  HWND m_registered = nullptr;
};
