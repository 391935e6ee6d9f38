#include "tollib/TolLibText.h"

#include "common/DecimalNumber.h"
#include "files/unicode_text.h"

namespace {

bool XmlCarries(char32_t cp) {
  if (cp < 0x20) return cp == 0x9 || cp == 0xA || cp == 0xD;
  return cp != 0xFFFE && cp != 0xFFFF;
}

}  // namespace

std::string TolLibReal(double value) { return qx::FixedText(value); }

std::string TolLibCount(std::uint32_t value) { return std::to_string(value); }

std::string TolLibAttributeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const qx::files::Utf8Character c = qx::files::ReadUtf8Character(text, i);
    if (!c.valid) {
      // Not UTF-8: the byte as a Latin-1 character.
      qx::files::AppendUtf8(out, static_cast<unsigned char>(text[i++]));
      continue;
    }
    if (!XmlCarries(c.code)) {
      out += ' ';
    } else if (c.code == '&') {
      out += "&amp;";
    } else if (c.code == '<') {
      out += "&lt;";
    } else if (c.code == '"') {
      out += "&quot;";
    } else {
      out.append(text.substr(i, c.length));
    }
    i += c.length;
  }
  return out;
}

std::optional<double> TolLibReadReal(std::string_view text) {
  double v = 0.0;
  if (qx::ReadNumberField(text, &v) != qx::NumberField::kNumber) return std::nullopt;
  return v;
}

std::optional<std::uint32_t> TolLibReadCount(std::string_view text) {
  std::uint32_t v = 0;
  if (qx::ReadWholeNumberField(text, &v) != qx::NumberField::kNumber) return std::nullopt;
  return v;
}
