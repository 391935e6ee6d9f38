#pragma once
// A host with the process module started and docked, its panes in plain
// windows: what the frame's benchmarks run their views in. Link
// qx_bench_host.
#include <memory>

#include "afx/afx.h"
#include "hostimpl/host.h"
#include "frame/QXProcessDefMgr.h"
#include "frame/QXProcessDefModuleMgr.h"

namespace qxbench {

class ModuleHost {
 public:
  // more, when given, adds the program's own resources beside the frame's.
  explicit ModuleHost(void (*more)(qx::afx::ResourceSet&) = nullptr);
  ~ModuleHost();
  ModuleHost(const ModuleHost&) = delete;
  ModuleHost& operator=(const ModuleHost&) = delete;

  qx::host::Host& Host() { return *host_; }
  // Opens a view of the document and makes it the active one.
  ULONG Open(IAPDocument* doc);
  // Closes the view without saving and forgets what it showed.
  void Close(ULONG view);
  CComPtr<IProcessViewManager> View(ULONG view);
  CQXProcessDefMgr* Manager(ULONG view);
  CQXProcessTreeCtrl& Tree(ULONG view);

 private:
  std::unique_ptr<qx::host::Host> host_;
  CComPtr<CQXProcessDefModuleMgr> moduleMgr_;
  ULONG module_ = 0;
};

}  // namespace qxbench
