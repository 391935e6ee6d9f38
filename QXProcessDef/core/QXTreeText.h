#pragma once
// Texts read from the process model, held whole whatever their length.
#include <string>

#include "core/QXProcessDefInterfaces.h"

namespace qx::frame {

// The element's name; false when the model refuses it.
bool ReadElementName(IAPElement* element, std::string& name);
// The node's compound (path) name; false when the model refuses it.
bool ReadCompoundName(IAPDocument* document, IAPNode* node, std::string& name);
// Why a walk over the model stopped: "<what> "<name>" cannot be read."
// ("The children of", a part: 'The children of "Base" cannot be read.'),
// with the model's error code when it gave one; without an element, the
// text as it is.
std::string CannotRead(const char* what, IUnknown* element, HRESULT hr);

}  // namespace qx::frame
