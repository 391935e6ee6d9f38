#include "sheets/operation/CKinematicAsmOpDialog.h"

#include "afx/msg.h"
#include "sheets/operation/AsmOpSupport.h"

IMPLEMENT_DYNAMIC(CKinematicAsmOpDialog, CPropertySheet)

BEGIN_MESSAGE_MAP(CKinematicAsmOpDialog, CPropertySheet)
ON_WM_CLOSE()
ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

using namespace qx::sheets::asmop;

CKinematicAsmOpDialog::CKinematicAsmOpDialog(IAPElement* element, int insertAfter, int mode,
                                             IProcessViewManager* view, IQXProcessDefMgr* manager,
                                             IAPElement* parent, const char* caption, CWnd* parentWnd,
                                             UINT selectPage)
    : CPropertySheet(caption ? caption : "", parentWnd, selectPage), m_nMode(mode), m_pManager(manager) {
  AddPage(&m_constraintPage);
  AddPage(&m_notesPage);
  m_constraintPage.m_pManager = manager;
  m_constraintPage.m_pView = view;
  m_pData = std::make_unique<CKinematicAsmOpData>(mode, element, insertAfter, view, parent);
  m_constraintPage.m_pData = m_pData.get();
  SetTitle("Kinematic Assembly Operation Properties");
  if (FAILED(m_pData->GetNotes(&m_notesPage.m_strNotes))) return;
  // Picks are tested against the scope of the node before the operation.
  m_constraintPage.m_pRefNode = ReferenceNode(view, parent, element, insertAfter);
}

CKinematicAsmOpDialog::~CKinematicAsmOpDialog() {
  m_pData.reset();
  if (m_registered && m_pManager) m_pManager->UnregisterModeless(m_registered);
}

BOOL CKinematicAsmOpDialog::OnInitDialog() {
  // Cleared around the base start-up, which would drop the button row.
  m_bModeless = FALSE;
  BOOL result = CPropertySheet::OnInitDialog();
  m_bModeless = TRUE;
  SetActivePage(0);
  if (m_pManager && SUCCEEDED(m_pManager->RegisterModeless(m_hWnd, 1))) m_registered = m_hWnd;
  return result;
}

BOOL CKinematicAsmOpDialog::ApplyAndStore() {
  const bool pagesApplied = DefaultApply();
  // The rows are handed over again whether or not the pages got that far.
  const bool rowsApplied = m_constraintPage.OnApply();
  return StoreAppliedOperation(pagesApplied && rowsApplied, *m_pData, m_constraintPage.m_strName,
                               m_constraintPage.m_strDescription, m_notesPage.m_strNotes,
                               [this] { return m_pData->StoreToModel(); });
}

void CKinematicAsmOpDialog::OnApplyNow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ApplyAndStore();
}

void CKinematicAsmOpDialog::OnOK() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!DefaultOK()) {
    ReportStoreFailure();
    return;
  }
  if (!CheckOperationName(m_constraintPage.m_strName)) return;
  // A failed store keeps the sheet open with the user's input.
  if (ApplyAndStore()) EndDialog(IDOK);
}

void CKinematicAsmOpDialog::OnCancel() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  EndDialog(IDCANCEL);
}

void CKinematicAsmOpDialog::OnClose() { EndDialog(IDCANCEL); }

void CKinematicAsmOpDialog::PostNcDestroy() {
  CPropertySheet::PostNcDestroy();
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  delete this;
}
