/*
 * Binds the notes edit box to a string that the owning sheet fills before the page opens and reads
 * back when it stores. An edit only marks the page modified; the text reaches the string at the
 * next data exchange.
 */
#include "sheets/operation/COperationNotesPage.h"

#include "sheets/SheetResources.h"

IMPLEMENT_DYNCREATE(COperationNotesPage, CPropertyPage)

BEGIN_MESSAGE_MAP(COperationNotesPage, CPropertyPage)
ON_EN_CHANGE(qx::sheets::IDC_NOTES, OnChangeNotes)
END_MESSAGE_MAP()

COperationNotesPage::COperationNotesPage() : CPropertyPage(qx::sheets::IDD_OPERATION_NOTES) {}

COperationNotesPage::~COperationNotesPage() = default;

void COperationNotesPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, qx::sheets::IDC_NOTES, m_strNotes);
}

BOOL COperationNotesPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  return TRUE;
}

void COperationNotesPage::OnChangeNotes() { SetModified(TRUE); }
