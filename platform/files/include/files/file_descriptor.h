#pragma once
// An open file descriptor held for as long as it is needed, and the reads
// every layer makes through one: a read a signal interrupts before any
// byte comes is asked again, so no reader takes a signal for the end of
// its file or for a failure.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace qx::files {

// Holds a descriptor (-1: none) and closes it when it goes, however the
// holder's scope ends. Moves, never copies.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) noexcept : m_fd(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~FileDescriptor() { reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const noexcept { return m_fd; }
  explicit operator bool() const noexcept { return m_fd >= 0; }
  // The descriptor, now the caller's to close; none is held after.
  int release() noexcept { return std::exchange(m_fd, -1); }
  // Closes the one held and holds fd instead. What the close says is not
  // asked: a writer that must know whether its text reached the file
  // closes it itself.
  void reset(int fd = -1) noexcept;

 private:
  int m_fd = -1;
};

// read(2) of at most size bytes: the bytes read, 0 at the end of the
// file, -1 with errno set when the read fails.
ssize_t ReadSome(int fd, void* data, std::size_t size);

// Reads until size bytes are in data or the file ends: the bytes read. A
// failed read ends it too, with *error (may be null) its errno; 0 when no
// read failed.
std::size_t ReadUpTo(int fd, void* data, std::size_t size, int* error = nullptr);

// Appends the rest of the file to *text: 0 once its end is read. EFBIG
// when the text would grow past limit bytes, else the errno of the read
// that failed; *text then holds what came before.
int ReadToEnd(int fd, std::string* text, std::uint64_t limit = UINT64_MAX);

}  // namespace qx::files
