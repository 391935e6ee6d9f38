#pragma once
// What the records, pages and the tolerance library ask of the process tree
// window: the tree control implements it, so they never see the control
// itself. Not owned by its users; may be null where no tree is shown.
#include "core/QXProcessDefInterfaces.h"
#include "win/windef.h"

class IQXTreeControl {
 public:
  virtual HTREEITEM FindItem(long type, IAPElement* element) const = 0;
  // Seven kind flags (1 show, 0 hide, anything else leaves the kind).
  virtual BOOL SetKindVisibility(HTREEITEM item, int parts, int features, int tolerances, int measurementOps,
                                 int assemblyOps, int spc, int kinematicOps, BOOL recursive) = 0;
  virtual BOOL ShowDatumAnnotations(HTREEITEM item, BOOL show) = 0;
  virtual BOOL ShowElement(HTREEITEM item, BOOL recurse) = 0;
  // Adds the folders ('*' or ';' after each) to the host's file search path
  // and to the JT search path, each folder once.
  virtual HRESULT MergeSearchPath(const char* paths) = 0;

 protected:
  IQXTreeControl() = default;
  IQXTreeControl(const IQXTreeControl&) = default;
  IQXTreeControl& operator=(const IQXTreeControl&) = default;
  ~IQXTreeControl() = default;
};
