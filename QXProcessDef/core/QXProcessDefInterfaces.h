/*
 * Declares the COM contracts between the module manager, the process-definition manager, the pick
 * actors and the tolerance library. The process-definition manager receives the module manager
 * through BindQXProcessDefModuleMgr and can then call it for brokers and toolbar buttons. Each
 * numbered manager interface derives from the one before, so a later pointer serves wherever an
 * earlier one is expected. Method order and signatures are the binary layout that callers are
 * built against: a new method belongs in a further interface with its own IID, not in the middle
 * of an existing one.
 */
#pragma once
// The module's own classes and interfaces: the five served classes, the
// module manager's interface and the process-definition manager's chain
// IQXProcessDefMgr .. IQXProcessDefMgr7, each continuing the previous one.
#include "com/guid.h"
#include "com/unknown.h"
#include "host/api.h"
#include "host/jtpick.h"
#include "procmodel/procmodel.h"

// Used only as a pointer in this header, so the incomplete type is enough.
class CWnd;

struct IQXProcessDefModuleMgr;
struct IQXProcessDefMgr;
struct IQXProcessDefMgr2;
struct IQXProcessDefMgr3;
struct IQXProcessDefMgr4;
struct IQXProcessDefMgr5;
struct IQXProcessDefMgr6;
struct IQXProcessDefMgr7;
struct IFeaturePickActor;
struct IJtPickActor;
struct IJtPickActor2;
struct IToleranceLibrary;


QX_DEFINE_CLSID(QXProcessDefModuleMgr, "{B5072F46-9641-41CB-AFF2-F2073B376723}");
QX_DEFINE_CLSID(QXProcessDefMgr, "{90FA4369-20AD-4AF8-AC1B-C4A40A11E20C}");
QX_DEFINE_CLSID(FeaturePickActor, "{4E3CA4DE-C739-45A8-8C7B-9631942123B8}");
QX_DEFINE_CLSID(JtPickActor, "{C60EE973-FF07-4F56-99D2-1E89AE78B8D2}");
QX_DEFINE_CLSID(ToleranceLibrary, "{460FC5E3-1167-4CCC-B006-645AF4E63075}");
QX_DEFINE_GUID(LIBID_QXPROCESSDEFLib, "{58BDACD8-901D-49A0-9A43-A25B51398C52}");
// The host's plug-in component category.
QX_DEFINE_GUID(CATID_QORSecondaryObject, "{9c996792-850e-41c2-b026-a6a5eedcd7e2}");

// A caller asks QueryInterface for the interface that declares the method it needs. The
// implementing class must answer each IID of the chain itself, because deriving one interface from
// another does not make QueryInterface know the base.
QX_DEFINE_IID(IQXProcessDefModuleMgr, "{61A511F3-3BCE-451B-B353-552189C8325B}");
QX_DEFINE_IID(IQXProcessDefMgr, "{4BD562C0-8F24-4DFC-B913-8B7C9527FD5C}");
QX_DEFINE_IID(IQXProcessDefMgr2, "{9DB1E0D3-5E51-4B8E-9B93-D7471572CBB5}");
QX_DEFINE_IID(IQXProcessDefMgr3, "{0513FC79-035B-4EFE-8150-A2EB9C3DCA9B}");
QX_DEFINE_IID(IQXProcessDefMgr4, "{5B2F8E77-0CD4-42ED-A86A-61C25EBCEAA2}");
QX_DEFINE_IID(IQXProcessDefMgr5, "{D441730A-8ABE-480B-9850-B9714A753806}");
QX_DEFINE_IID(IQXProcessDefMgr6, "{2F5B100E-A13E-4320-A648-C0045A9CE176}");
QX_DEFINE_IID(IQXProcessDefMgr7, "{FF954037-81C4-40B5-8B6B-BA186120D111}");
QX_DEFINE_IID(IFeaturePickActor, "{400E45E7-70AE-4C77-B403-AA10C6784F76}");
QX_DEFINE_IID(IJtPickActor, "{91B53BD4-DE98-44B6-BEE9-964046B6DC6C}");
QX_DEFINE_IID(IJtPickActor2, "{941B333B-36D9-4E55-9291-9DD0724A6C9A}");
QX_DEFINE_IID(IToleranceLibrary, "{385F4D73-7C32-41E2-A589-AF94F6806D32}");

// Called by the process-definition managers.
struct IQXProcessDefModuleMgr : IUnknown {
  // Interface pointers returned through a double pointer follow the COM rule: the caller owns the
  // reference and releases it, which a CComPtr does by itself.
  virtual HRESULT GetJWObjectBroker(IJWObjectBroker** broker) = 0;
  virtual HRESULT GetJWFrameBroker(IJWFrameBroker** broker) = 0;
  // Buttons of a dynamic toolbar set, named in 8-bit text.
  virtual HRESULT AddToolBarButtons(const char* toolbar, int position, UINT count, const UINT* ids) = 0;
  virtual HRESULT RemoveToolBarButtons(const char* toolbar, UINT count, const UINT* ids) = 0;

 protected:
  // Protected and not virtual: deleting through the interface pointer does not compile, so
  // lifetime stays with Release. A virtual destructor would also add entries to the method table,
  // which COM callers do not expect.
  ~IQXProcessDefModuleMgr() = default;
};

struct IQXProcessDefMgr : IUnknown {
  virtual HRESULT BindQXProcessDefModuleMgr(IQXProcessDefModuleMgr* moduleMgr) = 0;
  virtual HRESULT BindViewHandle(ULONG viewHandle) = 0;
  // The parent is the module manager's container window object.
  virtual HRESULT CreateTreeControl(CWnd* parent) = 0;
  virtual HRESULT ShowTreeControl(int show) = 0;
  virtual HRESULT Save() = 0;
  virtual HRESULT PopulateTreeControl(int unused) = 0;
  virtual HRESULT MoveViewWindow(int x, int y, int width, int height) = 0;
  // The view also leads to the document: CCyclePointCloudDialog's constructor calls GetProcessDoc
  // on such a view, then GetAPDocInterface on the result.
  virtual HRESULT GetIPView(IProcessViewManager** view) = 0;
  virtual HRESULT GetJWObjectBroker(IJWObjectBroker** broker) = 0;
  virtual HRESULT HandleMenuCommand(ULONG command) = 0;
  virtual HRESULT EndAllSinks() = 0;
  // flags in/out: 0x01 enabled, 0x10 checked; only bits are added.
  virtual HRESULT UpdateUIHandler(int command, int* flags) = 0;
  // Same signature as in IQXProcessDefModuleMgr, so a request can be passed on unchanged; keep the
  // two in step.
  virtual HRESULT AddToolBarButtons(const char* toolbar, int position, UINT count, const UINT* ids) = 0;
  virtual HRESULT RemoveToolBarButtons(const char* toolbar, UINT count, const UINT* ids) = 0;
  virtual HRESULT GetSelectedElement(IAPElement** element) = 0;
  virtual HRESULT GetRootNode(IAPNode** node) = 0;
  virtual HRESULT GetParentOfSelectedElement(IAPElement** element) = 0;
  virtual HRESULT DisplayGlobalSimPrefs() = 0;
  // Eleven outputs matched by position alone. Swapping two of the same type, such as sbsCycles and
  // sbsSteps, still compiles, and hlCycles and hlSteps are not neighbours: sbsShowsProblems stands
  // between them.
  virtual HRESULT GetAnimAndSimPrefs(int* sbsCycles, int* sbsSteps, int* mcSimulations, LONG* hlmWithMc,
                                     float* mcAmplitude, LONG* animateMc, LONG* showStatusBar, float* hlAmplitude,
                                     int* hlCycles, LONG* sbsShowsProblems, int* hlSteps) = 0;
  virtual HRESULT NotifyAnimationCleanUp(LONG partial) = 0;
  virtual HRESULT NotifyAnimationFreeSim() = 0;
  virtual HRESULT CheckSimModelState(LONG* exists, int* mcRuns, LONG* hlmDone) = 0;
  virtual HRESULT GetSimAnnPref(MeasurementAnnType** kinds, int* count) = 0;
  // 8-bit text, shown on the host's status line.
  virtual HRESULT SetStatusLineText(const char* text) = 0;
  // Takes the handle given to RegisterModeless. CCyclePointCloudDialog calls it from OnDestroy
  // with the handle it kept, and only if registering had succeeded.
  virtual HRESULT UnregisterModeless(HWND window) = 0;
  // Called once the window exists; the cycle dialog does so in OnInitDialog, passing 1 for
  // isPropertySheet.
  virtual HRESULT RegisterModeless(HWND window, LONG isPropertySheet) = 0;

 protected:
  ~IQXProcessDefMgr() = default;
};

struct IQXProcessDefMgr2 : IQXProcessDefMgr {
  virtual HRESULT ReportSimulationProblems() = 0;

 protected:
  ~IQXProcessDefMgr2() = default;
};

struct IQXProcessDefMgr3 : IQXProcessDefMgr2 {
  virtual HRESULT GetSPCXYZPref(int* x, int* y, int* z) = 0;

 protected:
  ~IQXProcessDefMgr3() = default;
};

struct IQXProcessDefMgr4 : IQXProcessDefMgr3 {
  // Takes the element alone, unlike IProcessViewManager3::ShowNormal, whose caller also supplies
  // origin, direction and length.
  virtual HRESULT ShowNormal(IAPElement* element) = 0;
  virtual HRESULT MakeElementVisible(IAPElement* element, LONG recurse) = 0;
  virtual HRESULT HideNormal(IAPElement* element) = 0;

 protected:
  ~IQXProcessDefMgr4() = default;
};

struct IQXProcessDefMgr5 : IQXProcessDefMgr4 {
  virtual HRESULT ReadScanPoint() = 0;
  virtual HRESULT ViewScanPoint() = 0;
  virtual HRESULT DeleteScanPoint() = 0;
  virtual HRESULT ShowScanPoint() = 0;
  virtual HRESULT ShowScanPointNormal() = 0;
  virtual HRESULT DisplayGlobalScanPointPrefs() = 0;
  // In this and the queries below, the HRESULT tells only whether the call worked and the answer
  // is in the int. S_OK is 0, so the result must not be tested as a truth value.
  virtual HRESULT isReadScanMenuItemEnabled(int* enabled) = 0;
  virtual HRESULT isViewScanMenuItemEnabled(int* enabled) = 0;
  virtual HRESULT isDeleteScanMenuItemEnabled(int* enabled) = 0;
  virtual HRESULT isShowScanMenuItemEnabled(int* enabled) = 0;
  virtual HRESULT isScanNormalMenuItemEnabled(int* enabled) = 0;
  virtual HRESULT isShowScanChecked(int* checked) = 0;
  virtual HRESULT isScanNormalChecked(int* checked) = 0;
  virtual HRESULT SetShowScanCheck(int checked) = 0;
  virtual HRESULT SetScanNormalCheck(int checked) = 0;

 protected:
  ~IQXProcessDefMgr5() = default;
};

struct IQXProcessDefMgr6 : IQXProcessDefMgr5 {
  virtual HRESULT StoreResults() = 0;
  virtual HRESULT isTolLibChecked(int* checked) = 0;
  virtual HRESULT SetTolLibCheck(int checked) = 0;
  virtual HRESULT GetExtremeSimulationFlag(LONG* flag) = 0;
  virtual HRESULT GetProcessRptSigmaLevel(LONG* level) = 0;
  virtual HRESULT GetToleranceSigmaLevel(LONG* level) = 0;
  virtual HRESULT CloseTolLibDialog() = 0;

 protected:
  ~IQXProcessDefMgr6() = default;
};

struct IQXProcessDefMgr7 : IQXProcessDefMgr6 {
  // Parallels CheckSimModelState, but the last output reports the mean shift run instead of
  // hlmDone.
  virtual HRESULT CheckSimModelMeanShiftState(LONG* exists, int* mcRuns, LONG* meanShiftDone) = 0;
  virtual HRESULT GetMSCWithMCSimsFlag(LONG* flag) = 0;
  virtual HRESULT IsPartBasedCorrelationUsed(LONG* used) = 0;

 protected:
  ~IQXProcessDefMgr7() = default;
};

// The pick actors and the tolerance library. Pointer-carrying arguments
// (the listener, tree view and tree control, JT B-reps) travel as raw
// addresses of the same process.
struct IFeaturePickActor : IUnknown {
  // The listener's type is not checked by the compiler: caller and actor must agree on the class
  // behind the address. The view is an ordinary interface pointer.
  virtual HRESULT Bind(unsigned long* listener, IProcessViewManager* view) = 0;
  virtual HRESULT DoPick(int* featureTypes, int count) = 0;
  virtual HRESULT EndPick() = 0;

 protected:
  ~IFeaturePickActor() = default;
};

struct IJtPickActor : IUnknown {
  // Declared again, not inherited: the two pick actors share no base but IUnknown, so one cannot
  // stand in for the other.
  virtual HRESULT Bind(unsigned long* listener, IProcessViewManager* view) = 0;
  virtual HRESULT DoPick(int pickType) = 0;
  virtual HRESULT EndPick() = 0;
  virtual HRESULT AddABrepToExistingBrep(unsigned long* brep, unsigned long* oneFaceBrep) = 0;

 protected:
  ~IJtPickActor() = default;
};

struct IJtPickActor2 : IJtPickActor {
  virtual HRESULT SetIsTaperFeature(LONG taper) = 0;
  virtual HRESULT GetIsTaperFeature(LONG* taper) = 0;
  virtual HRESULT SetTaperAngle(double angle) = 0;
  virtual HRESULT GetTaperAngle(double* angle) = 0;

 protected:
  ~IJtPickActor2() = default;
};

struct IToleranceLibrary : IUnknown {
  // The same event as IAPDocEventSink::Notify.
  virtual HRESULT Notify(unsigned short event, IAPElement* element, unsigned long length,
                         const unsigned char* message) = 0;
  // Creates the library dialog and loads the library file. The handles are
  // the tree's IQXTreeView and IQXTreeControl (core/), or null.
  virtual HRESULT Init(unsigned long* treeView, unsigned long* treeCtrl) = 0;
  // Needs Init first, since that call creates the dialog.
  virtual HRESULT ShowTolLibDialog(LONG show) = 0;
  virtual HRESULT Close() = 0;
  // Both flags are LONG, so swapping them compiles without complaint.
  virtual HRESULT SynchronizeWithPDoc(LONG calledFromPDoc, LONG showFeaturesToSever) = 0;

 protected:
  ~IToleranceLibrary() = default;
};
