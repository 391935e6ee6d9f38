#include "measurement/TextInputStream.h"

#include <cctype>
#include <locale>
#include <type_traits>

#include "files/c_number.h"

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
  fieldLine_ = line_;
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
  // The field whole, as every number of a file is read.
  T value{};
  qx::files::NumberField read;
  if constexpr (std::is_floating_point_v<T>) {
    read = qx::files::ReadNumberField(field_, &value);
  } else {
    read = qx::files::ReadWholeNumberField(field_, &value);
  }
  if (read != qx::files::NumberField::kNumber) {
    notNumber_ = field_;
    notNumberWhy_ = qx::files::NumberFieldFault(read, std::is_integral_v<T>);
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
  if (!tooLong_ && NotANumber())
    return path + ":" + std::to_string(fieldLine_) + ": \"" + notNumber_ + "\" " + notNumberWhy_;
  return path + ":" + std::to_string(line_) + ": a field is longer than " + std::to_string(limit_) + " characters";
}
