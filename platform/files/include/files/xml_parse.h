#pragma once
// The one way the system's readers run an XML parse: with the memory of the
// parse (files/xml_parse_memory.h) and every exception the parser and the
// standard library throw taken as the parse's end, with its reason. Memory
// that runs out, the parser's own exception (its memory manager's, or the
// parse memory's limit) as much as the standard library's, ends the parse
// and never the program; so does every other exception of the parser.
// An exception that is neither (a reader's own, thrown from its handlers
// or a bounded stream) passes on to the reader, which threw it.
#include <cstdint>
#include <string>
#include <type_traits>

#include "files/xml_parse_memory.h"

namespace qx::files {

struct XmlParseEnd {
  enum class Kind {
    kParsed,
    kOutOfMemory,  // the system had no more
    kPastLimit,    // the parse memory's limit or its token bound refused
    kFailed,       // another exception of the parser or the standard library
  };
  Kind kind = Kind::kParsed;
  // Why it did not parse: "out of memory", the parse memory's Reason past
  // its limit or bound, or the exception's message.
  std::string why;
  // Past the limit or bound: the line the read had reached (0: unknown).
  std::uint64_t line = 0;

  bool parsed() const { return kind == Kind::kParsed; }
  bool outOfMemory() const { return kind == Kind::kOutOfMemory || kind == Kind::kPastLimit; }
};

namespace detail {
// Runs parse(context); the exceptions above are taken here.
XmlParseEnd ParseCatching(const XmlParseMemory* memory, void (*parse)(void*), void* context);
}  // namespace detail

// Runs parse() (which builds its parser on memory, may be null, and parses)
// and says how it ended.
template <class Parse>
XmlParseEnd ParseWithin(const XmlParseMemory* memory, Parse&& parse) {
  return detail::ParseCatching(
      memory, [](void* context) { (*static_cast<std::remove_reference_t<Parse>*>(context))(); },
      const_cast<void*>(static_cast<const void*>(&parse)));
}

}  // namespace qx::files
