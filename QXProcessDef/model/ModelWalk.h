#pragma once
// Walks over the process model and the objects an edit makes for one use:
// interface queries that answer null, the utility and list objects, the
// first parent of a node, the nodes below one.
#include <type_traits>
#include <vector>

#include "common/ComObjects.h"
#include "procmodel/procmodel.h"

namespace qx::model {

using qx::As;
using qx::Identity;

// The objects an edit makes: one that cannot be made for want of memory
// ends the command as memory that runs out anywhere does (std::bad_alloc,
// said by the command's runner), so that no command reads it as a failure
// of its own; null for any other failure.
inline CComPtr<IAPPointerList> NewPointerList() { return qx::MakeOrThrow<IAPPointerList>(CLSID_APPointerList); }
inline CComPtr<IAPUtilities> NewUtilities() { return qx::MakeOrThrow<IAPUtilities>(CLSID_APUtilities); }

// The first parent of a node, or null.
inline CComPtr<IAPNode> FirstParent(IAPNode* node) {
  CComPtr<IAPNode> parent;
  if (!node || FAILED(node->GetParent(0, &parent))) return nullptr;
  return parent;
}

// Calls visit(child) for every node below top, in document order (each
// before its children), or visit(child, depth) with top's children at
// depth 1. The nodes begun wait on a list rather than the call stack:
// trees may be deep.
template <class Visit>
void ForEachDescendant(IAPNode* top, Visit visit) {
  struct Open {
    CComPtr<IAPNode> node;
    int count;
    int next;
  };
  std::vector<Open> open;
  const auto begin = [&open](IAPNode* node) {
    int count = 0;
    if (node && SUCCEEDED(node->GetNumChildren(&count)) && count > 0) open.push_back({node, count, 0});
  };
  begin(top);
  while (!open.empty()) {
    Open& at = open.back();
    if (at.next == at.count) {
      open.pop_back();
      continue;
    }
    CComPtr<IAPNode> child;
    if (FAILED(at.node->GetChild(at.next++, &child)) || !child) continue;
    if constexpr (std::is_invocable_v<Visit, IAPNode*, int>)
      visit(child.p, static_cast<int>(open.size()));
    else
      visit(child.p);
    begin(child);
  }
}

}  // namespace qx::model
