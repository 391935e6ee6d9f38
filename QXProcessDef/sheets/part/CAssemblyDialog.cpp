/*
 * Runs the assembly property sheet from loading to storing. The constructor reads the record's
 * texts into the page members before any window exists; an apply moves the pages' fields back into
 * the record and then into the model. OK closes only after a successful store, while Cancel and
 * the close box end the sheet without storing.
 */
#include "sheets/part/CAssemblyDialog.h"

#include "afx/msg.h"
#include "sheets/SheetStoreTarget.h"

IMPLEMENT_DYNAMIC(CAssemblyDialog, CPropertySheet)

BEGIN_MESSAGE_MAP(CAssemblyDialog, CPropertySheet)
ON_WM_CLOSE()
ON_COMMAND(ID_APPLY_NOW, OnApply)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CAssemblyDialog::CAssemblyDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* owner,
                                 IAPElement* parent, const char* caption, CWnd* parentWindow, UINT firstPage)
    : CPropertySheet(caption ? caption : "", parentWindow, firstPage), m_owner(owner), m_nMode(mode) {
  AddPage(&m_infoPage);
  AddPage(&m_notesPage);
  m_record = std::make_unique<CAssemblyData>(mode, element, view, parent);
  SetTitle("Properties of Assembly");
  m_record->GetName(&m_infoPage.m_strName);
  m_record->GetDescription(&m_infoPage.m_strDescription);
  m_record->GetNotes(&m_notesPage.m_strNotes);
}

// The registration is undone only if OnInitDialog obtained one. The record goes first, while the
// pages and the owner still exist.
CAssemblyDialog::~CAssemblyDialog() {
  m_record.reset();
  if (m_registered && m_owner) m_owner->UnregisterModeless(m_registered);
}

BOOL CAssemblyDialog::OnInitDialog() {
  // Cleared around the base start-up, which would drop the button row.
  m_bModeless = FALSE;
  BOOL result = CPropertySheet::OnInitDialog();
  m_bModeless = TRUE;
  // OK and Cancel stay; Apply is reached through OK only.
  if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->ShowWindow(SW_HIDE);
  SetActivePage(0);
  if (m_owner && SUCCEEDED(m_owner->RegisterModeless(m_hWnd, 1))) m_registered = m_hWnd;
  return result;
}

// Checks the store target before the pages, so nothing is written when the node is gone. ApplyAll
// lets each page refuse its input; only then do the texts reach the record.
CAssemblyDialog::ApplyResult CAssemblyDialog::ApplyAndStore() {
  if (!qx::sheets::StoreTargetPresent(*m_record, m_record->m_nMode)) return ApplyResult::kPageRefused;
  if (!ApplyAll()) return ApplyResult::kPageRefused;
  if (FAILED(m_record->SetTexts(m_infoPage.m_strName, m_infoPage.m_strDescription, m_notesPage.m_strNotes)) ||
      FAILED(m_record->StoreToModel()))
    return ApplyResult::kStoreFailed;
  return ApplyResult::kStored;
}

void CAssemblyDialog::OnApply() { ApplyAndStore(); }

void CAssemblyDialog::OnOK() {
  switch (ApplyAndStore()) {
    case ApplyResult::kStored:
      EndDialog(IDOK);
      break;
    case ApplyResult::kStoreFailed:
      // Closing now would lose the edits without a word.
      ::MessageBox(m_hWnd, "Unable to store the assembly.", "Error", MB_OK | MB_ICONEXCLAMATION);
      break;
    case ApplyResult::kPageRefused:
      break;
  }
}

void CAssemblyDialog::OnCancel() { EndDialog(IDCANCEL); }

void CAssemblyDialog::OnClose() { EndDialog(IDCANCEL); }

// The object frees itself, so it must be created with new, and nothing may touch a member after
// the delete.
void CAssemblyDialog::PostNcDestroy() {
  CPropertySheet::PostNcDestroy();
  delete this;
}
