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
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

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

// The one reading of a number that a file gives: the field's whole text,
// blanks and tabs around it aside, is one number, or the field holds none.
// Every reader of a file's numbers goes through these, so that "5O.009"
// or "50.01x" is never read as its first digits.
//
// kNumber: *value (may be null) holds it; a decimal too small to tell
// from 0 reads as 0 or the nearest subnormal, as the C library's. Anything
// else leaves *value untouched: kEmpty for a field of nothing but blanks
// and tabs, kNotANumber for any other text (hexadecimal, the names of
// infinity and NaN, a decimal comma, a fraction where a whole number is
// asked for, other white space), kOutOfRange for a number the type cannot
// hold (past the double or float range, past the whole number's bounds).
enum class NumberField { kNumber, kEmpty, kNotANumber, kOutOfRange };
NumberField ReadNumberField(std::string_view text, double* value);
NumberField ReadNumberField(std::string_view text, float* value);
// A whole number: an optional sign and decimal digits, from lowest to
// highest.
NumberField ReadWholeNumberField(std::string_view text, long long lowest, unsigned long long highest,
                                 long long* negative, unsigned long long* positive);
template <class T>
NumberField ReadWholeNumberField(std::string_view text, T* value);
// Why a field that does not read is refused, to follow its text in a
// message: "is empty", "is not a number" ("is not a whole number" when a
// whole number was asked for), "is beyond the range of numbers" ("is out
// of range"); empty for kNumber.
const char* NumberFieldFault(NumberField read, bool whole = false);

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

template <class T>
NumberField ReadWholeNumberField(std::string_view text, T* value) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
  long long negative = 0;
  unsigned long long positive = 0;
  const NumberField read =
      ReadWholeNumberField(text, static_cast<long long>(std::numeric_limits<T>::min()),
                           static_cast<unsigned long long>(std::numeric_limits<T>::max()), &negative, &positive);
  if (read == NumberField::kNumber && value != nullptr)
    *value = negative < 0 ? static_cast<T>(negative) : static_cast<T>(positive);
  return read;
}

}  // namespace qx::files
