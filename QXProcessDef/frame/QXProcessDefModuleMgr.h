#pragma once
// The module manager: the module's face towards the host frame. It takes
// the host's numbered events, adds the module's menu and toolbars, owns the
// container window in the docking pane, keeps one process-definition
// manager per process view and routes commands to the active view's one.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "afx/wnd.h"
#include "com/object.h"
#include "common/XmlSupport.h"
#include "core/QXProcessDefInterfaces.h"

class CQXProcessDefModuleMgr final
    : public qx::ComObject<IQXProcessDefModuleMgr, IJWBrokeredObject, IJWSecondaryWindow, IJWCommandProvider,
                           IJWDynamicToolBarSink> {
  QX_BEGIN_INTERFACE_MAP(CQXProcessDefModuleMgr)
  QX_INTERFACE_ENTRY(IQXProcessDefModuleMgr)
  QX_INTERFACE_ENTRY(IJWBrokeredObject)
  QX_INTERFACE_ENTRY(IJWSecondaryWindow)
  QX_INTERFACE_ENTRY(IJWCommandProvider)
  QX_INTERFACE_ENTRY(IJWDynamicToolBarSink)
  QX_END_INTERFACE_MAP()

 public:
  CQXProcessDefModuleMgr() = default;
  ~CQXProcessDefModuleMgr() override;

  // IQXProcessDefModuleMgr
  HRESULT GetJWObjectBroker(IJWObjectBroker** broker) override;
  HRESULT GetJWFrameBroker(IJWFrameBroker** broker) override;
  HRESULT AddToolBarButtons(const char* toolbar, int position, UINT count, const UINT* ids) override;
  HRESULT RemoveToolBarButtons(const char* toolbar, UINT count, const UINT* ids) override;
  // IJWBrokeredObject
  HRESULT Notify(USHORT command, ULONG length, const BYTE* message) override;
  HRESULT SetObjectBroker(IJWObjectBroker* broker) override;
  // IJWSecondaryWindow
  HRESULT SetWindowRect(int x, int y, int width, int height) override;
  HRESULT AttachWindow(HWND pane, ULONG reserved) override;
  HRESULT DetachWindow() override;
  HRESULT GetViewHandle(ULONG* handle) override;
  // IJWCommandProvider and IJWDynamicToolBarSink
  HRESULT GetResourceInstance(HINSTANCE* instance) override;
  HRESULT Reserved4(LONG* value) override;
  HRESULT Reserved5(LONG value) override;
  HRESULT UpdateCommandUI(int command, int* flags) override;
  HRESULT GetToolBarInfo(BSTR* name, int* toolbarCount, int* buttonCount, UINT* buttonIds, UINT idCapacity,
                         ULONG* value) override;
  HRESULT Reserved8(LONG a, LONG b) override;
  HRESULT Reserved9(LONG* a, LONG* b) override;
  HRESULT HandleCommand(UINT command) override;

  // The view's manager with a reference; FALSE (and null) when there is none.
  BOOL FindViewManager(ULONG viewHandle, IQXProcessDefMgr** manager) const;

  ULONG ActiveView() const { return m_activeView; }
  size_t ViewCount() const { return m_viewManagers.size(); }
  // The managers of every open view, in view-handle order.
  std::vector<CComPtr<IQXProcessDefMgr>> ViewManagers() const {
    std::vector<CComPtr<IQXProcessDefMgr>> out;
    for (const auto& [handle, mgr] : m_viewManagers) out.push_back(mgr);
    return out;
  }
  // What a save would have written that the last one did not, for a view
  // closed, as its close left it: after the questions the close asked (a
  // save in them counts), before the view went. Nothing for an open view or
  // one never closed, or when that could not be told.
  std::optional<std::vector<std::string>> UnsavedAtClose(ULONG viewHandle) const;
  CWnd* Placeholder() const { return m_placeholder.get(); }
  CWnd& Container() { return m_container; }
  int ToolBarSetCounter() const { return m_toolBarSetCounter; }

 private:
  void OnStart(ULONG ownHandle);
  void OnStop(ULONG handle);
  // One host event (the Notify body).
  HRESULT Dispatch(USHORT command, ULONG value);
  void OnViewCreated(ULONG viewHandle);
  // False when the view stays open: the user chose to save and the save
  // was cancelled or failed.
  bool OnViewClosing(ULONG viewHandle);
  void OnViewActivated(ULONG viewHandle);
  void OnViewDeactivated(ULONG viewHandle);
  void OnActiveViewLost();
  void ShowPlaceholder(bool show);
  // The handle of the running 3-D module manager; FALSE when none runs.
  BOOL Find3DModuleManager(ULONG* handle) const;

  // The XML library stays started while the module lives, so that no
  // command starts it: started where memory runs out, it ends the process
  // rather than failing.
  qx::XmlPlatform m_xml;
  CComPtr<IJWObjectBroker> m_objectBroker;
  CComPtr<IJWFrameBroker> m_frameBroker;
  // This object's own sink interface, kept without a reference: a counted
  // self-reference would keep the object alive for ever.
  IJWDynamicToolBarSink* m_ownToolBarSink = nullptr;
  CComPtr<IJWToolBarHost> m_toolBarHost;
  ULONG m_ownHandle = 0;
  ULONG m_activeView = 0;
  CWnd m_container;
  HWND m_attachedWindow = nullptr;
  ULONG m_secondaryWindowKey = 0;
  RECT m_paneRect{0, 0, 0, 0};
  std::unique_ptr<CWnd> m_placeholder;
  int m_viewCounter = 0;
  std::map<ULONG, CComPtr<IQXProcessDefMgr>> m_viewManagers;
  std::map<ULONG, std::optional<std::vector<std::string>>> m_unsavedAtClose;
  // Which dynamic toolbar set the next GetToolBarInfo hands out; starts
  // again at 1 with every start event.
  int m_toolBarSetCounter = 1;
};
