#pragma once
// Small helpers over Xerces-C: text conversion between the library's XMLCh
// (UTF-16) and the module's 8-bit UTF-8 text, shared ownership of parsed
// documents, and the library's start-up.
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "com/bstr.h"

namespace qx {

// UTF-16 text of the library as UTF-8; empty for null.
inline std::string XmlToUtf8(const XMLCh* text) {
  return text ? ToUtf8(std::u16string_view(text)) : std::string();
}

// A UTF-8 text as a zero-terminated XMLCh string for the library's calls.
class XmlText {
 public:
  explicit XmlText(std::string_view utf8) : text_(ToWide(utf8)) {}
  const XMLCh* get() const { return text_.c_str(); }
  operator const XMLCh*() const { return text_.c_str(); }

 private:
  std::u16string text_;
};

// True when the library's text equals the 8-bit name, unit for unit; names
// outside ASCII are converted first.
bool XmlNameEquals(const XMLCh* text, std::string_view name);

// A parsed document, released when the last holder lets go.
struct XmlDocumentRelease {
  void operator()(xercesc::DOMDocument* doc) const {
    if (doc) doc->release();
  }
};
using XmlDocumentPtr = std::shared_ptr<xercesc::DOMDocument>;
inline XmlDocumentPtr AdoptDocument(xercesc::DOMDocument* doc) { return XmlDocumentPtr(doc, XmlDocumentRelease{}); }

// Starts the XML library for the holder's lifetime. Documents must be
// released before the last holder goes.
class XmlPlatform {
 public:
  XmlPlatform() { xercesc::XMLPlatformUtils::Initialize(); }
  ~XmlPlatform() { xercesc::XMLPlatformUtils::Terminate(); }
  XmlPlatform(const XmlPlatform&) = delete;
  XmlPlatform& operator=(const XmlPlatform&) = delete;
};

}  // namespace qx
