/*
 * Ties the group node page to its dialog template and exchanges the name and description between
 * the controls and the members its sheet reads.
 */
#include "sheets/part/CGroupNodePage.h"

#include "sheets/SheetResources.h"

IMPLEMENT_DYNCREATE(CGroupNodePage, CPropertyPage)

CGroupNodePage::CGroupNodePage() : CPropertyPage(qx::sheets::IDD_GROUP_NODE) {}

CGroupNodePage::~CGroupNodePage() = default;

void CGroupNodePage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, qx::sheets::IDC_NODE_NAME, m_strName);
  DDX_Text(dx, qx::sheets::IDC_NODE_DESCRIPTION, m_strDescription);
}
