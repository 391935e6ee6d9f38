#pragma once
// The module docked in a host, its panes in plain windows: what the fuzz
// targets that drive the tree run it in. Made once for a whole run.
#include <memory>

#include "../QXProcessDef/frame/module_host.h"

namespace qxfuzz {

struct ModuleHost {
  std::unique_ptr<qx::host::Host> host;
  CComPtr<CQXProcessDefModuleMgr> moduleMgr;

  ModuleHost() {
    ULONG module = 0;
    qxtest::AddModuleToNewHost(host, moduleMgr, &module);
    host->StartModule(module);
    host->DockModule(module);
  }
};

}  // namespace qxfuzz
