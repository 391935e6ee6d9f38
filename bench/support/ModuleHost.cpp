/*
 * Sets up a host with the process module running, so that benchmarks can open document views in
 * it. The constructor registers resources and classes first, then creates the host, gives it hooks
 * that make plain windows, and finally starts and docks the module. Open returns a number for the
 * view, which the other methods take to reach that view's objects.
 */
#include "qxbench/ModuleHost.h"

#include <string>

#include "afx/useragent.h"
#include "com/creation.h"
#include "frame/FrameResources.h"
#include "procmodel/component.h"

namespace qxbench {

ModuleHost::ModuleHost(void (*more)(qx::afx::ResourceSet&)) {
  qx::afx::ResourceSet set;
  qx::frame::AddFrameResources(set);
  if (more) more(set);
  qx::afx::RegisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, set);
  qx::RegisterClass<CQXProcessDefMgr>(CLSID_QXProcessDefMgr);
  qx::procmodel::RegisterClasses();
  qx::afx::Agent().Reset();
  host_ = std::make_unique<qx::host::Host>();
  host_->GetWindows().SetHooks(
      [](const std::string& title, HWND parent) {
        return qx::afx::CreatePlainWindow(nullptr, title.c_str(), WS_VISIBLE, RECT{0, 0, 250, 600}, parent, 0);
      },
      [](HWND w) {
        if (::IsWindow(w)) ::DestroyWindow(w);
      });
  moduleMgr_ = qx::MakeObject<CQXProcessDefModuleMgr>();
  module_ = host_->AddModule(CLSID_QXProcessDefModuleMgr, static_cast<IJWBrokeredObject*>(moduleMgr_.p));
  host_->StartModule(module_);
  host_->DockModule(module_);
}

ModuleHost::~ModuleHost() {
  // The module reference and the host go first, while the classes and resources registered for
  // them are still in place.
  moduleMgr_ = nullptr;
  host_.reset();
  qx::RevokeClassObject(CLSID_QXProcessDefMgr);
  qx::procmodel::RevokeClasses();
  qx::afx::DestroyAllWindows();
  qx::afx::Agent().Reset();
  qx::afx::UnregisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle);
}

ULONG ModuleHost::Open(IAPDocument* doc) {
  ULONG view = host_->OpenView(doc);
  host_->ActivateView(view);
  return view;
}

void ModuleHost::Close(ULONG view) {
  // Set before the close, so that a question about saving is answered with No.
  qx::afx::Agent().AnswerMessageBox(IDNO);
  host_->CloseView(view);
  qx::afx::Agent().ClearShown();
}

CComPtr<IProcessViewManager> ModuleHost::View(ULONG view) {
  CComPtr<IProcessViewManager> v;
  host_->Broker().GetInterface(view, IID_IProcessViewManager, reinterpret_cast<void**>(&v));
  return v;
}

CQXProcessDefMgr* ModuleHost::Manager(ULONG view) {
  CComPtr<IQXProcessDefMgr> mgr;
  moduleMgr_->FindViewManager(view, &mgr);
  // The pointer is borrowed: mgr drops its reference on return, so something else must keep the
  // manager alive.
  return static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(mgr.p));
}

CQXProcessTreeCtrl& ModuleHost::Tree(ULONG view) { return Manager(view)->TreeView()->Tree(); }

}  // namespace qxbench
