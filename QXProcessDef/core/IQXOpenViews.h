#pragma once
// The managers of every view the module has open, asked of one of them:
// what the tolerance library walks to reach all open process documents.
// The process-definition manager implements it.
#include <vector>

#include "com/ptr.h"
#include "core/QXProcessDefInterfaces.h"

class IQXOpenViews {
 public:
  // In view-handle order; empty while the manager is bound to no module.
  virtual std::vector<CComPtr<IQXProcessDefMgr>> OpenViewManagers() const = 0;

 protected:
  IQXOpenViews() = default;
  IQXOpenViews(const IQXOpenViews&) = default;
  IQXOpenViews& operator=(const IQXOpenViews&) = default;
  ~IQXOpenViews() = default;
};
