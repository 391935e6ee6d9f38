#include "afx/linereader.h"

#include <cstdlib>

namespace qx::afx {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string LineReader::TypedFrom(std::size_t at) const {
  std::size_t first = at;
  while (first < line_.size() && IsBlank(line_[first])) ++first;
  std::size_t last = line_.size();
  while (last > first && IsBlank(line_[last - 1])) --last;
  return line_.substr(first, last - first);
}

bool LineReader::Read(std::string_view line, std::string* why) {
  line_.assign(line);
  words_.clear();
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
    Word word;
    word.begin = i;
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
        if (line_[i] == '\\' && i + 1 < n && (line_[i + 1] == '"' || line_[i + 1] == '\\')) {
          word.text += line_[++i];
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
      for (; i < n && !IsBlank(line_[i]) && line_[i] != ';'; ++i) word.text += line_[i];
    }
    word.end = i;
    words_.push_back(std::move(word));
  }
  return true;
}

bool LineReader::Is(std::size_t i, std::string_view text) const {
  return i < words_.size() && !words_[i].quoted && !words_[i].separator && words_[i].text == text;
}

std::string LineReader::Text() const {
  if (words_.empty()) return {};
  return line_.substr(words_.front().begin, words_.back().end - words_.front().begin);
}

std::string LineReader::TextFrom(std::size_t i) const {
  if (i >= words_.size()) return {};
  return line_.substr(words_[i].begin, words_.back().end - words_[i].begin);
}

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

int LineReader::CaptionNumber(std::string_view word) {
  if (word.size() < 3 || word.front() != '(' || word.back() != ')') return 0;
  const std::string digits(word.substr(1, word.size() - 2));
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) return 0;
  const long value = std::strtol(digits.c_str(), nullptr, 10);
  return value > 0 ? static_cast<int>(value) : 0;
}

bool LineReader::Caption(std::size_t i, std::string& caption, int& number, std::size_t& next, std::string* why) const {
  if (i >= words_.size() || !words_[i].quoted) {
    if (why) *why = "a window is named by its caption in double quotes";
    return false;
  }
  caption = words_[i].text;
  number = 0;
  next = i + 1;
  if (next < words_.size() && !words_[next].quoted && !words_[next].separator) {
    if (const int n = CaptionNumber(words_[next].text)) {
      number = n;
      ++next;
    }
  }
  return true;
}

std::string LineReader::Quote(std::string_view text) {
  std::string word = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') word += '\\';
    word += c;
  }
  return word + '"';
}

std::string LineReader::AsTyped(std::string_view text) {
  const bool plain = !text.empty() && !IsBlank(text.front()) && !IsBlank(text.back()) &&
                     text.find_first_of("\"#;\r\n") == std::string_view::npos &&
                     CaptionNumber(text.substr(0, text.find_first_of(" \t"))) == 0;
  return plain ? std::string(text) : Quote(text);
}

std::string LineReader::AsWord(std::string_view text) {
  const bool plain = !text.empty() && text.find_first_of(" \t\r\n\"#;") == std::string_view::npos;
  return plain ? std::string(text) : Quote(text);
}

}  // namespace qx::afx
