#include "common/XmlParseMemory.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <new>

namespace {

// Blocks from this size on are kept; smaller ones are cheap to get anew.
constexpr std::size_t kKeptFrom = std::size_t{16} << 10;
// Enough for the readers of nested entities alive at one time.
constexpr std::size_t kKeptBlocks = 16;

}  // namespace

namespace qx {

XmlParseMemory::XmlParseMemory(std::size_t limit) : m_limit(limit) {
  m_inUse.prev = m_inUse.next = &m_inUse;
  m_spare.reserve(kKeptBlocks);
}

XmlParseMemory::~XmlParseMemory() {
  for (Header* h : m_spare) ::operator delete(h);
  while (m_inUse.next != &m_inUse) {
    Header* h = m_inUse.next;
    m_inUse.next = h->next;
    ::operator delete(h);
  }
}

xercesc::MemoryManager* XmlParseMemory::getExceptionMemoryManager() {
  return xercesc::XMLPlatformUtils::fgMemoryManager;
}

void* XmlParseMemory::allocate(XMLSize_t size) {
  Header* h = nullptr;
  if (size >= kKeptFrom) {
    for (auto it = m_spare.begin(); it != m_spare.end(); ++it) {
      if ((*it)->size != size) continue;
      h = *it;
      m_spare.erase(it);
      break;
    }
  }
  if (!h) {
    if (size > static_cast<XMLSize_t>(-1) - sizeof(Header)) throw xercesc::OutOfMemoryException();
    // The blocks kept go before the limit refuses.
    // A limit lowered below what is held leaves no room.
    const auto noRoom = [&] { return m_held > m_limit || size > m_limit - m_held; };
    while (noRoom() && !m_spare.empty()) {
      m_held -= m_spare.back()->size;
      ::operator delete(m_spare.back());
      m_spare.pop_back();
    }
    if (noRoom()) {
      m_limitReached = true;
      throw xercesc::OutOfMemoryException();
    }
    h = static_cast<Header*>(::operator new(sizeof(Header) + size, std::nothrow));
    if (!h) throw xercesc::OutOfMemoryException();
    h->size = size;
    m_held += size;
  }
  h->prev = &m_inUse;
  h->next = m_inUse.next;
  m_inUse.next->prev = h;
  m_inUse.next = h;
  return h + 1;
}

std::string XmlParseMemory::Refusal(const std::string& path) const {
  if (!m_limitReached) return path + ": out of memory";
  return path + ": reading the file would take more than " + std::to_string(m_limit) + " bytes of memory";
}

void XmlParseMemory::deallocate(void* p) {
  if (!p) return;
  Header* h = static_cast<Header*>(p) - 1;
  h->prev->next = h->next;
  h->next->prev = h->prev;
  if (h->size >= kKeptFrom && m_spare.size() < kKeptBlocks) {
    m_spare.push_back(h);
    return;
  }
  m_held -= h->size;
  ::operator delete(h);
}

}  // namespace qx
