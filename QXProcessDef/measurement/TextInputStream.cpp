#include "measurement/TextInputStream.h"

#include <cctype>
#include <charconv>
#include <locale>
#include <string_view>
#include <system_error>

CTextInputStream::CTextInputStream() { imbue(std::locale::classic()); }

CTextInputStream::CTextInputStream(const char* path, std::ios_base::openmode, char delimiter)
    : delimiter_(delimiter) {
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

void CTextInputStream::Take() {
  if (rdbuf()->sbumpc() == '\n') ++line_;
}

bool CTextInputStream::IsSeparator(int c) const {
  return std::isspace(c) || c == static_cast<unsigned char>(delimiter_);
}

void CTextInputStream::SkipSpace() {
  for (int c = Next(); c != traits_type::eof() && std::isspace(c); c = Next()) Take();
}

CTextInputStream& CTextInputStream::SkipSeparators() {
  for (int c = Next(); c != traits_type::eof() && IsSeparator(c); c = Next()) Take();
  return *this;
}

CTextInputStream& CTextInputStream::ReadToken(std::string& out, std::size_t limit) {
  out.clear();
  // As a formatted word read: leading white space skipped, nothing at all
  // before the end of the file is a failed read.
  SkipSpace();
  if (Next() == traits_type::eof()) {
    setstate(std::ios_base::failbit);
    return *this;
  }
  for (int c = Next(); c != traits_type::eof() && !IsSeparator(c); c = Next()) {
    if (out.size() == limit) {
      tooLong_ = true;
      limit_ = limit;
      setstate(std::ios_base::failbit);
      return *this;
    }
    out.push_back(static_cast<char>(c));
    Take();
  }
  return SkipSeparators();
}

template <class T>
CTextInputStream& CTextInputStream::ReadNumber(T& out) {
  if (ReadToken(field_).fail()) return *this;
  std::string_view text(field_);
  // A sign may lead, as in a formatted read; from_chars takes only '-'.
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  const bool signedTwice = plus && !text.empty() && (text.front() == '+' || text.front() == '-');
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || signedTwice || ec != std::errc() || end != text.data() + text.size()) {
    setstate(std::ios_base::failbit);
    return *this;
  }
  out = value;
  return *this;
}

CTextInputStream& CTextInputStream::ReadInt(int& out) { return ReadNumber(out); }
CTextInputStream& CTextInputStream::ReadFloat(float& out) { return ReadNumber(out); }
CTextInputStream& CTextInputStream::ReadDouble(double& out) { return ReadNumber(out); }

std::string CTextInputStream::Refusal(const std::string& path) const {
  return path + ":" + std::to_string(line_) + ": a field is longer than " + std::to_string(limit_) + " characters";
}
