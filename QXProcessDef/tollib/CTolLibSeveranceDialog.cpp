/*
 * Keeps its own copy of the feature names from construction until the dialog opens and fills the
 * list.
 */
#include "tollib/CTolLibSeveranceDialog.h"

#include "tollib/TolLibResources.h"

CTolLibSeveranceDialog::CTolLibSeveranceDialog(const std::vector<std::string>& featureNames, CWnd* parent)
    : CDialog(IDD, parent), m_featureNames(featureNames) {}

void CTolLibSeveranceDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, qx::tollib::IDC_SEVERANCE_LIST, m_featureList);
}

BOOL CTolLibSeveranceDialog::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_featureList to its control; AddString
  // needs that window.
  CDialog::OnInitDialog();
  for (const std::string& name : m_featureNames) m_featureList.AddString(name.c_str());
  return TRUE;
}
