/*
 * Finds the installed default library through QOR_INSTALL, takes paths apart as strings, and works
 * out what text a copy of the DTD would write. Folders carry their trailing slash, so a file name
 * is simply appended. File system errors come back as empty results, false or the unchanged path.
 */
#include "tollib/TolLibPaths.h"

#include <cstdlib>
#include <filesystem>

#include "files/regular_file.h"

std::optional<std::string> TolLibInstallFolder() {
  const char* install = std::getenv("QOR_INSTALL");
  if (!install || !*install) return std::nullopt;
  std::string folder(install);
  // The test above leaves at least one character, so back() is defined; "/opt/q" and "/opt/q/"
  // both give "/opt/q/Program/ZurEru/".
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
  // Normalising is purely textual: under /w, "lib/../x.xml" becomes "/w/x.xml" and no link is
  // resolved.
  return absolute.lexically_normal().string();
}

bool TolLibSameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error) && !error;
}

namespace {
// The whole text of a regular file of at most kTolLibMaxDtdBytes; none when
// it cannot be read, with *why saying so when it is larger.
std::optional<std::string> ReadWhole(const std::string& path, std::string* why = nullptr) {
  std::string text;
  if (!qx::files::ReadRegularFile(path, &text, why, kTolLibMaxDtdBytes)) return std::nullopt;
  return text;
}
}  // namespace

TolLibDtdCopy TolLibDtdCopyInto(const std::string& sourceFolder, const std::string& targetFolder) {
  const std::string source = sourceFolder + kTolLibDtdName;
  const std::string target = targetFolder + kTolLibDtdName;
  TolLibDtdCopy copy;
  if (TolLibSameFile(source, target)) return copy;
  std::string why;
  std::optional<std::string> text = ReadWhole(source, &why);
  if (!text) {
    // Only the size refusal is reported, told by how the reader's message begins; a source
    // unreadable for another reason leaves the copy empty.
    if (why.rfind("larger than", 0) == 0) copy.refusal = source + ": " + why;
    return copy;
  }
  // An unreadable target compares as none, which differs from the text, so the text is handed out
  // then too.
  copy.found = true;
  // The DTD already in place stays: nothing to write, nothing to fail.
  if (ReadWhole(target) != text) copy.text = std::move(text);
  return copy;
}
