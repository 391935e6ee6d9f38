#include "files/xml_parse_memory.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdint>
#include <new>

namespace {

// Blocks from this size on are kept; smaller ones are cheap to get anew.
constexpr std::size_t kKeptFrom = std::size_t{16} << 10;
// And up to this one, well above an entity's reader: a token's buffer,
// outgrown as it doubles, goes back at once rather than stay beside the
// next.
constexpr std::size_t kKeptUpTo = std::size_t{1} << 20;
// Enough for the readers of nested entities alive at one time.
constexpr std::size_t kKeptBlocks = 16;
// Enough for the stacks the grammar frees its content models through, for
// models of a thousand names and more (some 45 KB).
constexpr std::size_t kReserveBytes = std::size_t{64} << 10;

}  // namespace

namespace qx::files {

// The reserve is aligned for headers as any block of operator new[] is.
static_assert(alignof(std::max_align_t) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

XmlParseMemory::XmlParseMemory(std::size_t limit, std::size_t longestToken)
    : m_limit(limit),
      m_longestToken(longestToken),
      m_largestBlock(longestToken > (SIZE_MAX / 2 - 1) / 2 ? SIZE_MAX : (2 * longestToken + 1) * 2),
      m_reserve(new std::byte[kReserveBytes]) {
  m_inUse.prev = m_inUse.next = &m_inUse;
  m_spare.reserve(kKeptBlocks);
}

XmlParseMemory::~XmlParseMemory() {
  CloseStreams();
  for (Header* h : m_spare) ::operator delete(h);
  while (m_inUse.next != &m_inUse) {
    Header* h = m_inUse.next;
    m_inUse.next = h->next;
    if (!InReserve(h)) ::operator delete(h);
  }
}

XmlParseMemory::Stream::Stream(XmlParseMemory* memory) : m_memory(memory) {
  if (!m_memory) return;
  m_next = m_memory->m_streams;
  if (m_next) m_next->m_prev = this;
  m_memory->m_streams = this;
}

XmlParseMemory::Stream::~Stream() {
  if (!m_memory) return;
  (m_prev ? m_prev->m_next : m_memory->m_streams) = m_next;
  if (m_next) m_next->m_prev = m_prev;
}

void XmlParseMemory::CloseStreams() {
  while (m_streams) delete m_streams;
}

xercesc::MemoryManager* XmlParseMemory::getExceptionMemoryManager() {
  return xercesc::XMLPlatformUtils::fgMemoryManager;
}

void* XmlParseMemory::allocate(XMLSize_t size) {
  Header* h = nullptr;
  if (size >= kKeptFrom && size <= kKeptUpTo) {
    for (auto it = m_spare.begin(); it != m_spare.end(); ++it) {
      if ((*it)->size != size) continue;
      h = *it;
      m_spare.erase(it);
      break;
    }
  }
  if (!h) {
    if (size > static_cast<XMLSize_t>(-1) - sizeof(Header)) throw xercesc::OutOfMemoryException();
    if (m_tearingDown == 0) {
      if (size > m_largestBlock) {
        m_tokenTooLong = true;
        Refuse();
      }
      // The blocks kept go before the limit refuses.
      // A limit lowered below what is held leaves no room.
      const auto noRoom = [&] { return m_held > m_limit || size > m_limit - m_held; };
      while (noRoom() && !m_spare.empty()) DropKept();
      if (noRoom()) {
        m_limitReached = true;
        Refuse();
      }
    }
    h = FromSystem(size);
    if (!h && m_tearingDown > 0) h = FromReserve(size);
    if (!h) throw xercesc::OutOfMemoryException();
  }
  h->prev = &m_inUse;
  h->next = m_inUse.next;
  m_inUse.next->prev = h;
  m_inUse.next = h;
  return h + 1;
}

XmlParseMemory::Header* XmlParseMemory::FromSystem(std::size_t size) {
  auto* h = static_cast<Header*>(::operator new(sizeof(Header) + size, std::nothrow));
  // The blocks kept are the system's again before it is asked once more.
  while (!h && !m_spare.empty()) {
    DropKept();
    h = static_cast<Header*>(::operator new(sizeof(Header) + size, std::nothrow));
  }
  if (!h) return nullptr;
  h->size = size;
  m_held += size;
  return h;
}

XmlParseMemory::Header* XmlParseMemory::FromReserve(std::size_t size) {
  if (size > kReserveBytes || InReserveBytes(size) > kReserveBytes - m_reserveTop) return nullptr;
  auto* h = new (m_reserve.get() + m_reserveTop) Header{size, nullptr, nullptr};
  m_reserveTop += InReserveBytes(size);
  ++m_reserveBlocks;
  return h;
}

void XmlParseMemory::DropKept() {
  m_held -= m_spare.back()->size;
  ::operator delete(m_spare.back());
  m_spare.pop_back();
}

std::size_t XmlParseMemory::InReserveBytes(std::size_t size) {
  return sizeof(Header) + (size + sizeof(Header) - 1) / sizeof(Header) * sizeof(Header);
}

bool XmlParseMemory::InReserve(const Header* h) const {
  const auto* at = reinterpret_cast<const std::byte*>(h);
  return at >= m_reserve.get() && at < m_reserve.get() + kReserveBytes;
}

void XmlParseMemory::Refuse() {
  m_refusedLine = 0;
  for (const Stream* s = m_streams; s && m_refusedLine == 0; s = s->m_next) m_refusedLine = s->Line();
  throw xercesc::OutOfMemoryException();
}

std::string XmlParseMemory::Reason() const {
  if (m_tokenTooLong)
    return "a name, value, comment or text longer than " + std::to_string(m_longestToken) + " characters";
  if (!m_limitReached) return "out of memory";
  return "reading the file would take more than " + std::to_string(m_limit) + " bytes of memory";
}

std::string XmlParseMemory::Refusal(const std::string& path) const {
  if (LimitReached() && m_refusedLine > 0) return path + ":" + std::to_string(m_refusedLine) + ": " + Reason();
  return path + ": " + Reason();
}

void XmlParseMemory::deallocate(void* p) {
  if (!p) return;
  Header* h = static_cast<Header*>(p) - 1;
  h->prev->next = h->next;
  h->next->prev = h->prev;
  if (InReserve(h)) {
    if (--m_reserveBlocks == 0)
      m_reserveTop = 0;
    else if (reinterpret_cast<std::byte*>(h) + InReserveBytes(h->size) == m_reserve.get() + m_reserveTop)
      m_reserveTop -= InReserveBytes(h->size);
    return;
  }
  if (h->size >= kKeptFrom && h->size <= kKeptUpTo && m_spare.size() < kKeptBlocks) {
    m_spare.push_back(h);
    return;
  }
  m_held -= h->size;
  ::operator delete(h);
}

}  // namespace qx::files
