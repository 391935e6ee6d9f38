#pragma once
// CTextInputStream: reads a text file field by field. Fields are separated
// by white space and by one delimiter character, in any mix; runs of them
// count as one. Every read returns the stream, so reads chain, and the
// stream's state is the only error report: a read that finds no value fails
// the stream, and every later read fails too.
#include <string>

#include "files/regular_file_stream.h"

class CTextInputStream : public qx::files::RegularFileStream {
 public:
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
  // delimiter (what follows is read next). Fails at the end of the file.
  CTextInputStream& ReadToken(std::string& out);
  CTextInputStream& ReadInt(int& out);
  CTextInputStream& ReadFloat(float& out);
  CTextInputStream& ReadDouble(double& out);

 private:
  template <class T>
  CTextInputStream& ReadNumber(T& out);
  int Next();
  bool IsSeparator(int c) const;

  char delimiter_ = ',';
};
