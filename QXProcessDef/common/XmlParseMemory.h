#pragma once
// Memory for one parse and the document it builds. The parser makes a
// reader of some 160 KB for every entity it expands and frees it at the
// entity's end; handing each such block back to the system and asking for
// it again costs far more than the expansion itself (most of all under the
// address sanitizer), so the last few large blocks freed are kept for the
// next allocation of the same size. The document keeps using the manager:
// it must outlive every document parsed with it. The parser leaves a few
// blocks behind on some malformed files; whatever is still allocated when
// the manager goes is freed with it.
//
// A manager may hold at most a limit of bytes, the blocks kept included:
// past it, allocate throws the library's OutOfMemoryException, as when the
// system has no more, and LimitReached tells which it was.
#include <xercesc/framework/MemoryManager.hpp>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace qx {

class XmlParseMemory : public xercesc::MemoryManager {
 public:
  explicit XmlParseMemory(std::size_t limit = std::numeric_limits<std::size_t>::max());
  XmlParseMemory(const XmlParseMemory&) = delete;
  XmlParseMemory& operator=(const XmlParseMemory&) = delete;
  ~XmlParseMemory() override;

  xercesc::MemoryManager* getExceptionMemoryManager() override;
  void* allocate(XMLSize_t size) override;
  void deallocate(void* p) override;

  std::size_t Limit() const { return m_limit; }
  // A new limit for what comes; what is held already stays.
  void SetLimit(std::size_t limit) {
    m_limit = limit;
    m_limitReached = false;
  }
  bool LimitReached() const { return m_limitReached; }
  // Why a parse of the file that ran out of memory stopped: past the limit,
  // or the system had no more.
  std::string Refusal(const std::string& path) const;

 private:
  // In front of every block: its size and its place in the list of blocks
  // in use.
  struct alignas(std::max_align_t) Header {
    std::size_t size;
    Header* prev;
    Header* next;
  };
  Header m_inUse{};
  std::vector<Header*> m_spare;
  std::size_t m_limit;
  std::size_t m_held = 0;  // blocks in use and kept
  bool m_limitReached = false;
};

}  // namespace qx
