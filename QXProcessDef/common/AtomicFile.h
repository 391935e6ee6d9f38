#pragma once
#include <string>
#include <string_view>

namespace qx::common {

// Writes text to path through a temporary file in the same folder, flushed
// to disk and renamed over the target, so a failed write leaves any earlier
// file whole and no temporary behind. 0 on success, else the errno of the
// failing step (EIO when the step sets none).
int WriteFileAtomically(const std::string& path, std::string_view text);

}  // namespace qx::common
