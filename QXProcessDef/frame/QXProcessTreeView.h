#pragma once
// The process tree of one view. Until the tree is built, this stand-in
// makes no window and fills nothing: every operation answers E_NOTIMPL
// (or FALSE), so no caller mistakes it for a working tree.
#include "QXProcessDefBase.h"
#include "QXProcessDefInterfaces.h"

class CQXProcessDefMgr;

class CQXProcessTreeView : public CQXProcessDefBase {
 public:
  // The owner outlives the view; no reference is held.
  explicit CQXProcessTreeView(CQXProcessDefMgr* owner) : m_owner(owner) {}
  CQXProcessDefMgr* Owner() const { return m_owner; }

  // Window and filling.
  HRESULT CreateTreeControl(CWnd* parent);
  HRESULT ShowTreeControl(int show);
  HRESULT MoveTreeControl(int x, int y, int width, int height);
  HRESULT PopulateTree(IAPDocument* document);
  // freeSimulation 1: the simulation model is freed before saving.
  BOOL Save(int freeSimulation);
  HRESULT CloseTolLibDialog();

  // Document and view events.
  HRESULT RefreshElementItem(IAPElement* element, const unsigned char* message);
  HRESULT RemoveElementItem(IAPElement* element);
  HRESULT InsertElementItem(IAPElement* element);
  HRESULT SelectElementItem(IAPElement* element);
  HRESULT OnElementVisible(IAPElement* element);
  HRESULT OnElementInvisible(IAPElement* element);
  BOOL OnMakeVisible(IAPElement* element, LONG recurse);
  BOOL OnMakeInvisible(IAPElement* element, LONG recurse);
  BOOL GetItemCount(int* count);
  BOOL GetVisibleElements(int* count, IAPPointerList* list, int maxCount, int* states);
  BOOL GetVisibilityState(IAPElement* element, int* state);
  HRESULT OnContextMenuCommand(IAPElement* element, USHORT command);
  BOOL MakeElementVisible(IAPElement* element, LONG recurse);

  // Queries and commands the process-definition manager forwards.
  HRESULT GetSelectedElement(IAPElement** element);
  HRESULT GetParentOfSelectedElement(IAPElement** element);
  HRESULT GetRootNode(IAPNode** node);
  HRESULT DisplayGlobalSimPrefs();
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
  HRESULT DisplayGlobalScanPointPrefs();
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
  CQXProcessDefMgr* m_owner;
};
