#pragma once
// "Part Properties": a part's or fixture's texts and JT link, its datums and
// its notes. Runs modeless with OK and Cancel, and deletes itself when its
// window is gone.
#include <memory>

#include "model/CPartData.h"
#include "sheets/part/CDatumsPage.h"
#include "sheets/part/CNodePropertySheet.h"
#include "sheets/part/CPartInfoPage.h"

class IQXTreeControl;

class CPartDialog : public CNodePropertySheet {
  DECLARE_DYNAMIC(CPartDialog)

 public:
  CPartDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* manager,
              IAPElement* parent, IQXTreeControl* treeCtrl, BYTE inLibrary, void* owner, const char* caption,
              CWnd* parentWindow, UINT firstPage);
  ~CPartDialog() override;

  CPartInfoPage m_infoPage;
  CDatumsPage m_datumsPage;
  std::unique_ptr<CPartData> m_pData;
  int m_bShowDatumsPage = 0;

 protected:
  int StartPage() const override { return m_bShowDatumsPage ? 1 : 0; }
  bool StoreRecord() override;
  const CNodeData& Record() const override { return *m_pData; }
  int RecordMode() const override { return m_pData->m_nMode; }
};
