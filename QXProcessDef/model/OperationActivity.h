#pragma once
// An operation made active or inactive: an assembly, kinematic or custom
// operation. Made active again, it loses the inactive mark an update gave it.
#include "procmodel/procmodel.h"

namespace qx::model {

// True when the operation is active, or its state cannot be read.
bool IsOperationActive(IAPElement* operation);
// E_FAIL when the element is no such operation or the model refused a
// step (the state as far as it came).
HRESULT SetOperationActive(IAPElement* operation, bool active);

}  // namespace qx::model
