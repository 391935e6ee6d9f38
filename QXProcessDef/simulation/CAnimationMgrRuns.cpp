// The animation manager's simulation runs: the model, Monte Carlo samples,
// the HLM and mean-shift follow-ups, the text report and the high-low steps.
#include "simulation/CAnimationMgr.h"
#include "com/creation.h"
#include "host/processview.h"
#include "simmodel/IKytSimModel.h"

namespace {
constexpr UINT kErrorBox = MB_TASKMODAL | MB_ICONEXCLAMATION;
constexpr DWORD kInProcServer = 1;
}  // namespace

// On S_OK the pointer is not null and its reference belongs to the caller; the argument itself
// must not be null.
HRESULT CAnimationMgr::ProcessDocument(IAPDocument** document) {
  *document = nullptr;
  if (!m_view) return E_FAIL;
  CComPtr<IProcessDocManager> docManager;
  if (FAILED(m_view->GetProcessDoc(&docManager)) || !docManager) return E_FAIL;
  if (FAILED(docManager->GetAPDocInterface(document)) || !*document) return E_FAIL;
  return S_OK;
}

HRESULT CAnimationMgr::CreateSimulationModel(BOOL forceNew) {
  // FALSE accepts the model at hand, TRUE replaces it together with its results.
  if (m_model && !forceNew) return S_OK;
  CComPtr<IKytSimModel> model;
  if (FAILED(QORCoCreateInstance(CLSID_KytSimModel, nullptr, kInProcServer, IID_IKytSimModel,
                                 reinterpret_cast<void**>(&model))) ||
      !model) {
    ShowBox("Failed to Create New KytSimModel.", "Error", kErrorBox);
    return E_FAIL;
  }
  CComPtr<IAPNode> root;
  if (!m_owner || FAILED(m_owner->GetRootNode(&root))) return E_FAIL;
  CComPtr<IAPDocument> document;
  if (FAILED(ProcessDocument(&document))) return E_FAIL;
  // The new model is built up in a local pointer, so a failure up to this point leaves the old one
  // in place and bound.
  if (FAILED(model->Init(document, root))) {
    ShowBox("Failed KytSimModel Initialization.", "Error", kErrorBox);
    return E_FAIL;
  }
  CComQIPtr<IProcessViewManager7> view7(m_view.p);
  if (!view7) return E_FAIL;
  // A new model starts with results shown; the flag would otherwise suppress the problem report
  // and the follow-up analyses after a run.
  view7->SetSkipResultsFlag(0);
  m_model = model;
  return FAILED(m_view->BindIKytSimModel(m_model)) ? E_FAIL : S_OK;
}

// Runs the samples, then the analyses the preferences ask for, then the measurement reports and
// icons. Every later stage reads what the samples left in the model, so the order is fixed.
HRESULT CAnimationMgr::RunAllMonteCarloSimulations() {
  if (!m_view || !m_owner) return E_FAIL;
  if (FAILED(m_view->AnimateMonteCarloSims(m_numMcSims))) {
    // Also ends the running modes, so Monte Carlo has to be switched on again before another run.
    ReleaseSimulationModel(TRUE);
    // The box tells the user; the failure ends the command (the dispatcher
    // adds no second box and runs no follow-up).
    ShowBox("Failed while Running Simulations.", "Error", kErrorBox);
    return E_FAIL;
  }
  CComQIPtr<IProcessViewManager7> view7(m_view.p);
  LONG skip = 0;
  if (!view7 || FAILED(view7->GetSkipResultsFlag(&skip))) return E_FAIL;
  // The samples count as a successful run, but no analysis, report or icon follows.
  if (skip) return S_OK;
  int needed = 0;
  if (m_hlmWithMcSims) {
    // Asks the model first, so an analysis it already holds is not repeated.
    if (FAILED(IsHlmRunNeeded(&needed))) return E_FAIL;
    if (needed && FAILED(RunHlmSimulations())) {
      ReleaseSimulationModel(TRUE);
      return E_FAIL;
    }
  }
  if (m_mscWithMcSims) {
    // Overwrites needed, so the answer from the HLM check does not carry over.
    if (FAILED(IsMeanShiftRunNeeded(&needed))) return E_FAIL;
    if (needed && FAILED(RunMeanShiftSimulations())) {
      ReleaseSimulationModel(TRUE);
      return E_FAIL;
    }
  }
  if (FAILED(m_view->InitializeMeasurementReports())) {
    ShowBox("Failed in Reading Measurement Statistics.", "Error", kErrorBox);
    // Only the statistics are missing, so the run counts as done and its results are kept; S_OK
    // lets RunKeepingRoom go on to reserve room for them.
    return S_OK;
  }
  MeasurementAnnType* kinds = nullptr;
  int count = 0;
  if (FAILED(m_owner->GetSimAnnPref(&kinds, &count))) return E_FAIL;
  // A null array ends the loop at once, whatever the count. One icon kind that fails stops the
  // rest and fails the command.
  for (int i = 0; i < count && kinds; ++i)
    if (FAILED(m_view->CreateAllMeasIcons(kinds[i]))) return E_FAIL;
  return S_OK;
}

HRESULT CAnimationMgr::RunOneMonteCarloSimulation() {
  // One sample, with no follow-up analysis, no measurement reports and no release of the model
  // when it fails.
  if (!m_view || FAILED(m_view->AnimateMonteCarloSims(1))) return E_FAIL;
  return S_OK;
}

HRESULT CAnimationMgr::RunHlmSimulations() {
  if (!m_model) return E_FAIL;
  CComQIPtr<IProcessViewManager7> view7(m_view.p);
  // The view carries out the analysis; the status-bar preference is the one from the last refresh.
  if (!view7 || FAILED(view7->PerformHlmAnalysisWithStatus(m_simDisplayStatusBar))) return E_FAIL;
  return S_OK;
}

HRESULT CAnimationMgr::RunMeanShiftSimulations() {
  if (!m_model) return E_FAIL;
  // Needs IProcessViewManager8; a view without it fails the run.
  CComQIPtr<IProcessViewManager8> view8(m_view.p);
  if (!view8 || FAILED(view8->PerformMeanShiftAnalysis())) return E_FAIL;
  return S_OK;
}

// Where the report goes is the view's business; a failure is its own.
HRESULT CAnimationMgr::CreateTextReport() {
  if (m_view) m_view->WriteTextReportFile();
  return S_OK;
}

// Answers 0 without a model, 1 while the analysis is missing and 0 once it is done. After a failed
// query needed still holds 1, so callers must check the result first.
HRESULT CAnimationMgr::IsHlmRunNeeded(int* needed) {
  if (!needed) return E_POINTER;
  *needed = 1;
  if (!m_model) {
    *needed = 0;
    return S_OK;
  }
  long performed = 0;
  if (FAILED(m_model->WasHlmAnalysisPerformed(&performed))) return E_FAIL;
  *needed = performed == 0 ? 1 : 0;
  return S_OK;
}

HRESULT CAnimationMgr::IsMeanShiftRunNeeded(int* needed) {
  if (!needed) return E_POINTER;
  *needed = 1;
  if (!m_model) {
    *needed = 0;
    return S_OK;
  }
  CComQIPtr<IKytSimModel5> model5(m_model.p);
  // A model that cannot be asked counts as not analysed: needed stays 1 and the call succeeds.
  if (!model5) return S_OK;
  long performed = 0;
  if (FAILED(model5->WasMeanShiftAnalysisPerformed(&performed))) return E_FAIL;
  *needed = performed == 0 ? 1 : 0;
  return S_OK;
}

HRESULT CAnimationMgr::AnimateHighLowCycle() { return HighLowStep(32875); }
HRESULT CAnimationMgr::AnimateHighLowHigh() { return HighLowStep(32876); }
HRESULT CAnimationMgr::AnimateHighLowLow() { return HighLowStep(32877); }

// Shared by the three high-low commands: settles which measurement to show, checks that the
// analysis exists, then calls the view.
HRESULT CAnimationMgr::HighLowStep(int commandId) {
  if (!m_owner || !m_view) return E_FAIL;
  CComPtr<IAPElement> selected;
  if (FAILED(m_owner->GetSelectedElement(&selected))) return E_FAIL;
  // Selecting something else does not clear the choice: pick a measurement, then a part, and the
  // next step still shows that measurement.
  if (CComQIPtr<IAPMeasurementOperation> measurement(selected.p); measurement) m_rememberedMeasurement = measurement;
  if (!m_rememberedMeasurement) {
    ShowBox("Please Select a Measurement in Tree First.", "Warning", kErrorBox);
    // A missing selection is a hint to the user, not a failure, and the mode stays on.
    return S_OK;
  }
  // The high and low builds come from the HLM analysis: without it the view
  // has nothing to show, and the user is told what to run.
  int hlmNeeded = 0;
  if (FAILED(IsHlmRunNeeded(&hlmNeeded))) return E_FAIL;
  if (hlmNeeded) {
    ShowBox("Please run HLM simulations first.", "Warning", kErrorBox);
    return S_OK;
  }
  // Held across the call: the view may end the animation meanwhile.
  CComQIPtr<IAPElement> measurement(m_rememberedMeasurement.p);
  if (!measurement) return E_FAIL;
  HRESULT hr = E_FAIL;
  switch (commandId) {
    // Only the cycle takes a count; the high and low steps show a single build.
    case 32875: hr = m_view->AnimateHighLowSimsForMeasOp(measurement, m_highLowNumCycles); break;
    case 32876: hr = m_view->AnimateHighLowHighForMeasOp(measurement); break;
    default: hr = m_view->AnimateHighLowLowForMeasOp(measurement); break;
  }
  // Every failure of the view becomes E_FAIL, for which the dispatcher shows its general box.
  return FAILED(hr) ? E_FAIL : S_OK;
}
