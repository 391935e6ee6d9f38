#include "common/DecimalNumber.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

double Read(const char* text, std::size_t n, std::size_t* used) {
  const char* const end = text + n;
  const char* p = text;
  while (p < end && IsSpace(*p)) ++p;
  const char* const start = p;
  if (p < end && (*p == '+' || *p == '-')) ++p;
  std::size_t digits = 0;
  for (; p < end && IsDigit(*p); ++p) ++digits;
  if (p < end && *p == '.')
    for (++p; p < end && IsDigit(*p); ++p) ++digits;
  if (digits == 0) {
    if (used != nullptr) *used = 0;
    return 0.0;
  }
  // An exponent counts only with a digit in it: "1e" is the number 1.
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    if (q < end && IsDigit(*q)) {
      while (q < end && IsDigit(*q)) ++q;
      p = q;
    }
  }
  if (used != nullptr) *used = static_cast<std::size_t>(p - text);
  // from_chars takes no leading '+'.
  const char* const from = *start == '+' ? start + 1 : start;
  double v = 0.0;
  const auto [last, ec] = std::from_chars(from, p, v);
  if (ec == std::errc() && last == p) return v;
  // Out of range: the C library's overflow and underflow results. The span
  // is a decimal number, so it reads nothing else.
  return std::strtod(std::string(from, p).c_str(), nullptr);
}

}  // namespace

namespace qx {

double ReadDecimal(std::string_view text, std::size_t* used) { return Read(text.data(), text.size(), used); }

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
  return Read(p, ascii, used);
}

}  // namespace qx
