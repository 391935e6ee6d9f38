#pragma once
// Texts read from the process model, held whole whatever their length.
#include <string>

#include "core/QXProcessDefInterfaces.h"

namespace qx::frame {

// The element's name; false when the model refuses it.
bool ReadElementName(IAPElement* element, std::string& name);
// The node's compound (path) name; false when the model refuses it.
bool ReadCompoundName(IAPDocument* document, IAPNode* node, std::string& name);

}  // namespace qx::frame
