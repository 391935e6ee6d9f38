#pragma once
// Globally unique identifiers: value type, text form, and the binding of an
// interface id to its interface type.
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct GUID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::array<std::uint8_t, 8> Data4{};

  // Interface queries compare ids constantly: two words, not a byte loop.
  friend constexpr bool operator==(const GUID& a, const GUID& b) {
    if (std::is_constant_evaluated())
      return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 && a.Data4 == b.Data4;
    std::uint64_t x[2], y[2];
    std::memcpy(x, &a, sizeof x);
    std::memcpy(y, &b, sizeof y);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
  }
  friend constexpr auto operator<=>(const GUID&, const GUID&) = default;
};
static_assert(sizeof(GUID) == 16);
using IID = GUID;
using CLSID = GUID;
using CATID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL{};

namespace qx {

namespace detail {
constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace detail

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits of either case,
// braces required). Anything else gives no value.
template <class Char>
constexpr std::optional<GUID> ParseGuid(std::basic_string_view<Char> s) {
  if (s.size() != 38 || s[0] != Char('{') || s[37] != Char('}')) return std::nullopt;
  constexpr std::size_t dashes[] = {9, 14, 19, 24};
  for (std::size_t d : dashes)
    if (s[d] != Char('-')) return std::nullopt;
  std::uint8_t bytes[16] = {};
  std::size_t b = 0;
  for (std::size_t i = 1; i < 37;) {
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      ++i;
      continue;
    }
    auto c1 = s[i], c2 = s[i + 1];
    if (c1 > 0x7F || c2 > 0x7F) return std::nullopt;
    int hi = detail::HexDigit(static_cast<char>(c1));
    int lo = detail::HexDigit(static_cast<char>(c2));
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[b++] = static_cast<std::uint8_t>(hi * 16 + lo);
    i += 2;
  }
  GUID g;
  g.Data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
            std::uint32_t{bytes[3]};
  g.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  g.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int k = 0; k < 8; ++k) g.Data4[k] = bytes[8 + k];
  return g;
}

inline std::optional<GUID> ParseGuid(std::string_view s) { return ParseGuid<char>(s); }
inline std::optional<GUID> ParseGuid(std::u16string_view s) { return ParseGuid<char16_t>(s); }

// For constants in code: a malformed literal does not compile.
consteval GUID MakeGuid(const char* text) {
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  auto g = ParseGuid<char>(std::string_view(text, n));
  if (!g) throw "malformed GUID literal";
  return *g;
}

// Upper-case text form with braces.
std::string FormatGuid(const GUID& g);
std::u16string FormatGuidW(const GUID& g);

// iid_traits<I>::value is the interface id of I; QX_DEFINE_IID provides it.
template <class I>
struct iid_traits;

template <class I>
constexpr const IID& iid_of() {
  return iid_traits<I>::value;
}

}  // namespace qx

template <>
struct std::hash<GUID> {
  std::size_t operator()(const GUID& g) const noexcept {
    std::uint64_t h = (std::uint64_t{g.Data1} << 32) ^ (std::uint64_t{g.Data2} << 16) ^ g.Data3;
    for (auto b : g.Data4) h = h * 1099511628211ull ^ b;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

// Declares IID_<Itf> and binds it to the interface type. Use after the
// interface's declaration, at global scope.
#define QX_DEFINE_IID(Itf, text)                         \
  inline constexpr IID IID_##Itf = ::qx::MakeGuid(text); \
  template <>                                            \
  struct qx::iid_traits<Itf> {                           \
    static constexpr const IID& value = IID_##Itf;       \
  }

#define QX_DEFINE_GUID(name, text) inline constexpr GUID name = ::qx::MakeGuid(text)
#define QX_DEFINE_CLSID(Cls, text) inline constexpr CLSID CLSID_##Cls = ::qx::MakeGuid(text)
#define QX_IID(Itf) (::qx::iid_of<Itf>())
