#include "sheets/part/CGroupNodeDialog.h"

#include "afx/app.h"
#include "afx/msg.h"

IMPLEMENT_DYNAMIC(CGroupNodeDialog, CPropertySheet)

BEGIN_MESSAGE_MAP(CGroupNodeDialog, CPropertySheet)
ON_WM_CLOSE()
ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CGroupNodeDialog::CGroupNodeDialog(IAPElement* element, int mode, IProcessViewManager* view,
                                   IQXProcessDefMgr* manager, IAPElement* parent, const char* caption,
                                   CWnd* parentWindow, UINT firstPage)
    : CPropertySheet(caption ? caption : "", parentWindow, firstPage), m_pManager(manager), m_nMode(mode) {
  AddPage(&m_groupPage);
  AddPage(&m_notesPage);
  m_pData = std::make_unique<CGroupNodeData>(mode, element, view, parent);
  SetTitle("Properties of Group Node");
  if (FAILED(m_pData->GetName(&m_groupPage.m_strName))) return;
  if (FAILED(m_pData->GetDescription(&m_groupPage.m_strDescription))) return;
  m_pData->GetNotes(&m_notesPage.m_strNotes);
}

CGroupNodeDialog::~CGroupNodeDialog() {
  m_pData.reset();
  if (m_registered && m_pManager) m_pManager->UnregisterModeless(m_registered);
}

BOOL CGroupNodeDialog::OnInitDialog() {
  // Cleared around the base start-up, which would drop the button row.
  m_bModeless = FALSE;
  BOOL result = CPropertySheet::OnInitDialog();
  m_bModeless = TRUE;
  if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->ShowWindow(SW_HIDE);
  SetActivePage(0);
  if (m_pManager && SUCCEEDED(m_pManager->RegisterModeless(m_hWnd, 1))) m_registered = m_hWnd;
  return result;
}

CGroupNodeDialog::ApplyResult CGroupNodeDialog::ApplyAndStore() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!ApplyAll()) return ApplyResult::kPageRefused;
  // Any name is taken as typed, colons and empty ones included.
  if (FAILED(m_pData->SetTexts(m_groupPage.m_strName, m_groupPage.m_strDescription, m_notesPage.m_strNotes)) ||
      FAILED(m_pData->StoreToModel()))
    return ApplyResult::kStoreFailed;
  return ApplyResult::kStored;
}

void CGroupNodeDialog::OnApplyNow() { ApplyAndStore(); }

void CGroupNodeDialog::OnOK() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  switch (ApplyAndStore()) {
    case ApplyResult::kStored:
      EndDialog(IDOK);
      break;
    case ApplyResult::kStoreFailed:
      // Closing now would lose the edits without a word.
      ::MessageBox(nullptr, "Unable to store the group node.", "Error", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
      break;
    case ApplyResult::kPageRefused:
      break;
  }
}

void CGroupNodeDialog::OnCancel() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  EndDialog(IDCANCEL);
}

void CGroupNodeDialog::OnClose() { EndDialog(IDCANCEL); }

void CGroupNodeDialog::PostNcDestroy() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CPropertySheet::PostNcDestroy();
  delete this;
}
