/*
 * Gives the parser a file's bytes while counting bytes and line feeds, and ends the reading with
 * an exception once an optional bound is used up.
 */
#include "files/xml_file_stream.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLExceptMsgs.hpp>

#include <algorithm>

namespace qx::files {

std::size_t XmlReadBound::Take(std::size_t wanted) const {
  if (m_read >= m_allowed) throw Reached{};
  // With 100 allowed and 96 read, a request for 4096 is cut to 4.
  return static_cast<std::size_t>(std::min<std::uint64_t>(wanted, m_allowed - m_read));
}

XmlFileStream::XmlFileStream(int fd, bool owned, const XMLCh* name, XmlParseMemory* memory, XmlReadBound* bound)
    : XmlParseMemory::Stream(memory), m_fd(fd), m_name(name ? name : u""), m_bound(bound) {
  if (owned) m_owned.reset(fd);
}

XMLSize_t XmlFileStream::readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) {
  // A request for 0 bytes skips the bound, so it does not throw Reached even when nothing is left.
  const std::size_t wanted = m_bound && maxToRead > 0 ? m_bound->Take(maxToRead) : maxToRead;
  const ssize_t n = ReadSome(m_fd, toFill, wanted);
  if (n < 0)
    ThrowXML1(xercesc::XMLPlatformUtilsException, xercesc::XMLExcepts::File_CouldNotReadFromFile, m_name.c_str());
  m_position += static_cast<XMLFilePos>(n);
  const auto lineFeeds = static_cast<std::uint64_t>(std::count(toFill, toFill + n, '\n'));
  m_lines += lineFeeds;
  if (m_bound) m_bound->Count(static_cast<std::size_t>(n), lineFeeds);
  return static_cast<XMLSize_t>(n);
}

}  // namespace qx::files
