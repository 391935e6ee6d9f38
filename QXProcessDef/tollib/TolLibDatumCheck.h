#pragma once
// A library file whose class names one datum twice in a level of a frame is
// refused whole, as the process model refuses such a frame: read on, the
// class would lose its frame without a word. The parser notes the line of
// each datum so the refusal can say where the repeat stands.
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <string>

#include "common/XmlElementLines.h"

// A DOM parser that notes the line of each datum element's start tag.
class TolLibLinedParser : public xercesc::XercesDOMParser {
 public:
  using xercesc::XercesDOMParser::XercesDOMParser;
  void startElement(const xercesc::XMLElementDecl& decl, unsigned int urlId, const XMLCh* prefix,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t count, bool isEmpty,
                    bool isRoot) override;
  qx::XmlElementLines lines;
};

// The first datum that a class repeats in one level of a frame the reader
// takes (the first two datums of a level), as
// "<path>:<line>: class "<name>" names datum "<label>" twice in one level of a DRF";
// empty when no class does.
std::string TolLibRepeatedDatum(xercesc::DOMDocument* document, const qx::XmlElementLines& lines,
                                const std::string& path);
