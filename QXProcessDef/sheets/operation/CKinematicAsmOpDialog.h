#pragma once
// "Kinematic Assembly Operation Properties": the typed constraints and
// notes of one kinematic assembly operation, edited in place or for a new
// operation. Modeless with OK, Cancel and Apply; deletes itself when its
// window is gone.
#include <memory>

#include "com/ptr.h"
#include "frame/QXProcessDefInterfaces.h"
#include "model/CKinematicAsmOpData.h"
#include "sheets/operation/CKinematicAsmOpConstraintPage.h"
#include "sheets/operation/COperationNotesPage.h"

class CKinematicAsmOpDialog : public CPropertySheet {
  DECLARE_DYNAMIC(CKinematicAsmOpDialog)

 public:
  CKinematicAsmOpDialog(IAPElement* element, int insertAfter, int mode, IProcessViewManager* view,
                        IQXProcessDefMgr* manager, IAPElement* parent, const char* caption, CWnd* parentWnd,
                        UINT selectPage);
  ~CKinematicAsmOpDialog() override;

  BOOL OnInitDialog() override;

  CKinematicAsmOpConstraintPage m_constraintPage;
  COperationNotesPage m_notesPage;
  std::unique_ptr<CKinematicAsmOpData> m_pData;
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
