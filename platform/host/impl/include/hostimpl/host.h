#pragma once
// The host application as a test or the host program drives it: its broker,
// frame and 3-D module manager, the modules it loaded, and its process views.
// Each action sends the host events a real host would send.
#include <memory>
#include <vector>

#include "com/object.h"
#include "hostimpl/broker.h"
#include "hostimpl/context.h"
#include "hostimpl/frame.h"
#include "hostimpl/view.h"

namespace qx::host {

struct ViewOptions {
  int level = 8;  // highest IProcessViewManager version the view answers
};

class Host {
 public:
  Host();
  // Drops every object and sink the host holds, so modules that hold host
  // objects do not keep themselves alive through the host.
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  Journal& GetJournal() { return context_->journal; }
  Windows& GetWindows() { return context_->windows; }
  ObjectBroker& Broker() { return *broker_; }
  HostFrame& Frame() { return *frame_; }
  ULONG FrameHandle() const { return frameHandle_; }
  ULONG ModuleManager3DHandle() const { return moduleManager3D_; }

  // Modules. A module is a running object of its class; a brokered object
  // is handed the broker at once.
  ULONG AddModule(REFCLSID clsid, IUnknown* module);
  // Host event 1; when the module added a dynamic toolbar meanwhile, its
  // button sets are fetched after the event. The event's result.
  HRESULT StartModule(ULONG module);
  HRESULT StopModule(ULONG module);
  // A menu or toolbar command for the module (host event 5).
  HRESULT SendCommand(ULONG module, UINT command);
  // A person choosing the module's menu item: its state first (the
  // module's IJWCommandProvider::UpdateCommandUI from flags 0); a disabled
  // item sends nothing and gives E_ACCESSDENIED, a module without command
  // provider E_NOINTERFACE. Otherwise SendCommand's result.
  HRESULT ChooseCommand(ULONG module, UINT command);
  // The module's docking pane (HostFrame::Dock and its kin).
  HWND DockModule(ULONG module, const RECT& rect = {0, 0, 250, 600}) { return frame_->Dock(module, rect); }
  HRESULT ResizeDock(ULONG module, int x, int y, int width, int height) {
    return frame_->ResizeDock(module, x, y, width, height);
  }
  HRESULT UndockModule(ULONG module) { return frame_->Undock(module); }
  HWND DockingPane(ULONG module) const { return frame_->DockingPane(module); }

  // Views. AddView makes a view with its document manager and 3-D view and
  // runs it; AnnounceView tells the interested modules (host event 3).
  ULONG AddView(const ViewOptions& options = {});
  void AnnounceView(ULONG view);
  // A view of the documents (null for none), announced.
  ULONG OpenView(IAPDocument* document, IAPDocument* library = nullptr, const ViewOptions& options = {});
  // Null for a handle that is no open view.
  ProcessView* View(ULONG view) const;
  View3D* View3DOf(ULONG view) const;
  ULONG View3DHandleOf(ULONG view) const;
  std::vector<ULONG> Views() const;

  // Host events 8 (0: none), 9, 15 and 12 to the interested modules. Closing
  // also drops the view's sinks and stops running the view; false when the
  // view stays open (no such view, or a module kept it).
  void ActivateView(ULONG view);
  void DeactivateView(ULONG view);
  void LoseActiveView();
  bool CloseView(ULONG view);
  ULONG ActiveView() const { return active_; }

 private:
  struct OpenViewEntry {
    ULONG handle;
    ULONG view3DHandle;
    CComPtr<ProcessViewObject> view;
    CComPtr<View3D> view3D;
  };
  const OpenViewEntry* FindView(ULONG view) const;

  ContextPtr context_;
  CComPtr<ObjectBroker> broker_;
  CComPtr<HostFrame> frame_;
  ULONG frameHandle_ = 0;
  ULONG moduleManager3D_ = 0;
  std::vector<OpenViewEntry> views_;
  ULONG active_ = 0;
};

}  // namespace qx::host
