#pragma once
// How much the attribute defaults of a document type may add to a parse,
// and how many attributes one element may carry. Every element of a type
// gets its own copies of the defaults its type declares (the DOM keeps two
// more, from which it fills the elements made later), so a small file
// whose internal subset gives an element a default of a megabyte grows to
// gigabytes. The entity bound does not see this: no entity need be
// declared. The cost is counted per element as it starts, over the whole
// parse, and past either bound the parse stops. The system's own document
// types declare no defaults. The DOM looks each attribute of an element up
// among those before it, so one element of a few hundred thousand
// attributes takes minutes: the attributes a start tag gives are counted
// before the element is made.
#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/util/RefVectorOf.hpp>
#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <string>
#include <unordered_map>

#include "common/XmlEntityLimit.h"

namespace qx {

// Characters of name and value of all defaulted attributes, and their number.
inline constexpr XMLSize_t kXmlMaxDefaultText = kXmlMaxEntityText;
inline constexpr XMLSize_t kXmlMaxDefaultAttributes = 100000;
// Attributes one start tag may give (defaults are bounded above).
inline constexpr XMLSize_t kXmlMaxGivenAttributes = 256;

// Thrown out of the parse of an XmlDefaultLimited parser that went past a
// bound; the parser's limit says which.
struct XmlElementsExceeded {};

class XmlDefaultLimit {
 public:
  // Adds what the declaration of a starting element defaults; false once
  // the parse has gone past a bound.
  bool Add(const xercesc::XMLElementDecl& decl);
  // Counts the attributes the start tag of an element on that line gives;
  // false past kXmlMaxGivenAttributes.
  bool AddGiven(const xercesc::XMLElementDecl& decl, const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes,
                XMLSize_t count, XMLFileLoc line);
  bool Exceeded() const {
    return m_text > kXmlMaxDefaultText || m_attributes > kXmlMaxDefaultAttributes || !m_crowded.empty();
  }
  // The reason a parse past a bound is refused, naming the file.
  std::string Refusal(const std::string& path) const;

 private:
  std::string m_crowded;  // the element past kXmlMaxGivenAttributes
  XMLFileLoc m_crowdedLine = 0;
  struct Cost {
    XMLSize_t text = 0;
    XMLSize_t attributes = 0;
  };
  // The declarations are complete before the first element starts.
  std::unordered_map<const xercesc::XMLElementDecl*, Cost> m_costs;
  XMLSize_t m_text = 0;
  XMLSize_t m_attributes = 0;
};

// A parser (XercesDOMParser or SAXParser) that stops with
// XmlElementsExceeded when its elements' defaults or one element's
// attributes go past the bounds. A SAXParser hears of its elements only
// while it has a document handler.
template <class Parser>
class XmlDefaultLimited : public Parser {
 public:
  using Parser::Parser;

  void startElement(const xercesc::XMLElementDecl& decl, const unsigned int urlId, const XMLCh* const prefix,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, const XMLSize_t count,
                    const bool isEmpty, const bool isRoot) override {
    if (count > kXmlMaxGivenAttributes && !m_defaults.AddGiven(decl, attributes, count, LineOf(this->getScanner())))
      throw XmlElementsExceeded{};
    if (!m_defaults.Add(decl)) throw XmlElementsExceeded{};
    Parser::startElement(decl, urlId, prefix, attributes, count, isEmpty, isRoot);
  }

  const XmlDefaultLimit& Defaults() const { return m_defaults; }

 private:
  // The DOM parser hands its scanner out by pointer, the event parser by reference.
  static XMLFileLoc LineOf(const xercesc::XMLScanner* scanner) {
    return scanner && scanner->getLocator() ? scanner->getLocator()->getLineNumber() : 0;
  }
  static XMLFileLoc LineOf(const xercesc::XMLScanner& scanner) { return LineOf(&scanner); }
  XmlDefaultLimit m_defaults;
};

}  // namespace qx
