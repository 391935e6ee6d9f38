#pragma once
// The command manager of the simulation and animation commands of one
// process view: three exclusive modes (build animation, Monte Carlo, high-low)
// each with its button group on the "KYT Simulation" toolbar, the simulation
// model between commands, runs, the problem report and the storing of
// results into the document.
#include <functional>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "core/QXProcessDefBase.h"
#include "core/QXProcessDefInterfaces.h"

struct IKytSimModel;

class CAnimationMgr : public CQXProcessDefBase {
  DECLARE_DYNAMIC(CAnimationMgr)

 public:
  // The owner outlives the manager and is kept without a reference.
  CAnimationMgr(IQXProcessDefMgr* owner, IProcessViewManager* view);
  ~CAnimationMgr() override;

  HRESULT UpdateUIHandler(int commandId, int* flags);
  HRESULT HandleMenuCommand(int commandId);

  // Ends the modes through their toggles, then drops the model.
  HRESULT ReleaseSimulationModel(BOOL endBuildAnimation);
  // Drops the model and frees every running animation directly.
  HRESULT NotifyAnimationCleanUp();
  // Drops the model only.
  HRESULT NotifyAnimationFreeSim();
  HRESULT CheckSimModelState(LONG* modelExists, int* numSimulations, LONG* hlmPerformed);
  HRESULT CheckSimModelMeanShiftState(LONG* modelExists, int* numSimulations, LONG* meanShiftPerformed);

  // Modes and build steps.
  HRESULT ToggleBuildAnimation();
  HRESULT ToggleMonteCarloMode();
  HRESULT ToggleHighLowAnimation();
  HRESULT ResetPartTransforms(IAPNode* node);
  HRESULT GetBuildButtonState(int commandId, int* enabled);
  HRESULT BuildStep(int commandId);

  // Runs.
  HRESULT CreateSimulationModel(BOOL forceNew);
  HRESULT RunAllMonteCarloSimulations();
  HRESULT RunOneMonteCarloSimulation();
  HRESULT RunHlmSimulations();
  HRESULT RunMeanShiftSimulations();
  HRESULT CreateTextReport();
  HRESULT AnimateHighLowCycle();
  HRESULT AnimateHighLowHigh();
  HRESULT AnimateHighLowLow();
  HRESULT IsHlmRunNeeded(int* needed);
  HRESULT IsMeanShiftRunNeeded(int* needed);

  // Rejected samples and interfering inputs, in a modeless list.
  HRESULT ReportSimulationProblems(BOOL reportNoProblems);
  // The report's lines; E_FAIL when a read fails. Empty when nothing is to
  // be shown (a box may have been shown instead).
  HRESULT GatherProblemLines(BOOL reportNoProblems, std::vector<std::string>* lines);

  // Copies the model's results into the document's operations. S_OK without
  // a model or after a whole walk; E_FAIL when anything could not be stored.
  HRESULT StoreResults();
  // S_FALSE when every child was stored, E_FAIL when some could not be.
  HRESULT StoreResultsUnderNode(IAPNode* node, IAPDocument* document);

  // What a save would store of the model's results into one operation:
  // that many sample values, and contributors whose names come to names
  // bytes. Taken after every run, gone with the model.
  struct StoredShape {
    CComPtr<IUnknown> operation;
    int values = 0;
    int contributors = 0;
    unsigned long long names = 0;
  };
  const std::vector<StoredShape>& StoredShapes() const { return m_storedShapes; }
  // How the view keeps room to save what it holds: Keep throws
  // std::bad_alloc when it cannot, TryKeep keeps what it can, Fit gives
  // back what is no longer needed (and leaves a room lent to a save).
  enum class Room { Keep, TryKeep, Fit };
  void KeepRoomToSaveWith(std::function<void(Room)> keep) { m_keepRoom = std::move(keep); }

  bool BuildAnimationOn() const { return m_buildOn != 0; }
  bool MonteCarloOn() const { return m_monteCarloOn != 0; }
  bool HighLowOn() const { return m_highLowOn != 0; }
  bool HasModel() const;
  IKytSimModel* Model() const;
  bool Busy() const { return m_busy != 0; }

  static constexpr const char* kToolbarName = "KYT Simulation";
  static constexpr UINT kMonteCarloButtons[6] = {0, 32879, 32880, 32915, 33089, 32926};
  static constexpr UINT kBuildButtons[8] = {0, 32866, 32867, 32868, 32870, 32871, 32872, 32869};
  static constexpr UINT kHighLowButtons[4] = {0, 32875, 32876, 32877};
  static constexpr int kButtonPosition = 5;

 private:
  HRESULT RefreshPreferences();
  HRESULT HighLowStep(int commandId);
  HRESULT Dispatch(int commandId);
  HRESULT ProcessDocument(IAPDocument** document);
  HRESULT DropModel();
  // Shows an error box of this manager, so the dispatcher adds none.
  void ShowBox(const char* text, const char* caption, UINT style);
  HRESULT StoreMeasurement(IAPNode* child, IKytSimModel* model, IAPDocument* document);
  HRESULT StoreCustomMeasurement(IAPNode* child, IKytSimModel* model, IAPDocument* document);
  // The shapes of what a store would give the operations under node now.
  HRESULT GatherShapesUnderNode(IAPNode* node, IAPDocument* document, std::vector<StoredShape>* shapes);
  // A run, then room for its results (KeepRoomForResults); memory that
  // runs out in either ends the run with its results gone.
  HRESULT RunKeepingRoom(int commandId);
  // After a run: the view keeps room to save the results the model now
  // holds, or the run ends for want of memory (std::bad_alloc), its
  // results gone.
  void KeepRoomForResults();

  int m_sbsAnimNumCycles = 0;
  int m_sbsAnimNumSteps = 0;
  LONG m_sbsAnimShowProbs = 0;
  int m_numMcSims = 0;
  LONG m_hlmWithMcSims = 0;
  LONG m_mscWithMcSims = 0;
  float m_mcSimAnimateAmp = 0;
  LONG m_animateWithMcSims = 0;
  LONG m_simDisplayStatusBar = 0;
  int m_busy = 0;
  float m_highLowSimAmpFactor = 0;
  int m_highLowNumCycles = 0;
  int m_highLowNumSteps = 0;

  IQXProcessDefMgr* m_owner;
  CComPtr<IProcessViewManager> m_view;
  CComPtr<IKytSimModel> m_model;
  CComPtr<IAPMeasurementOperation> m_rememberedMeasurement;
  int m_buildOn = 0;
  int m_monteCarloOn = 0;
  int m_highLowOn = 0;
  int m_boxesShown = 0;
  std::vector<StoredShape> m_storedShapes;
  std::function<void(Room)> m_keepRoom;
};
