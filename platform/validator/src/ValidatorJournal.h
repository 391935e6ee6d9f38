#pragma once
// Entry hook of every validator method: records the call while the journal
// is on and answers an armed fault.
#include <string>

#include "com/hresult.h"

namespace qx::validator::detail {
HRESULT Enter(const char* method, const std::string& args = {});
}  // namespace qx::validator::detail
