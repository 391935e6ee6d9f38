#pragma once
// The toolkit's text: 8-bit characters, copied on assignment.
#include <algorithm>
#include <cstring>
#include <string>

class JtString {
 public:
  JtString() = default;
  JtString(const char* text) : m_text(text ? text : "") {}  // NOLINT: the toolkit converts implicitly
  JtString& operator=(const char* text) {
    m_text = text ? text : "";
    return *this;
  }

  bool contains(const JtString& part) const { return m_text.find(part.m_text) != std::string::npos; }
  int length() const { return static_cast<int>(m_text.size()); }
  // Copies the text and its terminating NUL into buffer: 1 when all of it
  // fitted in size bytes, else 0 with as much as fits (still terminated).
  int stringToMbs(char* buffer, int size) const {
    if (!buffer || size <= 0) return 0;
    const size_t n = std::min(m_text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, m_text.data(), n);
    buffer[n] = '\0';
    return n == m_text.size() ? 1 : 0;
  }
  // The stand-in's own access, for the reader and tests.
  const char* c_str() const { return m_text.c_str(); }
  bool operator==(const JtString&) const = default;

 private:
  std::string m_text;
};
