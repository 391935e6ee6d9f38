#pragma once
// The process-definition manager: one per process view. It binds to the
// view by handle (the view and its document are fetched again for every
// use, never kept), owns the view's tree and the six command managers,
// registers the module's sinks and dispatches commands to the managers.
#include <optional>
#include <string>
#include <vector>

#include "com/object.h"
#include "frame/CommandManagers.h"
#include "core/IQXOpenViews.h"
#include "core/QXProcessDefBase.h"
#include "core/QXProcessDefInterfaces.h"
#include "frame/QXProcessTreeView.h"

class CQXProcessDefMgr final
    : public qx::ComObject<IQXProcessDefMgr7, IAPDocEventSink, IAPPViewPickSink, IAPPViewVisibilitySink,
                           IAPPViewSessionSink2, IAPPViewContextMenuSink>,
      public IQXOpenViews {
  QX_BEGIN_INTERFACE_MAP(CQXProcessDefMgr)
  QX_INTERFACE_ENTRY2(IQXProcessDefMgr, IQXProcessDefMgr7)
  QX_INTERFACE_ENTRY2(IQXProcessDefMgr2, IQXProcessDefMgr7)
  QX_INTERFACE_ENTRY2(IQXProcessDefMgr3, IQXProcessDefMgr7)
  QX_INTERFACE_ENTRY2(IQXProcessDefMgr4, IQXProcessDefMgr7)
  QX_INTERFACE_ENTRY2(IQXProcessDefMgr5, IQXProcessDefMgr7)
  QX_INTERFACE_ENTRY2(IQXProcessDefMgr6, IQXProcessDefMgr7)
  QX_INTERFACE_ENTRY(IQXProcessDefMgr7)
  QX_INTERFACE_ENTRY(IAPDocEventSink)
  QX_INTERFACE_ENTRY(IAPPViewPickSink)
  QX_INTERFACE_ENTRY(IAPPViewVisibilitySink)
  QX_INTERFACE_ENTRY2(IAPPViewSessionSink, IAPPViewSessionSink2)
  QX_INTERFACE_ENTRY(IAPPViewSessionSink2)
  QX_INTERFACE_ENTRY(IAPPViewContextMenuSink)
  QX_END_INTERFACE_MAP()

 public:
  CQXProcessDefMgr() = default;
  ~CQXProcessDefMgr() override;

  // IQXProcessDefMgr
  HRESULT BindQXProcessDefModuleMgr(IQXProcessDefModuleMgr* moduleMgr) override;
  HRESULT BindViewHandle(ULONG viewHandle) override;
  HRESULT CreateTreeControl(CWnd* parent) override;
  HRESULT ShowTreeControl(int show) override;
  HRESULT Save() override;
  HRESULT PopulateTreeControl(int unused) override;
  HRESULT MoveViewWindow(int x, int y, int width, int height) override;
  HRESULT GetIPView(IProcessViewManager** view) override;
  HRESULT GetJWObjectBroker(IJWObjectBroker** broker) override;
  HRESULT HandleMenuCommand(ULONG command) override;
  HRESULT EndAllSinks() override;
  HRESULT UpdateUIHandler(int command, int* flags) override;
  HRESULT AddToolBarButtons(const char* toolbar, int position, UINT count, const UINT* ids) override;
  HRESULT RemoveToolBarButtons(const char* toolbar, UINT count, const UINT* ids) override;
  HRESULT GetSelectedElement(IAPElement** element) override;
  HRESULT GetRootNode(IAPNode** node) override;
  HRESULT GetParentOfSelectedElement(IAPElement** element) override;
  HRESULT DisplayGlobalSimPrefs() override;
  HRESULT GetAnimAndSimPrefs(int* sbsCycles, int* sbsSteps, int* mcSimulations, LONG* hlmWithMc, float* mcAmplitude,
                             LONG* animateMc, LONG* showStatusBar, float* hlAmplitude, int* hlCycles,
                             LONG* sbsShowsProblems, int* hlSteps) override;
  HRESULT NotifyAnimationCleanUp(LONG partial) override;
  HRESULT NotifyAnimationFreeSim() override;
  HRESULT CheckSimModelState(LONG* exists, int* mcRuns, LONG* hlmDone) override;
  HRESULT GetSimAnnPref(MeasurementAnnType** kinds, int* count) override;
  HRESULT SetStatusLineText(const char* text) override;
  HRESULT UnregisterModeless(HWND window) override;
  HRESULT RegisterModeless(HWND window, LONG isPropertySheet) override;
  // IQXProcessDefMgr2 .. 7
  HRESULT ReportSimulationProblems() override;
  HRESULT GetSPCXYZPref(int* x, int* y, int* z) override;
  HRESULT ShowNormal(IAPElement* element) override;
  HRESULT MakeElementVisible(IAPElement* element, LONG recurse) override;
  HRESULT HideNormal(IAPElement* element) override;
  HRESULT ReadScanPoint() override;
  HRESULT ViewScanPoint() override;
  HRESULT DeleteScanPoint() override;
  HRESULT ShowScanPoint() override;
  HRESULT ShowScanPointNormal() override;
  HRESULT DisplayGlobalScanPointPrefs() override;
  HRESULT isReadScanMenuItemEnabled(int* enabled) override;
  HRESULT isViewScanMenuItemEnabled(int* enabled) override;
  HRESULT isDeleteScanMenuItemEnabled(int* enabled) override;
  HRESULT isShowScanMenuItemEnabled(int* enabled) override;
  HRESULT isScanNormalMenuItemEnabled(int* enabled) override;
  HRESULT isShowScanChecked(int* checked) override;
  HRESULT isScanNormalChecked(int* checked) override;
  HRESULT SetShowScanCheck(int checked) override;
  HRESULT SetScanNormalCheck(int checked) override;
  HRESULT StoreResults() override;
  HRESULT isTolLibChecked(int* checked) override;
  HRESULT SetTolLibCheck(int checked) override;
  HRESULT GetExtremeSimulationFlag(LONG* flag) override;
  HRESULT GetProcessRptSigmaLevel(LONG* level) override;
  HRESULT GetToleranceSigmaLevel(LONG* level) override;
  HRESULT CloseTolLibDialog() override;
  HRESULT CheckSimModelMeanShiftState(LONG* exists, int* mcRuns, LONG* meanShiftDone) override;
  HRESULT GetMSCWithMCSimsFlag(LONG* flag) override;
  HRESULT IsPartBasedCorrelationUsed(LONG* used) override;

  // IAPDocEventSink
  HRESULT Notify(unsigned short event, IAPElement* element, unsigned long length,
                 const unsigned char* message) override;
  // IAPPViewPickSink
  HRESULT NotifyPick(IAPElement* element) override;
  HRESULT NotifyForcedUnregisterPick() override;
  // IAPPViewVisibilitySink
  HRESULT NotifyVisible(IAPElement* element) override;
  HRESULT NotifyInvisible(IAPElement* element) override;
  // IAPPViewSessionSink2
  HRESULT MakeVisible(IAPElement* element, LONG recurse) override;
  HRESULT MakeInvisble(IAPElement* element, LONG recurse) override;
  HRESULT GetCount(int* count) override;
  HRESULT GetVisibleElements(int* count, IAPPointerList* list, int maxCount, int* states) override;
  HRESULT GetVisibilityState(IAPElement* element, int* state) override;
  // IAPPViewContextMenuSink
  HRESULT NotifyCM(IAPElement* element, USHORT command) override;

  // Makes the tree view once; S_OK either way.
  HRESULT EnsureTreeView();
  // The view's process document; FALSE as soon as a step yields nothing.
  BOOL GetAPDocument(IAPDocument** document);

  // The lazy getters of the command managers: E_FAIL (nothing made) when
  // the view cannot be fetched.
  HRESULT GetFeatureCreateTool();
  HRESULT GetAnimationMgr();
  HRESULT GetNodeCreateTool();
  HRESULT GetMeasurementTool();
  HRESULT GetQualityDataTool();
  HRESULT GetPointCloudTool();

  CQXProcessTreeView* TreeView() const { return m_treeView.get(); }
  IQXProcessDefModuleMgr* ModuleMgr() const { return m_moduleMgr; }
  std::vector<CComPtr<IQXProcessDefMgr>> OpenViewManagers() const override;
  CAnimationMgr* AnimationMgr() const { return m_animationMgr.get(); }
  CNodeCreateTool* NodeCreateTool() const { return m_nodeCreateTool.get(); }
  CFeatureCreateTool* FeatureCreateTool() const { return m_featureCreateTool.get(); }
  CMeasurementTool* MeasurementTool() const { return m_measurementTool.get(); }
  CQualityDataTool* QualityDataTool() const { return m_qualityDataTool.get(); }
  CPointCloudTool* PointCloudTool() const { return m_pointCloudTool.get(); }
  ULONG ViewHandle() const { return m_viewHandle; }

  // The view's own sheets and dialogs: every window registered as modeless
  // through this manager, and those kept with the view although the host
  // does not serve their keys. They close with the view.
  void KeepWithView(HWND window);
  // Ends every one of them still open as its Cancel would.
  void CloseViewWindows();
  // The tolerance library of a closing view: asked about before the
  // document, its window gone only once the view goes.
  void OfferToSaveToleranceLibrary();
  void EndToleranceLibrary();
  // What a save now would write that the last one did not (see the tree
  // control's UnsavedParts).
  std::optional<std::vector<std::string>> UnsavedParts();

 private:
  template <class T>
  HRESULT MakeCommandManager(QXRefPtr<T>& member);
  CComPtr<IJWFrameBroker> FindFrameBroker();
  IQXProcessDefMgr* Self() { return static_cast<IQXProcessDefMgr7*>(this); }

  QXRefPtr<CQXProcessTreeView> m_treeView;
  CComPtr<IQXProcessDefModuleMgr> m_moduleMgr;
  ULONG m_viewHandle = 0;
  QXRefPtr<CAnimationMgr> m_animationMgr;
  QXRefPtr<CFeatureCreateTool> m_featureCreateTool;
  QXRefPtr<CNodeCreateTool> m_nodeCreateTool;
  QXRefPtr<CMeasurementTool> m_measurementTool;
  QXRefPtr<CQualityDataTool> m_qualityDataTool;
  QXRefPtr<CPointCloudTool> m_pointCloudTool;
  std::vector<HWND> m_viewWindows;
};
