/*
 * Replaces a file in one step by writing a temporary sibling and renaming it over the target,
 * keeping the first error met.
 */
#include "common/AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace qx::common {

namespace {
// A write that returns 0 may leave errno at 0, which would read as success.
int LastError() { return errno ? errno : EIO; }
}  // namespace

int WriteFileAtomically(const std::string& path, std::string_view text) {
  std::string temp = path + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return LastError();
  int error = 0;
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0 && !error) {
    errno = 0;
    ssize_t n = ::write(fd, p, left);
    // A signal interrupted the write before any byte went out, so the same piece is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = LastError();
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  errno = 0;
  if (!error && ::fsync(fd) != 0) error = LastError();
  // mkstemp makes the file private; give it the mode a new file would get.
  mode_t mask = ::umask(0);
  ::umask(mask);
  errno = 0;
  // A umask of 022 gives mode 0644.
  if (!error && ::fchmod(fd, 0666 & ~mask) != 0) error = LastError();
  errno = 0;
  if (::close(fd) != 0 && !error) error = LastError();
  errno = 0;
  if (!error && std::rename(temp.c_str(), path.c_str()) != 0) error = LastError();
  if (error) ::unlink(temp.c_str());
  return error;
}

}  // namespace qx::common
