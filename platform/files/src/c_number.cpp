#include "files/c_number.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qx::files {

namespace {

// newlocale cannot fail for "C"; the object lives as long as the process.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

CLocaleScope::CLocaleScope() : m_before(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr)) {}

CLocaleScope::~CLocaleScope() {
  if (m_before) uselocale(m_before);
}

double ReadDecimal(std::string_view text, std::size_t* used, bool* inRange) {
  const char* const end = text.data() + text.size();
  const char* p = text.data();
  while (p < end && IsSpace(*p)) ++p;
  const char* const start = p;
  if (p < end && (*p == '+' || *p == '-')) ++p;
  std::size_t digits = 0;
  for (; p < end && IsDigit(*p); ++p) ++digits;
  if (p < end && *p == '.')
    for (++p; p < end && IsDigit(*p); ++p) ++digits;
  if (inRange != nullptr) *inRange = true;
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
  if (used != nullptr) *used = static_cast<std::size_t>(p - text.data());
  // from_chars takes no leading '+'.
  const char* const from = *start == '+' ? start + 1 : start;
  double v = 0.0;
  const auto [last, ec] = std::from_chars(from, p, v);
  if (ec == std::errc() && last == p) return v;
  // Out of range: the C library's overflow and underflow results. The span
  // is a decimal number, so it reads nothing else.
  if (inRange != nullptr) *inRange = false;
  return ReadCNumber(std::string(from, p).c_str());
}

bool ReadWholeDecimal(std::string_view text, double* value, bool* inRange) {
  if (inRange != nullptr) *inRange = true;
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  // Other white space is no blank: before the number as after it, it is
  // more than the number.
  if (IsSpace(text.front())) return false;
  std::size_t used = 0;
  const double v = ReadDecimal(text, &used, inRange);
  if (used != text.size() || !std::isfinite(v)) return false;
  if (value != nullptr) *value = v;
  return true;
}

double ReadCNumber(const char* text, char** end) {
  const locale_t c = CLocale();
  if (c) return strtod_l(text, end, c);
  // Without the locale object: the decimal point the C library expects.
  return std::strtod(text, end);
}

std::string FixedText(double value, int places) {
  // "%.6f" of the largest double takes 316 characters.
  char buffer[400];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
  if (r.ec == std::errc()) return std::string(buffer, r.ptr);
  return FormatC("%.*f", places, value);
}

std::string GeneralText(double value, int digits) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  if (r.ec == std::errc()) return std::string(buffer, r.ptr);
  return FormatC("%.*g", digits, value);
}

std::string FormatC(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = FormatCV(format, args);
  va_end(args);
  return out;
}

std::string FormatCV(const char* format, va_list args) {
  CLocaleScope c;
  va_list again;
  va_copy(again, args);
  char small[512];
  std::string out;
  const int n = std::vsnprintf(small, sizeof small, format, args);
  if (n > 0 && static_cast<std::size_t>(n) < sizeof small) {
    out.assign(small, static_cast<std::size_t>(n));
  } else if (n > 0) {
    out.resize(static_cast<std::size_t>(n));
    std::vsnprintf(out.data(), out.size() + 1, format, again);
  }
  va_end(again);
  return out;
}

}  // namespace qx::files
