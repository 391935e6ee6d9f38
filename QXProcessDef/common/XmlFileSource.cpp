#include "common/XmlFileSource.h"

#include <unistd.h>

#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLExceptMsgs.hpp>

#include <cerrno>
#include <string>

#include "common/XmlParseMemory.h"
#include "common/XmlSupport.h"
#include "files/regular_file.h"

namespace qx {

namespace {

// The bytes of an open file, read as the parser asks for them.
class FileStream : public XmlParseMemory::Stream {
 public:
  FileStream(int fd, const XMLCh* name, XmlParseMemory* memory)
      : XmlParseMemory::Stream(memory), m_fd(fd), m_name(name ? name : u"") {}
  ~FileStream() override { ::close(m_fd); }

  XMLFilePos curPos() const override { return m_position; }
  XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override {
    for (;;) {
      const ssize_t n = ::read(m_fd, toFill, maxToRead);
      if (n < 0 && errno == EINTR) continue;
      // As the parser's own file stream does when a read fails.
      if (n < 0) ThrowXML1(xercesc::XMLPlatformUtilsException, xercesc::XMLExcepts::File_CouldNotReadFromFile,
                    m_name.c_str());
      m_position += static_cast<XMLFilePos>(n);
      return static_cast<XMLSize_t>(n);
    }
  }
  const XMLCh* getContentType() const override { return nullptr; }

 private:
  int m_fd;
  std::u16string m_name;  // a source resolved for an entity may go before its stream
  XMLFilePos m_position = 0;
};

}  // namespace

XmlFileSource::XmlFileSource(const std::string& path, XmlParseMemory* memory)
    : xercesc::LocalFileInputSource(XmlText(path),
                                    memory ? memory : xercesc::XMLPlatformUtils::fgMemoryManager),
      m_path(path),
      m_memory(memory) {}

xercesc::BinInputStream* XmlFileSource::makeStream() const {
  const int fd = qx::files::OpenRegularFile(m_path);
  if (fd < 0) return nullptr;
  try {
    return new (getMemoryManager()) FileStream(fd, getSystemId(), m_memory);
  } catch (...) {
    ::close(fd);
    throw;
  }
}

}  // namespace qx
