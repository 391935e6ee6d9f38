/*
 * Joins two property pages to one record of a measurement group. The constructor fills the pages
 * from the record, and OnApplyNow goes the other way, from the pages through the record into the
 * model. OK closes the sheet only if that store succeeds, while Cancel and the close box end it
 * without storing. The sheet has to be created with new, because it deletes itself after its
 * window is destroyed.
 */
#include "sheets/operation/CGroupMeasurementDialog.h"

#include "afx/app.h"
#include "afx/msg.h"
#include "common/ComObjects.h"
#include "sheets/SheetStoreTarget.h"

IMPLEMENT_DYNAMIC(CGroupMeasurementDialog, CPropertySheet)

BEGIN_MESSAGE_MAP(CGroupMeasurementDialog, CPropertySheet)
ON_WM_CLOSE()
ON_COMMAND(ID_APPLY_NOW, OnApplyCommand)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {
}  // namespace

CGroupMeasurementDialog::CGroupMeasurementDialog(IAPElement* element, int insertAfter, int mode,
                                                 IProcessViewManager* view, IAPElement* parent, const char* caption,
                                                 CWnd* parentWindow, UINT selectPage)
    : CPropertySheet(caption ? caption : "", parentWindow, selectPage) {
  AddPage(&m_groupPage);
  AddPage(&m_notesPage);
  m_groupPage.m_pView = view;
  m_groupPage.m_pParent = parent;
  m_record = std::make_unique<CGroupMeasurementData>(mode, insertAfter, element, view, parent);
  SetTitle("Measurement Group Properties");
  if (FAILED(m_record->GetTexts(&m_groupPage.m_strName, &m_groupPage.m_strDescription, &m_notesPage.m_strNotes)))
    return;
  CComPtr<IAPPointerList> members = qx::NewPointerList();
  if (!members || FAILED(m_record->GetMembers(members))) return;
  m_groupPage.SetMembers(members);
}

CGroupMeasurementDialog::~CGroupMeasurementDialog() = default;

BOOL CGroupMeasurementDialog::OnInitDialog() {
  // Cleared around the base start-up, which would drop the button row.
  m_bModeless = FALSE;
  BOOL result = CPropertySheet::OnInitDialog();
  m_bModeless = TRUE;
  if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->ShowWindow(SW_HIDE);
  SetActivePage(0);
  return result;
}

BOOL CGroupMeasurementDialog::OnApplyNow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!qx::sheets::StoreTargetPresent(*m_record, m_record->m_nMode) || !m_groupPage.MembersPresent()) return FALSE;
  if (!m_groupPage.IsGroupValid()) return FALSE;
  if (!ApplyAll()) return FALSE;
  if (FAILED(m_record->SetTexts(m_groupPage.m_strName, m_groupPage.m_strDescription, m_notesPage.m_strNotes)))
    return FALSE;
  // The members come from the page's list box rather than from m_members, so moves made while the
  // sheet was open count. StoreToModel runs last, when both the texts and the members have been
  // set in the record.
  CComPtr<IAPPointerList> members = qx::NewPointerList();
  if (!members || !m_groupPage.GetMembers(members) || FAILED(m_record->SetMembers(members)) ||
      FAILED(m_record->StoreToModel()))
    return FALSE;
  return TRUE;
}

void CGroupMeasurementDialog::OnApplyCommand() { OnApplyNow(); }

void CGroupMeasurementDialog::OnOK() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (OnApplyNow()) EndDialog(IDOK);
}

void CGroupMeasurementDialog::OnCancel() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  EndDialog(IDCANCEL);
}

void CGroupMeasurementDialog::OnClose() { EndDialog(IDCANCEL); }

void CGroupMeasurementDialog::PostNcDestroy() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CPropertySheet::PostNcDestroy();
  // The window sends nothing after this call, so the object can go; no member may be touched past
  // this point.
  delete this;
}
