#pragma once
// A text stream on a regular file, opened by OpenRegularFile: never a pipe
// waited on, nor a device, however the name changes between a look and
// the open. Reads only; a stream whose file cannot be opened is failed
// from the start, with why() saying why.
#include <array>
#include <istream>
#include <streambuf>
#include <string>

#include "files/file_descriptor.h"

namespace qx::files {

class RegularFileStream : public std::istream {
 public:
  // A stream with no file, failed until open() succeeds.
  RegularFileStream();
  explicit RegularFileStream(const std::string& path);
  ~RegularFileStream() override;
  RegularFileStream(const RegularFileStream&) = delete;
  RegularFileStream& operator=(const RegularFileStream&) = delete;

  // Opens path in place of any file before; failed when it cannot be.
  void open(const std::string& path);
  bool is_open() const { return static_cast<bool>(m_buffer.fd); }
  void close();
  // Why the last open failed: "not a regular file", or the system's reason.
  const std::string& why() const { return m_why; }

 private:
  class Buffer : public std::streambuf {
   public:
    FileDescriptor fd;
    void Close();

   protected:
    int_type underflow() override;

   private:
    std::array<char, 65536> m_bytes{};
  };
  Buffer m_buffer;
  std::string m_why;
};

}  // namespace qx::files
