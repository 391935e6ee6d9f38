#include "hostimpl/host.h"

#include <algorithm>
#include <new>
#include "com/creation.h"
#include "procmodel/procmodel.h"

namespace qx::host {

namespace {

// The host's 3-D module manager: modules find it by class and add their
// menus to its menu page by its handle.
class ModuleManager3D final : public qx::ComObject<IUnknown> {
  QX_BEGIN_INTERFACE_MAP(ModuleManager3D)
  QX_INTERFACE_ENTRY(IUnknown)
  QX_END_INTERFACE_MAP()
};

}  // namespace

Host::Host() : context_(std::make_shared<Context>()) {
  // Without memory for its parts there is no host: as any allocation of it.
  broker_ = qx::MakeObject<ObjectBroker>(context_);
  if (!broker_) throw std::bad_alloc();
  context_->broker = broker_;
  frame_ = qx::MakeObject<HostFrame>(context_);
  CComPtr<ModuleManager3D> mm = qx::MakeObject<ModuleManager3D>();
  if (!frame_ || !mm) {
    context_->broker = nullptr;
    throw std::bad_alloc();
  }
  frameHandle_ = broker_->Add(CLSID_JWFrame, static_cast<IJWFrameBroker2*>(frame_.p));
  moduleManager3D_ = broker_->Add(CLSID_Zel3DModuleManager, static_cast<IUnknown*>(mm.p));
  RegisterShapeFeatureSetClass();
}

Host::~Host() {
  for (auto& v : views_) v.view->ClearSinks();
  frame_->Clear();
  broker_->Clear();
  views_.clear();
  context_->broker = nullptr;
}

ULONG Host::AddModule(REFCLSID clsid, IUnknown* module) {
  ULONG h = broker_->Add(clsid, module);
  if (!h) return 0;
  if (CComPtr<IJWBrokeredObject> b = broker_->Get<IJWBrokeredObject>(h)) {
    context_->journal.Record("IJWBrokeredObject::SetObjectBroker", FormatArgs(h));
    b->SetObjectBroker(broker_);
  }
  return h;
}

HRESULT Host::StartModule(ULONG module) {
  std::size_t before = frame_->DynamicToolBars().size();
  HRESULT hr = broker_->Notify(module, HOST_EVENT_START, module);
  const auto& dynamic = frame_->DynamicToolBars();
  if (std::any_of(dynamic.begin() + static_cast<std::ptrdiff_t>(before), dynamic.end(),
                  [&](const HostFrame::DynamicToolBar& d) { return d.owner == module; }))
    frame_->FetchButtonSets(module);
  return hr;
}

HRESULT Host::StopModule(ULONG module) { return broker_->Notify(module, HOST_EVENT_STOP, module); }

HRESULT Host::SendCommand(ULONG module, UINT command) { return broker_->Notify(module, HOST_EVENT_COMMAND, command); }

HRESULT Host::ChooseCommand(ULONG module, UINT command) {
  CComPtr<IJWCommandProvider> provider = broker_->Get<IJWCommandProvider>(module);
  if (!provider) return E_NOINTERFACE;
  int flags = 0;
  context_->journal.Record("IJWCommandProvider::UpdateCommandUI", FormatArgs(command));
  provider->UpdateCommandUI(static_cast<int>(command), &flags);
  if (!(flags & HOST_COMMAND_ENABLED)) return E_ACCESSDENIED;
  return SendCommand(module, command);
}

ULONG Host::AddView(const ViewOptions& options) {
  // The objects of a view are all made before any is announced; without
  // memory for them no view is added, as when any other allocation fails.
  CComPtr<View3D> view3D = qx::MakeObject<View3D>(context_);
  CComPtr<ProcessDocManager> docs = qx::MakeObject<ProcessDocManager>(context_);
  if (!view3D || !docs) throw std::bad_alloc();
  ULONG view3DHandle = broker_->Add(CLSID_JW3DView, static_cast<IJW3DView*>(view3D.p));
  CComPtr<ProcessViewObject> view = qx::MakeObject<ProcessViewObject>(context_, docs, view3DHandle, options.level);
  if (!view) {
    broker_->Remove(view3DHandle);
    throw std::bad_alloc();
  }
  ULONG h = broker_->Add(CLSID_ProcessViewManager, static_cast<IProcessViewManager8*>(view.p));
  view3D->SetViewHandle(h);
  // The view's parts are read from their JT files along its search path.
  CComPtr<ViewSettings> settings(&view3D->Settings());
  view->Scene().SetSearchPath([settings] { return settings->FileSearchPath(); });
  // The 3-D view's extent is that of what its process view shows.
  CComPtr<ProcessViewObject> shown = view;
  view3D->SetSceneExtent([shown] { return shown->SceneExtent(); });
  views_.push_back(OpenViewEntry{h, view3DHandle, view, view3D});
  return h;
}

ULONG Host::OpenView(IAPDocument* document, IAPDocument* library, const ViewOptions& options) {
  ULONG h = AddView(options);
  View(h)->Documents().SetProcessDocument(document);
  // Every process document has a library, empty unless one is given.
  CComPtr<IAPDocument> empty;
  if (!library && SUCCEEDED(QORCoCreateInstance(CLSID_APDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IAPDocument,
                                                reinterpret_cast<void**>(&empty))))
    library = empty;
  View(h)->Documents().SetToleranceLibraryDocument(library);
  AnnounceView(h);
  return h;
}

void Host::AnnounceView(ULONG view) {
  if (FindView(view)) broker_->NotifyInterested(CLSID_ProcessViewManager, HOST_EVENT_VIEW_CREATED, view);
}

const Host::OpenViewEntry* Host::FindView(ULONG view) const {
  for (const auto& v : views_)
    if (v.handle == view) return &v;
  return nullptr;
}

ProcessView* Host::View(ULONG view) const {
  const OpenViewEntry* v = FindView(view);
  return v ? v->view.p : nullptr;
}

View3D* Host::View3DOf(ULONG view) const {
  const OpenViewEntry* v = FindView(view);
  return v ? v->view3D.p : nullptr;
}

ULONG Host::View3DHandleOf(ULONG view) const {
  const OpenViewEntry* v = FindView(view);
  return v ? v->view3DHandle : 0;
}

std::vector<ULONG> Host::Views() const {
  std::vector<ULONG> out;
  for (const auto& v : views_) out.push_back(v.handle);
  return out;
}

void Host::ActivateView(ULONG view) {
  active_ = view;
  broker_->NotifyInterested(CLSID_ProcessViewManager, HOST_EVENT_VIEW_ACTIVATED, view);
}

void Host::DeactivateView(ULONG view) {
  if (active_ == view) active_ = 0;
  broker_->NotifyInterested(CLSID_ProcessViewManager, HOST_EVENT_VIEW_DEACTIVATED, view);
}

void Host::LoseActiveView() {
  active_ = 0;
  broker_->NotifyInterested(CLSID_ProcessViewManager, HOST_EVENT_ACTIVE_VIEW_LOST, std::nullopt);
}

bool Host::CloseView(ULONG view) {
  auto it = std::find_if(views_.begin(), views_.end(), [&](const OpenViewEntry& v) { return v.handle == view; });
  if (it == views_.end()) return false;
  // A module that answers S_FALSE keeps the view open (its user cancelled,
  // or its closing failed).
  if (broker_->NotifyInterested(CLSID_ProcessViewManager, HOST_EVENT_VIEW_CLOSING, view) != S_OK) return false;
  // The module may have closed other views from its handler: look again.
  it = std::find_if(views_.begin(), views_.end(), [&](const OpenViewEntry& v) { return v.handle == view; });
  if (it == views_.end()) return true;
  OpenViewEntry gone = std::move(*it);
  views_.erase(it);
  if (active_ == view) active_ = 0;
  gone.view->ClearSinks();
  // A scene held on past its view shows nothing.
  gone.view3D->SetSceneExtent(nullptr);
  broker_->Remove(gone.handle);
  broker_->Remove(gone.view3DHandle);
  return true;
}

}  // namespace qx::host
