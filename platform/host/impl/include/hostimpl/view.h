#pragma once
// A process view of the host with its document manager, its 3-D view and the
// 3-D view's settings. The view records what a module asks of it, per
// element, and sends its sinks' callbacks when the host program or a test
// asks.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "com/object.h"
#include "host/processview.h"
#include "host/protocol.h"
#include "host/view3d.h"
#include "hostimpl/context.h"
#include "hostimpl/picking.h"
#include "hostimpl/resultsdisplay.h"
#include "procmodel/document.h"
#include "procmodel/element.h"

namespace qx::host {

class ProcessDocManager final : public qx::ComObject<IProcessDocManager2> {
  QX_BEGIN_INTERFACE_MAP(ProcessDocManager)
  QX_INTERFACE_ENTRY(IProcessDocManager2)
  QX_INTERFACE_ENTRY2(IProcessDocManager, IProcessDocManager2)
  QX_END_INTERFACE_MAP()

 public:
  explicit ProcessDocManager(ContextPtr context) : context_(std::move(context)) {}

  HRESULT GetAPDocInterface(IAPDocument** document) override;
  HRESULT Get3DDocHandle(ULONG* handle) override;
  HRESULT GetToleranceLibraryDocument(IAPDocument** document) override;
  // The scene the view's 3-D document maps paths in; the document joins
  // the broker when a module first asks for its handle.
  void SetScene(std::weak_ptr<PickScene> scene) { scene_ = std::move(scene); }

  // Host side: the documents handed out (null for none).
  void SetProcessDocument(IAPDocument* doc) { process_ = doc; }
  void SetToleranceLibraryDocument(IAPDocument* doc) { library_ = doc; }
  IAPDocument* ProcessDocument() const { return process_; }
  IAPDocument* ToleranceLibraryDocument() const { return library_; }

 private:
  ContextPtr context_;
  CComPtr<IAPDocument> process_;
  CComPtr<IAPDocument> library_;
  std::weak_ptr<PickScene> scene_;
  ULONG doc3D_ = 0;
};

class ViewSettings final : public qx::ComObject<IJW3DViewSettings> {
  QX_BEGIN_INTERFACE_MAP(ViewSettings)
  QX_INTERFACE_ENTRY(IJW3DViewSettings)
  QX_END_INTERFACE_MAP()

 public:
  explicit ViewSettings(ContextPtr context) : context_(std::move(context)) {}

  HRESULT GetFileSearchPath(ULONG size, char* buffer) override;
  HRESULT SetFileSearchPath(const char* path) override;

  // Host side; the host may hold any text, the limit binds modules.
  const std::string& FileSearchPath() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }

 private:
  ContextPtr context_;
  std::string path_;
};

// The 3-D view with its window. The host places that window itself: of the
// window interface only GetViewHandle answers, with the handle of the
// process view the window shows (the frame titles windows by it).
class View3D final : public qx::ComObject<IJW3DView, IJW3DScene, IJWSecondaryWindow, IManage3DObjects> {
  QX_BEGIN_INTERFACE_MAP(View3D)
  QX_INTERFACE_ENTRY(IJW3DView)
  QX_INTERFACE_ENTRY(IJW3DScene)
  QX_INTERFACE_ENTRY(IJWSecondaryWindow)
  QX_INTERFACE_ENTRY(IManage3DObjects)
  QX_END_INTERFACE_MAP()

 public:
  explicit View3D(ContextPtr context);

  HRESULT GetSettings(IJW3DViewSettings** settings) override;
  HRESULT GetExtent(float* extent) override;
  HRESULT Invalidate() override;
  HRESULT Redraw() override;
  // IJWSecondaryWindow
  HRESULT SetWindowRect(int, int, int, int) override { return E_NOTIMPL; }
  HRESULT AttachWindow(HWND, ULONG) override { return E_NOTIMPL; }
  HRESULT DetachWindow() override { return E_NOTIMPL; }
  HRESULT GetViewHandle(ULONG* handle) override;
  // IManage3DObjects
  HRESULT GetSelectionManager(ISelectionManager** manager) override;

  SelectionManager& Selection() { return *selection_; }
  // The extent answered is that of what the scene holds, as the source
  // given tells it now (empty without one); a test may fix it instead.
  void SetSceneExtent(std::function<std::array<float, 6>()> source) { scene_ = std::move(source); }
  void SetExtent(const std::array<float, 6>& extent) { fixed_ = extent; }
  ViewSettings& Settings() { return *settings_; }
  void SetViewHandle(ULONG view) { view_ = view; }
  // Repaints the scene was asked for (a Redraw after an Invalidate).
  int Repaints() const { return repaints_; }

 private:
  ContextPtr context_;
  CComPtr<ViewSettings> settings_;
  CComPtr<SelectionManager> selection_;
  std::function<std::array<float, 6>()> scene_;
  std::optional<std::array<float, 6>> fixed_;
  ULONG view_ = 0;
  bool invalid_ = false;
  int repaints_ = 0;
};

// What a view shows of one element.
struct ElementDisplay {
  bool created = false;      // the annotation exists
  bool shown = false;        // and is visible
  bool highlighted = false;
  bool scanPoint = false;    // the annotation is a scan point
  int shape = 0;             // scan point: shape, size, colour
  double size = 0;
  std::array<double, 3> colour{};
  bool datumAnnotation = false;
  bool discPoints = false;
  bool normal = false;       // a normal vector is shown
  std::array<float, 3> normalOrigin{};
  std::array<float, 3> normalDirection{};
  float normalLength = 0;
};

class ProcessView : public qx::ComObject<IProcessViewManager8> {
  QX_BEGIN_INTERFACE_MAP(ProcessView)
  QX_INTERFACE_ENTRY(IProcessViewManager8)
  QX_INTERFACE_ENTRY2(IProcessViewManager, IProcessViewManager8)
  QX_INTERFACE_ENTRY2(IProcessViewManager2, IProcessViewManager8)
  QX_INTERFACE_ENTRY2(IProcessViewManager3, IProcessViewManager8)
  QX_INTERFACE_ENTRY2(IProcessViewManager4, IProcessViewManager8)
  QX_INTERFACE_ENTRY2(IProcessViewManager5, IProcessViewManager8)
  QX_INTERFACE_ENTRY2(IProcessViewManager6, IProcessViewManager8)
  QX_INTERFACE_ENTRY2(IProcessViewManager7, IProcessViewManager8)
  QX_END_INTERFACE_MAP()

 public:
  // level: the highest IProcessViewManager version the view answers (1 to
  // 8), for hosts that lack the later ones.
  ProcessView(ContextPtr context, CComPtr<ProcessDocManager> docs, ULONG view3DHandle, int level = 8);
  int Level() const { return level_; }

  // IProcessViewManager
  HRESULT GetProcessDoc(IProcessDocManager** manager) override;
  HRESULT RegisterPViewPickSink(IAPPViewPickSink* sink) override;
  HRESULT UnregisterPViewPickSink(IAPPViewPickSink* sink) override;
  HRESULT RegisterPViewVisibilitySink(IAPPViewVisibilitySink* sink) override;
  HRESULT UnregisterPViewVisibilitySink(IAPPViewVisibilitySink* sink) override;
  HRESULT RegisterPViewContextMenuSink(IAPPViewContextMenuSink* sink) override;
  HRESULT UnregisterPViewContextMenuSink(IAPPViewContextMenuSink* sink) override;
  HRESULT CreatePDocElementAnn(IAPElement* element) override;
  HRESULT IsCreatedPDocElementAnn(IAPElement* element, LONG* created) override;
  HRESULT ShowPDocElementAnn(IAPElement* element) override;
  HRESULT NoShowPDocElementAnn(IAPElement* element) override;
  HRESULT HighlightPDocElementAnn(IAPElement* element, LONG flag) override;
  HRESULT DeletePDocElementAnn(IAPElement* element) override;
  HRESULT CreateAnnForDatumFeat(IAPElement* feature) override;
  HRESULT DeleteAnnForDatumFeat(IAPElement* feature) override;
  HRESULT ShowDiscPoints(IAPElement* feature) override;
  HRESULT RemoveDiscPoints(IAPElement* feature) override;
  HRESULT SetProcessAnnotationPrefs(int count, const int* codes) override;
  HRESULT RemoveAllMeasIcons(int kind) override;
  HRESULT Get3DViewHandle(ULONG* handle) override;
  HRESULT GetJWObjectBroker(IJWObjectBroker** broker) override;
  HRESULT RegisterPViewJtPickSink(IAPPViewJtPickSink* sink) override;
  HRESULT UnregisterPViewJtPickSink(IAPPViewJtPickSink* sink) override;
  HRESULT EnableJtPickTypes(int* types, int count) override;
  HRESULT SetPickFilterState(int state) override;
  HRESULT GetIAPElementFromKey(ULONG key, IAPElement** element) override;
  HRESULT GetIPickManager(IPickFeatureManager** manager) override;
  // IProcessViewManager2
  HRESULT RegisterPViewSessionSink(IAPPViewSessionSink* sink) override;
  HRESULT UnregisterPViewSessionSink(IAPPViewSessionSink* sink) override;
  // IProcessViewManager3
  HRESULT ShowNormal(IAPElement* element, const float* origin, const float* direction, float length) override;
  HRESULT RemoveNormal(IAPElement* element) override;
  // IProcessViewManager4
  HRESULT SetDocumentPath(const char* path) override;
  // IProcessViewManager6
  HRESULT DisplayScanPoint(IAPElement* element, int shape, double size, const double* colour) override;
  HRESULT FreeStoredResults() override;
  // Simulation services
  HRESULT BindIKytSimModel(IKytSimModel* model) override;
  HRESULT InitializeMeasurementReports() override;
  HRESULT CreateAllMeasIcons(int kind) override;
  HRESULT CreateAMeasurementAnnotation(IAPElement* measurement, int kind) override;
  HRESULT RemoveAMeasurementAnnotation(IAPElement* measurement, int kind) override;
  HRESULT WriteTextReportFile() override;
  HRESULT DrawHistogramRpt(IAPElement* measurement) override;
  HRESULT DrawProcessRpt(IAPElement* measurement) override;
  HRESULT DrawHLMRpt(IAPElement* measurement) override;
  HRESULT ChangeFeatureMaterial(IAPElement* feature) override;
  HRESULT ChangePartMaterial(IAPElement* part) override;
  HRESULT AnimateMonteCarloInit(IAPGeometryNode* node, float amplification, LONG justSimulate, LONG showStatus) override;
  HRESULT AnimateMonteCarloSims(int count) override;
  HRESULT AnimateMonteCarloNomSim() override;
  HRESULT AnimateMonteCarloFree() override;
  HRESULT AnimateStepByStepInit(IAPGeometryNode* node) override;
  HRESULT AnimateStepByStepSetPrefs(int steps, int pauseMs, LONG showProblems) override;
  HRESULT AnimateStepByStepAssembleNext() override;
  HRESULT AnimateStepByStepExplodePrevious() override;
  HRESULT AnimateStepByStepAssembleCycles(int cycles) override;
  HRESULT AnimateStepByStepExplodeCycles(int cycles) override;
  HRESULT AnimateStepByStepAssembleAll() override;
  HRESULT AnimateStepByStepExplodeAll() override;
  HRESULT AnimateStepByStepGetStatus(LONG* assembleNext, LONG* explodePrevious, LONG* allAssembled, LONG* allExploded) override;
  HRESULT AnimateStepByStepFree() override;
  HRESULT AnimateHighLowInit(IAPGeometryNode* node, float amplification, int steps) override;
  HRESULT AnimateHighLowSimsForMeasOp(IAPElement* measurement, int cycles) override;
  HRESULT AnimateHighLowHighForMeasOp(IAPElement* measurement) override;
  HRESULT AnimateHighLowLowForMeasOp(IAPElement* measurement) override;
  HRESULT AnimateHighLowFree(LONG resetToNominal) override;
  HRESULT InitializeStoredMeasurementReports() override;
  HRESULT InitializeQualityData() override;
  HRESULT ShowQualityData(LONG x, LONG y, LONG z, LONG boxWhisker, LONG controlChart, LONG process,
                          LONG histogram) override;
  HRESULT HideQualityData() override;
  HRESULT PrintHistogramReport(IAPElement* measurement, LONG print, const char* device, const char* file) override;
  HRESULT PrintProcessReport(IAPElement* measurement, LONG print, const char* device, const char* file) override;
  HRESULT PrintHlmReport(IAPElement* measurement, LONG print, const char* device, const char* file) override;
  HRESULT EndMonteCarloAnimations() override;
  HRESULT PerformHlmAnalysisWithStatus(LONG showStatus) override;
  HRESULT GetSkipResultsFlag(LONG* skip) override;
  HRESULT SetSkipResultsFlag(LONG skip) override;
  HRESULT PerformMeanShiftAnalysis() override;
  HRESULT DrawMeanShiftRpt(IAPElement* measurement) override;
  // IProcessViewManager7
  HRESULT InitPrincipalComponentAnimation(IAPGeometryNode* root, float amplitude, int steps, int component) override;
  HRESULT AnimatePrincipalComponent(IAPGeometryNode* part, int cycles) override;
  HRESULT EndPrincipalComponentAnimation(LONG restore) override;
  HRESULT SetAnnotationLeaderLine(LONG use) override;
  HRESULT SetShowMeasurementDescription(LONG show) override;

  // Host side: the simulation services.
  // What the view holds of one measurement for its reports.
  struct MeasurementReport {
    CComPtr<IAPElement> element;
    std::string name;
    std::vector<double> values;
    double mean = 0, deviation = 0;
    bool nominalSet = false;
    double nominal = 0;
    bool hlmSet = false;
    double hlm = 0;
    bool shiftSet = false;
    double shift = 0, shift2 = 0;
    // The middle of the HLM builds, when known: the model's, or the nominal
    // moved by a stored mean shift.
    std::optional<double> hlmMedian;
    // The measurement's limits, made absolute; unset when it has none.
    std::optional<double> low, high;
    std::vector<ResultsDisplay::Contributor> hlmContributors, shiftContributors;
    std::vector<int> annotations;  // MeasurementAnnType kinds shown
  };
  IKytSimModel* BoundModel() const { return model_; }
  // The reports the view shows: the document's stored results once loaded,
  // while no bound model has run samples; else the bound model's.
  const std::vector<MeasurementReport>& Reports() const { return ShowsStored() ? storedReports_ : reports_; }
  bool ReportsFromStore() const { return ShowsStored(); }
  const std::vector<int>& MeasIconKinds() const { return measIcons_; }
  // The switch the user sets to skip what follows a run.
  void SetSkipResults(LONG skip) { skipResults_ = skip; }
  LONG SkipResults() const { return skipResults_; }
  bool MonteCarloAnimating() const { return monteCarlo_; }
  bool BuildAnimating() const { return stepping_; }
  // Assembly operations of the build and how many of them are assembled.
  int BuildOperationCount() const { return static_cast<int>(buildOperations_.size()); }
  int BuildAssembled() const { return assembled_; }
  bool HighLowAnimating() const { return highLow_; }
  // Each simulation action as a line ("Monte Carlo: 500 samples, 498
  // accepted", "High build of Cover Gap: 15.0610"), in order; the host
  // program prints them. A sink, when set, gets each line as it happens.
  const std::vector<std::string>& Actions() const { return actions_; }
  void ClearActions() { actions_.clear(); }
  void SetActionSink(std::function<void(const std::string&)> sink) { actionSink_ = std::move(sink); }
  // The text of the report file WriteTextReportFile writes.
  std::string TextReport();
  // The results displays, each also printed to a report file.
  enum class ReportKind { Histogram, Process, Hlm, MeanShift };
  // What a results display or printed report shows of a report, in the
  // document's style.
  ResultsDisplay::Figures FiguresOf(const MeasurementReport& report);
  // How the document's reports show their figures: decimal places (0 to
  // kMostPlaces) and the process report's sigma level.
  struct ReportStyle {
    int places = ResultsDisplay::kDefaultPlaces;
    int sigmaLevel = ResultsDisplay::kDefaultSigmaLevel;
  };
  static constexpr int kMostPlaces = 8;
  ReportStyle Style();
  // The low and high HLM builds of a report, when it knows them: the one
  // computation behind the HLM report and the high and low build commands.
  static std::optional<std::pair<double, double>> HlmBuilds(const MeasurementReport& report);
  // Report files printed, in order: the printer and the file.
  struct PrintedReport {
    std::string device;
    std::string file;
  };
  const std::vector<PrintedReport>& PrintedReports() const { return printed_; }

  // Host side: what the view shows.
  // The extent of the scene (two corners, low then high; all 0 for an
  // empty one): the boxes of the process's parts that show their JT files,
  // as placed, and the places of the features whose annotation is shown.
  std::array<float, 6> SceneExtent();
  // The element's display; all false for an element never named.
  ElementDisplay Display(IAPElement* element) const;
  // Elements whose annotation is shown, in no particular order.
  std::vector<IAPElement*> ShownElements() const;
  // Elements the view shows or holds anything of (annotation, highlight,
  // datum annotation, grid points, normal), in no particular order.
  std::vector<IAPElement*> DisplayedElements() const;
  const std::vector<int>& AnnotationPrefs() const { return annotationPrefs_; }
  const std::vector<int>& RemovedMeasIconKinds() const { return removedMeasIcons_; }
  const std::string& DocumentPath() const { return documentPath_; }
  bool PrincipalComponentAnimating() const { return principalComponent_; }
  // The annotation settings as a module last handed them; unset until then.
  std::optional<LONG> LeaderLine() const { return leaderLine_; }
  std::optional<LONG> MeasurementDescription() const { return measurementDescription_; }
  ProcessDocManager& Documents() { return *docs_; }
  // The quality-data calls a module made, in order: the method's short name
  // ("Initialize", "Show", "Hide") and, for Show, its seven flags in the
  // order handed. A hook, when set, is told of each call as it is made.
  struct QualityDataCall {
    std::string method;
    std::array<LONG, 7> flags{};
  };
  const std::vector<QualityDataCall>& QualityDataCalls() const { return qualityData_; }
  void SetQualityDataHook(std::function<void(ProcessView&, const QualityDataCall&)> hook) {
    qualityDataHook_ = std::move(hook);
  }

  // Registered sinks, in registration order.
  const std::vector<CComPtr<IAPPViewPickSink>>& PickSinks() const { return pick_; }
  const std::vector<CComPtr<IAPPViewVisibilitySink>>& VisibilitySinks() const { return visibility_; }
  const std::vector<CComPtr<IAPPViewSessionSink>>& SessionSinks() const { return session_; }
  const std::vector<CComPtr<IAPPViewContextMenuSink>>& ContextMenuSinks() const { return contextMenu_; }

  // Host side: the user acts in the view. Notifications go to every sink of
  // their kind (S_FALSE when there is none; otherwise the first failure or
  // S_OK); questions go to the first session sink (E_FAIL without one). Of
  // the pick sinks of both kinds only the one registered last holds the
  // pick: a registration drops the others, each told as by a forced
  // unregistration, but for the tree's (a session sink's) pick sink, which
  // hears every picked element.
  HRESULT Pick(IAPElement* element);
  // Tells the pick sinks, then drops them.
  HRESULT ForceUnregisterPick();
  HRESULT ReportVisible(IAPElement* element);
  HRESULT ReportInvisible(IAPElement* element);
  HRESULT ChooseContextCommand(IAPElement* element, USHORT command);
  HRESULT AskMakeVisible(IAPElement* element, LONG recurse);
  HRESULT AskMakeInvisible(IAPElement* element, LONG recurse);
  HRESULT AskCount(int* count);
  HRESULT AskVisibleElements(int* count, IAPPointerList* list, int maxCount, int* states);
  // E_NOINTERFACE when the first session sink has no IAPPViewSessionSink2.
  HRESULT AskVisibilityState(IAPElement* element, int* state);

  // JT picking, host side. The switches and filter state a module last set;
  // shapes scripted in place of what the pick manager would recognise
  // (nullopt: recognise the picked face).
  const std::vector<CComPtr<IAPPViewJtPickSink>>& JtPickSinks() const { return jtPick_; }
  const PickState& Picking() const { return *pickState_; }
  void ScriptShapes(std::optional<std::vector<ScriptedShape>> shapes) { pickState_->script = std::move(shapes); }
  PickScene& Scene() { return *scene_; }
  const std::shared_ptr<PickScene>& SharedScene() const { return scene_; }
  // The user picks, and the JT pick sinks hear it (each held during its
  // call, the list copied so a sink may come or go meanwhile): a face of a
  // part by its tag (E_INVALIDARG for no part), the display of an element
  // (the pick sinks hear it as well), or nothing.
  HRESULT PickFace(IAPElement* part, int tag);
  HRESULT PickDisplay(IAPElement* element);
  HRESULT PickNothing();
  // Tells the JT pick sinks, then drops them.
  HRESULT ForceUnregisterJtPick();

  // Drops every sink (view closing, host shutdown).
  void ClearSinks();

 private:
  ElementDisplay* Existing(IAPElement* element);
  // Tells the visibility sinks that the element's annotation came into or
  // went out of view.
  void TellVisibility(IAPElement* element, bool visible);
  bool IsTree(IUnknown* sink) const;
  // Tells the pick and JT pick sinks other than claim (and the tree's) that
  // they lost the pick, and drops them.
  void EndClaimsBefore(IUnknown* claim);
  HRESULT Enter(const char* name, std::string args) { return context_->journal.Enter(name, std::move(args)); }
  Verbatim Name(IUnknown* object) { return Verbatim{context_->journal.Describe(object)}; }

  ContextPtr context_;
  CComPtr<ProcessDocManager> docs_;
  ULONG view3D_;
  int level_;
  struct Shown {
    CComPtr<IAPElement> element;  // held while the view shows anything of it
    ElementDisplay display;
  };
  ElementDisplay& Of(IAPElement* element);
  void Act(std::string line);
  std::string NameOf(IUnknown* element);
  // Of the reports shown.
  MeasurementReport* ReportOf(IAPElement* measurement);
  bool ShowsStored() const;
  // The model's statistics of a measurement; false without them.
  bool ReadModelReport(IAPElement* measurement, MeasurementReport& report);
  // The measurement's own limits (after its nominal is known) and, for the
  // model's reports, the contributors the model ranks.
  void ReadLimits(IAPElement* measurement, MeasurementReport& report);
  void ReadModelContributors(IAPElement* measurement, MeasurementReport& report);
  // What the document stores of a measurement (or custom measurement);
  // false when it stores no values.
  bool ReadStoredReport(IAPElement* measurement, MeasurementReport& report);
  std::string ContributorName(IAPElement* element);
  // A report as shown now: the bound model's as it holds it, or what the
  // document stores (its figures read again, against today's limits); null
  // when there is none. The annotations shown stay with it.
  MeasurementReport* CurrentReport(IAPElement* measurement);
  MeasurementReport* ModelReport(IAPElement* measurement);
  MeasurementReport* StoredReport(IAPElement* measurement);
  // Every stored report read again from the document.
  void RefreshStoredReports();
  HRESULT RunnableModel(CComPtr<IKytSimModelRun>& run);
  // The report of the kind a display or a printed report shows, or null
  // when nothing was computed for it: the samples of a histogram or process
  // report, the analysis of a contributor report. scratch may hold it.
  MeasurementReport* ComputedReport(ReportKind kind, IAPElement* measurement, MeasurementReport& scratch);
  HRESULT DrawReport(const char* method, ReportKind kind, IAPElement* measurement);
  HRESULT PrintReport(const char* method, ReportKind kind, IAPElement* measurement, LONG print,
                      const char* device, const char* file);
  HRESULT HighLowBuild(IAPElement* measurement, int sign);
  // The measurement operations (or custom measurements) below the
  // document's process root, in order.
  std::vector<CComPtr<IAPElement>> Measurements(bool custom = false);
  CComPtr<IAPNode> ProcessRoot();

  CComPtr<IKytSimModel> model_;
  // The bound model's reports; a new binding drops them.
  std::vector<MeasurementReport> reports_;
  // The document's stored results, from their load until they are freed,
  // whatever model is bound or released meanwhile.
  std::vector<MeasurementReport> storedReports_;
  bool storedLoaded_ = false;
  std::vector<int> measIcons_;
  LONG skipResults_ = 0;
  bool monteCarlo_ = false;
  bool stepping_ = false;
  int buildSteps_ = 1, buildPause_ = 0;
  LONG showProblems_ = 0;
  std::vector<CComPtr<IAPElement>> buildOperations_;
  int assembled_ = 0;
  bool highLow_ = false;
  std::vector<std::string> actions_;
  std::vector<PrintedReport> printed_;
  std::function<void(const std::string&)> actionSink_;
  std::map<IAPElement*, Shown> elements_;
  std::vector<int> annotationPrefs_;
  std::vector<int> removedMeasIcons_;
  std::string documentPath_;
  bool principalComponent_ = false;
  std::optional<LONG> leaderLine_;
  std::optional<LONG> measurementDescription_;
  std::vector<QualityDataCall> qualityData_;
  std::function<void(ProcessView&, const QualityDataCall&)> qualityDataHook_;
  HRESULT QualityData(const char* method, std::string args, const QualityDataCall& call);
  std::vector<CComPtr<IAPPViewPickSink>> pick_;
  std::vector<CComPtr<IAPPViewVisibilitySink>> visibility_;
  std::vector<CComPtr<IAPPViewSessionSink>> session_;
  std::vector<CComPtr<IAPPViewContextMenuSink>> contextMenu_;
  std::vector<CComPtr<IAPPViewJtPickSink>> jtPick_;
  std::shared_ptr<PickScene> scene_;
  std::shared_ptr<PickState> pickState_;
  HRESULT NotifyJt(CComPtr<PickResult> result);
};

// The view as the host makes it: it answers the versions up to its level.
class ProcessViewObject final : public ProcessView {
 public:
  using ProcessView::ProcessView;
  void* FindInterface(REFIID iid) noexcept override;
};

}  // namespace qx::host
