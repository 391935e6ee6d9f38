/*
 * Runs a parse callback and turns the exceptions it lists into an XmlParseEnd holding a kind and a
 * message. A parse that returns gives a default XmlParseEnd. An exception of another type passes
 * through to the caller.
 */
#include "files/xml_parse.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <exception>
#include <new>

#include "files/unicode_text.h"

namespace qx::files {

namespace {

// The parser's text as UTF-8 (a message, not a name).
std::string Utf8(const XMLCh* text) { return text ? Utf8FromUtf16(text) : std::string(); }

XmlParseEnd OutOfMemory(const XmlParseMemory* memory) {
  if (memory && memory->LimitReached())
    return {XmlParseEnd::Kind::kPastLimit, memory->Reason(), memory->RefusedLine()};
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
    // No memory is passed, so this is plain out of memory even if a limit was reached:
    // XmlParseMemory refuses with the Xerces exception, not this one.
    return OutOfMemory(nullptr);
  } catch (const xercesc::XMLException& e) {
    return Failed(e);
  } catch (const xercesc::SAXException& e) {
    return Failed(e);
  } catch (const xercesc::DOMException& e) {
    return Failed(e);
  } catch (const std::exception& e) {
    // Copying the message can run out of memory too, and the handlers beside this one do not catch
    // what is thrown inside it.
    try {
      return {XmlParseEnd::Kind::kFailed, e.what()};
    } catch (const std::bad_alloc&) {
      return OutOfMemory(nullptr);
    }
  }
}

}  // namespace detail

}  // namespace qx::files
