#pragma once
// What the group node and part sheets share: the notes page, the modeless
// start-up without Apply and its registration, and OK and Cancel around the
// derived sheet's store.
#include "com/ptr.h"
#include "core/QXProcessDefInterfaces.h"
#include "sheets/feature/CFeatNotesPage.h"

class CNodeData;

class CNodePropertySheet : public CPropertySheet {
 public:
  ~CNodePropertySheet() override;

  BOOL OnInitDialog() override;

  CFeatNotesPage m_notesPage;
  CComPtr<IQXProcessDefMgr> m_pManager;
  int m_nMode;

 protected:
  // storeFailure: the box's text when the store fails.
  CNodePropertySheet(int mode, IQXProcessDefMgr* manager, const char* storeFailure, const char* caption,
                     CWnd* parentWindow, UINT firstPage);

  // The page shown first.
  virtual int StartPage() const { return 0; }
  // The pages' fields into the record, then the store; false when either
  // failed.
  virtual bool StoreRecord() = 0;
  // The record the sheet stores, and its mode.
  virtual const CNodeData& Record() const = 0;
  virtual int RecordMode() const = 0;

  void PostNcDestroy() override;
  void OnClose();
  void OnApplyNow();
  void OnOK();
  void OnCancel();
  DECLARE_MESSAGE_MAP()

 private:
  enum class ApplyResult { kStored, kPageRefused, kStoreFailed };
  ApplyResult ApplyAndStore();

  const char* m_storeFailure;
  HWND m_registered = nullptr;
};
