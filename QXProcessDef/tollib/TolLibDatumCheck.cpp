/*
 * Looks through the tolerances of each class for a frame that names one datum twice in a level,
 * and returns the refusal text for the first one found. TolLibRepeatedDatum goes over the classes
 * in document order and hands each tolerance's own frame, then its composite's frame, to RepeatIn,
 * which tolerates a missing frame. An empty string means that no repeat was found.
 */
#include "tollib/TolLibDatumCheck.h"

#include <string_view>

#include "tollib/TolLibWords.h"

namespace {

std::string Attribute(const TolLibElement* element, std::string_view name) {
  return std::string(element->Attribute(name).value_or(std::string_view()));
}

// The datums of a frame as the reader keeps them: per level the first two
// that carry a label, a type and a modifier and name a level.
std::string RepeatIn(const TolLibElement* drf, const TolLibElement* featureClass, const std::string& path) {
  if (!drf) return std::string();
  std::string kept[3];
  int filled[3] = {0, 0, 0};
  for (const TolLibElement* datum = drf->firstChild; datum; datum = datum->nextSibling) {
    if (!datum->Is("datum") || !datum->HasAll({"label", "type", "modifier"})) continue;
    const int level = TolLibCode(TolLibVocabulary::kLevel, Attribute(datum, "type"));
    // Later datums of a full level are passed over: labels A, B, A in one level pass, while A, A
    // is refused at the second datum's line. A datum with an empty label still uses up one of the
    // two places.
    if (level < 1 || filled[level - 1] >= 2) continue;
    const std::string label = Attribute(datum, "label");
    // An empty label names no datum.
    if (filled[level - 1]++ == 0 || label.empty() || label != kept[level - 1]) {
      kept[level - 1] = label;
      continue;
    }
    return path + ":" + std::to_string(datum->line) + ": class \"" + Attribute(featureClass, "name") +
           "\" names datum \"" + label + "\" twice in one level of a DRF";
  }
  return std::string();
}

}  // namespace

std::string TolLibRepeatedDatum(const TolLibParsedFile& file, const std::string& path) {
  for (const TolLibElement* featureClass : file.Classes()) {
    for (const TolLibElement* tol = featureClass->firstChild; tol; tol = tol->nextSibling) {
      if (!tol->Is("tol")) continue;
      const int category = TolLibCode(TolLibVocabulary::kCategory, Attribute(tol, "category"));
      if (category < 1 || category > 3) continue;
      const TolLibElement* gdt = tol->FirstChild("gdttol");
      if (!gdt) continue;
      std::string repeat = RepeatIn(gdt->FirstChild("drf"), featureClass, path);
      const TolLibElement* composite = gdt->FirstChild("composite");
      // The composite's frame is checked by itself, so a label may stand in both frames.
      if (repeat.empty() && composite) repeat = RepeatIn(composite->FirstChild("drf"), featureClass, path);
      if (!repeat.empty()) return repeat;
    }
  }
  return std::string();
}
