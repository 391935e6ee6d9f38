#pragma once
// The module docked in a host, its panes in plain windows: what the fuzz
// targets that drive the tree run it in. Made once for a whole run.
#include <memory>
#include <string>

#include "afx/afx.h"
#include "afx/useragent.h"
#include "afx/wm.h"
#include "com/creation.h"
#include "frame/FrameResources.h"
#include "frame/QXProcessDefMgr.h"
#include "frame/QXProcessDefModuleMgr.h"
#include "hostimpl/host.h"
#include "procmodel/component.h"

namespace qxfuzz {

struct ModuleHost {
  std::unique_ptr<qx::host::Host> host;
  CComPtr<CQXProcessDefModuleMgr> moduleMgr;

  ModuleHost() {
    qx::afx::ResourceSet set;
    qx::frame::AddFrameResources(set);
    qx::afx::RegisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, set);
    qx::RegisterClass<CQXProcessDefMgr>(CLSID_QXProcessDefMgr);
    qx::procmodel::RegisterClasses();
    qx::afx::Agent().Reset();
    host = std::make_unique<qx::host::Host>();
    host->GetWindows().SetHooks(
        [](const std::string& title, HWND parent) {
          return qx::afx::CreatePlainWindow(nullptr, title.c_str(), WS_VISIBLE, RECT{0, 0, 250, 600}, parent, 0);
        },
        [](HWND w) {
          if (::IsWindow(w)) ::DestroyWindow(w);
        });
    moduleMgr = qx::MakeObject<CQXProcessDefModuleMgr>();
    const ULONG module = host->AddModule(CLSID_QXProcessDefModuleMgr, static_cast<IJWBrokeredObject*>(moduleMgr.p));
    host->StartModule(module);
    host->DockModule(module);
  }
};

}  // namespace qxfuzz
