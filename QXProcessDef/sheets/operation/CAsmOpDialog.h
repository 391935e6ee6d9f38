#pragma once
// "Assembly Operation Properties": the constraints and notes of one
// assembly operation, edited in place or for a new operation. Modeless with
// OK, Cancel and Apply; deletes itself when its window is gone.
#include <memory>

#include "model/CAsmOpData.h"
#include "sheets/operation/CAsmOpConstraintPage.h"
#include "sheets/operation/CAsmOpSheet.h"

class CAsmOpDialog : public CAsmOpSheet {
  DECLARE_DYNAMIC(CAsmOpDialog)

 public:
  CAsmOpDialog(IAPElement* element, int insertAfter, int mode, IProcessViewManager* view, IQXProcessDefMgr* manager,
               IAPElement* parent, const char* caption, CWnd* parentWnd, UINT selectPage);
  ~CAsmOpDialog() override;

  CAsmOpConstraintPage m_constraintPage;
  std::unique_ptr<CAsmOpData> m_pData;

 protected:
  BOOL ApplyAndStore() override;
  const CString& OperationName() const override { return m_constraintPage.m_strName; }
  const CNodeData& Record() const override { return *m_pData; }
  int RecordMode() const override { return m_pData->m_nMode; }
  BOOL RowsPresent() override { return m_constraintPage.RowsPresent(); }
};
