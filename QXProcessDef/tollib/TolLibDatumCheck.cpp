#include "tollib/TolLibDatumCheck.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/sax/Locator.hpp>

#include "common/XmlSupport.h"
#include "tollib/TolLibWords.h"

using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

bool IsElement(const DOMNode* node, const char* tag) {
  return node && node->getNodeType() == DOMNode::ELEMENT_NODE && qx::XmlNameEquals(node->getNodeName(), tag);
}

DOMElement* FirstChild(DOMElement* parent, const char* tag) {
  for (DOMNode* n = parent ? parent->getFirstChild() : nullptr; n; n = n->getNextSibling())
    if (IsElement(n, tag)) return static_cast<DOMElement*>(n);
  return nullptr;
}

std::string Attribute(DOMElement* element, const char* name) {
  const xercesc::DOMAttr* attr = element->getAttributeNode(qx::XmlText(name));
  return attr ? qx::XmlToUtf8(attr->getValue()) : std::string();
}

bool HasAll(DOMElement* element, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (!element->getAttributeNode(qx::XmlText(n))) return false;
  return true;
}

// The datums of a frame as the reader keeps them: per level the first two
// that carry a label, a type and a modifier and name a level.
std::string RepeatIn(DOMElement* drf, DOMElement* featureClass, const qx::XmlElementLines& lines,
                     const std::string& path) {
  if (!drf) return std::string();
  std::string kept[3];
  int filled[3] = {0, 0, 0};
  for (DOMNode* n = drf->getFirstChild(); n; n = n->getNextSibling()) {
    if (!IsElement(n, "datum")) continue;
    auto* datum = static_cast<DOMElement*>(n);
    if (!HasAll(datum, {"label", "type", "modifier"})) continue;
    const int level = TolLibCode(TolLibVocabulary::kLevel, Attribute(datum, "type"));
    if (level < 1 || filled[level - 1] >= 2) continue;
    const std::string label = Attribute(datum, "label");
    // An empty label names no datum.
    if (filled[level - 1]++ == 0 || label.empty() || label != kept[level - 1]) {
      kept[level - 1] = label;
      continue;
    }
    return path + ":" + std::to_string(lines.Of(datum)) + ": class \"" + Attribute(featureClass, "name") + "\" names datum \"" +
           label + "\" twice in one level of a DRF";
  }
  return std::string();
}

}  // namespace

void TolLibLinedParser::startElement(const xercesc::XMLElementDecl& decl, unsigned int urlId, const XMLCh* prefix,
                                     const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t count,
                                     bool isEmpty, bool isRoot) {
  xercesc::XercesDOMParser::startElement(decl, urlId, prefix, attributes, count, isEmpty, isRoot);
  // The new element is the current node, an empty one too (until the next
  // event of the parse).
  DOMNode* element = getCurrentNode();
  if (!IsElement(element, "datum")) return;
  lines.Note(element, getScanner()->getLocator()->getLineNumber());
}

std::string TolLibRepeatedDatum(xercesc::DOMDocument* document, const qx::XmlElementLines& lines,
                                const std::string& path) {
  if (!document) return std::string();
  xercesc::DOMNodeList* classes = document->getElementsByTagName(qx::XmlText("featclass"));
  const XMLSize_t count = classes ? classes->getLength() : 0;
  for (XMLSize_t i = 0; i < count; ++i) {
    auto* featureClass = static_cast<DOMElement*>(classes->item(i));
    for (DOMNode* n = featureClass->getFirstChild(); n; n = n->getNextSibling()) {
      if (!IsElement(n, "tol")) continue;
      auto* tol = static_cast<DOMElement*>(n);
      const int category = TolLibCode(TolLibVocabulary::kCategory, Attribute(tol, "category"));
      if (category < 1 || category > 3) continue;
      DOMElement* gdt = FirstChild(tol, "gdttol");
      std::string repeat = RepeatIn(FirstChild(gdt, "drf"), featureClass, lines, path);
      if (repeat.empty())
        repeat = RepeatIn(FirstChild(FirstChild(gdt, "composite"), "drf"), featureClass, lines, path);
      if (!repeat.empty()) return repeat;
    }
  }
  return std::string();
}
