// The animation manager's mode toggles and the build-animation steps. A
// failing step ends the toggle where it is: the mode flag stays as it was.
#include "simulation/CAnimationMgr.h"
#include "host/processview.h"
#include "simmodel/IKytSimModel.h"

namespace {
constexpr UINT kErrorBox = MB_TASKMODAL | MB_ICONEXCLAMATION;
constexpr const char* kNoRoot = "Failed to Retrieve the Root Node from the TreeView.";
}  // namespace

// Ends the mode if it is on, otherwise starts it on the selected assembly or the whole tree. The
// two other toggles have the same shape: view first, toolbar second, flag last.
HRESULT CAnimationMgr::ToggleBuildAnimation() {
  if (!m_owner || !m_view) return E_FAIL;
  if (m_buildOn) {
    // The chain stops at the first failure, so the buttons remain until the parts are assembled
    // again and the view has freed its animation.
    if (FAILED(m_view->AnimateStepByStepAssembleAll()) || FAILED(m_view->AnimateStepByStepFree()) ||
        FAILED(m_owner->RemoveToolBarButtons(kToolbarName, 8, kBuildButtons)))
      return E_FAIL;
    m_buildOn = 0;
    // The mode is already off here; a failing status line is reported but does not bring it back.
    return FAILED(m_owner->SetStatusLineText("")) ? E_FAIL : S_OK;
  }
  CComPtr<IAPElement> selected;
  if (FAILED(m_owner->GetSelectedElement(&selected))) return E_FAIL;
  // Null when nothing is selected or the selection is not an assembly; the root is then tried
  // through the same query.
  CComQIPtr<IAPAssembly> assembly(selected.p);
  if (!assembly) {
    CComPtr<IAPNode> root;
    if (FAILED(m_owner->GetRootNode(&root))) return E_FAIL;
    assembly = root.p;
    if (!assembly) {
      ShowBox(kNoRoot, "Error", kErrorBox);
      // The user has been told, so this counts as success with the mode still off.
      return S_OK;
    }
  }
  CComQIPtr<IAPGeometryNode> geometry(assembly.p);
  // Preferences are refreshed before use: the step count goes to the view now, while BuildStep
  // passes the cycle count with each command.
  if (!geometry || FAILED(RefreshPreferences()) || FAILED(m_view->AnimateStepByStepInit(geometry)) ||
      FAILED(m_view->AnimateStepByStepSetPrefs(m_sbsAnimNumSteps, 1000, m_sbsAnimShowProbs)) ||
      FAILED(m_owner->AddToolBarButtons(kToolbarName, kButtonPosition, 8, kBuildButtons)))
    return E_FAIL;
  m_buildOn = 1;
  return S_OK;
}

HRESULT CAnimationMgr::ToggleMonteCarloMode() {
  if (!m_owner || !m_view) return E_FAIL;
  if (m_monteCarloOn) {
    // The model is not dropped here. That lets results outlive the mode, which high-low animation
    // needs: it requires a model, yet its command is disabled while Monte Carlo is on.
    if (FAILED(m_view->AnimateMonteCarloFree()) ||
        FAILED(m_owner->RemoveToolBarButtons(kToolbarName, 6, kMonteCarloButtons)))
      return E_FAIL;
    m_monteCarloOn = 0;
    return FAILED(m_owner->SetStatusLineText("")) ? E_FAIL : S_OK;
  }
  CComPtr<IAPNode> root;
  if (FAILED(m_owner->GetRootNode(&root))) return E_FAIL;
  CComQIPtr<IAPGeometryNode> geometry(root.p);
  if (!geometry) {
    ShowBox(kNoRoot, "Error", kErrorBox);
    return S_OK;
  }
  // The order matters: parts are put back to the identity before the model is initialised from the
  // document, and preferences are read before the view receives them. TRUE forces a new model, so
  // entering the mode again discards earlier results.
  if (FAILED(ResetPartTransforms(root)) || FAILED(CreateSimulationModel(TRUE)) || FAILED(RefreshPreferences()) ||
      FAILED(m_view->AnimateMonteCarloInit(geometry, m_mcSimAnimateAmp, m_animateWithMcSims ? 0 : 1,
                                           m_simDisplayStatusBar)) ||
      FAILED(m_view->AnimateMonteCarloNomSim()) ||
      FAILED(m_owner->AddToolBarButtons(kToolbarName, kButtonPosition, 6, kMonteCarloButtons)))
    return E_FAIL;
  m_monteCarloOn = 1;
  return S_OK;
}

HRESULT CAnimationMgr::ToggleHighLowAnimation() {
  if (!m_owner || !m_view) return E_FAIL;
  if (m_highLowOn) {
    if (FAILED(m_view->AnimateHighLowFree(TRUE)) ||
        FAILED(m_owner->RemoveToolBarButtons(kToolbarName, 4, kHighLowButtons)))
      return E_FAIL;
    m_highLowOn = 0;
    if (FAILED(m_owner->SetStatusLineText(""))) return E_FAIL;
    // Reached only if the status line could be cleared; the start path forgets the measurement as
    // well, so none carries over into the next session.
    m_rememberedMeasurement = nullptr;
    return S_OK;
  }
  // Only the existence of a model is tested here. Whether the HLM analysis was done is checked at
  // every step, in HighLowStep.
  if (!m_model) {
    ShowBox("Must Initalize Model And Run Sims Before High-Low Animation.", "Error", kErrorBox);
    return S_OK;
  }
  m_rememberedMeasurement = nullptr;
  CComPtr<IAPNode> root;
  if (FAILED(m_owner->GetRootNode(&root))) return E_FAIL;
  CComQIPtr<IAPGeometryNode> geometry(root.p);
  if (!geometry) {
    ShowBox(kNoRoot, "Error", kErrorBox);
    return S_OK;
  }
  if (FAILED(RefreshPreferences()) ||
      FAILED(m_view->AnimateHighLowInit(geometry, m_highLowSimAmpFactor, m_highLowNumSteps)) ||
      FAILED(m_owner->AddToolBarButtons(kToolbarName, kButtonPosition, 4, kHighLowButtons)))
    return E_FAIL;
  m_highLowOn = 1;
  return S_OK;
}

// Assemblies are walked, parts reset; a part's own children are never
// visited. A part that refuses the identity does not stop the walk.
HRESULT CAnimationMgr::ResetPartTransforms(IAPNode* node) {
  int count = 0;
  // An empty assembly is fine: the loop does nothing and the result is S_OK. A null node is a
  // failure.
  if (!node || FAILED(node->GetNumChildren(&count))) return E_FAIL;
  // Rotation row by row, then the translation.
  static constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    // An unreadable child stops the walk, leaving earlier parts reset and later ones as they were.
    if (FAILED(node->GetChild(i, &child)) || !child) return E_FAIL;
    if (CComQIPtr<IAPPart> part(child.p); part) {
      // Entries 0, 4 and 8 are the ones of the rotation and the last three a zero shift.
      part->SetTransformation(kIdentity);
    } else if (CComQIPtr<IAPAssembly> assembly(child.p); assembly) {
      // Recurses on the node pointer, so the depth follows the nesting of assemblies. Children
      // that are neither part nor assembly are passed over.
      if (FAILED(ResetPartTransforms(child))) return E_FAIL;
    }
  }
  return S_OK;
}

// Does not test m_buildOn; GetBuildButtonState keeps the buttons disabled while the mode is off.
HRESULT CAnimationMgr::BuildStep(int commandId) {
  if (!m_view) return E_FAIL;
  switch (commandId) {
    case 32866: return m_view->AnimateStepByStepExplodeAll();
    case 32867: return m_view->AnimateStepByStepExplodeCycles(m_sbsAnimNumCycles);
    case 32868: return m_view->AnimateStepByStepExplodePrevious();
    case 32870: return m_view->AnimateStepByStepAssembleNext();
    case 32871: return m_view->AnimateStepByStepAssembleCycles(m_sbsAnimNumCycles);
    case 32872: return m_view->AnimateStepByStepAssembleAll();
    default: return S_OK;  // 32869 has no action
  }
}

HRESULT CAnimationMgr::GetBuildButtonState(int commandId, int* enabled) {
  if (!enabled) return E_POINTER;
  *enabled = 0;
  // Outside build mode every step reads as disabled, without asking the view.
  if (!m_buildOn) return S_OK;
  LONG assembleNext = 0, explodePrevious = 0, allAssembled = 0, allExploded = 0;
  if (!m_view ||
      FAILED(m_view->AnimateStepByStepGetStatus(&assembleNext, &explodePrevious, &allAssembled, &allExploded)))
    return E_FAIL;
  switch (commandId) {
    // The two all-steps go by the end states: with allAssembled 1 and allExploded 0, 32866 is
    // enabled and 32872 is not. The cycle steps stay enabled throughout the mode.
    case 32866: *enabled = allExploded == 0; break;
    case 32867: *enabled = 1; break;
    case 32868: *enabled = explodePrevious != 0; break;
    case 32870: *enabled = assembleNext != 0; break;
    case 32871: *enabled = 1; break;
    case 32872: *enabled = allAssembled == 0; break;
    // 32869 lands here and stays disabled.
    default: break;
  }
  return S_OK;
}
