// The simulation state queries of the process tree control, through the
// tree view to the manager; each first settles whether the stored results
// still hold (the record asks the tree for the process view it frees).
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"

CComPtr<IProcessViewManager> CQXProcessTreeCtrl::ProcessView() const {
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView || !m_ownerView->GetProcessView(&view)) return nullptr;
  return view;
}

HRESULT CQXProcessTreeCtrl::CheckSimModelState(int* hasModel, int* numSimulations, int* hlmDone) {
  m_storedResults.Settle(*this);
  if (hasModel) *hasModel = 0;
  if (numSimulations) *numSimulations = 0;
  if (hlmDone) *hlmDone = 0;
  if (!m_ownerView) return E_FAIL;
  return m_ownerView->CheckSimModelState(hasModel, numSimulations, hlmDone);
}

HRESULT CQXProcessTreeCtrl::CheckSimModelMeanShiftState(int* hasModel, int* numSimulations, int* meanShiftDone) {
  m_storedResults.Settle(*this);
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

// Both state queries must answer before anything is stored; without a model
// there is nothing to store. A failed store is passed on: the save says so.
HRESULT CQXProcessTreeCtrl::StoreResultsIfAvailable() {
  int hasModel = 0, sims = 0, hlm = 0;
  if (FAILED(CheckSimModelState(&hasModel, &sims, &hlm))) return E_FAIL;
  int meanShiftModel = 0, meanShiftSims = 0, meanShift = 0;
  if (FAILED(CheckSimModelMeanShiftState(&meanShiftModel, &meanShiftSims, &meanShift))) return E_FAIL;
  if (!meanShiftModel) return S_FALSE;
  return StoreResults();
}

HRESULT CQXProcessTreeCtrl::StoreResults() {
  if (!m_ownerView) return E_FAIL;
  return m_ownerView->StoreResults();
}

