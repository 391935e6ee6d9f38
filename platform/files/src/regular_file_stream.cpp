/*
 * An istream over a regular file's descriptor, refilled one buffer at a time through ReadSome.
 */
#include "files/regular_file_stream.h"

#include "files/regular_file.h"

namespace qx::files {

void RegularFileStream::Buffer::Close() {
  fd.reset();
  setg(nullptr, nullptr, nullptr);
}

RegularFileStream::Buffer::int_type RegularFileStream::Buffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!fd) return traits_type::eof();
  const ssize_t n = ReadSome(fd.get(), m_bytes.data(), m_bytes.size());
  // A failed read ends the text as its end would: the reader finds what
  // it lacks.
  if (n <= 0) return traits_type::eof();
  setg(m_bytes.data(), m_bytes.data(), m_bytes.data() + n);
  return traits_type::to_int_type(*gptr());
}

// The base starts without a buffer because m_buffer, a member, is constructed after it. rdbuf
// clears the stream's state, so failbit is set after that call.
RegularFileStream::RegularFileStream() : std::istream(nullptr) {
  rdbuf(&m_buffer);
  setstate(std::ios_base::failbit);
}

RegularFileStream::RegularFileStream(const std::string& path) : RegularFileStream() { open(path); }

RegularFileStream::~RegularFileStream() = default;

void RegularFileStream::open(const std::string& path) {
  m_buffer.Close();
  m_buffer.fd.reset(OpenRegularFile(path, &m_why));
  if (!m_buffer.fd) {
    setstate(std::ios_base::failbit);
    return;
  }
  m_why.clear();
  // Drops the failbit or eofbit left from before; otherwise reads of the new file would fail at
  // once.
  clear();
}

void RegularFileStream::close() { m_buffer.Close(); }

}  // namespace qx::files
