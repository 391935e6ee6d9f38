#pragma once
// CTextInputStream: reads a text file field by field. Fields are separated
// by white space and by one delimiter character, in any mix; runs of them
// count as one. Every read returns the stream, so reads chain, and the
// stream's state is the only error report: a read that finds no value fails
// the stream, and every later read fails too.
//
// No field is taken past a bound: a field (a name or a number of a point
// file) is a few dozen characters, so one longer than the bound fails the
// stream where it passes it, read no further, and TooLong says so. A file
// of one endless word (a disk image, a file of zeros) costs no more than
// the bound.
#include <cstddef>
#include <string>

#include "files/regular_file_stream.h"

class CTextInputStream : public qx::files::RegularFileStream {
 public:
  // The longest field taken, in characters.
  static constexpr std::size_t kMaxField = 255;

  // A stream without a file; SetDelimiter before the first read. The
  // delimiter starts as a comma.
  CTextInputStream();
  // Opens the file; a file that cannot be opened, or is not a regular file
  // (which is never opened, nor waited on), leaves the stream failed. It
  // is read as it is whatever the mode.
  CTextInputStream(const char* path, std::ios_base::openmode mode, char delimiter);
  ~CTextInputStream() override = default;

  void SetDelimiter(char delimiter) { delimiter_ = delimiter; }
  // Takes white space and delimiters up to the next other character.
  CTextInputStream& SkipSeparators();
  // One name: the next white-space-delimited word, cut at its first
  // delimiter (what follows is read next). Fails at the end of the file,
  // and past limit characters.
  CTextInputStream& ReadToken(std::string& out, std::size_t limit = kMaxField);
  // The next field, read as ReadToken reads a name, as a number in the C
  // locale's form (a sign may lead); a field that is not wholly one, or
  // lies beyond the type's range, fails the stream, and NotANumber says so.
  CTextInputStream& ReadInt(int& out);
  CTextInputStream& ReadFloat(float& out);
  CTextInputStream& ReadDouble(double& out);

  // The line the next character lies on, 1 for the first.
  long long Line() const { return line_; }
  // The read that failed the stream met a field longer than its bound.
  bool TooLong() const { return tooLong_; }
  // The read that failed the stream met a field that is no number.
  bool NotANumber() const { return *notNumberWhy_ != '\0'; }
  // Why the field that failed the stream is refused:
  // "<path>:<line>: a field is longer than <limit> characters", or
  // "<path>:<line>: "<field>" is not a number" (or another reason).
  std::string Refusal(const std::string& path) const;

 private:
  template <class T>
  CTextInputStream& ReadNumber(T& out);
  int Next();
  void Take();
  bool IsSeparator(int c) const;
  // White space up to the next other character.
  void SkipSpace();

  char delimiter_ = ',';
  long long line_ = 1;
  long long fieldLine_ = 1;  // where the last field began
  bool tooLong_ = false;
  std::string notNumber_;  // the field that is no number, and why (empty: none was)
  const char* notNumberWhy_ = "";
  std::size_t limit_ = kMaxField;  // of the field too long
  std::string field_;  // a number's text
};
