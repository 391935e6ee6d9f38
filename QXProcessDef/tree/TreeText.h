#pragma once
// The model's texts read whole (model/ModelTexts.h), as tree editing names
// them.
#include "model/ModelTexts.h"

namespace qx::tree {

using qx::model::ReadReference;
using qx::model::ReadValue;
using qx::model::ReadWholeText;

}  // namespace qx::tree
