#include "common/UnreadableFile.h"

#include <unistd.h>

#include "files/regular_file.h"

namespace qx {

std::string UnreadableFileReason(const std::string& path) {
  std::string why;
  const int fd = qx::files::OpenRegularFile(path, &why);
  if (fd < 0) return path + ": " + why;
  ::close(fd);
  return std::string();
}

std::string CannotOpenMessage(const char* words, const std::string& path) {
  const std::string why = UnreadableFileReason(path);
  return std::string(words) + "\n" + (why.empty() ? path : why);
}

}  // namespace qx
