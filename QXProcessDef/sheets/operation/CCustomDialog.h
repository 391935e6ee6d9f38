#pragma once
// "Custom Measurement Operation" / "Custom Assembly Operation": a custom
// operation's custom page and notes, edited in place or for a new
// operation under the parent. Modeless with OK, Cancel and Apply; deletes
// itself when its window is gone.
#include <memory>

#include "core/QXProcessDefInterfaces.h"
#include "model/CCustomOpData.h"
#include "sheets/operation/CCustomPage.h"
#include "sheets/operation/COperationNotesPage.h"

class CCustomDialog : public CPropertySheet {
  DECLARE_DYNAMIC(CCustomDialog)

 public:
  CCustomDialog(IAPElement* element, int insertAfter, int mode, IProcessViewManager* view,
                IQXProcessDefMgr* manager, IAPElement* parent, int kind, const char* caption, CWnd* parentWindow,
                UINT selectPage);
  ~CCustomDialog() override;

  BOOL OnInitDialog() override;
  // TRUE when stored.
  BOOL OnApplyNow();
  // FALSE while extensions are listed and none is chosen.
  BOOL IsExtensionSelected();

  CCustomPage m_customPage;
  COperationNotesPage m_notesPage;
  std::unique_ptr<CCustomOpData> m_pData;
  CComPtr<IQXProcessDefMgr> m_pManager;

 protected:
  void PostNcDestroy() override;
  void OnApplyCommand();
  void OnOK();
  void OnCancel();
  DECLARE_MESSAGE_MAP()

 private:
  HWND m_registered = nullptr;
};
