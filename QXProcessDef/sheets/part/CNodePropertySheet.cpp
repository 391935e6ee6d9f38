/*
 * Runs a modeless property sheet from its registration with the manager to its own deletion. OK
 * and Apply both go through ApplyAndStore, which checks the store target, gathers the page fields
 * and then calls the derived StoreRecord; OK closes the sheet only when all three succeeded.
 * Cancel and the close box end the dialog without storing. PostNcDestroy deletes the object, so a
 * sheet whose window is created must come from new.
 */
#include "sheets/part/CNodePropertySheet.h"

#include "afx/app.h"
#include "afx/msg.h"
#include "sheets/SheetStoreTarget.h"

BEGIN_MESSAGE_MAP(CNodePropertySheet, CPropertySheet)
ON_WM_CLOSE()
ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CNodePropertySheet::CNodePropertySheet(int mode, IQXProcessDefMgr* manager, const char* storeFailure,
                                       const char* caption, CWnd* parentWindow, UINT firstPage)
    : CPropertySheet(caption ? caption : "", parentWindow, firstPage),
      m_pManager(manager),
      m_nMode(mode),
      m_storeFailure(storeFailure) {}

CNodePropertySheet::~CNodePropertySheet() {
  // The window is gone by the time PostNcDestroy deletes the sheet, so the handle kept at
  // registration is used. It is null when registration failed, and nothing is unregistered then.
  if (m_registered && m_pManager) m_pManager->UnregisterModeless(m_registered);
}

BOOL CNodePropertySheet::OnInitDialog() {
  // Cleared around the base start-up, which would drop the button row.
  m_bModeless = FALSE;
  BOOL result = CPropertySheet::OnInitDialog();
  m_bModeless = TRUE;
  if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->ShowWindow(SW_HIDE);
  SetActivePage(StartPage());
  if (m_pManager && SUCCEEDED(m_pManager->RegisterModeless(m_hWnd, 1))) m_registered = m_hWnd;
  return result;
}

CNodePropertySheet::ApplyResult CNodePropertySheet::ApplyAndStore() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Said so already: a page that would store on its own is not reached.
  if (!qx::sheets::StoreTargetPresent(Record(), RecordMode())) return ApplyResult::kPageRefused;
  if (!ApplyAll()) return ApplyResult::kPageRefused;
  // The pages' members are current only after ApplyAll, so the derived store has to follow it.
  if (!StoreRecord()) return ApplyResult::kStoreFailed;
  return ApplyResult::kStored;
}

void CNodePropertySheet::OnApplyNow() { ApplyAndStore(); }

void CNodePropertySheet::OnOK() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  switch (ApplyAndStore()) {
    case ApplyResult::kStored:
      EndDialog(IDOK);
      break;
    case ApplyResult::kStoreFailed:
      // Closing now would lose the edits without a word.
      ::MessageBox(nullptr, m_storeFailure, "Error", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
      break;
    case ApplyResult::kPageRefused:
      break;
  }
}

void CNodePropertySheet::OnCancel() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  EndDialog(IDCANCEL);
}

void CNodePropertySheet::OnClose() { EndDialog(IDCANCEL); }

void CNodePropertySheet::PostNcDestroy() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CPropertySheet::PostNcDestroy();
  delete this;
}
