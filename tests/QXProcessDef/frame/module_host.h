#pragma once
// The module manager added to a new host whose panes are plain windows of
// the class library: what the frame tests and the fuzz targets that drive
// the tree run the module in.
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

namespace qxtest {

// The module's resources and classes registered, the user agent reset, a
// new host in host and the module manager added to it (not yet started) as
// handle; false when a class could not be registered.
inline bool AddModuleToNewHost(std::unique_ptr<qx::host::Host>& host, CComPtr<CQXProcessDefModuleMgr>& moduleMgr,
                               ULONG* handle) {
  qx::afx::ResourceSet set;
  qx::frame::AddFrameResources(set);
  qx::afx::RegisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, set);
  if (FAILED(qx::RegisterClass<CQXProcessDefMgr>(CLSID_QXProcessDefMgr)) ||
      FAILED(qx::procmodel::RegisterClasses()))
    return false;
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
  *handle = host->AddModule(CLSID_QXProcessDefModuleMgr, static_cast<IJWBrokeredObject*>(moduleMgr.p));
  return true;
}

}  // namespace qxtest
