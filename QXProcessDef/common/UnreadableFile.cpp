#include "common/UnreadableFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/regular_file.h"

namespace qx {

std::string UnreadableFileReason(const std::string& path) {
  std::string why;
  if (qx::files::IsNotRegularFile(path, &why)) return why;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return std::string();
  }
  return path + ": " + std::strerror(errno);
}

std::string CannotOpenMessage(const char* words, const std::string& path) {
  const std::string why = UnreadableFileReason(path);
  return std::string(words) + "\n" + (why.empty() ? path : why);
}

}  // namespace qx
