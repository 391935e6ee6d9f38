#include "simulation/CSimulationReportDialog.h"

#include "afx/app.h"

CSimulationReportDialog::~CSimulationReportDialog() {
  if (m_deleted) *m_deleted = true;
}

bool CSimulationReportDialog::Show(std::vector<std::string> lines) {
  // The template is the module's own, whoever calls.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto* dialog = new CSimulationReportDialog(std::move(lines));
  bool deleted = false;
  dialog->m_deleted = &deleted;
  const bool created = dialog->Create(qx::common::IDD_MESSAGE_LIST, nullptr);
  // A window that went during its creation has taken the object with it.
  if (deleted) return false;
  dialog->m_deleted = nullptr;
  if (!created) {
    if (dialog->m_hWnd) dialog->DestroyWindow();
    else delete dialog;
    return false;
  }
  return true;
}
