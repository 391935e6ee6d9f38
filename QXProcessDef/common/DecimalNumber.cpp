#include "common/DecimalNumber.h"

#include <charconv>
#include <string>

namespace qx {

double ReadDecimal(std::u16string_view text, std::size_t* used) {
  // A short token of number characters only (the files' usual case) that
  // from_chars reads whole needs nothing more.
  char small[64];
  const std::size_t n = text.size();
  if (n > 0 && n < sizeof small) {
    std::size_t i = 0;
    for (; i < n; ++i) {
      const char16_t c = text[i];
      if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E')) break;
      small[i] = static_cast<char>(c);
    }
    double v = 0.0;
    if (i == n) {
      const auto [last, ec] = std::from_chars(small, small + n, v);
      if (ec == std::errc() && last == small + n) {
        if (used != nullptr) *used = n;
        return v;
      }
    }
  }
  // The ASCII start of the text is all a number can take.
  std::size_t ascii = 0;
  while (ascii < n && text[ascii] < 0x80) ++ascii;
  std::string big;
  char* p = small;
  if (ascii > sizeof small) {
    big.resize(ascii);
    p = big.data();
  }
  for (std::size_t i = 0; i < ascii; ++i) p[i] = static_cast<char>(text[i]);
  return ReadDecimal(std::string_view(p, ascii), used);
}

namespace {

// The text in 8 bits, each unit outside ASCII a character no number holds.
template <class Read>
NumberField ReadNarrowed(std::u16string_view text, Read read) {
  char small[64];
  std::string big;
  char* p = small;
  if (text.size() > sizeof small) {
    big.resize(text.size());
    p = big.data();
  }
  for (std::size_t i = 0; i < text.size(); ++i)
    p[i] = text[i] > 0 && text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  return read(std::string_view(p, text.size()));
}

}  // namespace

NumberField ReadNumberField(std::u16string_view text, double* value) {
  return ReadNarrowed(text, [&](std::string_view narrow) { return ReadNumberField(narrow, value); });
}

NumberField ReadWholeNumberField(std::u16string_view text, std::int32_t* value) {
  return ReadNarrowed(text, [&](std::string_view narrow) { return ReadWholeNumberField(narrow, value); });
}

}  // namespace qx
