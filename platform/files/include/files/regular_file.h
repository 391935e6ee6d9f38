#pragma once
// Readers of files a user names open regular files only: a named pipe would
// keep the reader waiting for ever, a device may never end, a folder reads
// as nothing. The check looks at the file without opening it.
//
// A file is opened by its name as given, byte for byte: the name is never
// converted (as a parser converting it to its own text and back would do to
// a name that is not UTF-8), so whatever a save names, an open reads.
#include <cstdint>
#include <string>

namespace qx::files {

// True when path names something that is not a regular file (after its
// symbolic links); *what (may be null) then says "<path>: not a regular
// file". A path that does not exist or cannot be examined gives false: the
// reader's own open then says why it fails.
bool IsNotRegularFile(const std::string& path, std::string* what = nullptr);

// Why a name is refused that stands for no regular file.
inline constexpr const char* kNotRegularFile = "not a regular file";

// A descriptor open for reading on the regular file at path (the caller
// closes it), or -1 with *why (may be null) saying why: "not a regular
// file", or the system's reason.
int OpenRegularFile(const std::string& path, std::string* why = nullptr);

// The whole text of the regular file at path, opened so; false with *why
// (may be null) when it cannot be read. A file of more than limit bytes is
// refused before it is read ("larger than <limit> bytes"), and so is one
// that grows past it as it is read.
bool ReadRegularFile(const std::string& path, std::string* text, std::string* why = nullptr,
                     std::uint64_t limit = UINT64_MAX);

}  // namespace qx::files
