#pragma once
// A session line as a person types it, split into words: the one reading
// of a line, for the user agent's commands and the host program's alike.
//
//   - Words are separated by blanks (spaces, tabs).
//   - A word that starts with a double quote runs to the next unescaped
//     quote; in it \" is a quote and \\ a backslash (any other backslash
//     stands for itself). It ends there: a blank or a ';' follows it, or
//     the line ends.
//   - Outside quotes a ';' is a word of its own, the separator of a
//     window's actions, wherever it stands.
//   - A '#' that starts a word (at the start of the line or after a blank)
//     starts a comment running to the end of the line; a '#' inside a word
//     or inside quotes is itself.
//
// A name that is the rest of a line (a tree path, a text to print) is
// taken as typed from its first word to its last, blanks between included,
// or, as one word in quotes, without them. Quote() and AsTyped() give a
// text back in a form Read() takes as that same text.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qx::afx {

class LineReader {
 public:
  struct Word {
    std::string text;        // as meant: quotes and their escapes taken off
    bool quoted = false;     // written in double quotes
    bool separator = false;  // a ';' outside quotes
    std::size_t begin = 0;   // where it stands in the line, quotes included
    std::size_t end = 0;
  };

  // Splits a line. False, with the reason in *why (may be null) and no
  // words, for a quote left open or a quoted word run into the text after it.
  bool Read(std::string_view line, std::string* why = nullptr);

  std::size_t Count() const { return words_.size(); }
  const Word& operator[](std::size_t i) const { return words_[i]; }
  // Word i is there, unquoted, and reads text.
  bool Is(std::size_t i, std::string_view text) const;
  // The line up to its comment, without the blanks at either end.
  std::string Text() const;
  // The line as typed from word i to the last word; empty past the end.
  std::string TextFrom(std::size_t i) const;
  // Words from..to-1 as one name: one quoted word without its quotes, else
  // the text as typed from the first to the last. False, with the reason,
  // when there is none, when a ';' stands among them or when a quoted word
  // stands among others (a name in quotes is one word).
  bool Name(std::size_t from, std::size_t to, std::string& name, std::string* why = nullptr) const;
  // The words from `from` to the end of the line as one name (see Name).
  bool NameFrom(std::size_t from, std::string& name, std::string* why = nullptr) const {
    return Name(from, Count(), name, why);
  }
  // A window named by its caption at word i: a quoted caption, followed
  // by "(n)" to name the n-th window of that caption (`windows` numbers
  // them); number 0 when it is not. next is the word after it. False, with
  // the reason, when word i is no quoted caption.
  bool Caption(std::size_t i, std::string& caption, int& number, std::size_t& next, std::string* why = nullptr) const;

  // The text in double quotes, its quotes and backslashes escaped.
  static std::string Quote(std::string_view text);
  // The text as it is written to be read back whole as a name (see Name):
  // as it stands when a person could type it so (no quote, ';', '#' or
  // line end in it, no blank at either end, not empty), else quoted.
  static std::string AsTyped(std::string_view text);
  // The text as one word: as it stands when it is one plain word (no
  // blank, quote, ';' or '#' in it, not empty), else quoted.
  static std::string AsWord(std::string_view text);
  // The number word "(n)" that follows a caption; 0 when it is none.
  static int CaptionNumber(std::string_view word);

 private:
  // The line from at to its end, without the blanks at either end.
  std::string TypedFrom(std::size_t at) const;

  std::string line_;
  std::vector<Word> words_;
};

}  // namespace qx::afx
