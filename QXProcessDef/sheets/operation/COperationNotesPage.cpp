#include "sheets/operation/COperationNotesPage.h"

#include "sheets/SheetResources.h"

IMPLEMENT_DYNCREATE(COperationNotesPage, CPropertyPage)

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
