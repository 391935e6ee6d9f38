#pragma once
// The process tree of one view: creates the tree window, fills it from the
// process document, keeps it in step with the document's notifications and
// the host view's callbacks, and answers the manager's tree queries. The
// window work is the tree control's; the view classifies elements and is
// the control's way back to the manager. The process view and the object
// broker are never kept: every use asks the manager again.
#include "com/ptr.h"
#include "core/IQXTreeView.h"
#include "core/QXProcessDefBase.h"
#include "core/QXProcessDefInterfaces.h"
#include "core/QXTreeItemTypes.h"
#include "frame/QXProcessTreeCtrl.h"
#include "simulation/CAnimationMgr.h"

class CQXProcessTreeView : public CQXProcessDefBase, public IQXTreeView {
  DECLARE_DYNAMIC(CQXProcessTreeView)

 public:
  // The owner outlives the view; no reference is held.
  explicit CQXProcessTreeView(IQXProcessDefMgr* owner) : m_owner(owner) {}
  ~CQXProcessTreeView() override;
  IQXProcessDefMgr* Owner() const { return m_owner; }
  CQXProcessTreeCtrl& Tree() { return m_tree; }

  // Window and filling.
  BOOL CreateTreeControl(CWnd* parent);
  void ShowTreeControl(BOOL show);
  void MoveTreeControl(int x, int y, int width, int height);
  BOOL PopulateTree(IAPDocument* document);
  // inOrder: the node comes after the children already filled under
  // parentItem, so it is appended without asking the model for its place.
  BOOL FillNode(IAPNode* node, HTREEITEM parentItem, bool inOrder = false);
  HTREEITEM InsertElementNode(IAPElement* element, HTREEITEM parentItem, int position);
  BOOL InsertToleranceItems(IAPFeature* feature, HTREEITEM featureItem);
  // S_OK saved, S_FALSE cancelled by the user, E_FAIL failed.
  HRESULT Save(BOOL freeSimulation);
  HRESULT CloseTolLibDialog();

  // Document notifications.
  BOOL InsertElementItem(IAPElement* element);
  BOOL RefreshElementItem(IAPElement* element, const IID* changedInterface);
  // deleted: the element left the document (else it was only taken out of
  // its place).
  BOOL RemoveElementItem(IAPElement* element, bool deleted);
  BOOL GetParentElement(IAPElement* element, IAPElement** parent) override;

  // Host view callbacks.
  BOOL SelectElementItem(IAPElement* element);
  BOOL OnElementVisible(IAPElement* element);
  BOOL OnElementInvisible(IAPElement* element);
  BOOL OnMakeVisible(IAPElement* element, LONG recurse);
  BOOL OnMakeInvisible(IAPElement* element, LONG recurse);
  BOOL MakeElementVisible(IAPElement* element, LONG recurse) { return OnMakeVisible(element, recurse); }
  BOOL GetItemCount(int* count);
  BOOL GetVisibleElements(int* count, IAPPointerList* list, int maxCount, int* states);
  BOOL GetVisibilityState(IAPElement* element, int* state);
  BOOL OnContextMenuCommand(IAPElement* element, USHORT command);

  // Queries for the manager.
  HRESULT GetSelectedElement(IAPElement** element);
  HRESULT GetParentOfSelectedElement(IAPElement** element);
  HRESULT GetRootNode(IAPNode** node);

  // Services for the tree control.
  BOOL GetProcessView(IProcessViewManager** view) override;
  BOOL GetObjectBroker(IJWObjectBroker** broker);
  HRESULT GetManager(IQXProcessDefMgr** manager) override;

  // Classification (no state of the view is used): the ground floor's.
  static BOOL GetItemType(IAPElement* element, long* type) { return qxitem::GetItemType(element, type); }
  static long ToleranceTypeToItemType(long characteristic) { return qxitem::ToleranceTypeToItemType(characteristic); }
  static const char* ToleranceKindName(long itemType) { return qxitem::ToleranceKindName(itemType); }
  static long MeasurementTypeToItemType(long measureType) { return qxitem::MeasurementTypeToItemType(measureType); }
  static int GetItemImage(long type) { return qxitem::GetItemImage(type); }
  // The type's image, or the fixture's for a part made a fixture: what the
  // fill hands to the tree control's insert.
  static int GetElementImage(IAPElement* element, long type);
  static bool IsFeatureType(long type) { return qxitem::IsFeatureType(type); }
  static bool IsToleranceType(long type) { return qxitem::IsToleranceType(type); }
  static bool IsMeasurementType(long type) { return qxitem::IsMeasurementType(type); }
  static bool IsPartType(long type) { return qxitem::IsPartType(type); }

  // Forwarding to the manager.
  HRESULT NotifyAnimationCleanUp(long partial);
  HRESULT NotifyAnimationFreeSim();
  HRESULT CheckSimModelState(int* exists, int* mcSims, int* hlmSims);
  HRESULT CheckSimModelMeanShiftState(int* exists, int* mcSims, int* meanShiftSims);
  HRESULT ReportSimulationProblems();
  HRESULT StoreResults();
  // What a save would store of the simulation model's results; none
  // without a model.
  const std::vector<CAnimationMgr::StoredShape>* StoredShapes() const;

  // Forwarding to the tree control.
  HRESULT DisplayGlobalSimPrefs();
  HRESULT DisplayGlobalScanPointPrefs();
  HRESULT GetAnimAndSimPrefs(int* sbsCycles, int* sbsSteps, int* mcSimulations, LONG* hlmWithMc, float* mcAmplitude,
                             LONG* animateMc, LONG* showStatusBar, float* hlAmplitude, int* hlCycles,
                             LONG* sbsShowsProblems, int* hlSteps);
  HRESULT GetSimAnnPref(MeasurementAnnType** kinds, int* count);
  HRESULT GetSPCXYZPref(int* x, int* y, int* z);
  HRESULT GetMSCWithMCSimsFlag(LONG* flag);
  HRESULT GetExtremeSimulationFlag(LONG* flag);
  HRESULT GetProcessRptSigmaLevel(LONG* level);
  HRESULT GetToleranceSigmaLevel(LONG* level);
  HRESULT IsPartBasedCorrelationUsed(LONG* used);
  HRESULT ShowNormal(IAPElement* element);
  HRESULT HideNormal(IAPElement* element);
  HRESULT ReadScanPoint();
  HRESULT ViewScanPoint();
  HRESULT DeleteScanPoint();
  HRESULT ShowScanPoint();
  HRESULT ShowScanPointNormal();
  HRESULT isReadScanMenuItemEnabled(int* value);
  HRESULT isViewScanMenuItemEnabled(int* value);
  HRESULT isDeleteScanMenuItemEnabled(int* value);
  HRESULT isShowScanMenuItemEnabled(int* value);
  HRESULT isScanNormalMenuItemEnabled(int* value);
  HRESULT isShowScanChecked(int* value);
  HRESULT isScanNormalChecked(int* value);
  HRESULT isTolLibChecked(int* value);
  HRESULT SetShowScanCheck(int value);
  HRESULT SetScanNormalCheck(int value);
  HRESULT SetTolLibCheck(int value);

 private:
  HTREEITEM ItemOf(IAPElement* element);
  IQXProcessDefMgr* m_owner;
  CComPtr<IAPDocument> m_document;
  CQXProcessTreeCtrl m_tree;
  bool m_filling = false;
};
