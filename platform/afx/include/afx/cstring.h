#pragma once
// CString: 8-bit (UTF-8) text with value semantics. Positions and lengths
// count bytes. Format and AppendFormat have printf semantics: pass
// GetString() (or a cast to LPCSTR) for a %s argument, never the object.
#include <cstdarg>
#include <string>
#include <string_view>

#include "win/windef.h"

class CString {
 public:
  CString() = default;
  CString(const char* s) : m_s(s ? s : "") {}
  CString(const char* s, int n) : m_s(s ? std::string(s, static_cast<size_t>(n < 0 ? 0 : n)) : std::string()) {}
  CString(char c, int n = 1) : m_s(static_cast<size_t>(n < 0 ? 0 : n), c) {}
  CString(std::string s) : m_s(std::move(s)) {}
  CString(std::string_view s) : m_s(s) {}

  int GetLength() const { return static_cast<int>(m_s.size()); }
  BOOL IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  const char* GetString() const { return m_s.c_str(); }
  operator const char*() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }
  // The character at nIndex; '\0' when nIndex is out of range.
  char GetAt(int nIndex) const;
  // Replaces the character at nIndex; ignored when out of range.
  void SetAt(int nIndex, char ch);
  char operator[](int nIndex) const { return GetAt(nIndex); }

  // Room for at least nMinLength bytes to be written by the caller; the
  // pointer stays valid until the next change. ReleaseBuffer(-1) takes the
  // length from the first zero byte.
  char* GetBuffer(int nMinLength = 0);
  char* GetBufferSetLength(int nLength);
  void ReleaseBuffer(int nNewLength = -1);

  // Substrings; counts and positions are clamped to the text.
  CString Left(int nCount) const;
  CString Mid(int nFirst) const;
  CString Mid(int nFirst, int nCount) const;
  CString Right(int nCount) const;
  CString SpanIncluding(const char* charSet) const;
  CString SpanExcluding(const char* charSet) const;
  // Next token after iStart, skipping leading delimiters; iStart becomes -1
  // (and the result empty) when none is left.
  CString Tokenize(const char* delims, int& iStart) const;

  // Searches return the byte position or -1.
  int Find(char ch, int nStart = 0) const;
  int Find(const char* sub, int nStart = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* charSet) const;

  // Returns the number of replacements.
  int Replace(char chOld, char chNew);
  int Replace(const char* oldText, const char* newText);
  int Remove(char ch);
  // Return the new length.
  int Insert(int nIndex, char ch);
  int Insert(int nIndex, const char* text);
  int Delete(int nIndex, int nCount = 1);

  CString& TrimLeft();
  CString& TrimLeft(char ch);
  CString& TrimLeft(const char* chars);
  CString& TrimRight();
  CString& TrimRight(char ch);
  CString& TrimRight(const char* chars);
  CString& Trim() { return TrimLeft().TrimRight(); }
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();

  // <0, 0, >0 like strcmp; NoCase folds ASCII letters only.
  int Compare(const char* s) const;
  int CompareNoCase(const char* s) const;
  int Collate(const char* s) const { return Compare(s); }

  void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* fmt, va_list args);
  void AppendFormatV(const char* fmt, va_list args);
  // Loads the string-table entry from the current resource module; FALSE
  // (and the text left as it was) when there is none.
  BOOL LoadString(UINT nID);

  CString& operator=(const char* s) { m_s = s ? s : ""; return *this; }
  CString& operator=(char c) { m_s.assign(1, c); return *this; }
  CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
  CString& operator+=(const char* s) { if (s) m_s += s; return *this; }
  CString& operator+=(char c) { m_s += c; return *this; }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_s); }
  friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }
  friend CString operator+(char a, const CString& b) { return CString(a + b.m_s); }
  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
  friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
  friend bool operator!=(const CString& a, const CString& b) { return a.m_s != b.m_s; }
  friend bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
  friend bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
  friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }

 private:
  std::string m_s;
};
