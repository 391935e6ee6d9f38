#include "measurement/TextInputStream.h"

#include <cctype>
#include <locale>


CTextInputStream::CTextInputStream() { imbue(std::locale::classic()); }

CTextInputStream::CTextInputStream(const char* path, std::ios_base::openmode, char delimiter)
    : delimiter_(delimiter) {
  // Numbers with a point, whatever locale the program runs in.
  imbue(std::locale::classic());
  if (path) open(path);
}

// Looking ahead goes to the buffer itself: reaching the end of the file
// while skipping or ending a name is no failed read.
int CTextInputStream::Next() {
  if (!good()) return traits_type::eof();
  const int c = rdbuf()->sgetc();
  if (c == traits_type::eof()) setstate(std::ios_base::eofbit);
  return c;
}

bool CTextInputStream::IsSeparator(int c) const {
  return std::isspace(c) || c == static_cast<unsigned char>(delimiter_);
}

CTextInputStream& CTextInputStream::SkipSeparators() {
  for (int c = Next(); c != traits_type::eof() && IsSeparator(c); c = Next()) rdbuf()->sbumpc();
  return *this;
}

CTextInputStream& CTextInputStream::ReadToken(std::string& out) {
  out.clear();
  // As a formatted word read: leading white space skipped, nothing at all
  // before the end of the file is a failed read.
  *this >> std::ws;
  if (Next() == traits_type::eof()) {
    setstate(std::ios_base::failbit);
    return *this;
  }
  for (int c = Next(); c != traits_type::eof() && !std::isspace(c) && c != static_cast<unsigned char>(delimiter_);
       c = Next())
    out.push_back(static_cast<char>(rdbuf()->sbumpc()));
  return SkipSeparators();
}

template <class T>
CTextInputStream& CTextInputStream::ReadNumber(T& out) {
  *this >> out;
  if (!fail()) SkipSeparators();
  return *this;
}

CTextInputStream& CTextInputStream::ReadInt(int& out) { return ReadNumber(out); }
CTextInputStream& CTextInputStream::ReadFloat(float& out) { return ReadNumber(out); }
CTextInputStream& CTextInputStream::ReadDouble(double& out) { return ReadNumber(out); }
