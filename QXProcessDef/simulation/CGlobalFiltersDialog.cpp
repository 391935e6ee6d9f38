/*
 * Property page of six check boxes that mirror the display filters of the process tree control.
 * OnInitDialog copies the filters into the members and then to the boxes; OnApply reads the boxes
 * and hands all six back in one call. Without m_tree both return TRUE and do nothing more.
 */
#include "simulation/CGlobalFiltersDialog.h"

#include "afx/app.h"
#include "frame/QXProcessTreeCtrl.h"
#include "simulation/PreferenceResources.h"

using namespace qx::simulation;

IMPLEMENT_DYNCREATE(CGlobalFiltersDialog, CPropertyPage)

CGlobalFiltersDialog::CGlobalFiltersDialog() : CPropertyPage(IDD_GLOBAL_FILTERS) {}

void CGlobalFiltersDialog::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Check(dx, IDC_FILTER_ASSEMBLY_OPS, m_assemblyOps);
  DDX_Check(dx, IDC_FILTER_FEATURES, m_features);
  DDX_Check(dx, IDC_FILTER_MEASUREMENT_OPS, m_measurementOps);
  DDX_Check(dx, IDC_FILTER_PARTS, m_parts);
  DDX_Check(dx, IDC_FILTER_TOLERANCES, m_tolerances);
  DDX_Check(dx, IDC_FILTER_KINEMATIC_OPS, m_kinematicOps);
}

BOOL CGlobalFiltersDialog::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (!m_tree) return TRUE;
  // The filters are taken as a copy, so nothing reaches the tree until OnApply.
  const CQXProcessTreeCtrl::DisplayFilters f = m_tree->GetDisplayFilters();
  m_parts = f.parts;
  m_features = f.features;
  m_tolerances = f.tolerances;
  m_measurementOps = f.measurementOps;
  m_assemblyOps = f.assemblyOps;
  m_kinematicOps = f.kinematicOps;
  UpdateData(FALSE);
  return TRUE;
}

BOOL CGlobalFiltersDialog::OnApply() {
  if (!m_tree) return TRUE;
  UpdateData(TRUE);
  // The braces fill the filters by position, not by name. The order here must match what
  // DisplayFilters expects, and it differs from the order in DoDataExchange; swapping two of these
  // like-typed flags would still compile.
  m_tree->SetDisplayFilters({m_parts, m_features, m_tolerances, m_measurementOps, m_assemblyOps, m_kinematicOps});
  return TRUE;
}

// Messages come from the host's loop: the module's resources and name
// answer the page's boxes and windows.
BOOL CGlobalFiltersDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CPropertyPage::OnWndMsg(message, wParam, lParam, result);
}
