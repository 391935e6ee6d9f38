#pragma once
// How many entity expansions a parse of a local file may make. Counting
// expansions alone does not bound what they add: each adds up to the
// longest entity value, and nested entities of a few kilobytes grow a small
// file into hundreds of megabytes within any sensible count. The limit here
// keeps the text all expansions can add within kXmlMaxEntityText characters,
// judged from the entity values the file's internal subset declares. Files
// declaring no entity keep the plain count limit.
#include <xercesc/util/XercesDefs.hpp>

namespace qx {

inline constexpr XMLSize_t kXmlMaxEntityExpansions = 100000;
inline constexpr XMLSize_t kXmlMaxEntityText = XMLSize_t{1} << 22;

// Reads the file's prolog (nothing external, nothing reported) and returns
// the expansion limit for the parse that follows: kXmlMaxEntityExpansions,
// lowered so that this many expansions of its longest entity value stay
// within kXmlMaxEntityText; at least 1.
XMLSize_t XmlEntityExpansionLimit(const char* path);

}  // namespace qx
