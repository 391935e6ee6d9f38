#include "files/c_number.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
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

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The field without the blanks and tabs around it.
std::string_view Trimmed(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// A field that is a plain finite decimal, read in one pass: from_chars
// reads the same decimal forms (a '+' aside) and the names of infinity and
// NaN, which are not finite. Anything else, or a number past the range, is
// left to the full reading.
bool ReadPlainDecimal(std::string_view field, double* value) {
  const char* from = field.data();
  const char* const end = from + field.size();
  if (*from == '+') ++from;
  if (from == end || !(IsDigit(*from) || *from == '.' || (*from == '-' && from == field.data()))) return false;
  double v = 0.0;
  const auto [last, ec] = std::from_chars(from, end, v);
  if (ec != std::errc() || last != end || !std::isfinite(v)) return false;
  if (value != nullptr) *value = v;
  return true;
}

NumberField ReadField(std::string_view text, double* value, bool* inRange) {
  if (inRange != nullptr) *inRange = true;
  const std::string_view field = Trimmed(text);
  if (field.empty()) return NumberField::kEmpty;
  if (ReadPlainDecimal(field, value)) return NumberField::kNumber;
  // Other white space is no blank: before the number as after it, it is
  // more than the number.
  if (IsSpace(field.front())) return NumberField::kNotANumber;
  std::size_t used = 0;
  bool within = true;
  const double v = ReadDecimal(field, &used, &within);
  if (used != field.size()) return NumberField::kNotANumber;
  if (inRange != nullptr) *inRange = within;
  if (!std::isfinite(v)) return NumberField::kOutOfRange;
  if (value != nullptr) *value = v;
  return NumberField::kNumber;
}

}  // namespace

NumberField ReadNumberField(std::string_view text, double* value) { return ReadField(text, value, nullptr); }

NumberField ReadNumberField(std::string_view text, float* value) {
  double wide = 0.0;
  const NumberField read = ReadField(text, &wide, nullptr);
  if (read != NumberField::kNumber) return read;
  // Rounded once, from the text: a float through a double may round twice.
  const std::string_view field = Trimmed(text);
  const char* const from = field.front() == '+' ? field.data() + 1 : field.data();
  const char* const end = field.data() + field.size();
  float narrow = 0.0f;
  const auto [last, ec] = std::from_chars(from, end, narrow);
  if (ec != std::errc() || last != end) {
    // Past the float range, or too small for it: the C library's result.
    const locale_t c = CLocale();
    const std::string copy(from, end);
    narrow = c ? strtof_l(copy.c_str(), nullptr, c) : std::strtof(copy.c_str(), nullptr);
    if (!std::isfinite(narrow)) return NumberField::kOutOfRange;
  }
  if (value != nullptr) *value = narrow;
  return NumberField::kNumber;
}

NumberField ReadWholeNumberField(std::string_view text, long long lowest, unsigned long long highest,
                                 long long* negative, unsigned long long* positive) {
  const std::string_view field = Trimmed(text);
  if (field.empty()) return NumberField::kEmpty;
  std::size_t i = 0;
  const bool minus = field.front() == '-';
  if (minus || field.front() == '+') ++i;
  if (i == field.size()) return NumberField::kNotANumber;
  constexpr unsigned long long kMost = std::numeric_limits<unsigned long long>::max();
  unsigned long long magnitude = 0;
  bool past = false;
  for (; i < field.size(); ++i) {
    if (!IsDigit(field[i])) return NumberField::kNotANumber;
    const auto digit = static_cast<unsigned long long>(field[i] - '0');
    if (past || magnitude > (kMost - digit) / 10) {
      past = true;  // read on: a later letter makes it no number at all
      continue;
    }
    magnitude = magnitude * 10 + digit;
  }
  if (past) return NumberField::kOutOfRange;
  if (minus && magnitude != 0) {
    const unsigned long long limit = lowest < 0 ? 0ULL - static_cast<unsigned long long>(lowest) : 0ULL;
    if (magnitude > limit) return NumberField::kOutOfRange;
    if (negative != nullptr) *negative = static_cast<long long>(0ULL - magnitude);
    if (positive != nullptr) *positive = 0;
    return NumberField::kNumber;
  }
  if (magnitude > highest) return NumberField::kOutOfRange;
  if (negative != nullptr) *negative = 0;
  if (positive != nullptr) *positive = magnitude;
  return NumberField::kNumber;
}

const char* NumberFieldFault(NumberField read, bool whole) {
  switch (read) {
    case NumberField::kNumber: return "";
    case NumberField::kEmpty: return "is empty";
    case NumberField::kNotANumber: return whole ? "is not a whole number" : "is not a number";
    case NumberField::kOutOfRange: return whole ? "is out of range" : "is beyond the range of numbers";
  }
  return "";
}

bool ReadWholeDecimal(std::string_view text, double* value, bool* inRange) {
  return ReadField(text, value, inRange) == NumberField::kNumber;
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
