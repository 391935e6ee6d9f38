/*
 * Finds the registry key name under which the module registers its classes, and the path of its
 * replacement resource library. The key comes from the environment first, then from a file beside
 * the module, then from a fixed default. Text from the first two sources passes a check for
 * control characters, whose finding travels back through the optional fault string while the key
 * itself is still returned.
 */
#include "ProductKey.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "files/regular_file.h"
#include "files/regular_file_stream.h"

namespace qx::module {

namespace {
std::string Trim(const std::string& s) {
  const char* blanks = " \t\r\n\v\f";
  std::size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  std::size_t last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}

// Why a key from origin cannot be used, or empty when it can.
std::string Fault(const std::string& key, const std::string& origin) {
  for (std::size_t i = 0; i < key.size(); ++i) {
    auto c = static_cast<unsigned char>(key[i]);
    // Bytes from 0x80 up pass, so UTF-8 text is accepted. Without the unsigned cast they could be
    // negative and be taken for control characters.
    if (c >= 0x20 && c != 0x7F) continue;
    static const char* hex = "0123456789ABCDEF";
    // The two hex digits come from the high and low half of the byte: a tab gives 0x09.
    std::string code = {'0', 'x', hex[c >> 4], hex[c & 15]};
    std::string before = key.substr(0, std::min<std::size_t>(i, 40));
    return "the product key in " + origin + " holds the control character " + code +
           (i ? " after \"" + before + (i > 40 ? "...\"" : "\"") : std::string(" at its start")) +
           "; a product key must be printable text";
  }
  return {};
}

std::string Checked(std::string key, const std::string& origin, std::string* fault) {
  if (fault) *fault = Fault(key, origin);
  return key;
}

}  // namespace

std::string ProductKey(const std::string& modulePath, std::string* fault) {
  if (fault) fault->clear();
  // The value is cut to length but not trimmed, so a trailing newline here is reported as a fault,
  // whereas in the file it would be stripped.
  if (const char* env = std::getenv("QOR_DEVELOPER_ENV"); env && *env)
    return Checked(std::string(env).substr(0, kMaxProductKey), "QOR_DEVELOPER_ENV", fault);
  std::size_t slash = modulePath.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string() : modulePath.substr(0, slash + 1);
  // A module path without a slash gives no folder, and the current directory is not searched
  // instead.
  if (folder.empty()) return "CLSID";
  // A pipe in the file's place would keep the registration waiting for ever.
  qx::files::RegularFileStream in(folder + "DLLPROD.TXT");
  if (!in.is_open() && in.why() == qx::files::kNotRegularFile) {
    if (fault) *fault = "the product key cannot be read: " + folder + "DLLPROD.TXT: " + in.why();
    return "CLSID";
  }
  std::string line;
  if (!in || !std::getline(in, line)) return "CLSID";
  // The cut comes before the trim, so leading blanks count towards the limit.
  line = Trim(line.substr(0, kMaxProductKey));
  return line.empty() ? "CLSID" : Checked(line, folder + "DLLPROD.TXT", fault);
}

std::optional<std::string> ResourceLibraryPath(const char* respath) {
  if (!respath || respath[0] != '/') return std::nullopt;
  std::string path = respath;
  // Reading the last character is fine because the test above ruled out an empty string.
  // "/opt/res" becomes "/opt/res/QXProcessDef_res.dll".
  if (path.back() != '/') path += '/';
  return path + "QXProcessDef_res.dll";
}

}  // namespace qx::module
