#pragma once
// Text of tolerance library files: numbers written as "%f" and "%u" of the C
// locale whatever the user's locale, texts made safe for an attribute, and
// numbers read whole, as every number of a file is read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// "%f": six decimals, a point, no exponent ("-0.000000" kept).
std::string TolLibReal(double value);
// "%u".
std::string TolLibCount(std::uint32_t value);
// An attribute value: &, < and " as entity references; valid UTF-8 kept,
// any other byte taken as Latin-1; characters XML cannot carry become
// blanks. Nothing else changes.
std::string TolLibAttributeText(std::string_view text);

// The longest text (a name, description, note or datum label) a library
// file holds, in the characters its reader counts: the reader refuses a
// file with a longer one, the writer a library with one, and a name made
// unique is cut to keep within it. What the parse of the largest element
// then takes stays well within the reader's memory.
inline constexpr std::size_t kTolLibMaxText = std::size_t{1} << 22;
// The characters the reader takes back for a text TolLibAttributeText
// writes (UTF-16 units, as the parser counts them).
std::size_t TolLibTextLength(std::string_view text);
// The bytes of UTF-8 the reader keeps of a text TolLibAttributeText writes:
// a byte taken as Latin-1 keeps two, a character XML cannot carry one (its
// blank), and a return and line feed together one, as the parser joins
// them.
std::size_t TolLibHeldLength(std::string_view text);
// The longest start of the text, cut between characters, that reads back
// as at most that many characters.
std::string_view TolLibTextStart(std::string_view text, std::size_t characters);

// A real: one finite decimal number, the whole text (blanks and tabs around
// it aside); empty for anything else.
std::optional<double> TolLibReadReal(std::string_view text);
// A count or id: a whole number from 0 to 4294967295, the whole text; empty
// for anything else (no digits, a fraction, a sign making it negative, past
// 32 bits).
std::optional<std::uint32_t> TolLibReadCount(std::string_view text);
