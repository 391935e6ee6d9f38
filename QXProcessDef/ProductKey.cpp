#include "ProductKey.h"

#include <cstdlib>
#include <fstream>

namespace qx::module {

namespace {
std::string Trim(const std::string& s) {
  const char* blanks = " \t\r\n\v\f";
  std::size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  std::size_t last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}
}  // namespace

std::string ProductKey(const std::string& modulePath) {
  if (const char* env = std::getenv("QOR_DEVELOPER_ENV"); env && *env) return std::string(env).substr(0, kMaxProductKey);
  std::size_t slash = modulePath.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string() : modulePath.substr(0, slash + 1);
  if (folder.empty()) return "CLSID";
  std::ifstream in(folder + "DLLPROD.TXT");
  std::string line;
  if (!in || !std::getline(in, line)) return "CLSID";
  line = Trim(line.substr(0, kMaxProductKey));
  return line.empty() ? "CLSID" : line;
}

std::optional<std::string> ResourceLibraryPath(const char* respath) {
  if (!respath || respath[0] != '/') return std::nullopt;
  std::string path = respath;
  if (path.back() != '/') path += '/';
  return path + "QXProcessDef_res.dll";
}

}  // namespace qx::module
