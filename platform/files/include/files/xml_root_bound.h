#pragma once
// A parse that reads no further than a document's root could lie before it
// knows it has one: the stream hands the prolog (the declaration, the
// document type, comments) no more than its bound of bytes, and the root
// element's start tag no more than its own; once the start tag is read the
// stream is unbounded and the parse memory bounds what the rest takes. A
// file that is no document, or whose first token is a gigabyte, is refused
// after that much of it is read.
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/sax/InputSource.hpp>

#include <cstdint>
#include <string>

#include "files/xml_file_stream.h"

namespace qx::files {

struct XmlRootBounds {
  static constexpr std::uint64_t kUnbounded = UINT64_MAX;
  // A reader that measures its prolog otherwise leaves it unbounded here.
  std::uint64_t prologBytes = kUnbounded;
  std::uint64_t rootTagBytes = std::uint64_t{1} << 20;
};

// Where a bound stopped the parse.
enum class XmlRootStop { kNone, kProlog, kRootTag };

// Parses source with parser (any of the parser library's parsers: each has
// the progressive parse), the stream of source reading within bound.
// Returns where a bound stopped it, kNone where none did (the parse went
// on to its end or to its first fatal error). Once stopped the parser's
// position is gone: bound.Line() says where the read was.
template <class Parser>
XmlRootStop ParseFromTheRoot(Parser& parser, const xercesc::InputSource& source, XmlReadBound& bound,
                             const XmlRootBounds& bounds) {
  XmlRootStop reading = XmlRootStop::kProlog;
  try {
    xercesc::XMLPScanToken token;
    bound.Allow(bounds.prologBytes);
    if (!parser.parseFirst(source, token)) return XmlRootStop::kNone;
    // The prolog ends where the root's start tag begins: the next step
    // reads that tag.
    reading = XmlRootStop::kRootTag;
    bound.Allow(bounds.rootTagBytes);
    bool more = parser.parseNext(token);
    reading = XmlRootStop::kNone;
    bound.Lift();
    while (more) more = parser.parseNext(token);
  } catch (const XmlReadBound::Reached&) {
    return reading;
  }
  return XmlRootStop::kNone;
}

// Why a bound stopped a parse: "no root element in its first <n> bytes",
// "the root element's start tag is longer than <n> bytes"; "" for kNone.
std::string XmlRootRefusal(XmlRootStop stop, const XmlRootBounds& bounds);

}  // namespace qx::files
