/*
 * Closes and reads raw POSIX descriptors; both bulk readers go through the one read that retries
 * on EINTR, so neither a signal nor a short read ends them early.
 */
#include "files/file_descriptor.h"

#include <unistd.h>

#include <cerrno>

namespace qx::files {

void FileDescriptor::reset(int fd) noexcept {
  // Not asked again on EINTR: the descriptor is gone either way.
  if (m_fd >= 0) ::close(m_fd);
  m_fd = fd;
}

ssize_t ReadSome(int fd, void* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

std::size_t ReadUpTo(int fd, void* data, std::size_t size, int* error) {
  if (error) *error = 0;
  auto* bytes = static_cast<char*>(data);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ReadSome(fd, bytes + got, size - got);
    if (n < 0 && error) *error = errno;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

int ReadToEnd(int fd, std::string* text, std::uint64_t limit) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ReadSome(fd, buffer, sizeof buffer);
    if (n < 0) return errno;
    if (n == 0) return 0;
    // Tested by subtraction so that nothing overflows: with limit 10 and 8 bytes held, 2 more are
    // taken, while 3 give EFBIG and leave the 8.
    if (text->size() > limit || static_cast<std::uint64_t>(n) > limit - text->size()) return EFBIG;
    text->append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace qx::files
