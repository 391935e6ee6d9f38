#pragma once
// Small helpers the tree-editing members share: interface queries that
// answer null, and the utility and list objects made for one use.
#include "common/ComObjects.h"
#include "procmodel/procmodel.h"

namespace qx::tree {

using qx::As;
using qx::Identity;
using qx::NewPointerList;
using qx::NewUtilities;

// The first parent of a node, or null.
inline CComPtr<IAPNode> FirstParent(IAPNode* node) {
  CComPtr<IAPNode> parent;
  if (!node || FAILED(node->GetParent(0, &parent))) return nullptr;
  return parent;
}

// Message boxes of tree editing: no owner, task-modal, exclamation icon.
inline constexpr UINT kBoxOk = 0x2030;
inline constexpr UINT kBoxOkCancel = 0x2031;

}  // namespace qx::tree
