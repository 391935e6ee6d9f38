#pragma once
// Entry hook of every model method: records the call while the journal is
// on and answers an armed fault.
#include <string>

#include "com/hresult.h"

namespace qx::simmodel::detail {
HRESULT Enter(const char* method, const std::string& args = {});
bool JournalOn();
}  // namespace qx::simmodel::detail
