/*
 * Allocates and frees length-prefixed UTF-16 strings and plain task memory on the C heap, and
 * converts text between UTF-8 and UTF-16. Strings are built through Alloc and must go back through
 * SysFreeString, because the pointer handed out lies 4 bytes past the start of its block. Lengths
 * are read from the prefix, so the text may itself hold zero units.
 */
#include "com/bstr.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "files/unicode_text.h"

// Layout: a 32-bit byte count, then the units, then a terminating zero. The
// BSTR points at the first unit.
namespace {

using Prefix = std::uint32_t;

Prefix* PrefixOf(BSTR s) { return reinterpret_cast<Prefix*>(reinterpret_cast<char*>(s) - sizeof(Prefix)); }

BSTR Alloc(UINT len) {
  // Keeps prefix, units and zero within 32 bits: the largest len, 2147483644, needs 4 + 2147483645
  // * 2 = 4294967294 bytes.
  if (len > (std::numeric_limits<Prefix>::max() - sizeof(Prefix)) / sizeof(OLECHAR) - 1) return nullptr;
  std::size_t bytes = sizeof(Prefix) + (std::size_t{len} + 1) * sizeof(OLECHAR);
  void* mem = std::malloc(bytes);
  if (!mem) return nullptr;
  *static_cast<Prefix*>(mem) = static_cast<Prefix>(len * sizeof(OLECHAR));
  BSTR s = reinterpret_cast<BSTR>(static_cast<char*>(mem) + sizeof(Prefix));
  s[len] = 0;
  return s;
}

}  // namespace

extern "C" {

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  std::size_t n = 0;
  while (text[n]) ++n;
  return SysAllocStringLen(text, static_cast<UINT>(n));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT len) {
  BSTR s = Alloc(len);
  if (!s) return nullptr;
  if (text)
    std::memcpy(s, text, std::size_t{len} * sizeof(OLECHAR));
  else
    std::memset(s, 0, std::size_t{len} * sizeof(OLECHAR));
  return s;
}

void SysFreeString(BSTR s) {
  if (s) std::free(PrefixOf(s));
}

UINT SysStringLen(BSTR s) { return s ? static_cast<UINT>(*PrefixOf(s) / sizeof(OLECHAR)) : 0; }

UINT SysStringByteLen(BSTR s) { return s ? static_cast<UINT>(*PrefixOf(s)) : 0; }

BOOL SysReAllocString(BSTR* ps, const OLECHAR* text) {
  if (!ps) return FALSE;
  // Copied before the old string is freed, so text may point into *ps and a failed allocation
  // leaves *ps as it was.
  BSTR copy = SysAllocString(text);
  if (text && !copy) return FALSE;
  SysFreeString(*ps);
  *ps = copy;
  return TRUE;
}

// Zero bytes become one, since malloc(0) may answer null, which reads as failure.
void* CoTaskMemAlloc(std::size_t bytes) { return std::malloc(bytes ? bytes : 1); }
void* CoTaskMemRealloc(void* p, std::size_t bytes) { return std::realloc(p, bytes ? bytes : 1); }
void CoTaskMemFree(void* p) { std::free(p); }

}  // extern "C"

namespace qx {

std::u16string ToWide(std::string_view s) { return files::Utf16FromUtf8(s); }

std::string ToUtf8(std::u16string_view w) { return files::Utf8FromUtf16(w); }

}  // namespace qx
