/*
 * Implements a string class with int positions and -1 for "not found" over a std::string. Clamp
 * and Pos translate between the two conventions, so the slicing and editing methods cut
 * out-of-range positions to fit instead of throwing. The Trim overloads end in the versions taking
 * a character set, and the formatting methods end in AppendFormatV. Code that writes through
 * GetBuffer must call ReleaseBuffer before relying on the length again.
 */
#include "afx/cstring.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "afx/app.h"

namespace {
// Clamp(-3, 5) is 0 and Clamp(9, 5) is 5. The std::string calls below throw on a start beyond the
// end, which this prevents.
size_t Clamp(int v, size_t hi) { return v < 0 ? 0 : std::min(static_cast<size_t>(v), hi); }
int Pos(size_t p) { return p == std::string::npos ? -1 : static_cast<int>(p); }
const char kBlanks[] = " \t\r\n\v\f";
}  // namespace

char CString::GetAt(int nIndex) const {
  return nIndex >= 0 && nIndex < GetLength() ? m_s[static_cast<size_t>(nIndex)] : '\0';
}
void CString::SetAt(int nIndex, char ch) {
  if (nIndex >= 0 && nIndex < GetLength()) m_s[static_cast<size_t>(nIndex)] = ch;
}

char* CString::GetBuffer(int nMinLength) {
  // Growing pads with zero characters that count in GetLength until ReleaseBuffer cuts them: "ab"
  // with a minimum of 10 reports length 10. A smaller minimum never shortens the string.
  if (nMinLength > GetLength()) m_s.resize(static_cast<size_t>(nMinLength));
  return m_s.data();
}
char* CString::GetBufferSetLength(int nLength) {
  // A negative length gives an empty string; the upper bound is one no int exceeds.
  m_s.resize(Clamp(nLength, static_cast<size_t>(-1) >> 1));
  return m_s.data();
}
void CString::ReleaseBuffer(int nNewLength) {
  // A negative length means the text ends at its first zero character. A given length can only
  // shorten the string, never extend it.
  if (nNewLength < 0)
    m_s.resize(std::strlen(m_s.c_str()));
  else
    m_s.resize(std::min(static_cast<size_t>(nNewLength), m_s.size()));
}

CString CString::Left(int nCount) const { return CString(m_s.substr(0, Clamp(nCount, m_s.size()))); }
CString CString::Mid(int nFirst) const { return CString(m_s.substr(Clamp(nFirst, m_s.size()))); }
CString CString::Mid(int nFirst, int nCount) const {
  size_t f = Clamp(nFirst, m_s.size());
  // The count is limited to what remains after the start, so Mid(3, 10) of "hello" is "lo".
  return CString(m_s.substr(f, Clamp(nCount, m_s.size() - f)));
}
CString CString::Right(int nCount) const {
  size_t n = Clamp(nCount, m_s.size());
  return CString(m_s.substr(m_s.size() - n));
}
CString CString::SpanIncluding(const char* charSet) const {
  // An empty or null set admits no character, so the result is empty; in SpanExcluding the same
  // set stops nothing and the whole string comes back.
  size_t n = m_s.find_first_not_of(charSet ? charSet : "");
  return Left(n == std::string::npos ? GetLength() : static_cast<int>(n));
}
CString CString::SpanExcluding(const char* charSet) const {
  size_t n = m_s.find_first_of(charSet ? charSet : "");
  return Left(n == std::string::npos ? GetLength() : static_cast<int>(n));
}
// Call repeatedly with the same iStart, from 0, until it turns -1. Runs of delimiters yield no
// empty tokens: "a,,b" gives "a" with iStart 2, then "b" with iStart 5, then an empty string with
// -1.
CString CString::Tokenize(const char* delims, int& iStart) const {
  if (iStart < 0 || iStart >= GetLength()) {
    iStart = -1;
    return CString();
  }
  const char* d = delims ? delims : "";
  size_t b = m_s.find_first_not_of(d, static_cast<size_t>(iStart));
  if (b == std::string::npos) {
    iStart = -1;
    return CString();
  }
  size_t e = m_s.find_first_of(d, b);
  if (e == std::string::npos) e = m_s.size();
  iStart = static_cast<int>(std::min(e + 1, m_s.size() + 1));
  return CString(m_s.substr(b, e - b));
}

int CString::Find(char ch, int nStart) const {
  if (nStart < 0 || nStart > GetLength()) return -1;
  return Pos(m_s.find(ch, static_cast<size_t>(nStart)));
}
int CString::Find(const char* sub, int nStart) const {
  // A start equal to the length is allowed, and there an empty sub is found at the end.
  if (!sub || nStart < 0 || nStart > GetLength()) return -1;
  return Pos(m_s.find(sub, static_cast<size_t>(nStart)));
}
int CString::ReverseFind(char ch) const { return Pos(m_s.rfind(ch)); }
int CString::FindOneOf(const char* charSet) const { return Pos(m_s.find_first_of(charSet ? charSet : "")); }

int CString::Replace(char chOld, char chNew) {
  int n = 0;
  for (char& c : m_s)
    if (c == chOld) {
      c = chNew;
      ++n;
    }
  return n;
}
int CString::Replace(const char* oldText, const char* newText) {
  // An empty search text would match at every position, so it is refused.
  if (!oldText || !*oldText) return 0;
  // Both texts are copied first, as they may point into this string, which the loop changes.
  std::string from(oldText), to(newText ? newText : "");
  int n = 0;
  // The search resumes after the inserted text, so replacing "a" with "aa" ends: "aba" becomes
  // "aabaa" with a count of 2.
  for (size_t p = m_s.find(from); p != std::string::npos; p = m_s.find(from, p + to.size())) {
    m_s.replace(p, from.size(), to);
    ++n;
  }
  return n;
}
int CString::Remove(char ch) {
  size_t before = m_s.size();
  std::erase(m_s, ch);
  return static_cast<int>(before - m_s.size());
}
int CString::Insert(int nIndex, char ch) {
  m_s.insert(Clamp(nIndex, m_s.size()), 1, ch);
  return GetLength();
}
int CString::Insert(int nIndex, const char* text) {
  if (text) m_s.insert(Clamp(nIndex, m_s.size()), text);
  return GetLength();
}
int CString::Delete(int nIndex, int nCount) {
  size_t i = Clamp(nIndex, m_s.size());
  m_s.erase(i, Clamp(nCount, m_s.size() - i));
  return GetLength();
}

CString& CString::TrimLeft() { return TrimLeft(kBlanks); }
CString& CString::TrimLeft(char ch) {
  const char s[2] = {ch, '\0'};
  return TrimLeft(s);
}
CString& CString::TrimLeft(const char* chars) {
  size_t b = m_s.find_first_not_of(chars ? chars : "");
  // Finding no other character means the whole string is to be trimmed, so everything goes.
  m_s.erase(0, b == std::string::npos ? m_s.size() : b);
  return *this;
}
CString& CString::TrimRight() { return TrimRight(kBlanks); }
CString& CString::TrimRight(char ch) {
  const char s[2] = {ch, '\0'};
  return TrimRight(s);
}
CString& CString::TrimRight(const char* chars) {
  size_t e = m_s.find_last_not_of(chars ? chars : "");
  // The last kept character is at e, so erasing starts one past it.
  m_s.erase(e == std::string::npos ? 0 : e + 1);
  return *this;
}
CString& CString::MakeUpper() {
  // The cast matters because toupper is undefined for negative values, which a plain char above
  // 127 may have.
  for (char& c : m_s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return *this;
}
CString& CString::MakeLower() {
  for (char& c : m_s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return *this;
}
CString& CString::MakeReverse() {
  std::reverse(m_s.begin(), m_s.end());
  return *this;
}

int CString::Compare(const char* s) const { return std::strcmp(m_s.c_str(), s ? s : ""); }
int CString::CompareNoCase(const char* s) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(s ? s : "");
  for (;; ++a, ++b) {
    // Letters are compared in lower case, which affects their order against symbols: "_" (95)
    // sorts before "A", taken as "a" (97), though Compare puts it after.
    int ca = std::tolower(*a), cb = std::tolower(*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}

void CString::FormatV(const char* fmt, va_list args) {
  // The old text goes before the arguments are read, so none of them may point into this string.
  m_s.clear();
  AppendFormatV(fmt, args);
}
void CString::AppendFormatV(const char* fmt, va_list args) {
  if (!fmt) return;
  va_list copy;
  // Measuring uses up an argument list, so the first pass gets a copy and the second the original.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return;
  // The extra byte holds the terminator, which is not appended: "%d-%d" with 12 and 345 measures
  // 6, takes 7 bytes and adds 6. Formatting into a separate buffer lets arguments point into this
  // string.
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), fmt, args);
  m_s.append(buf.data(), static_cast<size_t>(n));
}
void CString::Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  FormatV(fmt, args);
  va_end(args);
}
void CString::AppendFormat(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  AppendFormatV(fmt, args);
  va_end(args);
}

BOOL CString::LoadString(UINT nID) {
  const std::string* s = qx::afx::FindString(AfxFindResourceHandle(), nID);
  // An unknown id leaves the current text untouched.
  if (!s) return FALSE;
  m_s = *s;
  return TRUE;
}
