#pragma once
// The module's number texts: the floor's one form, whatever locale the
// host process runs in (a point before the decimals, no grouping), and the
// same decimal form read from the XML parser's texts.
#include <cstddef>
#include <string_view>

#include "files/c_number.h"

namespace qx {

using qx::files::FixedText;
using qx::files::FormatC;
using qx::files::FormatCV;
using qx::files::GeneralText;
using qx::files::ReadCNumber;
using qx::files::ReadDecimal;
using qx::files::ReadWholeDecimal;

// ReadDecimal of a parser's text: a unit outside ASCII ends the number.
double ReadDecimal(std::u16string_view text, std::size_t* used = nullptr);

}  // namespace qx
