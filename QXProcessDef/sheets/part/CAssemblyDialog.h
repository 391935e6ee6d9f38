#pragma once
// "Properties of Assembly": the name, description and notes of an assembly
// node, edited in place or for a new assembly under the parent. Runs
// modeless with OK and Cancel, and deletes itself when its window is gone.
#include <memory>

#include "com/ptr.h"
#include "core/QXProcessDefInterfaces.h"
#include "model/CAssemblyData.h"
#include "sheets/feature/CFeatNotesPage.h"
#include "sheets/part/CAssemblyInfoPage.h"

class CAssemblyDialog : public CPropertySheet {
  DECLARE_DYNAMIC(CAssemblyDialog)

 public:
  CAssemblyDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* owner,
                  IAPElement* parent, const char* caption, CWnd* parentWindow, UINT firstPage);
  ~CAssemblyDialog() override;

  BOOL OnInitDialog() override;

  CAssemblyInfoPage m_infoPage;
  CFeatNotesPage m_notesPage;
  CComPtr<IQXProcessDefMgr> m_owner;
  std::unique_ptr<CAssemblyData> m_record;
  int m_nMode;

 protected:
  void PostNcDestroy() override;
  void OnClose();
  void OnApply();
  void OnOK();
  void OnCancel();
  DECLARE_MESSAGE_MAP()

 private:
  enum class ApplyResult { kStored, kPageRefused, kStoreFailed };
  // The pages' fields into the record, then the store.
  ApplyResult ApplyAndStore();

  HWND m_registered = nullptr;
};
