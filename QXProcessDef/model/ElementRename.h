#pragma once
// An element's name changed, kept whole.
#include <string>

#include "procmodel/procmodel.h"

namespace qx::model {

// E_FAIL, the name as it was, when the model refused it.
HRESULT RenameElement(IAPElement* element, const std::string& name);

}  // namespace qx::model
