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

#include <string>

namespace qx {

inline constexpr XMLSize_t kXmlMaxEntityExpansions = 100000;
inline constexpr XMLSize_t kXmlMaxEntityText = XMLSize_t{1} << 22;

struct XmlEntityBound {
  // The expansion limit for the parse: kXmlMaxEntityExpansions, lowered so
  // that this many expansions of the longest entity value stay within
  // kXmlMaxEntityText. 0 when one reference to a declared entity would,
  // with the entities inside it, take more expansions than that or add
  // more than that text: the parse is then refused at its first expansion.
  XMLSize_t expansions = kXmlMaxEntityExpansions;
  // Not empty: the file is refused without a parse, for this reason. The
  // values the declarations themselves hold come to more than
  // kXmlMaxEntityText characters (parameter entities of an external DTD
  // build such values while the DTD is read, where no count stops them),
  // or a content model or enumeration is past a bound of
  // XmlDeclarationLimit.h.
  std::string refusal;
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
