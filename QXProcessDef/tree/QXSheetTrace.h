#pragma once
// What the element dispatch hands to each window it builds: a test watches
// the arguments of sheets that would otherwise only show themselves.
#include <functional>
#include <string>

#include "procmodel/procmodel.h"
#include "win/windef.h"

namespace qx::tree {

struct SheetArgs {
  std::string sheet;                // the window's class, or the sheet a placeholder stands for
  IAPElement* element = nullptr;    // edited element; null when creating
  int mode = 0;                     // 0 edit, 1 create
  IAPElement* parent = nullptr;     // parent element handed over
  IAPElement* container = nullptr;  // where an operation or measurement goes
  int position = 0;                 // insert-after index in the container
  IAPElement* groupNode = nullptr;  // a measurement's group node
  int memberPosition = 0;           // insert-after index in the group node
  int kind = 0;                     // custom operation kind
  double contributors = 0;           // mean-shift contributors shown
  BOOL datumsPage = FALSE;          // a part sheet opens on its datums page
};

using SheetTrace = std::function<void(const SheetArgs&)>;

}  // namespace qx::tree
