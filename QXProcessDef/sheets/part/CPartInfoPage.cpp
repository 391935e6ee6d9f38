#include "sheets/part/CPartInfoPage.h"

#include "afx/commdlg.h"
#include "sheets/SheetResources.h"

IMPLEMENT_DYNCREATE(CPartInfoPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CPartInfoPage, CPropertyPage)
ON_BN_CLICKED(qx::sheets::IDC_PART_BROWSE, OnFileBrowser)
END_MESSAGE_MAP()

CPartInfoPage::CPartInfoPage() : CPropertyPage(qx::sheets::IDD_PART_INFO) {}

CPartInfoPage::~CPartInfoPage() = default;

void CPartInfoPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, qx::sheets::IDC_NODE_DESCRIPTION, m_strDescription);
  DDX_Text(dx, qx::sheets::IDC_PART_LINK_FILE, m_strLinkFile);
  DDX_Text(dx, qx::sheets::IDC_NODE_NAME, m_strName);
  DDX_Check(dx, qx::sheets::IDC_PART_LINK_TO_JT, m_bLinkToJt);
}

BOOL CPartInfoPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // A library part's JT link is the library's, not the user's.
  if (m_bInLibrary) {
    if (CWnd* box = GetDlgItem(qx::sheets::IDC_PART_LINK_TO_JT)) box->EnableWindow(FALSE);
    if (CWnd* browse = GetDlgItem(qx::sheets::IDC_PART_BROWSE)) browse->EnableWindow(FALSE);
  }
  return TRUE;
}

void CPartInfoPage::OnFileBrowser() {
  // What was typed since the last exchange survives the refill below.
  if (!UpdateData(TRUE)) return;
  CFileDialog browser(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, " (*.jt)|*.jt||", nullptr);
  // Cancel keeps the link and the tick: an empty link would drop the part's
  // JT file at OK.
  if (browser.DoModal() != IDOK) return;
  const CString path = browser.GetPathName();
  if (path.IsEmpty()) return;
  m_strLinkFile = path;
  m_bLinkToJt = 1;
  UpdateData(FALSE);
}
