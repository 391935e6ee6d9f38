/*
 * Writes names and texts for printing, in the quoting that LineReader reads back, with paths under
 * one folder shortened to what follows it. folder_ is fixed by the constructor and used in two
 * ways: Cut searches running text for it, while FromHere treats its argument as one whole path.
 * The static functions leave the folder out and only quote or escape.
 */
#include "afx/nameprinter.h"

#include <utility>

#include "afx/linereader.h"

namespace qx::afx {

// Kept with exactly one '/' at its end: "/w//" becomes "/w/". An empty folder, the root or a
// relative one leaves folder_ empty, which turns the shortening off.
NamePrinter::NamePrinter(std::string folder) : folder_(std::move(folder)) {
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
  if (folder_.empty() || folder_ == "/" || folder_.front() != '/')
    folder_.clear();
  else
    folder_ += '/';
}

bool NamePrinter::LeadsPath(std::string_view text, std::size_t at) const {
  if (folder_.empty() || text.compare(at, folder_.size(), folder_) != 0) return false;
  // A name follows, not a second '/' (which would leave a full path of
  // another file) nor the end of a word.
  const std::size_t after = at + folder_.size();
  if (after >= text.size() || text[after] == '/' || text[after] == ' ' || text[after] == '\t' ||
      text[after] == '"')
    return false;
  if (at == 0) return true;
  // The folder has to begin a path: with "/w/", the text "/x/w/a" stays whole because an 'x' comes
  // before the match.
  const char before = text[at - 1];
  return before == ' ' || before == '\t' || before == '\n' || before == '\r' || before == '"' || before == '\'' ||
         before == '(' || before == '[' || before == '<' || before == '=';
}

// With the folder "/w/", "open /w/a.txt" becomes "open a.txt".
std::string NamePrinter::Cut(std::string_view text) const {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (LeadsPath(text, i)) {
      i += folder_.size();
      continue;
    }
    out += text[i++];
  }
  return out;
}

std::string_view NamePrinter::FromHere(std::string_view path) const {
  // The whole name is the file's: any name after the folder is cut to,
  // one with blanks at its ends too (it is then quoted).
  const bool cut = !folder_.empty() && path.size() > folder_.size() && path.compare(0, folder_.size(), folder_) == 0 &&
                   path[folder_.size()] != '/';
  return cut ? path.substr(folder_.size()) : path;
}

std::string NamePrinter::File(std::string_view path) const { return Word(FromHere(path)); }

std::string NamePrinter::QuotedFile(std::string_view path) const { return LineReader::Quote(FromHere(path)); }

std::string NamePrinter::Word(std::string_view name) {
  // In quotes the name cannot match the bare word, since LineReader::Is passes over quoted words.
  return name == "cancel" ? LineReader::Quote(name) : LineReader::AsWord(name);
}

std::string NamePrinter::Path(std::string_view path) { return LineReader::AsTyped(path); }

std::string NamePrinter::ItemName(std::string_view name) { return LineReader::AsTyped(LineReader::PathName(name)); }

std::string NamePrinter::Text(std::string_view text) { return LineReader::Quote(text); }

std::string NamePrinter::Shown(std::string_view text) const { return LineReader::Quote(Cut(text)); }

std::string NamePrinter::Line(std::string_view text) { return LineReader::Escape(text, false); }

std::string NamePrinter::ShownLine(std::string_view text) const { return Line(Cut(text)); }

}  // namespace qx::afx
