// The simulation state queries of the process tree control, through the
// tree view to the manager.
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

