#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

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
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (why) *why = std::strerror(errno);
    return -1;
  }
  struct stat st {};
  const bool examined = ::fstat(fd, &st) == 0;
  const int error = errno;
  if (!examined || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (why) *why = examined ? kNotRegularFile : std::strerror(error);
    return -1;
  }
  return fd;
}

bool ReadRegularFile(const std::string& path, std::string* text, std::string* why, std::uint64_t limit) {
  const int fd = OpenRegularFile(path, why);
  if (fd < 0) return false;
  // Closed however the read ends (memory may run out on the way).
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  text->clear();
  const auto tooLarge = [&]() {
    if (why) *why = "larger than " + std::to_string(limit) + " bytes";
    text->clear();
    return false;
  };
  // What was opened is measured, not what the name stood for before.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > limit) return tooLarge();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (why) *why = std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    if (static_cast<std::uint64_t>(n) > limit - text->size()) return tooLarge();
    text->append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace qx::files
