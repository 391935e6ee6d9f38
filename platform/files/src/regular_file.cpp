#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qx::files {

bool IsNotRegularFile(const std::string& path, std::string* what) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return false;
  if (what) *what = path + ": not a regular file";
  return true;
}

int OpenRegularFile(const std::string& path, std::string* why) {
  constexpr const char* kNotRegular = "not a regular file";
  // Looked at before it is opened (a device is not opened at all), and
  // again once open, in case the name has come to stand for another file.
  // Not blocking: a pipe put there in between is not waited on.
  if (IsNotRegularFile(path)) {
    if (why) *why = kNotRegular;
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
    if (why) *why = examined ? kNotRegular : std::strerror(error);
    return -1;
  }
  return fd;
}

bool ReadRegularFile(const std::string& path, std::string* text, std::string* why) {
  const int fd = OpenRegularFile(path, why);
  if (fd < 0) return false;
  // Closed however the read ends (memory may run out on the way).
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  text->clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (why) *why = std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    text->append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace qx::files
