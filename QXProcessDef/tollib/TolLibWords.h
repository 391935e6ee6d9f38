#pragma once
// The value words of tolerance library files, one table per attribute, read
// and written through the same rows. Words are matched without regard to
// letter case; a code or word outside a table gets the file format's fixed
// fall-back, so what the writer makes the reader takes back the same way.
#include <string_view>

enum class TolLibVocabulary {
  kSizeForm,        // sizetol type: 1 bilateral, 2 plusminus, 3 limits
  kCharacteristic,  // gdttol type: 1 angul ... 14 sym, 16 plusminus
  kZoneShape,       // gdttol shape: 2 vector, 3 circular, 4 spherical, 5 surface
  kModifier,        // gdttol and datum modifier: 1 mmc, 2 lmc, 3 rfs, 4 none
  kFrameKind,       // composite type: 1 single, 2 multi, 3 composite
  kDistribution,    // sizetype, ortloctype, formtype: 1 normal ... 4 pearson
  kLevel,           // datum type: 1 pri, 2 sec, 3 ter
  kCategory,        // tol category: 1 location, 2 orientation, 3 form, 4 size
};

// The word the writer puts for a code; codes outside the table get the
// format's fall-back word ("bilateral", "angul", "surface", "none",
// "composite", "normal", "other", "unknown").
const char* TolLibWord(TolLibVocabulary vocabulary, int code);
// The code the reader takes for a word; words outside the table give size
// form 4, characteristic 15, zone shape 5, modifier 4, frame kind 1,
// distribution 1, and 0 (no such level or category) for the other two.
int TolLibCode(TolLibVocabulary vocabulary, std::string_view word);

// The tol type word of a category: "gdt" for 1 to 3, "size" for 4, else
// "unknown".
const char* TolLibToleranceTypeWord(int category);

// featclass type word of a model feature kind (1 pin ... 6 point, 8 gensurf,
// 9 pattern, else "unknown").
const char* TolLibKindWord(int featureKind);
// The tree item type (50 pin, 51 hole, 52 tab, 53 slot, 54 plane, 55 point)
// a featclass type word names; 0 for any other word.
int TolLibKindItemType(std::string_view word);
// The geometry element of a kind's item type; null for other types.
const char* TolLibGeometryElement(int itemType);

// Case-blind ASCII comparison, as the words are matched.
bool TolLibWordEquals(std::string_view a, std::string_view b);
