#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "files/file_descriptor.h"

namespace qx::files {

bool IsNotRegularFile(const std::string& path, std::string* what) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return false;
  if (what) *what = path + ": " + kNotRegularFile;
  return true;
}

int OpenRegularFile(const std::string& path, std::string* why) {
  // Looked at before it is opened (a device is not opened at all), and
  // again once open, in case the name has come to stand for another file.
  // Not blocking: a pipe put there in between is not waited on.
  if (IsNotRegularFile(path)) {
    if (why) *why = kNotRegularFile;
    return -1;
  }
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) {
    if (why) *why = std::strerror(errno);
    return -1;
  }
  struct stat st {};
  const bool examined = ::fstat(fd.get(), &st) == 0;
  const int error = errno;
  if (!examined || !S_ISREG(st.st_mode)) {
    if (why) *why = examined ? kNotRegularFile : std::strerror(error);
    return -1;
  }
  return fd.release();
}

bool ReadRegularFile(const std::string& path, std::string* text, std::string* why, std::uint64_t limit) {
  // Closed however the read ends (memory may run out on the way).
  const FileDescriptor fd(OpenRegularFile(path, why));
  if (!fd) return false;
  text->clear();
  const auto tooLarge = [&]() {
    if (why) *why = "larger than " + std::to_string(limit) + " bytes";
    text->clear();
    return false;
  };
  // What was opened is measured, not what the name stood for before.
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) > limit) return tooLarge();
  const int error = ReadToEnd(fd.get(), text, limit);
  if (error == EFBIG) return tooLarge();
  if (error != 0) {
    if (why) *why = std::strerror(error);
    return false;
  }
  return true;
}

}  // namespace qx::files
