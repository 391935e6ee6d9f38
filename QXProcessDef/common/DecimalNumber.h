#pragma once
// The module's number texts: the floor's one form, whatever locale the
// host process runs in (a point before the decimals, no grouping), the
// same decimal form read from the XML parser's texts, and a number a
// person typed read as the data exchange reads it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "afx/dialog.h"
#include "files/c_number.h"

namespace qx {

using qx::files::FixedText;
using qx::files::FormatC;
using qx::files::FormatCV;
using qx::files::GeneralText;
using qx::files::NumberField;
using qx::files::NumberFieldFault;
using qx::files::ReadCNumber;
using qx::files::ReadDecimal;
using qx::files::ReadNumberField;
using qx::files::ReadWholeDecimal;
using qx::files::ReadWholeNumberField;
using qx::afx::TypedInteger;
using qx::afx::TypedNumber;

// ReadDecimal of a parser's text: a unit outside ASCII ends the number.
double ReadDecimal(std::u16string_view text, std::size_t* used = nullptr);

// The field readers of a parser's text: a unit outside ASCII is no part
// of a number.
NumberField ReadNumberField(std::u16string_view text, double* value);
NumberField ReadWholeNumberField(std::u16string_view text, std::int32_t* value);

}  // namespace qx
