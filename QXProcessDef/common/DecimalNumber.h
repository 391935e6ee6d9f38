#pragma once
// Reading decimal numbers as the module's files write them: an optional
// sign, digits with an optional point, an optional exponent. The C library's
// conversion also takes hexadecimal numbers and the names of infinity and
// NaN; here those read as no number at all.
#include <cstddef>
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

}  // namespace qx
