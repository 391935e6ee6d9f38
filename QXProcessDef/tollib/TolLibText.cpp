/*
 * Turns numbers and texts into the form a library's attributes hold, reads numbers back, and
 * measures texts as the reader will get them. Escaping and measuring walk a text alike: valid
 * UTF-8 goes by whole characters, and a byte that is not UTF-8 goes alone. These walks must stay
 * in step, or a measured length no longer fits what a file gives back.
 */
#include "tollib/TolLibText.h"

#include <utility>

#include "common/DecimalNumber.h"
#include "files/unicode_text.h"

namespace {

// XML 1.0 cannot hold the other control characters even as character references, so they have to
// be replaced, not escaped.
bool XmlCarries(char32_t cp) {
  if (cp < 0x20) return cp == 0x9 || cp == 0xA || cp == 0xD;
  return cp != 0xFFFE && cp != 0xFFFF;
}

}  // namespace

std::string TolLibReal(double value) { return qx::FixedText(value); }

std::string TolLibCount(std::uint32_t value) { return std::to_string(value); }

namespace {

// An ASCII byte an attribute value carries as it is.
bool Plain(unsigned char b) {
  return (b >= 0x20 && b < 0x80 && b != '&' && b != '<' && b != '"') || b == '\t' || b == '\n' || b == '\r';
}

}  // namespace

// For example, a&"b becomes a&amp;&quot;b.
std::string TolLibAttributeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Runs of plain ASCII go whole: a library's texts are mostly that.
    const char* const start = text.data() + i;
    const char* const end = text.data() + text.size();
    const char* run = start;
    while (run < end && Plain(static_cast<unsigned char>(*run))) ++run;
    // An empty run means the byte at i needs decoding or escaping, and the code below handles it.
    if (run > start) {
      out.append(start, run);
      i += static_cast<std::size_t>(run - start);
      continue;
    }
    const qx::files::Utf8Character c = qx::files::ReadUtf8Character(text, i);
    // One byte is consumed, so decoding resumes at the next: a lone 0xE9 comes out as the two
    // bytes C3 A9.
    if (!c.valid) {
      // Not UTF-8: the byte as a Latin-1 character.
      qx::files::AppendUtf8(out, static_cast<unsigned char>(text[i++]));
      continue;
    }
    // One blank stands for the whole character: U+FFFE takes three bytes in the text and leaves
    // one.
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
    // The step is the length in the source, not that of the entity written.
    i += c.length;
  }
  return out;
}

namespace {

// The characters one character of the text reads back as, and the bytes it takes.
std::pair<std::size_t, std::size_t> ReadBack(std::string_view text, std::size_t at) {
  const qx::files::Utf8Character c = qx::files::ReadUtf8Character(text, at);
  // A byte that is no UTF-8 goes as one Latin-1 character.
  if (!c.valid) return {1, 1};
  // Characters past 0xFFFF take a surrogate pair in UTF-16: U+1F600 gives 2 units from 4 bytes.
  return {c.code > 0xFFFF ? 2 : 1, c.length};
}

}  // namespace

std::size_t TolLibTextLength(std::string_view text) {
  std::size_t characters = 0;
  const char* const begin = text.data();
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size;) {
    // A shortcut for ASCII that counts just as ReadBack would. An ampersand counts once, because
    // the parser resolves its entity.
    if (static_cast<unsigned char>(begin[i]) < 0x80) {
      ++characters;
      ++i;
      continue;
    }
    const auto [units, bytes] = ReadBack(text, i);
    characters += units;
    i += bytes;
  }
  return characters;
}

std::size_t TolLibHeldLength(std::string_view text) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      // "a\r\nb" holds 3 bytes, while a return on its own still counts as one.
      i += b == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
      ++bytes;
      continue;
    }
    const qx::files::Utf8Character c = qx::files::ReadUtf8Character(text, i);
    if (!c.valid) {
      // Latin-1 characters from 0x80 up take two bytes in UTF-8.
      bytes += 2;
      ++i;
      continue;
    }
    bytes += XmlCarries(c.code) ? c.length : 1;
    i += c.length;
  }
  return bytes;
}

std::string_view TolLibTextStart(std::string_view text, std::size_t characters) {
  std::size_t taken = 0, i = 0;
  while (i < text.size()) {
    const auto [units, bytes] = ReadBack(text, i);
    // A pair that does not fit is left out whole: with a limit of 1, a text starting with U+1F600
    // gives an empty start.
    if (taken + units > characters) break;
    taken += units;
    i += bytes;
  }
  return text.substr(0, i);
}

std::optional<double> TolLibReadReal(std::string_view text) {
  double v = 0.0;
  // Any outcome but a number, an empty field included, gives none, so callers can tell it from a
  // real 0.
  if (qx::ReadNumberField(text, &v) != qx::NumberField::kNumber) return std::nullopt;
  return v;
}

std::optional<std::uint32_t> TolLibReadCount(std::string_view text) {
  std::uint32_t v = 0;
  if (qx::ReadWholeNumberField(text, &v) != qx::NumberField::kNumber) return std::nullopt;
  return v;
}
