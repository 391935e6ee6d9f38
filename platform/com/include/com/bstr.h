#pragma once
// Wide strings of the component world. OLECHAR is a UTF-16 unit; a BSTR is a
// length-prefixed OLECHAR string that may hold embedded zeros and is always
// followed by a terminating zero. A null BSTR is the empty string.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "com/hresult.h"

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;

extern "C" {
// A copy of the zero-terminated text; null for null input.
BSTR SysAllocString(const OLECHAR* text);
// A string of len units copied from text (which may hold zeros), or left
// zero-filled when text is null.
BSTR SysAllocStringLen(const OLECHAR* text, UINT len);
void SysFreeString(BSTR s);
// Length in units (embedded zeros counted); 0 for null.
UINT SysStringLen(BSTR s);
UINT SysStringByteLen(BSTR s);
// Replaces *ps with a copy of text; FALSE when out of memory.
BOOL SysReAllocString(BSTR* ps, const OLECHAR* text);

void* CoTaskMemAlloc(std::size_t bytes);
void* CoTaskMemRealloc(void* p, std::size_t bytes);
void CoTaskMemFree(void* p);
}

namespace qx {

// UTF-8 <-> UTF-16. Invalid input units become U+FFFD; nothing is dropped.
std::u16string ToWide(std::string_view utf8);
std::string ToUtf8(std::u16string_view wide);
inline std::string ToUtf8(const OLECHAR* wide) {
  return wide ? ToUtf8(std::u16string_view(wide)) : std::string();
}
// The text of a BSTR, embedded zeros included.
inline std::u16string_view View(BSTR s) { return s ? std::u16string_view(s, SysStringLen(s)) : std::u16string_view(); }

}  // namespace qx

// Owns one BSTR.
class CComBSTR {
 public:
  CComBSTR() noexcept = default;
  CComBSTR(const OLECHAR* s) : m_str(SysAllocString(s)) {}
  CComBSTR(std::u16string_view s) : m_str(SysAllocStringLen(s.data(), static_cast<UINT>(s.size()))) {}
  CComBSTR(std::string_view utf8) : CComBSTR(std::u16string_view(qx::ToWide(utf8))) {}
  CComBSTR(const char* utf8) : CComBSTR(std::string_view(utf8 ? utf8 : "")) {}
  CComBSTR(const CComBSTR& o) : m_str(o.m_str ? SysAllocStringLen(o.m_str, SysStringLen(o.m_str)) : nullptr) {}
  CComBSTR(CComBSTR&& o) noexcept : m_str(std::exchange(o.m_str, nullptr)) {}
  ~CComBSTR() { SysFreeString(m_str); }
  CComBSTR& operator=(CComBSTR o) noexcept {
    std::swap(m_str, o.m_str);
    return *this;
  }

  operator BSTR() const noexcept { return m_str; }
  // Address for an out-parameter: frees what was held first.
  BSTR* operator&() noexcept {
    Empty();
    return &m_str;
  }
  UINT Length() const noexcept { return SysStringLen(m_str); }
  void Empty() noexcept {
    SysFreeString(m_str);
    m_str = nullptr;
  }
  BSTR Detach() noexcept { return std::exchange(m_str, nullptr); }
  void Attach(BSTR s) noexcept {
    SysFreeString(m_str);
    m_str = s;
  }
  BSTR Copy() const { return m_str ? SysAllocStringLen(m_str, SysStringLen(m_str)) : nullptr; }
  std::u16string_view View() const noexcept { return qx::View(m_str); }
  std::string Utf8() const { return qx::ToUtf8(View()); }

  BSTR m_str = nullptr;
};
