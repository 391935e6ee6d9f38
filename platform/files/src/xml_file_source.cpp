#include "files/xml_file_source.h"

#include <xercesc/util/PlatformUtils.hpp>

#include <memory>
#include <string>

#include "files/file_descriptor.h"
#include "files/regular_file.h"
#include "files/unicode_text.h"
#include "files/xml_file_stream.h"
#include "files/xml_parse_memory.h"

namespace qx::files {

namespace {

xercesc::MemoryManager* ManagerOf(XmlParseMemory* memory) {
  return memory ? static_cast<xercesc::MemoryManager*>(memory) : xercesc::XMLPlatformUtils::fgMemoryManager;
}

}  // namespace

// The path's text is the parser's system id, only shown: the file is opened
// by the path's bytes.
XmlFileSource::XmlFileSource(const std::string& path, XmlParseMemory* memory, XmlReadBound* bound)
    : xercesc::LocalFileInputSource(Utf16FromUtf8(path).c_str(), ManagerOf(memory)),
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
