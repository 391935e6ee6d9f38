#pragma once
// Where the module registers its classes, and where its replacement
// resource library lies.
#include <optional>
#include <string>

namespace qx::module {

// At most this many characters of a product key are taken.
inline constexpr std::size_t kMaxProductKey = 1023;

// The product key: the value of QOR_DEVELOPER_ENV when set and not empty; else the first
// line of "DLLPROD.TXT" in the module's folder, without its line end and
// surrounding blanks; else (no file, or nothing on its first line) "CLSID".
// A key holding a control character (a zero byte, say) cannot name a
// registry key whole, and a "DLLPROD.TXT" that is no regular file (a pipe,
// a folder) cannot be read: then *fault (may be null) says where it came
// from and what is wrong, and the key must not be used; else *fault is
// cleared.
std::string ProductKey(const std::string& modulePath, std::string* fault = nullptr);

// The resource library named by a QOR_RESPATH value: only an absolute
// folder is accepted (a separator is added when it lacks one); nullopt for
// no value, an empty or a relative one.
std::optional<std::string> ResourceLibraryPath(const char* respath);

}  // namespace qx::module
