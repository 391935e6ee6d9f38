/*
 * Trims wide text and converts it to numbers, truth values and lists of doubles. The converters
 * look at a trimmed view of the caller's text, and the number readers narrow that view to 8 bits
 * first. A result of 0 alone does not show that a number was read, so it is checked against the
 * characters of the text before it counts as success.
 */
#include "common/WideString.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwctype>
#include <new>
#include <string>
#include <string_view>

#include "common/DecimalNumber.h"
#include "geometry/TupleArray.h"

namespace {

bool IsSpace(OLECHAR c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

// The view points into text and owns nothing, so it holds only while the caller's string does.
std::u16string_view Trimmed(const OLECHAR* text) {
  if (text == nullptr) return {};
  std::u16string_view s(text);
  std::size_t b = 0;
  while (b < s.size() && IsSpace(s[b])) ++b;
  std::size_t e = s.size();
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The converters take 8-bit text; a unit outside ASCII can never be part of
// a number, so it becomes a character that stops the conversion.
std::string Narrow(std::u16string_view s) {
  // Starting from all '?' keeps one character for each unit: 12, a unit 0xE9 and 4 become "12?4",
  // which strtol reads as 12.
  std::string out(s.size(), '?');
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] > 0 && s[i] < 0x80) out[i] = static_cast<char>(s[i]);
  return out;
}

bool AllOf(std::u16string_view s, std::u16string_view allowed) {
  for (OLECHAR c : s)
    if (allowed.find(c) == std::u16string_view::npos) return false;
  return true;
}

bool EqualsNoCase(std::u16string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    OLECHAR c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<OLECHAR>(c - 'A' + 'a');
    char d = b[i];
    if (d >= 'A' && d <= 'Z') d = static_cast<char>(d - 'A' + 'a');
    // The cast keeps a char above 0x7F from turning negative where char is signed; it could then
    // never equal the unsigned c.
    if (c != static_cast<unsigned char>(d)) return false;
  }
  return true;
}

HRESULT ToDouble(std::u16string_view t, double* out) {
  if (t.empty()) return E_FAIL;
  std::string n = Narrow(t);
  double v = qx::ReadCNumber(n.c_str());
  *out = v;
  if (v != 0.0) return S_OK;
  // "0.00" passes, while a zero written "-0" or "0e5" fails, as the sign and the exponent are not
  // among the allowed characters.
  if (!AllOf(t, u"0.")) return E_FAIL;
  return S_OK;
}

}  // namespace

long WideStrLen(const OLECHAR* text) {
  if (text == nullptr) return 0;
  long n = 0;
  while (text[n] != 0) ++n;
  return n;
}

HRESULT BstrTrim(const OLECHAR* text, BSTR* out) {
  if (out == nullptr) return S_OK;
  *out = nullptr;
  std::u16string_view t = Trimmed(text);
  if (t.empty()) return S_OK;
  *out = SysAllocStringLen(t.data(), static_cast<UINT>(t.size()));
  return S_OK;
}

HRESULT BstrTrimInPlace(BSTR* text) {
  if (text == nullptr) return S_OK;
  BSTR trimmed = nullptr;
  // The copy must be made before the old string is freed, because the trimmed view points into
  // that string.
  BstrTrim(*text, &trimmed);
  SysFreeString(*text);
  *text = trimmed;
  return S_OK;
}

HRESULT BstrIsBlank(const OLECHAR* text, BOOL* blank) {
  if (blank != nullptr) *blank = Trimmed(text).empty() ? TRUE : FALSE;
  return S_OK;
}

HRESULT BstrToDouble(const OLECHAR* text, double* out) {
  if (out == nullptr) return E_POINTER;
  return ToDouble(Trimmed(text), out);
}

HRESULT BstrToLong(const OLECHAR* text, long* out) {
  if (out == nullptr) return E_POINTER;
  std::u16string_view t = Trimmed(text);
  if (t.empty()) return E_FAIL;
  std::string n = Narrow(t);
  errno = 0;
  // Conversion ends at the first character that is no digit, so "12 mm" gives 12. "-0" gives 0 and
  // then fails the check below for its sign.
  long v = std::strtol(n.c_str(), nullptr, 10);
  *out = v;
  if (v != 0) return S_OK;
  return AllOf(t, u"0") ? S_OK : E_FAIL;
}

HRESULT BstrToBool(const OLECHAR* text, BOOL* out) {
  if (out == nullptr) return E_POINTER;
  if (text == nullptr) {
    *out = FALSE;
    return S_OK;
  }
  std::u16string_view t = Trimmed(text);
  if (t.empty()) return E_FAIL;
  // The whole trimmed text must equal a word, so "Yes please" matches nothing and "Not OK" needs
  // exactly one blank in it.
  static constexpr std::string_view kTrue[] = {"True", "T", "1", "Yes", "Y", "On", "OK", "Yup"};
  static constexpr std::string_view kFalse[] = {"False", "F", "0", "No", "N", "Off", "Not OK", "NoSiree"};
  for (auto w : kTrue)
    if (EqualsNoCase(t, w)) {
      *out = TRUE;
      return S_OK;
    }
  for (auto w : kFalse)
    if (EqualsNoCase(t, w)) {
      *out = FALSE;
      return S_OK;
    }
  return E_FAIL;
}

HRESULT BstrToDoubleList(const OLECHAR* text, long* count, double** values) {
  if (count == nullptr || values == nullptr) return E_POINTER;
  *count = 0;
  *values = nullptr;
  std::u16string_view t = Trimmed(text);
  if (t.empty()) return S_OK;
  CDoubleTupleArray list;
  constexpr std::u16string_view kSeparators = u" \t,";
  std::size_t pos = 0;
  while (pos < t.size()) {
    std::size_t b = t.find_first_not_of(kSeparators, pos);
    // Reached when only separators are left, as after the last number of "1,2,".
    if (b == std::u16string_view::npos) break;
    std::size_t e = t.find_first_of(kSeparators, b);
    if (e == std::u16string_view::npos) e = t.size();
    // A token is trimmed like any text; white space other than blank and
    // tab (a line feed, say) therefore never spoils it.
    double v = 0.0;
    std::u16string token(t.substr(b, e - b));
    // A dropped token leaves no gap: "1, x, 2" gives two values, 1 and 2.
    if (SUCCEEDED(BstrToDouble(token.c_str(), &v))) list.Append(&v);
    pos = e;
  }
  double* out = new (std::nothrow) double[static_cast<std::size_t>(list.count)];
  // The outputs still hold the 0 and null set at the start, so the caller sees an empty list.
  if (out == nullptr) return S_OK;
  for (int i = 0; i < list.count; ++i) out[i] = list.columns[0][i];
  *count = list.count;
  *values = out;
  return S_OK;
}
