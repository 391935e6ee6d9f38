#include "frame/QXProcessDefModuleMgr.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "afx/app.h"
#include "afx/msg.h"
#include "com/bstr.h"
#include "com/creation.h"
#include "afx/cstring.h"
#include "common/OutOfMemory.h"
#include "frame/FrameResources.h"
#include "frame/QXProcessDefMgr.h"

namespace {

using namespace qx::frame;

constexpr UINT kBoxOk = MB_TASKMODAL | MB_ICONEXCLAMATION;            // 0x2030
constexpr UINT kBoxYesNo = MB_TASKMODAL | MB_ICONEXCLAMATION | MB_YESNO;  // 0x2034
constexpr int kSecondaryFrameType = 3;
constexpr ULONG kToolBarValueOffset = 0x400;

struct ToolBarSet {
  const char* name;
  std::vector<UINT> ids;  // 0 is a separator
};

const std::vector<ToolBarSet>& ToolBarSets() {
  static const std::vector<ToolBarSet> sets = {
      {"KYT Element",
       {32905, 0, 32891, 32890, 32892, 0, 32820, 32836, 32837, 32838, 32840, 32839, 0, 32901, 0, 32888, 0, 33028}},
      {"KYT Simulation", {32863, 32864, 32865, 0, 32873}},
      {"KYT Measurement", {32896, 0, 32897, 32898, 32899, 32908, 32909, 32912, 32911}},
      {"Quality Data", {32975, 0, 32971, 32972}},
      {"Point Cloud", {33003, 0, 33007, 33004, 33002, 33008, 33005, 33006}},
  };
  return sets;
}

void ErrorBox(const std::string& text) { ::MessageBox(nullptr, text.c_str(), "Error", kBoxOk); }

}  // namespace

CQXProcessDefModuleMgr::~CQXProcessDefModuleMgr() {
  m_placeholder.reset();
  m_viewManagers.clear();
  if (m_container.m_hWnd) m_container.UnsubclassWindow();
  m_toolBarHost = nullptr;
  m_ownToolBarSink = nullptr;
  m_frameBroker = nullptr;
  m_objectBroker = nullptr;
}

// IQXProcessDefModuleMgr

HRESULT CQXProcessDefModuleMgr::GetJWObjectBroker(IJWObjectBroker** broker) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!broker) return E_POINTER;
  *broker = m_objectBroker;
  if (*broker) (*broker)->AddRef();
  return S_OK;
}

HRESULT CQXProcessDefModuleMgr::GetJWFrameBroker(IJWFrameBroker** broker) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!broker) return E_POINTER;
  *broker = m_frameBroker;
  if (*broker) (*broker)->AddRef();
  return S_OK;
}

// The host names toolbars in wide text.
HRESULT CQXProcessDefModuleMgr::AddToolBarButtons(const char* toolbar, int position, UINT count, const UINT* ids) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_toolBarHost) return E_FAIL;
  std::u16string name = qx::ToWide(toolbar ? toolbar : "");
  HRESULT hr = m_toolBarHost->AddToolBarButtons(m_ownHandle, name.c_str(), position, count, ids, m_ownToolBarSink);
  return FAILED(hr) ? E_FAIL : S_OK;
}

HRESULT CQXProcessDefModuleMgr::RemoveToolBarButtons(const char* toolbar, UINT count, const UINT* ids) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_toolBarHost) return E_FAIL;
  std::u16string name = qx::ToWide(toolbar ? toolbar : "");
  HRESULT hr = m_toolBarHost->RemoveToolBarButtons(m_ownHandle, name.c_str(), count, ids, m_ownToolBarSink);
  return FAILED(hr) ? E_FAIL : S_OK;
}

// IJWBrokeredObject

HRESULT CQXProcessDefModuleMgr::SetObjectBroker(IJWObjectBroker* broker) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_objectBroker = broker;
  return S_OK;
}

HRESULT CQXProcessDefModuleMgr::Notify(USHORT command, ULONG length, const BYTE* message) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ULONG value = 0;
  if (message && length >= sizeof(ULONG)) std::memcpy(&value, message, sizeof(ULONG));
  // No exception goes back to the host: memory that runs out in a command
  // ends that command, said in a box, and the documents stay open.
  HRESULT hr = E_OUTOFMEMORY;
  qx::RunCommand([&] { hr = Dispatch(command, value); });
  return hr;
}

HRESULT CQXProcessDefModuleMgr::Dispatch(USHORT command, ULONG value) {
  switch (command & 0xFFFF) {
    case HOST_EVENT_START:
      m_ownHandle = value;
      OnStart(value);
      break;
    case HOST_EVENT_STOP:
      OnStop(value);
      break;
    case HOST_EVENT_VIEW_CREATED:
      OnViewCreated(value);
      break;
    case HOST_EVENT_COMMAND:
      if (CComPtr<IQXProcessDefMgr> mgr; FindViewManager(m_activeView, &mgr)) mgr->HandleMenuCommand(value);
      break;
    case HOST_EVENT_VIEW_ACTIVATED:
      OnViewActivated(value);
      break;
    case HOST_EVENT_VIEW_DEACTIVATED:
      if (m_objectBroker) {
        CComPtr<IProcessViewManager> view;
        m_objectBroker->GetInterface(value, IID_IProcessViewManager, reinterpret_cast<void**>(&view));
      }
      OnViewDeactivated(value);
      break;
    case HOST_EVENT_VIEW_CLOSING:
      // S_FALSE tells the host the view stays open.
      if (!OnViewClosing(value)) return S_FALSE;
      break;
    case HOST_EVENT_ACTIVE_VIEW_LOST:
      OnActiveViewLost();
      break;
    default:
      break;
  }
  return S_OK;
}

BOOL CQXProcessDefModuleMgr::Find3DModuleManager(ULONG* handle) const {
  *handle = 0;
  if (!m_objectBroker) return FALSE;
  ULONG count = 1;
  if (FAILED(m_objectBroker->EnumRunningObjectsByClass(CLSID_Zel3DModuleManager, &count, handle)) || count == 0) {
    *handle = 0;
    return FALSE;
  }
  return TRUE;
}

void CQXProcessDefModuleMgr::OnStart(ULONG ownHandle) {
  m_toolBarSetCounter = 1;
  if (!m_objectBroker) return;
  ULONG frame = 0;
  ULONG count = 1;
  if (SUCCEEDED(m_objectBroker->EnumRunningObjectsByClass(CLSID_JWFrame, &count, &frame)) && count > 0) {
    m_frameBroker = nullptr;
    m_objectBroker->GetInterface(frame, IID_IJWFrameBroker, reinterpret_cast<void**>(&m_frameBroker));
  } else {
    frame = 0;
  }
  m_objectBroker->RegisterInterest(ownHandle, 1, CLSID_ProcessViewManager);
  if (ULONG mm3d = 0; m_frameBroker && Find3DModuleManager(&mm3d))
    m_frameBroker->AddMenuToMenuPage(mm3d, ownHandle, IDR_QXPROCESSDEF_MENU);

  m_toolBarHost = nullptr;
  if (!frame || FAILED(m_objectBroker->GetInterface(frame, IID_IJWToolBarHost,
                                                    reinterpret_cast<void**>(&m_toolBarHost))) ||
      !m_toolBarHost)
    return;
  std::u16string name = qx::ToWide("ZurEru");
  if (FAILED(m_toolBarHost->AddToolBar(ownHandle, IDR_STATIC_TOOLBAR, 0, name.c_str()))) {
    ErrorBox("Internal Error. Failed to add toolbar.");
    return;
  }
  m_ownToolBarSink = static_cast<IJWDynamicToolBarSink*>(this);
  if (FAILED(m_toolBarHost->AddDynamicToolBar(ownHandle, IDR_DYNAMIC_TOOLBAR, 0, m_ownToolBarSink)))
    ErrorBox("Internal Error. Failed to add dynamic toolbar.");
}

void CQXProcessDefModuleMgr::OnStop(ULONG handle) {
  if (m_objectBroker) m_objectBroker->UnregisterInterest(handle, 1, CLSID_ProcessViewManager);
}

void CQXProcessDefModuleMgr::OnViewCreated(ULONG viewHandle) {
  // A view left without its whole tree for want of memory is an open that
  // did not give what was asked: the host hears it before the box, which
  // may want memory too.
  const auto treeless = [](HRESULT hr) {
    if (hr != E_OUTOFMEMORY) return;
    qx::NoteOutOfMemory();
    ErrorBox("Out of memory: the process tree of the view could not be filled. The document is open as it was.");
  };
  if (m_viewManagers.empty()) {
    if (!m_frameBroker) return;
    std::u16string title = qx::ToWide("ZurERU");
    if (const HRESULT made =
            m_frameBroker->CreateSecondaryWindow(m_ownHandle, m_ownHandle, kSecondaryFrameType, title.c_str(),
                                                 IDI_SECONDARY_WINDOW, &m_secondaryWindowKey, title.c_str(), 0);
        FAILED(made))
      return treeless(made);
  }
  CComPtr<IQXProcessDefMgr> mgr;
  if (const HRESULT made = QORCoCreateInstance(CLSID_QXProcessDefMgr, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_IQXProcessDefMgr, reinterpret_cast<void**>(&mgr));
      FAILED(made) || !mgr) {
    // The secondary window stays only while some view holds it.
    if (m_viewManagers.empty() && m_frameBroker)
      m_frameBroker->RemoveSecondaryWindow(kSecondaryFrameType, m_secondaryWindowKey);
    return treeless(made);
  }
  mgr->BindQXProcessDefModuleMgr(this);
  mgr->BindViewHandle(viewHandle);
  mgr->CreateTreeControl(&m_container);
  ++m_viewCounter;
  treeless(mgr->PopulateTreeControl(m_viewCounter));
  ShowPlaceholder(false);
  mgr->ShowTreeControl(1);
  mgr->MoveViewWindow(m_paneRect.left, m_paneRect.top, m_paneRect.right - m_paneRect.left,
                      m_paneRect.bottom - m_paneRect.top);
  m_viewManagers[viewHandle] = mgr;
}

bool CQXProcessDefModuleMgr::OnViewClosing(ULONG viewHandle) {
  auto it = m_viewManagers.find(viewHandle);
  if (it != m_viewManagers.end()) {
    // A box or modal dialog waiting for the person belongs to a command that
    // still works on a document: none goes from under it. (The host's frame
    // takes no clicks then; a close that comes all the same is refused.)
    if (::IsModalLoopRunning()) return false;
    CComPtr<IQXProcessDefMgr> mgr = it->second;
    auto* own = dynamic_cast<CQXProcessDefMgr*>(mgr.p);
    // The library is asked about before the document; its window goes only
    // with the view, so that a close that does not happen leaves it shown
    // and in use.
    if (own) {
      own->OfferToSaveToleranceLibrary();
    } else {
      CComPtr<IQXProcessDefMgr6> mgr6;
      if (SUCCEEDED(mgr->QueryInterface(IID_IQXProcessDefMgr6, reinterpret_cast<void**>(&mgr6))) && mgr6)
        mgr6->CloseTolLibDialog();
    }
    // The view's sheets and dialogs go as their Cancel takes them: what they
    // hold unconfirmed is no part of the document asked about next, and
    // nothing is left that could store into it once the view is closed.
    if (own) own->CloseViewWindows();
    // A save the user asked for and did not get keeps the view and its
    // changes: cancelled (the save says nothing) or failed (it said why).
    // Memory that runs out in it leaves this handler: the event's answer is
    // then E_OUTOFMEMORY, which keeps the view as well.
    if (::MessageBox(nullptr, "Do you wish to save the document?", "WARNING", kBoxYesNo) == IDYES &&
        mgr->Save() != S_OK)
      return false;
    // Kept for the host, which asks once the view is gone; unknown when
    // memory runs out for it.
    if (own) {
      try {
        m_unsavedAtClose[viewHandle] = own->UnsavedParts();
      } catch (const std::bad_alloc&) {
        m_unsavedAtClose.erase(viewHandle);
      }
    }
    if (own) own->EndToleranceLibrary();
    mgr->EndAllSinks();
    // A sheet still open holds the manager: its tree leaves the pane now.
    mgr->ShowTreeControl(0);
    // The handler may have changed the map; look the view up again.
    m_viewManagers.erase(viewHandle);
  }
  if (m_viewManagers.empty() && m_frameBroker)
    m_frameBroker->RemoveSecondaryWindow(kSecondaryFrameType, m_secondaryWindowKey);
  return true;
}

std::optional<std::vector<std::string>> CQXProcessDefModuleMgr::UnsavedAtClose(ULONG viewHandle) const {
  const auto it = m_unsavedAtClose.find(viewHandle);
  return it == m_unsavedAtClose.end() ? std::nullopt : it->second;
}

void CQXProcessDefModuleMgr::ShowPlaceholder(bool show) {
  if (m_placeholder && ::IsWindow(m_placeholder->m_hWnd)) m_placeholder->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CQXProcessDefModuleMgr::OnViewActivated(ULONG viewHandle) {
  ULONG previous = m_activeView;
  m_activeView = viewHandle;
  ShowPlaceholder(viewHandle == 0);
  if (CComPtr<IQXProcessDefMgr> mgr; FindViewManager(previous, &mgr)) {
    mgr->ShowTreeControl(0);
    mgr->NotifyAnimationCleanUp(0);
  }
  if (CComPtr<IQXProcessDefMgr> mgr; FindViewManager(viewHandle, &mgr)) mgr->ShowTreeControl(1);
}

void CQXProcessDefModuleMgr::OnViewDeactivated(ULONG viewHandle) {
  if (viewHandle != m_activeView) return;
  if (CComPtr<IQXProcessDefMgr> mgr; FindViewManager(viewHandle, &mgr)) mgr->ShowTreeControl(0);
  m_activeView = 0;
}

void CQXProcessDefModuleMgr::OnActiveViewLost() {
  if (CComPtr<IQXProcessDefMgr> mgr; FindViewManager(m_activeView, &mgr)) mgr->ShowTreeControl(0);
  m_activeView = 0;
  ShowPlaceholder(true);
}

BOOL CQXProcessDefModuleMgr::FindViewManager(ULONG viewHandle, IQXProcessDefMgr** manager) const {
  if (!manager) return FALSE;
  *manager = nullptr;
  auto it = m_viewManagers.find(viewHandle);
  if (it == m_viewManagers.end() || !it->second) return FALSE;
  *manager = it->second;
  (*manager)->AddRef();
  return TRUE;
}

// IJWSecondaryWindow

HRESULT CQXProcessDefModuleMgr::SetWindowRect(int x, int y, int width, int height) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_paneRect = RECT{x, y, x + width, y + height};
  if (m_placeholder && ::IsWindow(m_placeholder->m_hWnd)) m_placeholder->MoveWindow(x, y, width, height, TRUE);
  for (auto& [handle, mgr] : m_viewManagers) mgr->MoveViewWindow(x, y, width, height);
  return S_OK;
}

HRESULT CQXProcessDefModuleMgr::AttachWindow(HWND pane, ULONG) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_container.m_hWnd) m_container.UnsubclassWindow();
  m_attachedWindow = pane;
  m_container.SubclassWindow(pane);
  if (!m_placeholder) {
    auto placeholder = std::make_unique<CWnd>();
    const char* windowClass = AfxRegisterWndClass(0, nullptr, GetStockBrush(LTGRAY_BRUSH), nullptr);
    if (placeholder->Create(windowClass, "TXR Default Tree CWnd", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0},
                            &m_container, 0)) {
      placeholder->ShowWindow(SW_SHOW);
      m_placeholder = std::move(placeholder);
    }
  }
  return S_OK;
}

HRESULT CQXProcessDefModuleMgr::DetachWindow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_container.m_hWnd) m_container.UnsubclassWindow();
  m_attachedWindow = nullptr;
  return S_OK;
}

HRESULT CQXProcessDefModuleMgr::GetViewHandle(ULONG*) { return S_FALSE; }

// IJWCommandProvider and IJWDynamicToolBarSink: in the caller's state.

HRESULT CQXProcessDefModuleMgr::GetResourceInstance(HINSTANCE* instance) {
  if (!instance) return E_POINTER;
  *instance = AfxGetStaticModuleState()->m_hCurrentResourceHandle;
  return S_OK;
}

HRESULT CQXProcessDefModuleMgr::Reserved4(LONG* value) {
  if (value) *value = 0;
  return S_OK;
}

HRESULT CQXProcessDefModuleMgr::Reserved5(LONG) { return S_OK; }

HRESULT CQXProcessDefModuleMgr::UpdateCommandUI(int command, int* flags) {
  if (CComPtr<IQXProcessDefMgr> mgr; FindViewManager(m_activeView, &mgr)) mgr->UpdateUIHandler(command, flags);
  return S_OK;
}

HRESULT CQXProcessDefModuleMgr::GetToolBarInfo(BSTR* name, int* toolbarCount, int* buttonCount, UINT* buttonIds,
                                               UINT idCapacity, ULONG* value) {
  const auto& sets = ToolBarSets();
  if (toolbarCount) *toolbarCount = static_cast<int>(sets.size());
  ULONG mm3d = 0;
  if (!Find3DModuleManager(&mm3d)) {
    CString text;
    text.Format("Internal Error. Failed to get handle for Zel3DModuleManager. Toolbar count = %d",
                m_toolBarSetCounter);
    ErrorBox(static_cast<const char*>(text));
    return E_FAIL;
  }
  if (m_toolBarSetCounter >= 1 && m_toolBarSetCounter <= static_cast<int>(sets.size())) {
    const ToolBarSet& set = sets[static_cast<size_t>(m_toolBarSetCounter - 1)];
    // Never write past the host's buffer.
    if (!name || !buttonCount || !value || (!buttonIds && !set.ids.empty()) || idCapacity < set.ids.size())
      return E_INVALIDARG;
    std::u16string wide = qx::ToWide(set.name);
    *name = SysAllocString(wide.c_str());
    *buttonCount = static_cast<int>(set.ids.size());
    for (size_t i = 0; i < set.ids.size(); ++i) buttonIds[i] = set.ids[i];
    *value = mm3d + kToolBarValueOffset;
  }
  ++m_toolBarSetCounter;
  return S_OK;
}

HRESULT CQXProcessDefModuleMgr::Reserved8(LONG, LONG) { return S_OK; }

HRESULT CQXProcessDefModuleMgr::Reserved9(LONG* a, LONG* b) {
  if (a) *a = 0;
  if (b) *b = -1;
  return S_OK;
}

HRESULT CQXProcessDefModuleMgr::HandleCommand(UINT command) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // As for the host's events: memory that runs out ends the command only.
  const bool ran = qx::RunCommand([&] {
    if (CComPtr<IQXProcessDefMgr> mgr; FindViewManager(m_activeView, &mgr)) mgr->HandleMenuCommand(command);
  });
  return ran ? S_OK : E_OUTOFMEMORY;
}
