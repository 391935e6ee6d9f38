/*
 * Translates between numeric codes and the words of a library file by searching small constant
 * tables. Writing and reading a vocabulary go through the same rows, picked by TableOf, so a
 * listed pair converts both ways. What lies outside a table gets a fall-back, and the fall-back
 * word and code of a table need not belong together. A second table ties feature kinds to item
 * types, words and geometry elements. The words returned are literals, which callers must not
 * free.
 */
#include "tollib/TolLibWords.h"

#include <iterator>

namespace {

struct Row {
  int code;
  const char* word;
};

constexpr Row kSizeForms[] = {{1, "bilateral"}, {2, "plusminus"}, {3, "limits"}};
// There is no row for 15, the code given for an unknown word: written out it becomes "angul",
// which reads back as 1. "plusminus" is also a size form, with code 2, so a word has meaning only
// within its vocabulary.
constexpr Row kCharacteristics[] = {{1, "angul"},     {2, "circ"},  {3, "circrun"},   {4, "conc"},
                                    {5, "cyl"},       {6, "flat"},  {7, "lineprof"},  {8, "para"},
                                    {9, "perp"},      {10, "pos"},  {11, "straight"}, {12, "surfprof"},
                                    {13, "totrun"},   {14, "sym"},  {16, "plusminus"}};
constexpr Row kShapes[] = {{2, "vector"}, {3, "circular"}, {4, "spherical"}, {5, "surface"}};
constexpr Row kModifiers[] = {{1, "mmc"}, {2, "lmc"}, {3, "rfs"}, {4, "none"}};
constexpr Row kFrameKinds[] = {{1, "single"}, {2, "multi"}, {3, "composite"}};
constexpr Row kDistributions[] = {{1, "normal"}, {2, "uniform"}, {3, "extreme"}, {4, "pearson"}};
constexpr Row kLevels[] = {{1, "pri"}, {2, "sec"}, {3, "ter"}};
constexpr Row kCategories[] = {{1, "location"}, {2, "orientation"}, {3, "form"}, {4, "size"}};

// The rows run from begin up to but not including end.
struct Table {
  const Row* begin;
  const Row* end;
  const char* fallbackWord;
  int fallbackCode;
};

// N is deduced from the array, so a row added to a table is searched without further change.
template <std::size_t N>
constexpr Table Make(const Row (&rows)[N], const char* word, int code) {
  return {rows, rows + N, word, code};
}

Table TableOf(TolLibVocabulary vocabulary) {
  switch (vocabulary) {
    case TolLibVocabulary::kSizeForm: return Make(kSizeForms, "bilateral", 4);
    case TolLibVocabulary::kCharacteristic: return Make(kCharacteristics, "angul", 15);
    case TolLibVocabulary::kZoneShape: return Make(kShapes, "surface", 5);
    case TolLibVocabulary::kModifier: return Make(kModifiers, "none", 4);
    // The fall-backs differ here: an unknown code is written as "composite", which reads as 3,
    // while an unknown word reads as 1.
    case TolLibVocabulary::kFrameKind: return Make(kFrameKinds, "composite", 1);
    case TolLibVocabulary::kDistribution: return Make(kDistributions, "normal", 1);
    // "other" has no row, so code 0 is written as "other" and reads back as 0.
    case TolLibVocabulary::kLevel: return Make(kLevels, "other", 0);
    // Leaves the switch for the return below, which also covers a value outside the enumeration.
    case TolLibVocabulary::kCategory: break;
  }
  return Make(kCategories, "unknown", 0);
}

struct Kind {
  int featureKind;
  int itemType;
  const char* word;
  const char* geometry;
};
constexpr Kind kKinds[] = {{1, 50, "pin", "pinfeat"},     {2, 51, "hole", "holefeat"},
                           {3, 52, "tab", "tabfeat"},     {4, 53, "slot", "slotfeat"},
                           {5, 54, "plane", "planefeat"}, {6, 55, "point", "pointfeat"}};

// Changes ASCII letters only, so the match does not depend on the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool TolLibWordEquals(std::string_view a, std::string_view b) {
  // Equal sizes keep b[i] in range in the loop.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

const char* TolLibWord(TolLibVocabulary vocabulary, int code) {
  const Table t = TableOf(vocabulary);
  for (const Row* r = t.begin; r != t.end; ++r)
    if (r->code == code) return r->word;
  return t.fallbackWord;
}

int TolLibCode(TolLibVocabulary vocabulary, std::string_view word) {
  const Table t = TableOf(vocabulary);
  for (const Row* r = t.begin; r != t.end; ++r)
    if (TolLibWordEquals(word, r->word)) return r->code;
  return t.fallbackCode;
}

const char* TolLibToleranceTypeWord(int category) {
  if (category >= 1 && category <= 3) return "gdt";
  return category == 4 ? "size" : "unknown";
}

const char* TolLibKindWord(int featureKind) {
  for (const Kind& k : kKinds)
    if (k.featureKind == featureKind) return k.word;
  // These two kinds have a word but no row, so TolLibKindItemType gives 0 for "gensurf" and
  // "pattern".
  if (featureKind == 8) return "gensurf";
  if (featureKind == 9) return "pattern";
  return "unknown";
}

int TolLibKindItemType(std::string_view word) {
  for (const Kind& k : kKinds)
    if (TolLibWordEquals(word, k.word)) return k.itemType;
  return 0;
}

const char* TolLibGeometryElement(int itemType) {
  for (const Kind& k : kKinds)
    if (k.itemType == itemType) return k.geometry;
  // An item type without a row gives null, so test the result before using it as a string.
  return nullptr;
}
