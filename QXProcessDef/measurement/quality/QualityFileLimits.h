#pragma once
// What a quality-data file may take, one rule for both of its readers: the
// evaluated document (CQualityDataDoc) and the SPC import (SpcParseFile),
// so that the import takes no file the document refuses.
//
// The evaluated document holds DOM nodes for every subgroup and for every
// result written onto it: some 30 bytes for each byte of a file of varied
// readings, 110 for one of repeated readings, 400 for a steady trend
// beyond its limits, which the run rules hit several times at every
// subgroup. Files are read up to a size, and the document's memory is held
// to a limit besides, which only such results reach.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/UnreadableFile.h"
#include "files/xml_root_bound.h"

namespace qx::spc {

inline constexpr std::uintmax_t kMaxQualityFileBytes = std::uintmax_t{4} << 20;
inline constexpr std::size_t kMaxQualityMemoryBytes = std::size_t{512} << 20;
// The prolog is measured before the parse (XmlEntityLimit.h); the root's
// start tag is bounded as it is read.
inline constexpr qx::files::XmlRootBounds kQualityRootBounds{};

// Why the file at path is not read for its size; empty when it is, and
// when its size cannot be told (the parse then says why).
inline std::string QualityFileRefusal(const char* path) {
  return qx::OversizedFileReason(path ? path : "", kMaxQualityFileBytes, "a quality-data file");
}

}  // namespace qx::spc
