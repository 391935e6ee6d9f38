/*
 * Joins one host view to its process tree and its command managers. The module manager and the
 * view handle are bound first; from them the code looks up the object broker, the view and the
 * document each time they are needed, rather than keeping them. PopulateTreeControl fills the tree
 * and registers this object as the sink for document and view events, which then come back through
 * the Notify methods and are passed to the tree; EndAllSinks undoes the registrations. The tree
 * view and the command managers are created at first use. Menu commands go to all the managers,
 * and the save command then goes on to the tree.
 */
#include "frame/QXProcessDefMgr.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "afx/app.h"
#include "com/bstr.h"
#include "common/CancelWindows.h"
#include "frame/QXProcessDefModuleMgr.h"

namespace {
// Has to equal ID_SAVE_PROCESS_DOCUMENT in FrameResources.h, the id in the File menu. If only one
// of them changed, the menu item would still return S_OK here but save nothing.
constexpr ULONG kSaveProcessDocument = 32922;
}  // namespace

CQXProcessDefMgr::~CQXProcessDefMgr() = default;

// Until a module manager is bound, the broker, view, toolbar and status line calls return E_FAIL,
// as all of them start from m_moduleMgr.
HRESULT CQXProcessDefMgr::BindQXProcessDefModuleMgr(IQXProcessDefModuleMgr* moduleMgr) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_moduleMgr = moduleMgr;
  return S_OK;
}

// The list is offered by the concrete class, not by the interface, hence the cast. With nothing
// bound, or with another implementation of the interface, the result is an empty list.
std::vector<CComPtr<IQXProcessDefMgr>> CQXProcessDefMgr::OpenViewManagers() const {
  auto* module = dynamic_cast<CQXProcessDefModuleMgr*>(m_moduleMgr.p);
  if (!module) return {};
  return module->ViewManagers();
}

// Only stores the handle. GetIPView gives it to the broker later, so it must be bound before
// anything that needs the view or the document.
HRESULT CQXProcessDefMgr::BindViewHandle(ULONG viewHandle) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_viewHandle = viewHandle;
  return S_OK;
}

// Creates the view once and returns S_OK, so callers ignore the result. Methods that must not
// bring a tree into being just to ask it something test m_treeView instead.
HRESULT CQXProcessDefMgr::EnsureTreeView() {
  if (!m_treeView) m_treeView = new CQXProcessTreeView(this);
  return S_OK;
}

HRESULT CQXProcessDefMgr::CreateTreeControl(CWnd* parent) {
  // Makes this module's MFC state current until the method returns, so that resources are looked
  // up here and not in the calling host.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  EnsureTreeView();
  m_treeView->CreateTreeControl(parent);
  return S_OK;
}

// S_FALSE is a success code: a caller has to test with SUCCEEDED, as a comparison with S_OK fails
// even though the call went through.
HRESULT CQXProcessDefMgr::ShowTreeControl(int show) {
  EnsureTreeView();
  m_treeView->ShowTreeControl(show);
  return S_FALSE;
}

HRESULT CQXProcessDefMgr::MoveViewWindow(int x, int y, int width, int height) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  EnsureTreeView();
  m_treeView->MoveTreeControl(x, y, width, height);
  return S_OK;
}

// Passes 1 to the tree view, where the menu command in HandleMenuCommand passes 0.
HRESULT CQXProcessDefMgr::Save() {
  EnsureTreeView();
  return m_treeView->Save(1);
}

HRESULT CQXProcessDefMgr::CloseTolLibDialog() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  EnsureTreeView();
  return m_treeView->CloseTolLibDialog();
}

void CQXProcessDefMgr::OfferToSaveToleranceLibrary() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Without a tree there is no library to offer, so none is created for the question.
  if (m_treeView) m_treeView->Tree().OfferToSaveToleranceLibrary();
}

void CQXProcessDefMgr::EndToleranceLibrary() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_treeView) m_treeView->Tree().EndToleranceLibrary();
}

// The out pointer is cleared before the first step that can fail, so a caller that ignores the
// result finds null, not a stale pointer.
HRESULT CQXProcessDefMgr::GetJWObjectBroker(IJWObjectBroker** broker) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!broker) return E_POINTER;
  *broker = nullptr;
  if (!m_moduleMgr) return E_FAIL;
  return m_moduleMgr->GetJWObjectBroker(broker);
}

// The broker turns the bound view handle into the view interface. On S_OK the pointer is not null
// and its reference belongs to the caller; CComPtr callers release it by themselves.
HRESULT CQXProcessDefMgr::GetIPView(IProcessViewManager** view) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!view) return E_POINTER;
  *view = nullptr;
  CComPtr<IJWObjectBroker> broker;
  if (!m_moduleMgr || FAILED(m_moduleMgr->GetJWObjectBroker(&broker)) || !broker) return E_FAIL;
  if (FAILED(broker->GetInterface(m_viewHandle, IID_IProcessViewManager, reinterpret_cast<void**>(view))) ||
      !*view) {
    // A pointer delivered together with a failure code still carries a reference. It is released
    // here, since the caller is told E_FAIL and gets null.
    if (*view) (*view)->Release();
    *view = nullptr;
    return E_FAIL;
  }
  return S_OK;
}

// Goes from the view to its document manager and on to the document. The result is a BOOL: FALSE
// is 0, the same value as S_OK, so it has to be tested with ! and not with FAILED.
BOOL CQXProcessDefMgr::GetAPDocument(IAPDocument** document) {
  if (!document) return FALSE;
  *document = nullptr;
  CComPtr<IProcessViewManager> view;
  if (FAILED(GetIPView(&view)) || !view) return FALSE;
  CComPtr<IProcessDocManager> docs;
  if (FAILED(view->GetProcessDoc(&docs)) || !docs) return FALSE;
  if (FAILED(docs->GetAPDocInterface(document)) || !*document) {
    // The same rule as in GetIPView: a reference that came with a failure is given back before
    // null is returned.
    if (*document) (*document)->Release();
    *document = nullptr;
    return FALSE;
  }
  return TRUE;
}

HRESULT CQXProcessDefMgr::PopulateTreeControl(int) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Memory that runs out while the tree fills, or while its sinks are
  // registered, leaves the tree empty: one that does not follow its
  // document would pass for it. The view says why.
  try {
    // Stands inside the try because creating the view can itself run out of memory.
    EnsureTreeView();
    CComPtr<IAPDocument> document;
    // Without a document nothing is filled and no sink is registered.
    if (!GetAPDocument(&document)) return E_FAIL;
    // The tree is filled before any sink can reach it.
    HRESULT filled = m_treeView->PopulateTree(document) ? S_OK : E_FAIL;
    // Registered even when the fill failed; that failure is kept in filled and returned further
    // down. This object is several sinks at once, and each cast picks the base that the other side
    // will call. EndAllSinks must use the same casts, or the pointer would not match the
    // registered one.
    document->RegisterEventSink(static_cast<IAPDocEventSink*>(this));
    CComPtr<IProcessViewManager> view;
    if (FAILED(GetIPView(&view)) || !view) return FAILED(filled) ? filled : S_OK;
    view->RegisterPViewPickSink(static_cast<IAPPViewPickSink*>(this));
    view->RegisterPViewVisibilitySink(static_cast<IAPPViewVisibilitySink*>(this));
    CComPtr<IProcessViewManager2> view2;
    // The session sink needs the second view interface. A view without it does not get this sink,
    // and that is not counted as a failure.
    if (SUCCEEDED(view->QueryInterface(IID_IProcessViewManager2, reinterpret_cast<void**>(&view2))) && view2)
      view2->RegisterPViewSessionSink(static_cast<IAPPViewSessionSink2*>(this));
    view->RegisterPViewContextMenuSink(static_cast<IAPPViewContextMenuSink*>(this));
    // A tree that could not be filled is reported, not passed off as filled.
    return FAILED(filled) ? filled : S_FALSE;
  } catch (const std::bad_alloc&) {
    // The view is null here if it was its own creation that ran out of memory.
    if (m_treeView) m_treeView->Tree().EmptyTree();
    return E_OUTOFMEMORY;
  }
}

// Every sink is unregistered on its own, whatever happened to the others;
// the first failure is reported at the end.
HRESULT CQXProcessDefMgr::EndAllSinks() {
  // The view is closing: its cycle dialog goes while it can still be
  // unregistered.
  if (m_treeView) m_treeView->Tree().SetCycleDialog(nullptr);
  HRESULT result = S_OK;
  // Keeps the first failure only: if the document's sink fails with one code and the pick sink
  // with another, the document's code is returned. Success codes such as S_FALSE are not recorded.
  auto note = [&](HRESULT hr) {
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  };
  CComPtr<IAPDocument> document;
  if (GetAPDocument(&document))
    note(document->UnregisterEventSink(static_cast<IAPDocEventSink*>(this)));
  else
    note(E_FAIL);
  CComPtr<IProcessViewManager> view;
  if (FAILED(GetIPView(&view)) || !view) {
    // The remaining sinks are all registered with the view, so without it there is nothing left to
    // undo. An earlier failure from the document step stays the one reported.
    note(E_FAIL);
    return result;
  }
  note(view->UnregisterPViewPickSink(static_cast<IAPPViewPickSink*>(this)));
  note(view->UnregisterPViewVisibilitySink(static_cast<IAPPViewVisibilitySink*>(this)));
  CComPtr<IProcessViewManager2> view2;
  // Mirrors PopulateTreeControl: a view without the second interface never got a session sink, so
  // its absence is not noted as a failure.
  if (SUCCEEDED(view->QueryInterface(IID_IProcessViewManager2, reinterpret_cast<void**>(&view2))) && view2)
    note(view2->UnregisterPViewSessionSink(static_cast<IAPPViewSessionSink2*>(this)));
  note(view->UnregisterPViewContextMenuSink(static_cast<IAPPViewContextMenuSink*>(this)));
  return result;
}

// The view is looked up even when the manager already exists. If that lookup fails, the result is
// E_FAIL while the member stays set, which is why the command methods test the member and not the
// result.
template <class T>
HRESULT CQXProcessDefMgr::MakeCommandManager(QXRefPtr<T>& member) {
  CComPtr<IProcessViewManager> view;
  if (FAILED(GetIPView(&view)) || !view) return E_FAIL;
  // The view is handed over at creation only; a later call leaves an existing manager as it is.
  if (!member) member = new T(Self(), view);
  return member ? S_OK : E_FAIL;
}

HRESULT CQXProcessDefMgr::GetFeatureCreateTool() { return MakeCommandManager(m_featureCreateTool); }
HRESULT CQXProcessDefMgr::GetAnimationMgr() {
  // Read before the call so that the callback below is installed once, right after the manager is
  // created, and not at every command.
  const bool made = m_animationMgr.get() != nullptr;
  const HRESULT hr = MakeCommandManager(m_animationMgr);
  // A run's results count in the room the view keeps to save.
  if (!made && m_animationMgr)
    m_animationMgr->KeepRoomToSaveWith([this](CAnimationMgr::Room step) {
      // The callback holds this manager as a plain pointer, so it must not run after the manager
      // has gone. It looks the tree up at each call, because the tree view may be created later
      // than the animation manager; until then the step does nothing.
      if (!m_treeView) return;
      CQXProcessTreeCtrl& tree = m_treeView->Tree();
      switch (step) {
        case CAnimationMgr::Room::Keep: tree.KeepRoomToSave(); break;
        case CAnimationMgr::Room::TryKeep: tree.TryKeepRoomToSave(); break;
        case CAnimationMgr::Room::Fit: tree.RefitRoomToSave(); break;
      }
    });
  return hr;
}
HRESULT CQXProcessDefMgr::GetNodeCreateTool() { return MakeCommandManager(m_nodeCreateTool); }
HRESULT CQXProcessDefMgr::GetMeasurementTool() { return MakeCommandManager(m_measurementTool); }
HRESULT CQXProcessDefMgr::GetQualityDataTool() { return MakeCommandManager(m_qualityDataTool); }
HRESULT CQXProcessDefMgr::GetPointCloudTool() { return MakeCommandManager(m_pointCloudTool); }

// Offers the command to the six managers in a fixed order, creating those that do not exist yet.
// For 32922 all six see it first, and only then is the tree asked to save.
HRESULT CQXProcessDefMgr::HandleMenuCommand(ULONG command) {
  const int id = static_cast<int>(command);
  // Every manager sees every command; their results are their own business.
  GetFeatureCreateTool();
  // Tested because creation fails while there is no view; the next manager is still offered the
  // command.
  if (m_featureCreateTool) m_featureCreateTool->HandleMenuCommand(id);
  GetAnimationMgr();
  if (m_animationMgr) m_animationMgr->HandleMenuCommand(id);
  GetNodeCreateTool();
  if (m_nodeCreateTool) m_nodeCreateTool->HandleMenuCommand(id);
  GetMeasurementTool();
  if (m_measurementTool) m_measurementTool->HandleMenuCommand(id);
  GetQualityDataTool();
  if (m_qualityDataTool) m_qualityDataTool->HandleMenuCommand(id);
  GetPointCloudTool();
  if (m_pointCloudTool) m_pointCloudTool->HandleMenuCommand(id);
  // A failed save is reported as failure, a cancelled one as S_FALSE.
  if (command == kSaveProcessDocument) {
    // With no tree there is nothing to save, so the save is reported as failed instead of being
    // run on a newly created empty tree.
    if (!m_treeView) return E_FAIL;
    return m_treeView->Save(0);
  }
  return S_OK;
}

// All the managers get the same flags pointer, so each one sees, and can change, what those before
// it left there.
HRESULT CQXProcessDefMgr::UpdateUIHandler(int command, int* flags) {
  if (!flags) return E_POINTER;
  GetFeatureCreateTool();
  if (m_featureCreateTool) m_featureCreateTool->UpdateUIHandler(command, flags);
  GetAnimationMgr();
  if (m_animationMgr) m_animationMgr->UpdateUIHandler(command, flags);
  GetNodeCreateTool();
  if (m_nodeCreateTool) m_nodeCreateTool->UpdateUIHandler(command, flags);
  GetMeasurementTool();
  if (m_measurementTool) m_measurementTool->UpdateUIHandler(command, flags);
  GetQualityDataTool();
  if (m_qualityDataTool) m_qualityDataTool->UpdateUIHandler(command, flags);
  GetPointCloudTool();
  if (m_pointCloudTool) m_pointCloudTool->UpdateUIHandler(command, flags);
  // Done after the managers, and with an or, so the bits they set are kept. It does not depend on
  // a tree being there.
  if (command == static_cast<int>(kSaveProcessDocument)) *flags |= 0x01;
  return S_OK;
}

HRESULT CQXProcessDefMgr::AddToolBarButtons(const char* toolbar, int position, UINT count, const UINT* ids) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_moduleMgr) return E_FAIL;
  // Reduces the module manager's answer to two values: any success becomes S_OK and any failure
  // E_FAIL.
  return SUCCEEDED(m_moduleMgr->AddToolBarButtons(toolbar, position, count, ids)) ? S_OK : E_FAIL;
}

HRESULT CQXProcessDefMgr::RemoveToolBarButtons(const char* toolbar, UINT count, const UINT* ids) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_moduleMgr) return E_FAIL;
  return SUCCEEDED(m_moduleMgr->RemoveToolBarButtons(toolbar, count, ids)) ? S_OK : E_FAIL;
}

// The frame broker is looked up afresh on every call.
CComPtr<IJWFrameBroker> CQXProcessDefMgr::FindFrameBroker() {
  CComPtr<IJWObjectBroker> broker;
  if (!m_moduleMgr || FAILED(m_moduleMgr->GetJWObjectBroker(&broker)) || !broker) return nullptr;
  // Going in, count is the room for handles, one here; coming back, it is the number found. A
  // successful call that found none leaves 0, and this is treated as no frame.
  ULONG count = 1;
  ULONG handle = 0;
  if (FAILED(broker->EnumRunningObjectsByClass(CLSID_JWFrameBroker, &count, &handle)) || count == 0) return nullptr;
  CComPtr<IJWFrameBroker> frame;
  if (FAILED(broker->GetInterface(handle, IID_IJWFrameBroker, reinterpret_cast<void**>(&frame)))) return nullptr;
  return frame;
}

// The host declares a wide string: the 8-bit text is converted.
HRESULT CQXProcessDefMgr::SetStatusLineText(const char* text) {
  CComPtr<IJWFrameBroker> frame = FindFrameBroker();
  if (!frame) return E_FAIL;
  // A null text is sent as an empty string. The converted string is a local that lives until the
  // host's call has returned.
  std::u16string wide = qx::ToWide(text ? text : "");
  return FAILED(frame->SetStatusLineText(wide.c_str())) ? E_FAIL : S_OK;
}

HRESULT CQXProcessDefMgr::RegisterModeless(HWND window, LONG isPropertySheet) {
  // The window is the view's whether or not the host frame takes it.
  KeepWithView(window);
  CComPtr<IJWFrameBroker> frame = FindFrameBroker();
  // Registration needs the second frame interface. With a host that lacks it the result is E_FAIL,
  // yet the window is already in m_viewWindows and is closed with the view all the same.
  CComPtr<IJWFrameBroker2> frame2;
  if (!frame || FAILED(frame->QueryInterface(IID_IJWFrameBroker2, reinterpret_cast<void**>(&frame2))) || !frame2)
    return E_FAIL;
  return FAILED(frame2->RegisterModelessWindow(window, isPropertySheet)) ? E_FAIL : S_OK;
}

// Called as a window goes (from its destructor too), which no want of
// memory may stop: the window leaves the view's list first, and memory
// that runs out in telling the host ends only the telling.
HRESULT CQXProcessDefMgr::UnregisterModeless(HWND window) {
  // Works on the handle's value alone and allocates nothing, so it succeeds even when the window
  // is half destroyed. A handle that is not in the list does no harm.
  std::erase(m_viewWindows, window);
  try {
    CComPtr<IJWFrameBroker> frame = FindFrameBroker();
    CComPtr<IJWFrameBroker2> frame2;
    if (!frame || FAILED(frame->QueryInterface(IID_IJWFrameBroker2, reinterpret_cast<void**>(&frame2))) || !frame2)
      return E_FAIL;
    return FAILED(frame2->UnregisterModelessWindow(window)) ? E_FAIL : S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

void CQXProcessDefMgr::KeepWithView(HWND window) {
  // Drops the handles of destroyed windows at each registration. Windows can give an old handle
  // value to a new window, so a stale entry could later name a window that is not this view's.
  std::erase_if(m_viewWindows, [](HWND w) { return !::IsWindow(w); });
  // A null handle is not kept, and a window registered twice is listed once.
  if (window && std::find(m_viewWindows.begin(), m_viewWindows.end(), window) == m_viewWindows.end())
    m_viewWindows.push_back(window);
}

// No tree means no unsaved parts: the result is an empty list, not an empty optional. An empty
// optional can only come from the tree, so callers have to tell the two apart.
std::optional<std::vector<std::string>> CQXProcessDefMgr::UnsavedParts() {
  if (!m_treeView) return std::vector<std::string>{};
  return m_treeView->Tree().UnsavedParts();
}

void CQXProcessDefMgr::CloseViewWindows() {
  // Each window leaves the list as it goes: the list is taken whole first.
  // Memory that runs out in a window's Cancel ends the close with the view
  // kept: the windows still open stay the view's, for the next close.
  std::vector<HWND> windows = std::exchange(m_viewWindows, {});
  try {
    qx::CancelWindows(windows);
  } catch (...) {
    // Windows that did close are taken out first. If A, B and C were open and A has gone when the
    // exception arrives, B and C go back on the list.
    std::erase_if(windows, [](HWND w) { return !::IsWindow(w); });
    if (m_viewWindows.empty()) {
      // The usual case: swapping needs no memory, which matters as memory may just have run out.
      m_viewWindows.swap(windows);
    } else {
      // The list is not empty when a window was registered during the close. Merging the two may
      // need memory; if that fails too, only the merge is given up and the first exception still
      // goes on.
      try {
        m_viewWindows.insert(m_viewWindows.end(), windows.begin(), windows.end());
      } catch (const std::bad_alloc&) {
      }
    }
    // The inner handler has ended by now, so this passes on the exception from CancelWindows and
    // not the one from the merge.
    throw;
  }
}

// Tree queries and commands: forwarded unchanged.
#define QX_FORWARD(call) \
  EnsureTreeView();      \
  return m_treeView->call

// The macro expands to two statements, the second a return, so it has to be the last thing in a
// body and cannot follow an if without braces. Even a plain query creates the tree view when there
// is none.
HRESULT CQXProcessDefMgr::GetSelectedElement(IAPElement** element) { QX_FORWARD(GetSelectedElement(element)); }
HRESULT CQXProcessDefMgr::GetRootNode(IAPNode** node) { QX_FORWARD(GetRootNode(node)); }
HRESULT CQXProcessDefMgr::GetParentOfSelectedElement(IAPElement** element) {
  QX_FORWARD(GetParentOfSelectedElement(element));
}
HRESULT CQXProcessDefMgr::DisplayGlobalSimPrefs() { QX_FORWARD(DisplayGlobalSimPrefs()); }
HRESULT CQXProcessDefMgr::GetAnimAndSimPrefs(int* sbsCycles, int* sbsSteps, int* mcSimulations, LONG* hlmWithMc,
                                             float* mcAmplitude, LONG* animateMc, LONG* showStatusBar,
                                             float* hlAmplitude, int* hlCycles, LONG* sbsShowsProblems,
                                             int* hlSteps) {
  QX_FORWARD(GetAnimAndSimPrefs(sbsCycles, sbsSteps, mcSimulations, hlmWithMc, mcAmplitude, animateMc, showStatusBar,
                                hlAmplitude, hlCycles, sbsShowsProblems, hlSteps));
}
HRESULT CQXProcessDefMgr::GetSimAnnPref(MeasurementAnnType** kinds, int* count) {
  // The animation manager is created before the tree is asked. Its result is not checked: the tree
  // is asked even if creation failed. GetSPCXYZPref keeps the same order.
  GetAnimationMgr();
  QX_FORWARD(GetSimAnnPref(kinds, count));
}
HRESULT CQXProcessDefMgr::GetSPCXYZPref(int* x, int* y, int* z) {
  GetAnimationMgr();
  QX_FORWARD(GetSPCXYZPref(x, y, z));
}
HRESULT CQXProcessDefMgr::GetMSCWithMCSimsFlag(LONG* flag) { QX_FORWARD(GetMSCWithMCSimsFlag(flag)); }
HRESULT CQXProcessDefMgr::GetExtremeSimulationFlag(LONG* flag) { QX_FORWARD(GetExtremeSimulationFlag(flag)); }
HRESULT CQXProcessDefMgr::GetProcessRptSigmaLevel(LONG* level) { QX_FORWARD(GetProcessRptSigmaLevel(level)); }
HRESULT CQXProcessDefMgr::GetToleranceSigmaLevel(LONG* level) { QX_FORWARD(GetToleranceSigmaLevel(level)); }
HRESULT CQXProcessDefMgr::IsPartBasedCorrelationUsed(LONG* used) { QX_FORWARD(IsPartBasedCorrelationUsed(used)); }
HRESULT CQXProcessDefMgr::ShowNormal(IAPElement* element) { QX_FORWARD(ShowNormal(element)); }
HRESULT CQXProcessDefMgr::HideNormal(IAPElement* element) { QX_FORWARD(HideNormal(element)); }
HRESULT CQXProcessDefMgr::ReadScanPoint() { QX_FORWARD(ReadScanPoint()); }
HRESULT CQXProcessDefMgr::ViewScanPoint() { QX_FORWARD(ViewScanPoint()); }
HRESULT CQXProcessDefMgr::DeleteScanPoint() { QX_FORWARD(DeleteScanPoint()); }
HRESULT CQXProcessDefMgr::ShowScanPoint() { QX_FORWARD(ShowScanPoint()); }
HRESULT CQXProcessDefMgr::ShowScanPointNormal() { QX_FORWARD(ShowScanPointNormal()); }
HRESULT CQXProcessDefMgr::DisplayGlobalScanPointPrefs() { QX_FORWARD(DisplayGlobalScanPointPrefs()); }
HRESULT CQXProcessDefMgr::isReadScanMenuItemEnabled(int* v) { QX_FORWARD(isReadScanMenuItemEnabled(v)); }
HRESULT CQXProcessDefMgr::isViewScanMenuItemEnabled(int* v) { QX_FORWARD(isViewScanMenuItemEnabled(v)); }
HRESULT CQXProcessDefMgr::isDeleteScanMenuItemEnabled(int* v) { QX_FORWARD(isDeleteScanMenuItemEnabled(v)); }
HRESULT CQXProcessDefMgr::isShowScanMenuItemEnabled(int* v) { QX_FORWARD(isShowScanMenuItemEnabled(v)); }
HRESULT CQXProcessDefMgr::isScanNormalMenuItemEnabled(int* v) { QX_FORWARD(isScanNormalMenuItemEnabled(v)); }
HRESULT CQXProcessDefMgr::isShowScanChecked(int* v) { QX_FORWARD(isShowScanChecked(v)); }
HRESULT CQXProcessDefMgr::isScanNormalChecked(int* v) { QX_FORWARD(isScanNormalChecked(v)); }
HRESULT CQXProcessDefMgr::isTolLibChecked(int* v) { QX_FORWARD(isTolLibChecked(v)); }
HRESULT CQXProcessDefMgr::SetShowScanCheck(int v) { QX_FORWARD(SetShowScanCheck(v)); }
HRESULT CQXProcessDefMgr::SetScanNormalCheck(int v) { QX_FORWARD(SetScanNormalCheck(v)); }
HRESULT CQXProcessDefMgr::SetTolLibCheck(int v) { QX_FORWARD(SetTolLibCheck(v)); }

#undef QX_FORWARD

// The tree view answers with a truth value, which is turned into an HRESULT here; returned as it
// is, a failure of 0 would read as S_OK.
HRESULT CQXProcessDefMgr::MakeElementVisible(IAPElement* element, LONG recurse) {
  EnsureTreeView();
  return m_treeView->MakeElementVisible(element, recurse) ? S_OK : E_FAIL;
}

// Simulation state: only an animation manager that exists is asked.
HRESULT CQXProcessDefMgr::NotifyAnimationCleanUp(LONG partial) {
  // Without an animation manager there is no simulation model to clean up, so this is success and
  // none is created. The methods below follow the same rule.
  if (!m_animationMgr) return S_OK;
  // A partial clean-up returns the manager's own code; a full one releases the model and reports
  // only S_OK or E_FAIL.
  if (partial) return m_animationMgr->NotifyAnimationCleanUp();
  return FAILED(m_animationMgr->ReleaseSimulationModel(1)) ? E_FAIL : S_OK;
}

HRESULT CQXProcessDefMgr::NotifyAnimationFreeSim() {
  // The manager's result is dropped: the caller gets S_OK either way.
  if (m_animationMgr) m_animationMgr->NotifyAnimationFreeSim();
  return S_OK;
}

HRESULT CQXProcessDefMgr::StoreResults() {
  if (!m_animationMgr) return S_OK;
  return FAILED(m_animationMgr->StoreResults()) ? E_FAIL : S_OK;
}

HRESULT CQXProcessDefMgr::ReportSimulationProblems() {
  if (!m_animationMgr) return S_OK;
  return FAILED(m_animationMgr->ReportSimulationProblems(1)) ? E_FAIL : S_OK;
}

// All three pointers are checked before any is written. The outputs are then zeroed, so without an
// animation manager the caller reads no model, 0 runs and not done, together with S_OK.
HRESULT CQXProcessDefMgr::CheckSimModelState(LONG* exists, int* mcRuns, LONG* hlmDone) {
  if (!exists || !mcRuns || !hlmDone) return E_POINTER;
  *exists = 0;
  *mcRuns = 0;
  *hlmDone = 0;
  if (!m_animationMgr) return S_OK;
  return FAILED(m_animationMgr->CheckSimModelState(exists, mcRuns, hlmDone)) ? E_FAIL : S_OK;
}

HRESULT CQXProcessDefMgr::CheckSimModelMeanShiftState(LONG* exists, int* mcRuns, LONG* meanShiftDone) {
  if (!exists || !mcRuns || !meanShiftDone) return E_POINTER;
  *exists = 0;
  *mcRuns = 0;
  *meanShiftDone = 0;
  if (!m_animationMgr) return S_OK;
  return FAILED(m_animationMgr->CheckSimModelMeanShiftState(exists, mcRuns, meanShiftDone)) ? E_FAIL : S_OK;
}

// Sinks.
HRESULT CQXProcessDefMgr::Notify(unsigned short event, IAPElement* element, unsigned long length,
                                 const unsigned char* message) {
  // Brings the tree in line with a document event, then discards what was computed from the older
  // state. The order matters for failures: the tree is up to date even when releasing the model
  // fails and E_FAIL is returned.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  EnsureTreeView();
  switch (event & 0xFFFF) {
    case 1: {
      // The message carries the changed interface's id (maybe unaligned).
      IID changed{};
      // An id is read only when the message holds at least sizeof(IID), that is 16 bytes; extra
      // bytes are ignored. With a shorter or null message the tree view gets a null id and has to
      // do without knowing which interface changed.
      const bool hasId = message && length >= sizeof changed;
      if (hasId) std::memcpy(&changed, message, sizeof changed);
      m_treeView->RefreshElementItem(element, hasId ? &changed : nullptr);
      break;
    }
    // Both events take the item out of the tree; the flag tells the tree view whether it was the
    // delete event.
    case 3:
    case 5:
      m_treeView->RemoveElementItem(element, (event & 0xFFFF) == AP_EVENT_DELETED);
      break;
    case 4:
      m_treeView->InsertElementItem(element);
      break;
    // Other events leave the items alone but still reach the steps after the switch, so they too
    // put the stored results in question and release the model.
    default:
      break;
  }
  // The simulation model no longer describes the document, and the stored
  // results may not either.
  m_treeView->Tree().StoredResultsInQuestion();
  if (m_animationMgr && FAILED(m_animationMgr->ReleaseSimulationModel(1))) return E_FAIL;
  return S_OK;
}

// A pick in the view is carried over to the tree's selection.
HRESULT CQXProcessDefMgr::NotifyPick(IAPElement* element) {
  EnsureTreeView();
  m_treeView->SelectElementItem(element);
  return S_OK;
}

// Nothing is kept for the pick sink, so there is nothing to undo; the tree keeps its selection.
HRESULT CQXProcessDefMgr::NotifyForcedUnregisterPick() { return S_OK; }

// Only passes the news on to the tree view. MakeVisible below is the request form, and unlike this
// one it reports whether the tree view managed it.
HRESULT CQXProcessDefMgr::NotifyVisible(IAPElement* element) {
  EnsureTreeView();
  m_treeView->OnElementVisible(element);
  return S_OK;
}

HRESULT CQXProcessDefMgr::NotifyInvisible(IAPElement* element) {
  EnsureTreeView();
  m_treeView->OnElementInvisible(element);
  return S_OK;
}

HRESULT CQXProcessDefMgr::MakeVisible(IAPElement* element, LONG recurse) {
  EnsureTreeView();
  return m_treeView->OnMakeVisible(element, recurse) ? S_OK : E_FAIL;
}

HRESULT CQXProcessDefMgr::MakeInvisble(IAPElement* element, LONG recurse) {
  EnsureTreeView();
  return m_treeView->OnMakeInvisible(element, recurse) ? S_OK : E_FAIL;
}

HRESULT CQXProcessDefMgr::GetCount(int* count) {
  EnsureTreeView();
  return m_treeView->GetItemCount(count) ? S_OK : E_FAIL;
}

// The pointers and maxCount go to the tree view unchecked, so any test of them has to be made
// there.
HRESULT CQXProcessDefMgr::GetVisibleElements(int* count, IAPPointerList* list, int maxCount, int* states) {
  EnsureTreeView();
  return m_treeView->GetVisibleElements(count, list, maxCount, states) ? S_OK : E_FAIL;
}

HRESULT CQXProcessDefMgr::GetVisibilityState(IAPElement* element, int* state) {
  EnsureTreeView();
  return m_treeView->GetVisibilityState(element, state) ? S_OK : E_FAIL;
}

// Returns S_OK whatever the command did, as the tree view's handling gives no result back to the
// view.
HRESULT CQXProcessDefMgr::NotifyCM(IAPElement* element, USHORT command) {
  EnsureTreeView();
  m_treeView->OnContextMenuCommand(element, command);
  return S_OK;
}
