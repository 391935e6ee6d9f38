/*
 * Binds the page's two edits to public strings, which the sheet fills before the window opens and
 * reads back on an apply.
 */
#include "sheets/part/CAssemblyInfoPage.h"

#include "sheets/SheetResources.h"

IMPLEMENT_DYNCREATE(CAssemblyInfoPage, CPropertyPage)

CAssemblyInfoPage::CAssemblyInfoPage() : CPropertyPage(qx::sheets::IDD_ASSEMBLY_INFO) {}

CAssemblyInfoPage::~CAssemblyInfoPage() = default;

void CAssemblyInfoPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, qx::sheets::IDC_NODE_DESCRIPTION, m_strDescription);
  DDX_Text(dx, qx::sheets::IDC_NODE_NAME, m_strName);
}
