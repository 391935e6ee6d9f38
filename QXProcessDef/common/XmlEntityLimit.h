#pragma once
// How many entity expansions a parse of a local file may make. Counting
// expansions alone does not bound what they add: each adds up to the
// longest entity value, and nested entities of a few kilobytes grow a small
// file into hundreds of megabytes within any sensible count. The limit here
// keeps the text all expansions can add within kXmlMaxEntityText characters,
// judged from the entity values the file declares, in its internal subset
// and in the external DTD it is read with. Files declaring no entity keep
// the plain count limit.
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <string>

namespace qx {

inline constexpr XMLSize_t kXmlMaxEntityExpansions = 100000;
inline constexpr XMLSize_t kXmlMaxEntityText = XMLSize_t{1} << 22;
// What reading a document type may take: room for the whole entity text
// six times over (two bytes a character), the scanner's own buffers
// included. What the declarations' text shows is measured before it is
// read; this holds what it does not show (declarations inside parameter
// entities).
inline constexpr std::size_t kXmlMaxDocumentTypeMemory = std::size_t{48} << 20;

// Why the entity values are refused (no file named).
std::string XmlEntityTextRefusal();

struct XmlEntityBound {
  // The expansion limit for the parse: kXmlMaxEntityExpansions, lowered so
  // that this many expansions of the longest entity value stay within
  // kXmlMaxEntityText. 0 when one reference to a declared entity would,
  // with the entities inside it, take more expansions than that or add
  // more than that text: the parse is then refused at its first expansion.
  XMLSize_t expansions = kXmlMaxEntityExpansions;
  // Not empty: the file is refused without a parse, for this reason,
  // naming the file or the external DTD that passes the bound. The values
  // the declarations themselves hold come to more than kXmlMaxEntityText
  // characters (parameter entities build such values while the document
  // type is read, where no count stops them), a content model or
  // enumeration is past a bound of XmlDeclarationLimit.h, or reading the
  // document type would take more than kXmlMaxDocumentTypeMemory bytes.
  std::string refusal;
  // The refusal is for want of memory, not for what the file holds.
  bool outOfMemory = false;
  // The document type the prolog declares: none, an internal subset alone,
  // or one naming an external DTD (with a subset or without).
  enum class DocumentType { kNone, kInternalSubset, kExternal };
  DocumentType documentType = DocumentType::kNone;
  // The quality-data readers' one rule: a file is validated against its
  // document type when that is an internal subset alone. An external DTD
  // is never loaded, so nothing is validated against it.
  bool ValidatesAgainstSubset() const { return documentType == DocumentType::kInternalSubset; }
};

// Reads the file's prolog (nothing reported; the external DTD only when
// externalDtd is given, through it), checks its declarations and bounds
// the parse that follows. An unreadable prolog gives no refusal: the parse
// itself says why.
XmlEntityBound XmlEntityExpansionLimit(const char* path, xercesc::XMLEntityResolver* externalDtd = nullptr);

}  // namespace qx
