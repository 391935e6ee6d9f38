#pragma once
// The module's one form of number texts, whatever locale the host process
// runs in: a point before the decimals, no grouping. Every number the
// module writes or reads as text (sheets, files, reports, messages) goes
// through these; the C library's own conversions follow the process locale.
//
// Reading decimal numbers as the module's files write them: an optional
// sign, digits with an optional point, an optional exponent. The C library's
// conversion also takes hexadecimal numbers and the names of infinity and
// NaN; here those read as no number at all.
#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace qx {

// The number at the start of the text (after leading white space), and in
// *used the characters it took, the white space included; 0 with *used 0
// when the text does not start with a number. Trailing characters are left
// alone. A number beyond the double range reads as an infinity of its sign,
// one too small for it as 0 or the nearest subnormal, as the C library's.
// A unit outside ASCII ends the number.
double ReadDecimal(std::string_view text, std::size_t* used = nullptr);
double ReadDecimal(std::u16string_view text, std::size_t* used = nullptr);

// The whole text, blanks and tabs around it aside, is one finite decimal
// number (ReadDecimal's form); its value into *value.
bool ReadWholeDecimal(std::string_view text, double* value);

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

}  // namespace qx
