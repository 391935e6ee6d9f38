#include "common/DecimalNumber.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

template <class Char>
double Read(std::basic_string_view<Char> text, std::size_t* used) {
  const std::size_t n = text.size();
  auto at = [&](std::size_t k) -> char {
    if (k >= n) return 0;
    const auto c = static_cast<std::make_unsigned_t<Char>>(text[k]);
    return c < 0x80 ? static_cast<char>(c) : 0;
  };
  std::size_t i = 0;
  while (IsSpace(at(i))) ++i;
  const std::size_t start = i;
  if (at(i) == '+' || at(i) == '-') ++i;
  std::size_t digits = 0;
  for (; IsDigit(at(i)); ++i) ++digits;
  if (at(i) == '.')
    for (++i; IsDigit(at(i)); ++i) ++digits;
  if (digits == 0) {
    if (used != nullptr) *used = 0;
    return 0.0;
  }
  // An exponent counts only with a digit in it: "1e" is the number 1.
  if (at(i) == 'e' || at(i) == 'E') {
    std::size_t j = i + 1;
    if (at(j) == '+' || at(j) == '-') ++j;
    if (IsDigit(at(j))) {
      while (IsDigit(at(j))) ++j;
      i = j;
    }
  }
  if (used != nullptr) *used = i;

  // The span is plain ASCII now; from_chars takes no leading '+'.
  const std::size_t from = at(start) == '+' ? start + 1 : start;
  char small[64];
  std::string big;
  char* p = small;
  if (i - from >= sizeof small) {
    big.resize(i - from + 1);
    p = big.data();
  }
  for (std::size_t k = from; k < i; ++k) p[k - from] = at(k);
  p[i - from] = 0;
  double v = 0.0;
  const auto [end, ec] = std::from_chars(p, p + (i - from), v);
  if (ec == std::errc() && end == p + (i - from)) return v;
  // Out of range: the C library's overflow and underflow results. The span
  // is a decimal number, so it reads nothing else.
  return std::strtod(p, nullptr);
}

}  // namespace

namespace qx {

double ReadDecimal(std::string_view text, std::size_t* used) { return Read(text, used); }
double ReadDecimal(std::u16string_view text, std::size_t* used) { return Read(text, used); }

}  // namespace qx
