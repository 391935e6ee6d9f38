#include "tollib/TolLibText.h"

#include <cmath>

#include "common/DecimalNumber.h"

namespace {

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Length of the valid UTF-8 sequence at s (0 when there is none) and its
// code point.
std::size_t Utf8Sequence(std::string_view s, std::size_t at, char32_t* cp) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[at + i]); };
  const unsigned char lead = b(0);
  std::size_t n;
  char32_t v;
  if (lead < 0x80) {
    *cp = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2, v = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3, v = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4, v = lead & 0x07;
  } else {
    return 0;
  }
  if (at + n > s.size()) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b(i) & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are not UTF-8.
  if ((n == 3 && v < 0x800) || (n == 4 && (v < 0x10000 || v > 0x10FFFF)) || (v >= 0xD800 && v <= 0xDFFF))
    return 0;
  *cp = v;
  return n;
}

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
    char32_t cp = 0;
    const std::size_t n = Utf8Sequence(text, i, &cp);
    if (n == 0) {
      // Not UTF-8: the byte as a Latin-1 character.
      const unsigned char byte = static_cast<unsigned char>(text[i++]);
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
      continue;
    }
    if (!XmlCarries(cp)) {
      out += ' ';
    } else if (cp == '&') {
      out += "&amp;";
    } else if (cp == '<') {
      out += "&lt;";
    } else if (cp == '"') {
      out += "&quot;";
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

double TolLibReadReal(std::string_view text) {
  const std::string copy(text);
  const double v = qx::ReadCNumber(copy.c_str());
  return std::isfinite(v) ? v : 0.0;
}

std::optional<std::uint32_t> TolLibReadCount(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint64_t value = 0;
  std::size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  if (digits == 0 || (negative && value != 0)) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}
