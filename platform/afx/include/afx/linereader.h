#pragma once
// A session line as a person types it, split into words: the one reading
// of a line, for the user agent's commands and the host program's alike.
//
//   - Words are separated by blanks (spaces, tabs).
//   - A word that starts with a double quote runs to the next unescaped
//     quote; in it \" is a quote, \\ a backslash, \n a line break, \r a
//     carriage return and \t a tab (any other backslash stands for
//     itself). It ends there: a blank or a ';' follows it, or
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
//
// A tree path is names separated by '/'; in a name \/ is a '/' and \\ a
// backslash (any other backslash is itself): PathNames() splits it,
// PathName() writes one name of it.
//
// A whole number is decimal, or hexadecimal after 0x, a sign before either
// allowed; each reader of one gives its range, and a number outside it is
// refused rather than wrapped (WholeNumber).
#include <cstddef>
#include <limits>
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
  // Splits only the first `words` words, as Read does; what follows is one
  // text as typed, quotes and all, up to a comment (Rest).
  bool ReadWords(std::string_view line, std::size_t words, std::string* why = nullptr);
  // The text after the words ReadWords took, without the blanks at either
  // end: a '#' at its start or after a blank, outside a closed pair of
  // quotes, starts the comment. Empty after Read.
  const std::string& Rest() const { return rest_; }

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
  // by "(n)" to name the window of that caption numbered n (`windows`
  // numbers them); number 0 when it is not. next is the word after it.
  // False, with the reason, when word i is no quoted caption or the number
  // is out of range.
  bool Caption(std::size_t i, std::string& caption, int& number, std::size_t& next, std::string* why = nullptr) const;

  // The text in double quotes, its quotes, backslashes, line breaks and
  // tabs escaped: the one form every printed text takes.
  static std::string Quote(std::string_view text);
  // The text with its backslashes, line breaks and tabs (and, with quotes,
  // its quotes) escaped as inside quotes: a text printed on a line of its
  // own that must keep to that line.
  static std::string Escape(std::string_view text, bool quotes);
  // The text as it is written to be read back whole as a name (see Name):
  // as it stands when a person could type it so (no quote, ';', '#' or
  // line end in it, no blank at either end, not empty), else quoted.
  static std::string AsTyped(std::string_view text);
  // The text as one word: as it stands when it is one plain word (no
  // blank, quote, ';' or '#' in it, not empty), else quoted.
  static std::string AsWord(std::string_view text);
  // The number word "(n)" that follows a caption; 0 when it is none or n
  // is out of range (1 to INT_MAX).
  static int CaptionNumber(std::string_view word);
  // Whether a word has the shape of one: digits in brackets.
  static bool IsNumberWord(std::string_view word);

  // A whole number within lowest..highest; false for another word or a
  // number out of that range.
  static bool WholeNumber(std::string_view word, long long lowest, long long highest, long long& value);
  // The same within the range of T (narrowed by lowest and highest).
  template <class T>
  static bool WholeNumber(std::string_view word, T& value, long long lowest = std::numeric_limits<T>::min(),
                          long long highest = static_cast<long long>(std::numeric_limits<T>::max())) {
    // Its highest would turn negative as a long long, and refuse them all.
    static_assert(static_cast<unsigned long long>(std::numeric_limits<T>::max()) <=
                      static_cast<unsigned long long>(std::numeric_limits<long long>::max()),
                  "a whole number of a line is read as a long long");
    long long read = 0;
    if (lowest < static_cast<long long>(std::numeric_limits<T>::min())) lowest = std::numeric_limits<T>::min();
    if (highest > static_cast<long long>(std::numeric_limits<T>::max()))
      highest = static_cast<long long>(std::numeric_limits<T>::max());
    if (!WholeNumber(word, lowest, highest, read)) return false;
    value = static_cast<T>(read);
    return true;
  }

  // The names of a tree path, from the top.
  static std::vector<std::string> PathNames(std::string_view path);
  // One name as a path writes it: its '/' and backslashes escaped.
  static std::string PathName(std::string_view name);

 private:
  // The line from at to its end, without the blanks at either end.
  std::string TypedFrom(std::size_t at) const;
  // The line from at to its comment (see Rest), without the blanks after it.
  std::string RestFrom(std::size_t at) const;

  bool ReadUpTo(std::string_view line, std::size_t words, std::string* why);

  std::string line_;
  std::vector<Word> words_;
  std::string rest_;
};

}  // namespace qx::afx
