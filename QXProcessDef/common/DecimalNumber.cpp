/*
 * Lets the 8-bit number readers serve UTF-16 text by narrowing it first, one character per unit,
 * so lengths and positions carry over unchanged.
 */
#include "common/DecimalNumber.h"

#include <string>

namespace qx {

namespace {

// The text in 8 bits, each unit outside ASCII a character no number holds.
template <class Read>
auto ReadNarrowed(std::u16string_view text, Read read) {
  char small[64];
  std::string big;
  char* p = small;
  if (text.size() > sizeof small) {
    big.resize(text.size());
    p = big.data();
  }
  // Plain truncation would turn U+0131 into '1'; the question mark keeps such units, and NUL, from
  // passing as digits.
  for (std::size_t i = 0; i < text.size(); ++i)
    p[i] = text[i] > 0 && text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  // The view points into local storage, so read must not keep it.
  return read(std::string_view(p, text.size()));
}

}  // namespace

double ReadDecimal(std::u16string_view text, std::size_t* used) {
  return ReadNarrowed(text, [&](std::string_view narrow) { return ReadDecimal(narrow, used); });
}

NumberField ReadNumberField(std::u16string_view text, double* value) {
  return ReadNarrowed(text, [&](std::string_view narrow) { return ReadNumberField(narrow, value); });
}

NumberField ReadWholeNumberField(std::u16string_view text, std::int32_t* value) {
  return ReadNarrowed(text, [&](std::string_view narrow) { return ReadWholeNumberField(narrow, value); });
}

}  // namespace qx
