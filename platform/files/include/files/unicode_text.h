#pragma once
// Text between the two forms the layers hold it in: UTF-8 (the class
// library's and the module's 8-bit text, file names shown) and UTF-16 (COM
// strings, the XML parser's XMLCh). Every conversion any layer makes goes
// through these, so that all of them treat text that is not well formed
// alike: what is no character becomes U+FFFD, never bytes that are no
// UTF-8 or a surrogate without its partner.
#include <cstddef>
#include <string>
#include <string_view>

namespace qx::files {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One character as read from UTF-8 text.
struct Utf8Character {
  char32_t code = kReplacementCharacter;  // U+FFFD when not valid
  std::size_t length = 1;                 // the bytes it takes
  bool valid = false;
};

// The character that starts at byte at (< text.size()). A lead byte and
// every continuation byte it asks for are taken together; they are valid
// only as the shortest form of a code point that is no surrogate and not
// past U+10FFFF. A byte that leads nothing, or whose continuation bytes do
// not all follow, is taken alone.
Utf8Character ReadUtf8Character(std::string_view text, std::size_t at);

// The character whose first unit is at *at (< text.size()): a surrogate
// pair as its code point, a surrogate without its partner as U+FFFD. *at
// moves past it.
char32_t ReadUtf16Character(std::u16string_view text, std::size_t* at);

// Appends the code point in UTF-8; a surrogate or a value past U+10FFFF
// goes in as U+FFFD.
void AppendUtf8(std::string& out, char32_t code);

// The UTF-16 text as UTF-8, and the UTF-8 text as UTF-16, character by
// character as read above.
std::string Utf8FromUtf16(std::u16string_view text);
std::u16string Utf16FromUtf8(std::string_view text);

// The length of the longest start of the UTF-8 text of at most most bytes
// that splits no character (a cut never falls before a continuation byte).
std::size_t Utf8CutLength(std::string_view text, std::size_t most);

}  // namespace qx::files
