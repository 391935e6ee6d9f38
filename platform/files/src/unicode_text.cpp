/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Each whole-string conversion loops
 * over a reader, which tells how far to step, and an appender. The appenders write the replacement
 * character for a surrogate or a code above 0x10FFFF, so they can take any value.
 */
#include "files/unicode_text.h"

namespace qx::files {

namespace {

bool IsSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }
bool IsContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

void AppendUtf16(std::u16string& out, char32_t code) {
  if (IsSurrogate(code) || code > 0x10FFFF) code = kReplacementCharacter;
  if (code < 0x10000) {
    out.push_back(static_cast<char16_t>(code));
  } else {
    // For 0x1F600 the offset is 0xF600: its top ten bits, 0x3D, give 0xD83D and its low ten,
    // 0x200, give 0xDE00.
    out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
  }
}

}  // namespace

Utf8Character ReadUtf8Character(std::string_view text, std::size_t at) {
  // Past the end this gives 0, which is no continuation byte, so a sequence cut short fails in the
  // loop below.
  const auto byte = [&](std::size_t k) { return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0u; };
  const unsigned lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length;
  char32_t code;
  char32_t least;  // the first code point this length is the shortest form of
  if ((lead & 0xE0u) == 0xC0u) {
    length = 2, code = lead & 0x1Fu, least = 0x80;
  } else if ((lead & 0xF0u) == 0xE0u) {
    length = 3, code = lead & 0x0Fu, least = 0x800;
  } else if ((lead & 0xF8u) == 0xF0u) {
    length = 4, code = lead & 0x07u, least = 0x10000;
  } else {
    return {};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (!IsContinuation(static_cast<unsigned char>(byte(k)))) return {};
    code = (code << 6) | (byte(k) & 0x3Fu);
  }
  // C0 80 has the right form but decodes to 0, below its least of 0x80, so both bytes become one
  // replacement character.
  if (code < least || IsSurrogate(code) || code > 0x10FFFF) return {kReplacementCharacter, length, false};
  return {code, length, true};
}

char32_t ReadUtf16Character(std::u16string_view text, std::size_t* at) {
  // Not checked here: the caller keeps *at below text.size().
  const char32_t unit = text[(*at)++];
  if (!IsSurrogate(unit)) return unit;
  // A high surrogate takes the next unit only when that is a low one; otherwise that unit is left
  // for the next call.
  if (unit <= 0xDBFF && *at < text.size() && text[*at] >= 0xDC00 && text[*at] <= 0xDFFF)
    return 0x10000 + ((unit - 0xD800) << 10) + (char32_t(text[(*at)++]) - 0xDC00);
  return kReplacementCharacter;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (IsSurrogate(code) || code > 0x10FFFF) code = kReplacementCharacter;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) AppendUtf8(out, ReadUtf16Character(text, &i));
  return out;
}

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Character c = ReadUtf8Character(text, i);
    AppendUtf16(out, c.code);
    i += c.length;
  }
  return out;
}

std::size_t Utf8CutLength(std::string_view text, std::size_t most) {
  if (text.size() <= most) return text.size();
  // Steps back to the start of a character the limit would split: for C3 A9 with most 1, text[1]
  // is a continuation byte, so the cut is 0.
  std::size_t cut = most;
  while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut]))) --cut;
  return cut;
}

}  // namespace qx::files
