#pragma once
// "Custom Operations Summary": every custom operation of the document in
// tree order, with its server's file, name, extension set and extension,
// marking a server that is not registered, a set that is not found and an
// extension the server does not offer. Modeless; reads only. Deletes itself
// when its window is gone.
#include "afx/controls.h"
#include "afx/dialog.h"
#include "com/ptr.h"
#include "core/QXProcessDefInterfaces.h"
#include "host/processview.h"
#include "procmodel/procmodel.h"

class CCustomOpsSummaryDialog : public CDialog {
 public:
  CCustomOpsSummaryDialog(IAPElement* element, IProcessViewManager* view, IQXProcessDefMgr* manager,
                          CWnd* parentWindow);
  ~CCustomOpsSummaryDialog() override;

  // Depth first below node, the node itself not examined.
  void AddOperationsBelow(IAPNode* node);
  // The operation's block, or as much of it as could be read.
  void AddOperation(IAPCustomOperation* operation);
  // The server file's name for a class, or the "not registered" mark.
  static CString DllText(REFCLSID clsid);

  CString m_strSelLine;
  CComPtr<IQXProcessDefMgr> m_pManager;
  CComPtr<IProcessViewManager> m_pView;
  CComPtr<IAPDocument> m_pDocument;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  void AddLine(const CString& line);
  HWND m_registered = nullptr;
};
