#include "common/UnreadableFile.h"

#include "files/file_descriptor.h"
#include "files/regular_file.h"

namespace qx {

std::string UnreadableFileReason(const std::string& path) {
  std::string why;
  const qx::files::FileDescriptor fd(qx::files::OpenRegularFile(path, &why));
  return fd ? std::string() : path + ": " + why;
}

std::string CannotOpenMessage(const char* words, const std::string& path) {
  const std::string why = UnreadableFileReason(path);
  return std::string(words) + "\n" + (why.empty() ? path : why);
}

}  // namespace qx
