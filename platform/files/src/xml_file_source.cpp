#include "files/xml_file_source.h"

#include <xercesc/util/PlatformUtils.hpp>

#include <memory>
#include <string>

#include "files/file_descriptor.h"
#include "files/regular_file.h"
#include "files/xml_file_stream.h"
#include "files/xml_parse_memory.h"

namespace qx::files {

namespace {

// The path as the parser's text, for its system id: UTF-8 to UTF-16, a
// byte that is no part of a UTF-8 character as U+FFFD (the name is opened
// by its bytes; this text is only shown).
std::u16string ParserText(const std::string& path) {
  std::u16string out;
  out.reserve(path.size());
  const auto byte = [&](std::size_t k) { return k < path.size() ? static_cast<unsigned char>(path[k]) : 0u; };
  const auto follows = [&](std::size_t k) { return (byte(k) & 0xC0u) == 0x80u; };
  for (std::size_t i = 0; i < path.size();) {
    const unsigned c = byte(i);
    char32_t cp = 0xFFFD;
    std::size_t length = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0u) == 0xC0u && follows(i + 1)) {
      cp = ((c & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu);
      length = 2;
      if (cp < 0x80) cp = 0xFFFD;
    } else if ((c & 0xF0u) == 0xE0u && follows(i + 1) && follows(i + 2)) {
      cp = ((c & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
      length = 3;
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    } else if ((c & 0xF8u) == 0xF0u && follows(i + 1) && follows(i + 2) && follows(i + 3)) {
      cp = ((c & 0x07u) << 18) | ((byte(i + 1) & 0x3Fu) << 12) | ((byte(i + 2) & 0x3Fu) << 6) | (byte(i + 3) & 0x3Fu);
      length = 4;
      if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
    }
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += length;
  }
  return out;
}

xercesc::MemoryManager* ManagerOf(XmlParseMemory* memory) {
  return memory ? static_cast<xercesc::MemoryManager*>(memory) : xercesc::XMLPlatformUtils::fgMemoryManager;
}

}  // namespace

XmlFileSource::XmlFileSource(const std::string& path, XmlParseMemory* memory, XmlReadBound* bound)
    : xercesc::LocalFileInputSource(ParserText(path).c_str(), ManagerOf(memory)),
      m_path(path),
      m_memory(memory),
      m_bound(bound) {}

XmlFileSource::XmlFileSource(const std::string& path, int fd, XmlParseMemory* memory, XmlReadBound* bound)
    : XmlFileSource(path, memory, bound) {
  m_fd = fd;
}

xercesc::BinInputStream* XmlFileSource::makeStream() const {
  const bool owned = m_fd < 0;
  // Closed here when the stream cannot be made to take it.
  FileDescriptor opened(owned ? OpenRegularFile(m_path) : -1);
  const int fd = owned ? opened.get() : m_fd;
  if (fd < 0) return nullptr;
  auto* stream = new (getMemoryManager()) XmlFileStream(fd, owned, getSystemId(), m_memory, m_bound);
  opened.release();
  return stream;
}

}  // namespace qx::files
