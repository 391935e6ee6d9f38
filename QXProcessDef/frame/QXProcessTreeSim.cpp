// Simulation, animation and report commands of the process tree control.
// The state queries reach the manager; the reports are not built yet and
// say so.
#include "QXProcessTreeCtrl.h"
#include "QXProcessTreeView.h"

HRESULT CQXProcessTreeCtrl::CheckSimModelState(int* hasModel, int* numSimulations, int* hlmDone) {
  if (hasModel) *hasModel = 0;
  if (numSimulations) *numSimulations = 0;
  if (hlmDone) *hlmDone = 0;
  if (!m_ownerView) return E_FAIL;
  return m_ownerView->CheckSimModelState(hasModel, numSimulations, hlmDone);
}

HRESULT CQXProcessTreeCtrl::CheckSimModelMeanShiftState(int* hasModel, int* numSimulations, int* meanShiftDone) {
  if (hasModel) *hasModel = 0;
  if (numSimulations) *numSimulations = 0;
  if (meanShiftDone) *meanShiftDone = 0;
  if (!m_ownerView) return E_FAIL;
  return m_ownerView->CheckSimModelMeanShiftState(hasModel, numSimulations, meanShiftDone);
}

HRESULT CQXProcessTreeCtrl::ReportSimulationProblems() {
  if (!m_ownerView) return E_FAIL;
  return m_ownerView->ReportSimulationProblems();
}

HRESULT CQXProcessTreeCtrl::StoreResultsIfAvailable() {
  if (!m_ownerView) return E_FAIL;
  return m_ownerView->StoreResults();
}

HRESULT CQXProcessTreeCtrl::StoreResults() { return StoreResultsIfAvailable(); }

BOOL CQXProcessTreeCtrl::OnValidate(HTREEITEM) { return NotBuilt("Validate"); }
BOOL CQXProcessTreeCtrl::OnCreateAllMeasIcons(HTREEITEM) { return NotBuilt("Show All Measurement Operations"); }
BOOL CQXProcessTreeCtrl::OnRemoveAllMeasIcons(HTREEITEM) { return NotBuilt("Hide All Measurement Operations"); }
BOOL CQXProcessTreeCtrl::OnShowHistogram(HTREEITEM) { return NotBuilt("Show Histogram"); }
BOOL CQXProcessTreeCtrl::OnShowProcessReport(HTREEITEM) { return NotBuilt("Show Process Report"); }
BOOL CQXProcessTreeCtrl::OnDrawBoxWhisker(HTREEITEM) { return NotBuilt("Draw Box Whisker"); }
BOOL CQXProcessTreeCtrl::OnRemoveBoxWhisker(HTREEITEM) { return NotBuilt("Remove Box Whisker"); }
BOOL CQXProcessTreeCtrl::OnShowContributors(HTREEITEM) { return NotBuilt("Show Contributors"); }
BOOL CQXProcessTreeCtrl::OnShowMeanShift(HTREEITEM) { return NotBuilt("Show Mean Shift"); }
BOOL CQXProcessTreeCtrl::OnPrintReports(HTREEITEM) { return NotBuilt("Print Reports"); }
BOOL CQXProcessTreeCtrl::OnUpdateStoredResults() { return NotBuilt("Update Stored Results"); }
