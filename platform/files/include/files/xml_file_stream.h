#pragma once
// The bytes of an open file as the XML parser asks for them: a file is
// parsed as it is read, never held whole. Every reader of the system hands
// the parser a file through this one stream (an XmlFileSource makes it).
//
// A reader may bound how far the stream reads: until the reader has found
// what it looks for (a document's root element), the stream hands no more
// than the bytes it allows, and asked past them it throws
// XmlReadBound::Reached instead of reading on. The parser lets that
// exception through as it does the reader's own, so the parse ends there
// with a small part of the file read, however large the file or its first
// token.
#include <xercesc/util/BinInputStream.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/file_descriptor.h"
#include "files/xml_parse_memory.h"

namespace qx::files {

class XmlReadBound {
 public:
  // Thrown by the stream asked for a byte past the bound.
  struct Reached {};

  // From what was read so far, at most that many bytes more.
  void Allow(std::uint64_t bytes) { m_allowed = bytes > kUnbounded - m_read ? kUnbounded : m_read + bytes; }
  // No bound from now on.
  void Lift() { m_allowed = kUnbounded; }
  // The bytes handed to the parser so far.
  std::uint64_t Read() const { return m_read; }
  // The line the last byte handed lies on (the parser's own position is
  // gone once Reached has passed through it).
  std::uint64_t Line() const { return m_lines + 1; }

  // What the stream may read of the wanted bytes (at least one); throws
  // Reached when the bound leaves none.
  std::size_t Take(std::size_t wanted) const;
  // n bytes more handed, holding that many line feeds.
  void Count(std::size_t n, std::uint64_t lineFeeds) {
    m_read += n;
    m_lines += lineFeeds;
  }

 private:
  static constexpr std::uint64_t kUnbounded = UINT64_MAX;
  std::uint64_t m_read = 0;
  std::uint64_t m_allowed = kUnbounded;
  std::uint64_t m_lines = 0;
};

class XmlFileStream : public XmlParseMemory::Stream {
 public:
  // Reads fd, which goes with the stream when it is owned, for the file
  // the parser names `name` in its messages; listed with the memory (may
  // be null) and within the bound (may be null) given.
  XmlFileStream(int fd, bool owned, const XMLCh* name, XmlParseMemory* memory, XmlReadBound* bound);

  XMLFilePos curPos() const override { return m_position; }
  // A failed read throws the parser's own exception, as its file stream
  // does; one past the bound throws XmlReadBound::Reached.
  XMLSize_t readBytes(XMLByte* toFill, XMLSize_t maxToRead) override;
  const XMLCh* getContentType() const override { return nullptr; }
  std::uint64_t Line() const override { return m_lines + 1; }

 private:
  int m_fd;
  FileDescriptor m_owned;  // m_fd, when it goes with the stream
  std::u16string m_name;  // a source resolved for an entity may go before its stream
  XmlReadBound* m_bound;
  XMLFilePos m_position = 0;
  std::uint64_t m_lines = 0;  // line feeds handed
};

}  // namespace qx::files
