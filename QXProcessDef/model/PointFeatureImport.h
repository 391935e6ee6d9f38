#pragma once
// The point features a point file or a point cloud brings in: each made
// whole (name, description, geometry, scan mark) before it is placed as
// the last child of its parent, so that a failure leaves none of it in the
// document.
#include "procmodel/procmodel.h"

namespace qx::model {

// A point at x, y, z along i, j, k (at[0..5]) of the given size, a scan
// point when scan. E_FAIL when the model refused a step.
HRESULT AddPointFeature(IAPDocument* document, IAPNode* parent, const char* name, const char* description,
                        const double at[6], double size, bool scan);

}  // namespace qx::model
