/*
 * Edits one custom operation in a modeless sheet with a custom page and a notes page. The
 * constructor creates the record and lends it to the custom page; OnApplyNow collects the pages'
 * fields into the record and writes it to the model, and OnOK adds its own checks before going
 * through the same path. Closing destroys the window, and PostNcDestroy then unregisters and
 * deletes the dialog, so it must live on the heap.
 */
#include "sheets/operation/CCustomDialog.h"

#include "afx/app.h"
#include "afx/msg.h"
#include "sheets/SheetChangeMarks.h"
#include "sheets/SheetStoreTarget.h"

IMPLEMENT_DYNAMIC(CCustomDialog, CPropertySheet)

BEGIN_MESSAGE_MAP(CCustomDialog, CPropertySheet)
ON_COMMAND(ID_APPLY_NOW, OnApplyCommand)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {
constexpr UINT kBox = MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL;
}  // namespace

CCustomDialog::CCustomDialog(IAPElement* element, int insertAfter, int mode, IProcessViewManager* view,
                             IQXProcessDefMgr* manager, IAPElement* parent, int kind, const char* caption,
                             CWnd* parentWindow, UINT selectPage)
    : CPropertySheet(caption ? caption : "", parentWindow, selectPage), m_pManager(manager) {
  AddPage(&m_customPage);
  AddPage(&m_notesPage);
  m_customPage.m_pView = view;
  m_customPage.m_pManager = manager;
  m_pData = std::make_unique<CCustomOpData>(mode, element, insertAfter, view, parent, kind);
  m_customPage.m_pData = m_pData.get();
  int shown = 0;
  // The title follows the kind the record reports, not the constructor's argument.
  m_pData->GetKind(&shown);
  SetTitle(shown == CCustomOpData::kAssembly ? "Custom Assembly Operation" : "Custom Measurement Operation");
  m_pData->GetNotes(&m_notesPage.m_strNotes);
}

CCustomDialog::~CCustomDialog() = default;

BOOL CCustomDialog::OnInitDialog() {
  // Cleared around the base start-up, which would drop the button row.
  m_bModeless = FALSE;
  BOOL result = CPropertySheet::OnInitDialog();
  m_bModeless = TRUE;
  SetActivePage(0);
  m_registered = m_hWnd;
  if (m_pManager) m_pManager->RegisterModeless(m_hWnd, TRUE);
  return result;
}

BOOL CCustomDialog::IsExtensionSelected() {
  // An extension without references or values is a choice all the same.
  return m_customPage.ExtensionRowCount() == 0 || !m_customPage.m_strExtension.IsEmpty();
}

BOOL CCustomDialog::OnApplyNow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!qx::sheets::StoreTargetPresent(*m_pData, m_pData->m_nMode) || !m_customPage.ReferencesPresent()) return FALSE;
  QXSheetChangeMarks marks(*this);
  // ApplyAll comes before the page members are read, so that the name check and SetTexts work on
  // what the pages hold now.
  if (!ApplyAll()) return FALSE;
  if (m_customPage.m_strName.Find(':') >= 0) {
    ::MessageBox(nullptr, "Invalid character (:) found in name.", "Error", kBox);
    return FALSE;
  }
  const CCustomPage& p = m_customPage;
  if (FAILED(m_pData->SetTexts(p.m_strName, p.m_strDescription, m_notesPage.m_strNotes, p.m_strExtensionSet,
                               p.m_strExtension, p.m_dLowerLimit, p.m_dUpperLimit, p.m_bRelative)))
    return FALSE;
  if (FAILED(m_pData->StoreToModel())) {
    ::MessageBox(nullptr, "Failure to write the Custom Operation to the document.", "Error", kBox);
    return FALSE;
  }
  // The mode changes only once the store has succeeded, so after a failure the next attempt still
  // runs in the mode it had. Later checks and stores see 0.
  m_pData->m_nMode = 0;
  marks.Stored();
  return TRUE;
}

void CCustomDialog::OnApplyCommand() { OnApplyNow(); }

// Repeats the checks of OnApplyNow before calling it, so the extension test runs on applied pages
// and this click has stored nothing yet if that test fails.
void CCustomDialog::OnOK() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!qx::sheets::StoreTargetPresent(*m_pData, m_pData->m_nMode) || !m_customPage.ReferencesPresent()) return;
  QXSheetChangeMarks marks(*this);
  if (!ApplyAll()) return;
  // A TRUE result ends this OK and leaves the sheet open.
  if (m_customPage.CommitFocusedEdit()) return;
  if (m_customPage.m_strName.Find(':') >= 0) {
    ::MessageBox(nullptr, "Invalid character (:) found in name.", "Error", kBox);
    return;
  }
  if (!IsExtensionSelected()) {
    ::MessageBox(nullptr, "An extension must be selected before selecting OK. \n\n", "Error", kBox);
    return;
  }
  // A failed store keeps the sheet open with what the user entered.
  if (!OnApplyNow()) return;
  marks.Stored();
  DestroyWindow();
}

void CCustomDialog::OnCancel() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  DestroyWindow();
}

void CCustomDialog::PostNcDestroy() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The handle kept in m_registered is needed because m_hWnd is already cleared when the framework
  // calls PostNcDestroy.
  if (m_pManager && m_registered) m_pManager->UnregisterModeless(m_registered);
  CPropertySheet::PostNcDestroy();
  delete this;
}
