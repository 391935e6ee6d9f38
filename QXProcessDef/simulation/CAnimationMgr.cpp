// The animation manager: state, the enabling of its commands, their
// dispatch and the release of modes and model.
#include "simulation/CAnimationMgr.h"

#include <new>

#include "afx/wnd.h"
#include "core/CommandTrace.h"
#include "host/processview.h"
#include "simmodel/IKytSimModel.h"

// Turns menu and toolbar command ids into mode changes, simulation runs and animation steps on one
// process view, and tells the frame which commands are enabled or checked. A command passes from
// HandleMenuCommand through Dispatch to the method that does the work, and on to RunKeepingRoom
// when it produces results. The mode flags decide what UpdateUIHandler enables, and each follow-up
// works on the model held in m_model. A model must have been created and bound to the view before
// runs make sense; DropModel is the common end of it, reached from both the orderly release and
// the clean-up.
IMPLEMENT_DYNAMIC(CAnimationMgr, CQXProcessDefBase)

namespace {
// The boxes here have no owner window, so MB_TASKMODAL is what disables the thread's top-level
// windows while one is up.
constexpr UINT kErrorBox = MB_TASKMODAL | MB_ICONEXCLAMATION;
// Bits that UpdateUIHandler ORs into the caller's flags: a running mode's own toggle gets both,
// 0x01 | 0x10 = 0x11.
constexpr int kEnabled = 0x01;
constexpr int kChecked = 0x10;

// Clears the busy flag on every return.
class BusyScope {
 public:
  // The destructor also runs when std::bad_alloc unwinds through a command. It writes 0 rather
  // than the earlier value, so scopes must not nest; HandleMenuCommand ensures this by testing
  // m_busy first.
  explicit BusyScope(int& flag) : m_flag(flag) { m_flag = 1; }
  ~BusyScope() { m_flag = 0; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  int& m_flag;
};
}  // namespace

CAnimationMgr::CAnimationMgr(IQXProcessDefMgr* owner, IProcessViewManager* view) : m_owner(owner), m_view(view) {}

CAnimationMgr::~CAnimationMgr() {
  // The view may be gone before its managers.
  m_keepRoom = nullptr;
  // The room callback is already empty here, so DropModel can clear the stored shapes without
  // calling into the view. The result is ignored, as a destructor has nobody to report to.
  NotifyAnimationCleanUp();
  m_rememberedMeasurement = nullptr;
  m_model = nullptr;
  m_view = nullptr;
}

bool CAnimationMgr::HasModel() const { return m_model.p != nullptr; }
IKytSimModel* CAnimationMgr::Model() const { return m_model.p; }

// Counts the box before showing it. HandleMenuCommand compares the count from before and after a
// command, so an error box shown by any other route would be followed by the general one.
void CAnimationMgr::ShowBox(const char* text, const char* caption, UINT style) {
  ++m_boxesShown;
  ::MessageBox(nullptr, text, caption, style);
}

// Runs and steps use the values left by the last refresh, so m_numMcSims is not read again when a
// run starts. Both reads must succeed, and the second needs the IQXProcessDefMgr7 interface.
HRESULT CAnimationMgr::RefreshPreferences() {
  if (!m_owner) return E_FAIL;
  if (FAILED(m_owner->GetAnimAndSimPrefs(&m_sbsAnimNumCycles, &m_sbsAnimNumSteps, &m_numMcSims, &m_hlmWithMcSims,
                                         &m_mcSimAnimateAmp, &m_animateWithMcSims, &m_simDisplayStatusBar,
                                         &m_highLowSimAmpFactor, &m_highLowNumCycles, &m_sbsAnimShowProbs,
                                         &m_highLowNumSteps)))
    return E_FAIL;
  CComQIPtr<IQXProcessDefMgr7> owner7(m_owner);
  if (!owner7 || FAILED(owner7->GetMSCWithMCSimsFlag(&m_mscWithMcSims))) return E_FAIL;
  return S_OK;
}

HRESULT CAnimationMgr::UpdateUIHandler(int commandId, int* flags) {
  qx::frame::TraceCommand(m_owner, "CAnimationMgr", "Update", commandId);
  // While a command runs the flags are left untouched, so the caller keeps what it passed in.
  if (!flags || m_busy) return S_OK;
  const bool b = m_buildOn != 0, m = m_monteCarloOn != 0, h = m_highLowOn != 0;
  int set = 0;
  switch (commandId) {
    case 32863:
      // A mode's toggle depends on the other two modes, not its own, because the same command must
      // be able to end it. With build on, 32863 gets 0x11 while 32864 and 32865 get 0.
      if (!m && !h) set |= kEnabled;
      if (b) set |= kChecked;
      break;
    case 32864:
      if (!b && !h) set |= kEnabled;
      if (m) set |= kChecked;
      break;
    case 32865:
      if (!m && !b) set |= kEnabled;
      if (h) set |= kChecked;
      break;
    case 32873:
      if (!b && !m && !h) set |= kEnabled;
      break;
    case 32866:
    case 32867:
    case 32868:
    case 32869:
    case 32870:
    case 32871:
    case 32872: {
      int enabled = 0;
      // A failed status query leaves the button disabled instead of failing the update.
      if (SUCCEEDED(GetBuildButtonState(commandId, &enabled)) && enabled) set |= kEnabled;
      break;
    }
    case 32875:
    case 32876:
    case 32877:
      if (h) set |= kEnabled;
      break;
    case 32879:
    case 32880:
      if (m) set |= kEnabled;
      break;
    case 32915: {
      int needed = 0;
      // Offered in Monte Carlo mode until the model reports the analysis as done, after which
      // needed is 0.
      if (m && SUCCEEDED(IsHlmRunNeeded(&needed)) && needed == 1) set |= kEnabled;
      break;
    }
    case 33089: {
      CComQIPtr<IQXProcessDefMgr7> owner7(m_owner);
      LONG partBased = 0;
      // Fails before the flags are written, unlike the queries that merely leave a command
      // disabled.
      if (!owner7 || FAILED(owner7->IsPartBasedCorrelationUsed(&partBased))) return E_FAIL;
      int needed = 0;
      if (m && SUCCEEDED(IsMeanShiftRunNeeded(&needed)) && needed == 1 && partBased == 0) set |= kEnabled;
      break;
    }
    case 32926: {
      int runs = 0;
      // With the view skipping results there is no report to write.
      CComQIPtr<IProcessViewManager7> view7(m_view.p);
      LONG skip = 0;
      if (m && m_model && SUCCEEDED(m_model->GetNumberSimulations(&runs)) && runs > 0 && view7 &&
          SUCCEEDED(view7->GetSkipResultsFlag(&skip)) && skip == 0)
        set |= kEnabled;
      break;
    }
    default:
      return S_OK;
  }
  *flags |= set;
  return S_OK;
}

HRESULT CAnimationMgr::HandleMenuCommand(int commandId) {
  qx::frame::TraceCommand(m_owner, "CAnimationMgr", "Handle", commandId);
  // A message box or a long run can pump messages, and a second command arriving then is dropped
  // with S_OK.
  if (m_busy) return S_OK;
  BusyScope busy(m_busy);
  const int boxesBefore = m_boxesShown;
  HRESULT hr = Dispatch(commandId);
  // One box per failure: an operation that told the user itself gets no
  // second message.
  if (FAILED(hr) && m_boxesShown == boxesBefore)
    ::MessageBox(nullptr, "Failed to Handle Command in Animation.", "Error", kErrorBox);
  // Success codes such as S_FALSE are flattened to S_OK; failure codes pass unchanged.
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CAnimationMgr::Dispatch(int commandId) {
  switch (commandId) {
    case 32873:
      return m_owner && SUCCEEDED(m_owner->DisplayGlobalSimPrefs()) ? S_OK : E_FAIL;
    case 32863:
      return ToggleBuildAnimation();
    case 32864: {
      CWaitCursor wait;
      HRESULT hr = ToggleMonteCarloMode();
      wait.Restore();
      return hr;
    }
    case 32865:
      return ToggleHighLowAnimation();
    case 32866:
    case 32867:
    case 32868:
    case 32869:
    case 32870:
    case 32871:
    case 32872:
      return BuildStep(commandId);
    case 32875:
      return AnimateHighLowCycle();
    case 32876:
      return AnimateHighLowHigh();
    case 32877:
      return AnimateHighLowLow();
    case 32879:
    case 32915:
    case 32880:
    case 33089:
      // These four produce results, so they share the handling of memory that runs out.
      return RunKeepingRoom(commandId);
    case 32926:
      return CreateTextReport();
    default:
      return S_OK;
  }
}

HRESULT CAnimationMgr::RunKeepingRoom(int commandId) {
  try {
    switch (commandId) {
      case 32879:
      case 32915: {
        HRESULT hr = commandId == 32879 ? RunAllMonteCarloSimulations() : RunHlmSimulations();
        if (FAILED(hr)) {
          // RunAllMonteCarloSimulations releases the model itself when one of its runs fails, so
          // only the separate HLM command does it here.
          if (commandId == 32915) ReleaseSimulationModel(TRUE);
          return hr;
        }
        KeepRoomForResults();
        // Read again after the run, so the choice to show problems is the current one.
        if (FAILED(RefreshPreferences())) return E_FAIL;
        // FALSE keeps a run without problems silent. A report that fails does not undo the run, so
        // its result is dropped.
        if (m_sbsAnimShowProbs) ReportSimulationProblems(FALSE);
        return S_OK;
      }
      case 32880: {
        HRESULT hr = RunOneMonteCarloSimulation();
        if (SUCCEEDED(hr)) KeepRoomForResults();
        return hr;
      }
      // Dispatch sends only 33089 here.
      default: {
        HRESULT hr = RunMeanShiftSimulations();
        if (FAILED(hr)) {
          ReleaseSimulationModel(TRUE);
          return hr;
        }
        KeepRoomForResults();
        return hr;
      }
    }
  } catch (const std::bad_alloc&) {
    // Results the view could not save, or a run cut short, go as those of
    // a run that failed; the room is then what the view holds without them.
    ReleaseSimulationModel(TRUE);
    // ReleaseSimulationModel returns early if a toggle fails and then never reaches its own
    // DropModel. This call drops the model in that case and does nothing if it is already gone.
    DropModel();
    m_storedShapes.clear();
    if (m_keepRoom) m_keepRoom(Room::TryKeep);
    // Passed on to the caller of HandleMenuCommand once the state is consistent, so no box is
    // shown here.
    throw;
  }
}

void CAnimationMgr::KeepRoomForResults() {
  // Emptied first, so shapes from an earlier run do not survive when the root or document cannot
  // be had.
  m_storedShapes.clear();
  // The document from the root, not the view: the run asks the view
  // nothing more.
  CComPtr<IAPNode> root;
  CComPtr<IAPDocument> document;
  if (m_model && m_owner && SUCCEEDED(m_owner->GetRootNode(&root)) && root)
    if (CComQIPtr<IAPElement> element(root.p); element && SUCCEEDED(element->GetDocument(&document)) && document)
      GatherShapesUnderNode(root, document, &m_storedShapes);
  // Keep may throw std::bad_alloc, which RunKeepingRoom catches; call this only from inside its
  // try block.
  if (m_keepRoom) m_keepRoom(Room::Keep);
}

HRESULT CAnimationMgr::DropModel() {
  if (!m_model) return S_OK;
  // Cleared before the view is told, so a call back into this manager during the bind finds no
  // model and returns. The model is gone from here even when the bind fails.
  m_model = nullptr;
  const HRESULT hr = m_view && SUCCEEDED(m_view->BindIKytSimModel(nullptr)) ? S_OK : E_FAIL;
  // The room the results took is given back; a save that stored them
  // keeps its loan.
  if (!m_storedShapes.empty()) {
    m_storedShapes.clear();
    if (m_keepRoom) m_keepRoom(Room::Fit);
  }
  return hr;
}

HRESULT CAnimationMgr::ReleaseSimulationModel(BOOL endBuildAnimation) {
  // The toggles flip the mode, so each is called only while its flag is set; otherwise it would
  // start the mode. The first failure stops the release with the model still held. With
  // endBuildAnimation FALSE a running build animation stays on.
  if (m_monteCarloOn && FAILED(ToggleMonteCarloMode())) return E_FAIL;
  if (m_buildOn && endBuildAnimation && FAILED(ToggleBuildAnimation())) return E_FAIL;
  if (m_highLowOn && FAILED(ToggleHighLowAnimation())) return E_FAIL;
  return DropModel();
}

HRESULT CAnimationMgr::NotifyAnimationCleanUp() {
  // If unbinding fails, the modes stay on, but m_model is already null, so a repeated call gets
  // past this step and goes on to free them.
  if (FAILED(DropModel())) return E_FAIL;
  if (m_buildOn) {
    if (!m_view || FAILED(m_view->AnimateStepByStepFree())) return E_FAIL;
    if (!m_owner || FAILED(m_owner->RemoveToolBarButtons(kToolbarName, 8, kBuildButtons))) return E_FAIL;
    // Cleared only after both the view and the toolbar have let go, so after a failure the flag
    // still marks the work as open.
    m_buildOn = 0;
  }
  if (m_monteCarloOn) {
    CComQIPtr<IProcessViewManager7> view7(m_view.p);
    if (!view7 || FAILED(view7->EndMonteCarloAnimations())) return E_FAIL;
    if (!m_owner || FAILED(m_owner->RemoveToolBarButtons(kToolbarName, 6, kMonteCarloButtons))) return E_FAIL;
    m_monteCarloOn = 0;
  }
  if (m_highLowOn) {
    if (!m_view || FAILED(m_view->AnimateHighLowFree(FALSE))) return E_FAIL;
    if (!m_owner || FAILED(m_owner->RemoveToolBarButtons(kToolbarName, 4, kHighLowButtons))) return E_FAIL;
    m_highLowOn = 0;
  }
  return S_OK;
}

HRESULT CAnimationMgr::NotifyAnimationFreeSim() { return DropModel(); }

HRESULT CAnimationMgr::CheckSimModelState(LONG* modelExists, int* numSimulations, LONG* hlmPerformed) {
  if (!modelExists || !numSimulations || !hlmPerformed) return E_POINTER;
  *modelExists = 0;
  *numSimulations = 0;
  *hlmPerformed = 0;
  // No model is a valid state, answered with S_OK and zeros.
  if (!m_model) return S_OK;
  *modelExists = 1;
  long performed = 0;
  if (FAILED(m_model->GetNumberSimulations(numSimulations)) || FAILED(m_model->WasHlmAnalysisPerformed(&performed)))
    return E_FAIL;
  *hlmPerformed = performed;
  return S_OK;
}

HRESULT CAnimationMgr::CheckSimModelMeanShiftState(LONG* modelExists, int* numSimulations,
                                                   LONG* meanShiftPerformed) {
  if (!modelExists || !numSimulations || !meanShiftPerformed) return E_POINTER;
  *modelExists = 0;
  *numSimulations = 0;
  *meanShiftPerformed = 0;
  if (!m_model) return S_OK;
  *modelExists = 1;
  if (FAILED(m_model->GetNumberSimulations(numSimulations))) return E_FAIL;
  CComQIPtr<IKytSimModel5> model5(m_model.p);
  long performed = 0;
  // A model without IKytSimModel5 is an error here, though the first two outputs are already
  // filled; IsMeanShiftRunNeeded treats the same model as still needing the run.
  if (!model5 || FAILED(model5->WasMeanShiftAnalysisPerformed(&performed))) return E_FAIL;
  *meanShiftPerformed = performed;
  return S_OK;
}
