#pragma once
// Readers of files a user names open regular files only: a named pipe would
// keep the reader waiting for ever, a device may never end, a folder reads
// as nothing. The check looks at the file without opening it.
#include <string>

namespace qx::files {

// True when path names something that is not a regular file (after its
// symbolic links); *what (may be null) then says "<path>: not a regular
// file". A path that does not exist or cannot be examined gives false: the
// reader's own open then says why it fails.
bool IsNotRegularFile(const std::string& path, std::string* what = nullptr);

}  // namespace qx::files
