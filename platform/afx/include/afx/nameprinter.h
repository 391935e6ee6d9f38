#pragma once
// How a name is printed for a person who may type it back: every name the
// host program and the user agent print goes through one of these, so that
// the line reader (linereader.h), reading the printed form where a line
// takes that kind of name, gives that same name back.
//
// Files a dialog hands over with their full path are printed from the
// current folder: the folder is cut where it leads the name, and nowhere
// else (a file under /var/tmp keeps its folder when the host runs in /tmp).
#include <string>
#include <string_view>

namespace qx::afx {

class NamePrinter {
 public:
  // folder: the current folder, absolute; empty (or "/") cuts nothing.
  explicit NamePrinter(std::string folder = {});

  // A file as the one word `answer file` and `open` take (see Word), the
  // current folder cut where it leads the name.
  std::string File(std::string_view path) const;
  // A name as the one word of an answer: plain when it reads so, else in
  // quotes ("cancel" too, which bare means Cancel).
  static std::string Word(std::string_view name);
  // A tree path as the verbs that take one read it (the rest of the line).
  static std::string Path(std::string_view path);
  // A tree item's name as one name of a path (its '/' and backslashes
  // escaped), in quotes where, typed as it stands, it would read otherwise.
  static std::string ItemName(std::string_view name);
  // A caption, a control's text or another text a line gives in quotes.
  static std::string Text(std::string_view text);
  // A text printed as it stands on a line (a reason, what a view did, a
  // name within such a line), its backslashes, line breaks and tabs
  // escaped as in quotes, so that it keeps to its line.
  static std::string Line(std::string_view text);
  // The same with the full paths in it the current folder leads cut.
  std::string ShownLine(std::string_view text) const;
  // A file in quotes, as a title shows it (the folder cut as for File).
  std::string QuotedFile(std::string_view path) const;
  // A text the module shows (a message, the status line), in quotes, with
  // the full paths in it the current folder leads cut.
  std::string Shown(std::string_view text) const;
  // The current folder cut from a text wherever it leads a full path: at
  // the text's start or a line's, or after a blank, a quote or a bracket,
  // and only with a name after it.
  std::string Cut(std::string_view text) const;

 private:
  // Whether the folder leads a full path at `at` of text.
  bool LeadsPath(std::string_view text, std::size_t at) const;
  // A file's name from the current folder when the folder leads it.
  std::string_view FromHere(std::string_view path) const;

  std::string folder_;  // with a '/' after it; empty: nothing is cut
};

}  // namespace qx::afx
