/*
 * Splits one line of typed text into words, and writes names and texts back in a form that the
 * split reads again. Read and ReadWords both go through ReadUpTo, which fills line_, words_ and
 * rest_; the const members that take a word index look at those, so a read has to come first. Each
 * word keeps its decoded text and also its offsets in line_, so a run of words can be given back
 * with its spacing as typed. The static functions use no state: they read numbers and '/' paths,
 * or add the quotes and backslashes that ReadUpTo takes off.
 */
#include "afx/linereader.h"

#include <limits>
#include <utility>

namespace qx::afx {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Inside quotes: each character written as a backslash and a letter, with
// that letter. A line break or tab written so keeps a printed text on its
// one line; any other backslash stands for itself.
constexpr std::pair<char, char> kEscapes[] = {{'"', '"'}, {'\\', '\\'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}};

// The letter after a backslash that stands for c, or 0 where c stands for
// itself.
char EscapeOf(char c) {
  for (const auto& [text, letter] : kEscapes)
    if (text == c) return letter;
  return 0;
}

// What a backslash and the letter after it stand for, or 0 where the
// backslash is itself.
char Escaped(char letter) {
  for (const auto& [text, written] : kEscapes)
    if (written == letter) return text;
  return 0;
}

}  // namespace

std::string LineReader::RestFrom(std::size_t at) const {
  // A quote counts only with the quote that closes it: a lone one (5" pipe)
  // is a character of the text.
  std::size_t end = at;
  for (std::size_t i = at; i < line_.size(); ++i) {
    // A '#' inside a word, as in a#b, belongs to the text; only one at the start or after a blank
    // begins a remark.
    if (line_[i] == '#' && (i == at || IsBlank(line_[i - 1]))) break;
    if (line_[i] == '"') {
      // A backslash skips the character after it, so \" does not close the quote. When a closing
      // quote is found the scan jumps to it, and a '#' between the two quotes ends nothing.
      std::size_t close = i + 1;
      while (close < line_.size() && line_[close] != '"') close += line_[close] == '\\' ? 2 : 1;
      if (close < line_.size()) i = close;
    }
    // The end moves only past characters that are not blank, so the blanks before a remark are
    // dropped: "ab  # x" gives "ab".
    if (!IsBlank(line_[i])) end = i + 1;
  }
  return line_.substr(at, end - at);
}

std::string LineReader::TypedFrom(std::size_t at) const {
  std::size_t first = at;
  while (first < line_.size() && IsBlank(line_[first])) ++first;
  std::size_t last = line_.size();
  while (last > first && IsBlank(line_[last - 1])) --last;
  return line_.substr(first, last - first);
}

bool LineReader::Read(std::string_view line, std::string* why) {
  return ReadUpTo(line, std::string::npos, why);
}

bool LineReader::ReadWords(std::string_view line, std::size_t words, std::string* why) {
  return ReadUpTo(line, words, why);
}

// On failure words_ and rest_ are empty, while line_ still holds the text.
bool LineReader::ReadUpTo(std::string_view line, std::size_t limit, std::string* why) {
  line_.assign(line);
  words_.clear();
  rest_.clear();
  auto fail = [&](const std::string& reason) {
    words_.clear();
    if (why) *why = reason;
    return false;
  };
  std::size_t i = 0;
  const std::size_t n = line_.size();
  while (i < n) {
    if (IsBlank(line_[i])) {
      ++i;
      continue;
    }
    if (line_[i] == '#') break;
    // Tested before a word is read, so rest_ starts at the first word over the limit: with limit
    // 2, "a b  c d # x" gives the words a and b and the rest "c d". A ';' counts as a word here.
    if (words_.size() == limit) {
      rest_ = RestFrom(i);
      break;
    }
    Word word;
    word.begin = i;
    // A ';' is a word of its own even without blanks around it: "a;b" gives three words.
    if (line_[i] == ';') {
      word.text = ";";
      word.separator = true;
      word.end = ++i;
      words_.push_back(std::move(word));
      continue;
    }
    if (line_[i] == '"') {
      word.quoted = true;
      bool closed = false;
      for (++i; i < n; ++i) {
        // Only the letters in kEscapes are decoded. In "C:\dir" the backslash stays, but "C:\new"
        // holds a line break, so a backslash before such a letter has to be doubled.
        if (line_[i] == '\\' && i + 1 < n && Escaped(line_[i + 1])) {
          word.text += Escaped(line_[++i]);
        } else if (line_[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          word.text += line_[i];
        }
      }
      if (!closed) return fail("a quote is not closed: " + TypedFrom(0));
      if (i < n && !IsBlank(line_[i]) && line_[i] != ';')
        return fail("a word in quotes ends at a blank or ';': " + TypedFrom(word.begin));
    } else {
      // A quote or '#' that does not begin the word is an ordinary character here, so 5" is one
      // word.
      for (; i < n && !IsBlank(line_[i]) && line_[i] != ';'; ++i) word.text += line_[i];
    }
    word.end = i;
    words_.push_back(std::move(word));
  }
  return true;
}

// A quoted word never matches, so a text that happens to spell a keyword is not taken for one.
bool LineReader::Is(std::size_t i, std::string_view text) const {
  return i < words_.size() && !words_[i].quoted && !words_[i].separator && words_[i].text == text;
}

// A quoted word's offsets take in its quotes, so the result shows them, and the escapes, as typed.
std::string LineReader::Text() const {
  if (words_.empty()) return {};
  return line_.substr(words_.front().begin, words_.back().end - words_.front().begin);
}

std::string LineReader::TextFrom(std::size_t i) const {
  if (i >= words_.size()) return {};
  return line_.substr(words_[i].begin, words_.back().end - words_[i].begin);
}

// Takes the words from `from` up to, not including, `to`. One quoted word gives its decoded text;
// unquoted words give the slice of the line, with the blanks between them kept. `name` is left
// alone on failure.
bool LineReader::Name(std::size_t from, std::size_t to, std::string& name, std::string* why) const {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (to > words_.size()) to = words_.size();
  if (from >= to) return fail("no name is given");
  if (words_[from].quoted && to - from == 1) {
    name = words_[from].text;
    return true;
  }
  for (std::size_t k = from; k < to; ++k) {
    if (words_[k].separator) return fail("a ';' stands in the name (a name that holds one goes in double quotes)");
    if (words_[k].quoted)
      return fail("a name in double quotes is one word: " + line_.substr(words_[from].begin, words_[to - 1].end -
                                                                                                words_[from].begin));
  }
  name = line_.substr(words_[from].begin, words_[to - 1].end - words_[from].begin);
  return true;
}

bool LineReader::IsNumberWord(std::string_view word) {
  return word.size() >= 3 && word.front() == '(' && word.back() == ')' &&
         word.substr(1, word.size() - 2).find_first_not_of("0123456789") == std::string_view::npos;
}

// Gives 0 both for a word that is no number in brackets and for "(0)", so callers that must tell
// them apart ask IsNumberWord first, as Caption does.
int LineReader::CaptionNumber(std::string_view word) {
  int value = 0;
  return IsNumberWord(word) && WholeNumber(word.substr(1, word.size() - 2), value, 1) ? value : 0;
}

// Reads an optional sign and then decimal digits, or hex digits after 0x. A leading zero does not
// mean octal: "010" is ten. `value` is written only on success.
bool LineReader::WholeNumber(std::string_view word, long long lowest, long long highest, long long& value) {
  std::size_t i = 0;
  const bool negative = !word.empty() && word[0] == '-';
  if (!word.empty() && (word[0] == '-' || word[0] == '+')) ++i;
  unsigned base = 10;
  if (word.size() > i + 2 && word[i] == '0' && (word[i + 1] == 'x' || word[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Nothing is left for an empty word or a lone sign. A bare "0x" is too short to count as hex and
  // fails at the 'x'.
  if (i == word.size()) return false;
  // Counted as far as the range reaches, so nothing wraps on the way.
  const unsigned long long limit = negative ? 0ULL - static_cast<unsigned long long>(lowest < 0 ? lowest : 0)
                                            : static_cast<unsigned long long>(highest > 0 ? highest : 0);
  unsigned long long magnitude = 0;
  for (; i < word.size(); ++i) {
    const char c = word[i];
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
    // Checks before multiplying. With limit 255, "256" stops at the 6, since 25 is more than (255
    // - 6) / 10 = 24, while "255" passes with 25 against 25.
    if (digit > limit || magnitude > (limit - digit) / base) return false;
    magnitude = magnitude * base + digit;
  }
  const long long read = negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
  // The limit bounds only the magnitude; this catches the rest, such as 0 when the lowest is 1.
  if (read < lowest || read > highest) return false;
  value = read;
  return true;
}

// Undoes PathName while splitting: a\/b/c gives "a/b" and "c". There is always at least one name,
// so an empty path gives one empty name and "a/" gives "a" and an empty one.
std::vector<std::string> LineReader::PathNames(std::string_view path) {
  std::vector<std::string> names(1);
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\\' && i + 1 < path.size() && (path[i + 1] == '/' || path[i + 1] == '\\')) {
      names.back() += path[++i];
    } else if (path[i] == '/') {
      names.emplace_back();
    } else {
      names.back() += path[i];
    }
  }
  return names;
}

std::string LineReader::PathName(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '/' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// For "Log" (2) at word 0 this gives Log, 2 and next = 2; without a number it gives 0 and next =
// 1. A number out of range fails after caption and next have been set.
bool LineReader::Caption(std::size_t i, std::string& caption, int& number, std::size_t& next, std::string* why) const {
  if (i >= words_.size() || !words_[i].quoted) {
    if (why) *why = "a window is named by its caption in double quotes";
    return false;
  }
  caption = words_[i].text;
  number = 0;
  next = i + 1;
  if (next < words_.size() && !words_[next].quoted && IsNumberWord(words_[next].text)) {
    number = CaptionNumber(words_[next].text);
    if (!number) {
      if (why) *why = "a window's number is 1 to " + std::to_string(std::numeric_limits<int>::max()) + ": " +
                      words_[next].text;
      return false;
    }
    ++next;
  }
  return true;
}

// With `quotes` false a '"' stays as it is, but backslashes are still doubled.
std::string LineReader::Escape(std::string_view text, bool quotes) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const char e = EscapeOf(c);
    if (e && (quotes || c != '"')) {
      out += '\\';
      out += e;
    } else {
      out += c;
    }
  }
  return out;
}

std::string LineReader::Quote(std::string_view text) { return '"' + Escape(text, true) + '"'; }

std::string LineReader::AsTyped(std::string_view text) {
  // Left bare only if a read gives the same text back. A first word like (2) is quoted, since
  // after a caption it would be read as the window's number.
  const bool plain = !text.empty() && !IsBlank(text.front()) && !IsBlank(text.back()) &&
                     text.find_first_of("\"#;\t\r\n") == std::string_view::npos &&
                     !IsNumberWord(text.substr(0, text.find_first_of(" \t")));
  return plain ? std::string(text) : Quote(text);
}

std::string LineReader::AsWord(std::string_view text) {
  const bool plain = !text.empty() && text.find_first_of(" \t\r\n\"#;") == std::string_view::npos;
  return plain ? std::string(text) : Quote(text);
}

}  // namespace qx::afx
