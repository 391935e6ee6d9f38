#include "common/XmlParseMemory.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <new>

namespace {

// Blocks from this size on are kept; smaller ones are cheap to get anew.
constexpr std::size_t kKeptFrom = std::size_t{16} << 10;
// Enough for the readers of nested entities alive at one time.
constexpr std::size_t kKeptBlocks = 16;

// Each block carries its size in front, aligned for anything.
using Header = std::max_align_t;

std::size_t& SizeOf(Header* block) { return *reinterpret_cast<std::size_t*>(block); }

}  // namespace

namespace qx {

XmlParseMemory::XmlParseMemory() { m_spare.reserve(kKeptBlocks); }

XmlParseMemory::~XmlParseMemory() {
  for (const Block& b : m_spare) ::operator delete(b.memory);
}

xercesc::MemoryManager* XmlParseMemory::getExceptionMemoryManager() {
  return xercesc::XMLPlatformUtils::fgMemoryManager;
}

void* XmlParseMemory::allocate(XMLSize_t size) {
  if (size >= kKeptFrom) {
    for (auto it = m_spare.begin(); it != m_spare.end(); ++it) {
      if (it->size != size) continue;
      auto* block = static_cast<Header*>(it->memory);
      m_spare.erase(it);
      return block + 1;
    }
  }
  if (size > static_cast<XMLSize_t>(-1) - sizeof(Header)) throw xercesc::OutOfMemoryException();
  auto* block = static_cast<Header*>(::operator new(size + sizeof(Header), std::nothrow));
  if (!block) throw xercesc::OutOfMemoryException();
  SizeOf(block) = size;
  return block + 1;
}

void XmlParseMemory::deallocate(void* p) {
  if (!p) return;
  Header* block = static_cast<Header*>(p) - 1;
  const std::size_t size = SizeOf(block);
  if (size >= kKeptFrom && m_spare.size() < kKeptBlocks) {
    m_spare.push_back({size, block});
    return;
  }
  ::operator delete(block);
}

}  // namespace qx
