/*
 * Runs a modeless operation sheet from start-up to its own deletion, leaving the actual store to
 * the derived class. OnInitDialog registers the window with the manager and the destructor takes
 * it out again. Apply and OK both test the store target and the rows first, and OK closes the
 * sheet only after ApplyAndStore succeeds. The sheet deletes itself once its window is gone, so it
 * must be created with new.
 */
#include "sheets/operation/CAsmOpSheet.h"

#include "afx/msg.h"
#include "sheets/SheetStoreTarget.h"
#include "sheets/operation/AsmOpSupport.h"

BEGIN_MESSAGE_MAP(CAsmOpSheet, CPropertySheet)
ON_WM_CLOSE()
ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

using namespace qx::sheets::asmop;

CAsmOpSheet::CAsmOpSheet(int mode, IQXProcessDefMgr* manager, const char* caption, CWnd* parentWnd, UINT selectPage)
    : CPropertySheet(caption ? caption : "", parentWnd, selectPage), m_nMode(mode), m_pManager(manager) {}

CAsmOpSheet::~CAsmOpSheet() {
  // m_registered is set only when RegisterModeless succeeded, so a refused or missing registration
  // is not undone.
  if (m_registered && m_pManager) m_pManager->UnregisterModeless(m_registered);
}

BOOL CAsmOpSheet::OnInitDialog() {
  // Cleared around the base start-up, which would drop the button row.
  m_bModeless = FALSE;
  BOOL result = CPropertySheet::OnInitDialog();
  m_bModeless = TRUE;
  SetActivePage(0);
  if (m_pManager && SUCCEEDED(m_pManager->RegisterModeless(m_hWnd, 1))) m_registered = m_hWnd;
  return result;
}

void CAsmOpSheet::OnApplyNow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!qx::sheets::StoreTargetPresent(Record(), RecordMode()) || !RowsPresent()) return;
  ApplyAndStore();
}

void CAsmOpSheet::OnOK() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!qx::sheets::StoreTargetPresent(Record(), RecordMode()) || !RowsPresent()) return;
  if (!DefaultOK()) {
    ReportStoreFailure();
    return;
  }
  if (!CheckOperationName(OperationName())) return;
  // A failed store keeps the sheet open with the user's input.
  if (ApplyAndStore()) EndDialog(IDOK);
}

void CAsmOpSheet::OnCancel() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  EndDialog(IDCANCEL);
}

void CAsmOpSheet::OnClose() { EndDialog(IDCANCEL); }

void CAsmOpSheet::PostNcDestroy() {
  CPropertySheet::PostNcDestroy();
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  delete this;
}
