#include "files/regular_file_stream.h"

#include <unistd.h>

#include <cerrno>

#include "files/regular_file.h"

namespace qx::files {

RegularFileStream::Buffer::~Buffer() { Close(); }

void RegularFileStream::Buffer::Close() {
  if (fd >= 0) ::close(fd);
  fd = -1;
  setg(nullptr, nullptr, nullptr);
}

RegularFileStream::Buffer::int_type RegularFileStream::Buffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (fd < 0) return traits_type::eof();
  for (;;) {
    const ssize_t n = ::read(fd, m_bytes.data(), m_bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A failed read ends the text as its end would: the reader finds what
    // it lacks.
    if (n <= 0) return traits_type::eof();
    setg(m_bytes.data(), m_bytes.data(), m_bytes.data() + n);
    return traits_type::to_int_type(*gptr());
  }
}

RegularFileStream::RegularFileStream() : std::istream(nullptr) {
  rdbuf(&m_buffer);
  setstate(std::ios_base::failbit);
}

RegularFileStream::RegularFileStream(const std::string& path) : RegularFileStream() { open(path); }

RegularFileStream::~RegularFileStream() = default;

void RegularFileStream::open(const std::string& path) {
  m_buffer.Close();
  m_buffer.fd = OpenRegularFile(path, &m_why);
  if (m_buffer.fd < 0) {
    setstate(std::ios_base::failbit);
    return;
  }
  m_why.clear();
  clear();
}

void RegularFileStream::close() { m_buffer.Close(); }

}  // namespace qx::files
