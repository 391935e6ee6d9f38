#include "sheets/operation/CAsmOpDialog.h"

#include "afx/msg.h"
#include "sheets/operation/AsmOpSupport.h"

IMPLEMENT_DYNAMIC(CAsmOpDialog, CPropertySheet)

BEGIN_MESSAGE_MAP(CAsmOpDialog, CPropertySheet)
ON_WM_CLOSE()
ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

using namespace qx::sheets::asmop;

CAsmOpDialog::CAsmOpDialog(IAPElement* element, int insertAfter, int mode, IProcessViewManager* view,
                           IQXProcessDefMgr* manager, IAPElement* parent, const char* caption, CWnd* parentWnd,
                           UINT selectPage)
    : CPropertySheet(caption ? caption : "", parentWnd, selectPage), m_nMode(mode), m_pManager(manager) {
  AddPage(&m_constraintPage);
  AddPage(&m_notesPage);
  m_constraintPage.m_pManager = manager;
  m_constraintPage.m_pView = view;
  m_pData = std::make_unique<CAsmOpData>(mode, element, insertAfter, view, parent);
  m_constraintPage.m_pData = m_pData.get();
  SetTitle("Assembly Operation Properties");
  m_pData->GetNotes(&m_notesPage.m_strNotes);
  // Picks are tested against the scope of the node before the operation.
  m_constraintPage.m_pRefNode = ReferenceNode(view, parent, element, insertAfter);
}

CAsmOpDialog::~CAsmOpDialog() {
  m_pData.reset();
  if (m_registered && m_pManager) m_pManager->UnregisterModeless(m_registered);
}

BOOL CAsmOpDialog::OnInitDialog() {
  // Cleared around the base start-up, which would drop the button row.
  m_bModeless = FALSE;
  BOOL result = CPropertySheet::OnInitDialog();
  m_bModeless = TRUE;
  SetActivePage(0);
  if (m_pManager && SUCCEEDED(m_pManager->RegisterModeless(m_hWnd, 1))) m_registered = m_hWnd;
  return result;
}

BOOL CAsmOpDialog::ApplyAndStore() {
  const bool applied = DefaultApply();
  return StoreAppliedOperation(applied, *m_pData, m_constraintPage.m_strName, m_constraintPage.m_strDescription,
                               m_notesPage.m_strNotes, [this] { return m_pData->StoreToModel(); });
}

void CAsmOpDialog::OnApplyNow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ApplyAndStore();
}

void CAsmOpDialog::OnOK() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!DefaultOK()) {
    ReportStoreFailure();
    return;
  }
  if (!CheckOperationName(m_constraintPage.m_strName)) return;
  // A failed store keeps the sheet open with the user's input.
  if (ApplyAndStore()) EndDialog(IDOK);
}

void CAsmOpDialog::OnCancel() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  EndDialog(IDCANCEL);
}

void CAsmOpDialog::OnClose() { EndDialog(IDCANCEL); }

void CAsmOpDialog::PostNcDestroy() {
  CPropertySheet::PostNcDestroy();
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  delete this;
}
