#pragma once
// A library file whose class names one datum twice in a level of a frame is
// refused whole, as the process model refuses such a frame: read on, the
// class would lose its frame without a word. The reader keeps the line of
// each element so the refusal can say where the repeat stands.
#include <string>

#include "tollib/TolLibParsedFile.h"

// The first datum that a class repeats in one level of a frame the reader
// takes (the first two datums of a level), as
// "<path>:<line>: class "<name>" names datum "<label>" twice in one level of a DRF";
// empty when no class does.
std::string TolLibRepeatedDatum(const TolLibParsedFile& file, const std::string& path);
