#pragma once
// Memory for one parse and the document it builds. The parser makes a
// reader of some 160 KB for every entity it expands and frees it at the
// entity's end; handing each such block back to the system and asking for
// it again costs far more than the expansion itself (most of all under the
// address sanitizer), so the last few large blocks freed (up to a
// megabyte) are kept for the next allocation of the same size. The
// document keeps using the manager:
// it must outlive every document parsed with it. The parser leaves a few
// blocks behind on some malformed files; whatever is still allocated when
// the manager goes is freed with it. The blocks kept go back to the system
// when it has no more.
//
// A manager may hold at most a limit of bytes, the blocks kept included:
// past it, allocate throws the library's OutOfMemoryException, as when the
// system has no more, and LimitReached tells which it was.
//
// Whatever the limit, no block is larger than the buffer of a token of
// kLongestToken characters: the parser holds each name, attribute value,
// comment and text in one buffer, which it doubles as it grows, so every
// token up to the bound is read, and none of twice its length: the read
// stops within that, in memory of a few times the bound, however long the
// file makes the token. TokenTooLong tells that it was the bound that
// refused. The parser's other blocks stay far below it.
//
// A parser's teardown allocates too (the grammar frees each content model
// through a stack it makes), and an exception out of a destructor ends the
// program. While a Teardown of it lives the manager refuses nothing: past
// the limit it takes from the system, and once the system has no more,
// from a reserve it took when it was made. An XmlMemoryParser is torn
// down so.
//
// Every XML reader of the system parses with one (files/xml_parse.h says
// how a parse with it ends).
//
// The parser lets go of a stream it was handed when memory ran out before
// its reader took it. The streams of a parse (a Stream each) are listed
// with its memory, and those still open once the XmlMemoryParser is gone
// are closed then.
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/BinInputStream.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace qx::files {

class XmlParseMemory : public xercesc::MemoryManager {
 public:
  // The longest token read, in characters: a million stored numbers of the
  // longest text a number is written in, and a third more.
  static constexpr std::size_t kLongestToken = std::size_t{32} << 20;

  // longestToken other than kLongestToken only where a bound's own working
  // is looked at.
  explicit XmlParseMemory(std::size_t limit = std::numeric_limits<std::size_t>::max(),
                          std::size_t longestToken = kLongestToken);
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
    m_tokenTooLong = false;
    m_refusedLine = 0;
  }
  // The limit or the token bound refused.
  bool LimitReached() const { return m_limitReached || m_tokenTooLong; }
  bool TokenTooLong() const { return m_tokenTooLong; }
  // The line of the file the read had reached when the limit or the bound
  // refused (that of the stream read last, see Stream::Line); 0 when no
  // stream tells.
  std::uint64_t RefusedLine() const { return m_refusedLine; }
  // Why a parse that ran out of memory stopped: "a name, value, comment or
  // text longer than <the bound> characters" past the token bound,
  // "reading the file would take more than <limit> bytes of memory" past
  // the limit, else "out of memory"; Refusal names the file before it, and
  // the line where there is one.
  std::string Reason() const;
  std::string Refusal(const std::string& path) const;

  // A stream of the parse, listed with the memory as long as it is open
  // (not listed without a memory).
  class Stream : public xercesc::BinInputStream {
   public:
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream() override;
    // The line the last byte read lies on; 0 when the stream does not tell.
    virtual std::uint64_t Line() const { return 0; }

   protected:
    explicit Stream(XmlParseMemory* memory);

   private:
    friend class XmlParseMemory;
    XmlParseMemory* m_memory;
    Stream* m_prev = nullptr;
    Stream* m_next = nullptr;
  };
  // Closes every stream still open, the last made first (one that reads
  // through another closes that one with it).
  void CloseStreams();

  // The manager refuses nothing while one lives.
  class Teardown {
   public:
    explicit Teardown(XmlParseMemory& memory) : m_memory(memory) { ++m_memory.m_tearingDown; }
    Teardown(const Teardown&) = delete;
    Teardown& operator=(const Teardown&) = delete;
    ~Teardown() { --m_memory.m_tearingDown; }

   private:
    XmlParseMemory& m_memory;
  };

 private:
  // In front of every block: its size and its place in the list of blocks
  // in use.
  struct alignas(std::max_align_t) Header {
    std::size_t size;
    Header* prev;
    Header* next;
  };
  Header* FromSystem(std::size_t size);
  Header* FromReserve(std::size_t size);
  void DropKept();  // the last block kept goes back to the system
  // Notes where the read was and throws the parser's OutOfMemoryException.
  [[noreturn]] void Refuse();
  bool InReserve(const Header* h) const;
  // What a block of that size takes of the reserve, its header included:
  // whole headers, so that the next block is aligned as this one.
  static std::size_t InReserveBytes(std::size_t size);

  Header m_inUse{};
  std::vector<Header*> m_spare;
  std::size_t m_limit;
  std::size_t m_longestToken;
  // The buffer the parser doubles a token of m_longestToken characters
  // into, two bytes a character and one more for its end: a larger block
  // is asked for a longer token only.
  std::size_t m_largestBlock;
  std::size_t m_held = 0;  // blocks in use and kept, not those of the reserve
  bool m_limitReached = false;
  bool m_tokenTooLong = false;
  std::uint64_t m_refusedLine = 0;
  int m_tearingDown = 0;
  Stream* m_streams = nullptr;  // the last made first
  // Handed out from the start on; taken back whole once none of it is in
  // use, and from the end as its last blocks come back.
  std::unique_ptr<std::byte[]> m_reserve;
  std::size_t m_reserveTop = 0;
  std::size_t m_reserveBlocks = 0;
};

// Holds the Teardown an XmlMemoryParser's destructor begins. A base made
// before the parser, it goes after it, and closes the streams the parser
// let go of.
class XmlMemoryParserTeardown {
 public:
  XmlMemoryParserTeardown(const XmlMemoryParserTeardown&) = delete;
  XmlMemoryParserTeardown& operator=(const XmlMemoryParserTeardown&) = delete;

 protected:
  explicit XmlMemoryParserTeardown(XmlParseMemory* memory) : m_memory(memory) {}
  ~XmlMemoryParserTeardown() { m_memory->CloseStreams(); }
  void BeginTeardown() { m_teardown.emplace(*m_memory); }

 private:
  XmlParseMemory* m_memory;
  std::optional<XmlParseMemory::Teardown> m_teardown;
};

// A parser (XercesDOMParser, SAXParser, SAX2XMLReaderImpl or one made from
// them) parsing with the memory, which refuses nothing while the parser is
// torn down.
template <class Parser>
class XmlMemoryParser : private XmlMemoryParserTeardown, public Parser {
 public:
  // The DOM and SAX parsers take a validator first, the SAX2 reader the
  // memory.
  explicit XmlMemoryParser(XmlParseMemory* memory)
    requires std::is_constructible_v<Parser, std::nullptr_t, xercesc::MemoryManager*>
      : XmlMemoryParserTeardown(memory), Parser(nullptr, memory) {}
  explicit XmlMemoryParser(XmlParseMemory* memory)
    requires(!std::is_constructible_v<Parser, std::nullptr_t, xercesc::MemoryManager*>)
      : XmlMemoryParserTeardown(memory), Parser(memory) {}
  ~XmlMemoryParser() override { BeginTeardown(); }
};

}  // namespace qx::files
