#pragma once
// Small helpers the tree-editing members share: the model's walks and
// objects (model/ModelWalk.h) and the boxes of tree editing.
#include "common/ComObjects.h"
#include "model/ModelWalk.h"

namespace qx::tree {

using qx::As;
using qx::Identity;

using qx::model::FirstParent;
using qx::model::ForEachDescendant;
using qx::model::NewPointerList;
using qx::model::NewUtilities;

// Message boxes of tree editing: no owner, task-modal, exclamation icon.
inline constexpr UINT kBoxOk = 0x2030;
inline constexpr UINT kBoxOkCancel = 0x2031;

}  // namespace qx::tree
