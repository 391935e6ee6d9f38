#pragma once
// What the tolerance library asks of the process tree of a view: the tree
// view implements it. The view, manager and element handed out carry a
// reference.
#include "core/QXProcessDefInterfaces.h"

class IQXTreeView {
 public:
  virtual BOOL GetProcessView(IProcessViewManager** view) = 0;
  virtual HRESULT GetManager(IQXProcessDefMgr** manager) = 0;
  virtual BOOL GetParentElement(IAPElement* element, IAPElement** parent) = 0;

 protected:
  IQXTreeView() = default;
  IQXTreeView(const IQXTreeView&) = default;
  IQXTreeView& operator=(const IQXTreeView&) = default;
  ~IQXTreeView() = default;
};
