#pragma once
// Number texts in one form, whatever locale the process or the thread has
// chosen (a host program may take its user's): a point before the
// decimals, no grouping. Every number any layer writes or reads as text
// goes through these; the C library's own conversions follow the locale.
//
// The decimal form read here is the one the system writes: an optional
// sign, digits with an optional point, an optional exponent. The C
// library's conversion also takes hexadecimal numbers and the names of
// infinity and NaN; here those read as no number at all.
#include <locale.h>

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace qx::files {

// The C locale for this thread while it lives, the thread's own after (a
// thread without one of its own goes back to the process's).
class CLocaleScope {
 public:
  CLocaleScope();
  ~CLocaleScope();
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t m_before;  // null when the C locale could not be taken
};

// The decimal number at the start of the text (after leading white space),
// and in *used the characters it took, the white space included; 0 with
// *used 0 when the text does not start with one. Trailing characters are
// left alone. A number beyond the double range reads as an infinity of its
// sign, one too small for it as 0 or the nearest subnormal, as the C
// library's; *inRange (may be null) is false for those that read as an
// infinity or as 0, true otherwise.
double ReadDecimal(std::string_view text, std::size_t* used = nullptr, bool* inRange = nullptr);

// The whole text, blanks and tabs around it aside, is one finite decimal
// number; its value into *value (may be null). *inRange as ReadDecimal's.
bool ReadWholeDecimal(std::string_view text, double* value, bool* inRange = nullptr);

// strtod of the C locale: what the C library reads (hexadecimal, infinity
// and NaN included), with a point for the decimals.
double ReadCNumber(const char* text, char** end = nullptr);

// "%.*f": places decimals after a point, no exponent.
std::string FixedText(double value, int places = 6);
// "%.*g": digits significant digits.
std::string GeneralText(double value, int digits = 6);
// printf's formatting of the C locale, for the texts whose fields have
// widths or mix numbers with words.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatCV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

}  // namespace qx::files
