#pragma once
// "Properties of Group Node": the name, description and notes of a group
// node, edited in place or for a new node under the parent. Runs modeless
// with OK and Cancel, and deletes itself when its window is gone.
#include <memory>

#include "model/CGroupNodeData.h"
#include "sheets/part/CGroupNodePage.h"
#include "sheets/part/CNodePropertySheet.h"

class CGroupNodeDialog : public CNodePropertySheet {
  DECLARE_DYNAMIC(CGroupNodeDialog)

 public:
  CGroupNodeDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* manager,
                   IAPElement* parent, const char* caption, CWnd* parentWindow, UINT firstPage);
  ~CGroupNodeDialog() override;

  CGroupNodePage m_groupPage;
  std::unique_ptr<CGroupNodeData> m_pData;

 protected:
  bool StoreRecord() override;
  const CNodeData& Record() const override { return *m_pData; }
  int RecordMode() const override { return m_pData->m_nMode; }
};
