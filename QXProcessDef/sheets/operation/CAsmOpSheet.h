#pragma once
// What the assembly and kinematic assembly operation sheets share: the
// notes page, the modeless start-up and registration, and OK, Cancel and
// Apply around the derived sheet's store.
#include "com/ptr.h"
#include "core/QXProcessDefInterfaces.h"
#include "sheets/operation/COperationNotesPage.h"

class CNodeData;

class CAsmOpSheet : public CPropertySheet {
 public:
  ~CAsmOpSheet() override;

  BOOL OnInitDialog() override;

  COperationNotesPage m_notesPage;
  int m_nMode;
  CComPtr<IQXProcessDefMgr> m_pManager;

 protected:
  CAsmOpSheet(int mode, IQXProcessDefMgr* manager, const char* caption, CWnd* parentWnd, UINT selectPage);

  // TRUE when the operation was stored.
  virtual BOOL ApplyAndStore() = 0;
  // The name OK checks before the store.
  virtual const CString& OperationName() const = 0;
  // The record the sheet stores, and its mode.
  virtual const CNodeData& Record() const = 0;
  virtual int RecordMode() const = 0;
  // Every constraint row's features still stand in the document; else the
  // box that names the first gone one.
  virtual BOOL RowsPresent() = 0;

  void PostNcDestroy() override;
  void OnClose();
  void OnApplyNow();
  void OnOK();
  void OnCancel();
  DECLARE_MESSAGE_MAP()

 private:
  HWND m_registered = nullptr;
};
