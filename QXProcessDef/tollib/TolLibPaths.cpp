#include "tollib/TolLibPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/atomic_file.h"
#include "files/regular_file.h"

std::optional<std::string> TolLibInstallFolder() {
  const char* install = std::getenv("QOR_INSTALL");
  if (!install || !*install) return std::nullopt;
  std::string folder(install);
  if (folder.back() != '/') folder += '/';
  return folder + "Program/ZurEru/";
}

std::optional<std::string> TolLibDefaultFile() {
  std::optional<std::string> folder = TolLibInstallFolder();
  if (!folder) return std::nullopt;
  return *folder + kTolLibDefaultName;
}

std::string TolLibFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TolLibAbsolute(const std::string& path) {
  if (path.empty()) return path;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  return absolute.lexically_normal().string();
}

bool TolLibSameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error) && !error;
}

bool TolLibCopyDtd(const std::string& sourceFolder, const std::string& targetFolder) {
  const std::string source = sourceFolder + kTolLibDtdName;
  const std::string target = targetFolder + kTolLibDtdName;
  if (TolLibSameFile(source, target) || qx::files::IsNotRegularFile(source)) return false;
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return false;
  return qx::files::WriteFileAtomically(target, text.str()) == 0;
}
