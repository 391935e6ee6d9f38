#include "files/xml_parse.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <exception>
#include <new>

namespace qx::files {

namespace {

// The parser's text as UTF-8 (a message, not a name: unpaired surrogates
// become U+FFFD).
std::string Utf8(const XMLCh* text) {
  std::string out;
  if (!text) return out;
  for (const XMLCh* p = text; *p; ++p) {
    char32_t cp = *p;
    if (cp >= 0xD800 && cp < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (char32_t(p[1]) - 0xDC00);
      ++p;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

XmlParseEnd OutOfMemory(const XmlParseMemory* memory) {
  if (memory && memory->LimitReached()) return {XmlParseEnd::Kind::kPastLimit, memory->Reason()};
  return {XmlParseEnd::Kind::kOutOfMemory, "out of memory"};
}

// The message, or "out of memory" when memory runs out for its text too.
template <class Exception>
XmlParseEnd Failed(const Exception& e) {
  try {
    return {XmlParseEnd::Kind::kFailed, Utf8(e.getMessage())};
  } catch (const std::bad_alloc&) {
    return {XmlParseEnd::Kind::kOutOfMemory, "out of memory"};
  }
}

}  // namespace

namespace detail {

XmlParseEnd ParseCatching(const XmlParseMemory* memory, void (*parse)(void*), void* context) {
  try {
    parse(context);
    return {};
  } catch (const xercesc::OutOfMemoryException&) {
    return OutOfMemory(memory);
  } catch (const std::bad_alloc&) {
    return OutOfMemory(nullptr);
  } catch (const xercesc::XMLException& e) {
    return Failed(e);
  } catch (const xercesc::SAXException& e) {
    return Failed(e);
  } catch (const xercesc::DOMException& e) {
    return Failed(e);
  } catch (const std::exception& e) {
    try {
      return {XmlParseEnd::Kind::kFailed, e.what()};
    } catch (const std::bad_alloc&) {
      return OutOfMemory(nullptr);
    }
  }
}

}  // namespace detail

}  // namespace qx::files
