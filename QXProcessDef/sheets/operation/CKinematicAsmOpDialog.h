#pragma once
// "Kinematic Assembly Operation Properties": the typed constraints and
// notes of one kinematic assembly operation, edited in place or for a new
// operation. Modeless with OK, Cancel and Apply; deletes itself when its
// window is gone.
#include <memory>

#include "model/CKinematicAsmOpData.h"
#include "sheets/operation/CAsmOpSheet.h"
#include "sheets/operation/CKinematicAsmOpConstraintPage.h"

class CKinematicAsmOpDialog : public CAsmOpSheet {
  DECLARE_DYNAMIC(CKinematicAsmOpDialog)

 public:
  CKinematicAsmOpDialog(IAPElement* element, int insertAfter, int mode, IProcessViewManager* view,
                        IQXProcessDefMgr* manager, IAPElement* parent, const char* caption, CWnd* parentWnd,
                        UINT selectPage);
  ~CKinematicAsmOpDialog() override;

  CKinematicAsmOpConstraintPage m_constraintPage;
  std::unique_ptr<CKinematicAsmOpData> m_pData;

 protected:
  BOOL ApplyAndStore() override;
  const CString& OperationName() const override { return m_constraintPage.m_strName; }
  const CNodeData& Record() const override { return m_pData->NodeRecord(); }
  int RecordMode() const override { return m_pData->m_nMode; }
  BOOL RowsPresent() override { return m_constraintPage.RowsPresent(); }
};
