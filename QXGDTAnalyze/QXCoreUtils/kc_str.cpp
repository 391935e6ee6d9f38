/*
 * Edits, compares, converts and splits NUL-terminated strings, keeping no state between calls.
 * Most results go into caller buffers that must already be large enough, while kc_str_dup and
 * kc_str_tokenize use the heap. kc_str_parse_hex, kc_str_fit_columns and kc_str_tokenize return 1
 * once an error is posted, whereas kc_str_dup just returns null and leaves the posting to its
 * caller.
 */
#include "kc_str.h"

#include <cctype>
#include <cstring>

#include "kc_errqu.h"
#include "kc_strls.h"

namespace {
// Carriage return is not in the set, so "abc\r\n" trims to "abc\r".
bool is_trim_space(char c) { return c == ' ' || c == '\t' || c == '\n'; }
}  // namespace

void kc_str_replace_char(char *text, char from, char to) {
  // With to == '\0' the scan still runs to the original end, because the pointer has moved past
  // the new terminator before the next test.
  for (; *text; ++text) {
    if (*text == from) *text = to;
  }
}

char *kc_str_dup(const char *text) {
  size_t len = std::strlen(text);
  char *copy = static_cast<char *>(kc_malloc(len + 1));
  if (copy) std::memcpy(copy, text, len + 1);
  return copy;
}

int kc_str_len(const char *text) { return static_cast<int>(std::strlen(text)); }

int kc_str_casecmp(const char *a, const char *b) {
  for (;; ++a, ++b) {
    // toupper needs an unsigned char value, but the order is signed: a byte 0xE9 that toupper
    // leaves alone counts as -23 and sorts before 'A' (65).
    signed char ca = static_cast<signed char>(std::toupper(static_cast<unsigned char>(*a)));
    signed char cb = static_cast<signed char>(std::toupper(static_cast<unsigned char>(*b)));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

int kc_str_is_blank(const char *text) {
  for (; *text; ++text) {
    if (!std::isspace(static_cast<unsigned char>(*text))) return 0;
  }
  return 1;
}

char *kc_str_ncopy(char *dst, const char *src, int n) {
  if (n < 0) n = 0;
  // strncpy adds no terminator when src has n or more characters, so position n is set here: n = 4
  // turns "abcdef" into "abcd". The buffers must not overlap.
  dst[n] = '\0';
  // strncpy zero-fills the rest of the first n positions.
  std::strncpy(dst, src, static_cast<size_t>(n));
  return dst;
}

char *kc_str_upper(const char *src, char *dst) {
  size_t i = 0;
  for (; src[i]; ++i) dst[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(src[i])));
  dst[i] = '\0';
  return dst;
}

char *kc_str_trim_leading(const char *src, char *dst) {
  while (is_trim_space(*src)) ++src;
  std::memmove(dst, src, std::strlen(src) + 1);
  return dst;
}

char *kc_str_trim_trailing(const char *src, char *dst) {
  size_t len = std::strlen(src);
  while (len > 0 && is_trim_space(src[len - 1])) --len;
  std::memmove(dst, src, len);
  dst[len] = '\0';
  return dst;
}

void kc_str_trim(const char *src, char *dst) {
  while (is_trim_space(*src)) ++src;
  // src may now point inside dst when trimming in place, which works because kc_str_trim_trailing
  // moves the text with memmove.
  kc_str_trim_trailing(src, dst);
}

char *kc_str_insert(char *text, int pos, const char *ins) {
  size_t len = std::strlen(text);
  if (pos < 0 || static_cast<size_t>(pos) > len) return text;
  size_t n = std::strlen(ins);
  // The + 1 carries the terminator along. Inserting "XY" at 2 in "abcd" moves the three bytes of
  // "cd" and its end to position 4, giving "abXYcd". ins must not lie inside text.
  std::memmove(text + pos + n, text + pos, len - static_cast<size_t>(pos) + 1);
  std::memcpy(text + pos, ins, n);
  return text;
}

int kc_str_format_hex(char *dst, int value) {
  static const char digits[] = "0123456789ABCDEF";
  unsigned int v = static_cast<unsigned int>(value);
  char tmp[9];
  int n = 0;
  // Digits come out lowest first and are reversed below: 26 yields 'A', '1', then "1A". Testing at
  // the end lets 0 print as "0", and the unsigned shift ends after at most 8 digits, even for -1
  // ("FFFFFFFF").
  do {
    tmp[n++] = digits[v & 0xFu];
    v >>= 4;
  } while (v);
  for (int i = 0; i < n; ++i) dst[i] = tmp[n - 1 - i];
  dst[n] = '\0';
  return 0;
}

int kc_str_parse_hex(const char *text, int *value) {
  // Unsigned arithmetic: the 32-bit wrap of the result is intended.
  unsigned int acc = 0;
  unsigned int place = 1;
  for (size_t i = std::strlen(text); i > 0; --i) {
    char c = text[i - 1];
    unsigned int digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned int>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned int>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned int>(c - 'a' + 10);
    } else if (c == '-') {
      // "-1F" has gathered 15 + 16 = 31 by the time the sign is reached, which makes it -31.
      acc = 0u - acc;
      place *= 16u;
      continue;
    } else {
      *value = static_cast<int>(acc);
      kc_errqu_post(KC_ERR_INVALID, __FILE__, __LINE__, "");
      return 1;
    }
    acc += digit * place;
    // After eight positions place wraps to 0, so digits further left add nothing: "123456789"
    // reads as 0x23456789.
    place *= 16u;
  }
  *value = static_cast<int>(acc);
  return 0;
}

int kc_str_fit_columns(const char *left, const char *right, const char *sep, int width,
                       int min_left, char *dst) {
  if (width < 1 || min_left < 0) {
    kc_errqu_post(KC_ERR_INVALID, __FILE__, __LINE__, "");
    return 1;
  }
  int l = kc_str_len(left), r = kc_str_len(right), s = kc_str_len(sep);
  int keep_left, keep_right, keep_sep;
  if (l + s + r <= width) {
    keep_left = l;
    keep_sep = s;
    keep_right = r;
  } else {
    // Left 10, separator 2, right 5 and width 12 leave 5 for the left text. With min_left 8 the
    // left keeps 8 and the right drops to 12 - 2 - 8 = 2. With min_left 11 the right gets 0 and
    // the separator 1.
    keep_left = width - r - s;
    if (keep_left <= 0) keep_left = 0;
    keep_right = r;
    if (keep_left < min_left) {
      keep_left = min_left;
      keep_right = width - s - min_left;
      if (keep_right < 1) keep_right = 0;
    }
    keep_sep = s;
    if (keep_left + keep_right + s > width) {
      keep_sep = width - keep_left - keep_right;
      if (keep_sep < 1) keep_sep = 0;
    }
    if (keep_left + keep_right + keep_sep > width) keep_left = width;
  }
  // min_left may exceed the real length of left, and copying past its end must be avoided.
  if (keep_left > l) keep_left = l;
  // Never more than width characters: what is left over is cut from the
  // separator, then from the right text.
  int room = width - keep_left;
  if (keep_sep > room) keep_sep = room;
  room -= keep_sep;
  if (keep_right > room) keep_right = room;
  std::memcpy(dst, left, static_cast<size_t>(keep_left));
  std::memcpy(dst + keep_left, sep, static_cast<size_t>(keep_sep));
  std::memcpy(dst + keep_left + keep_sep, right, static_cast<size_t>(keep_right));
  dst[keep_left + keep_sep + keep_right] = '\0';
  return 0;
}

int kc_str_tokenize(const char *text, const char *separators, const char *quotes,
                    Kc_StrList *out) {
  // From here on out is initialised, so after a later failure the caller still has a list to free,
  // holding the pieces added so far.
  if (kc_strls_init(out, 1)) return 1;
  if (!text) return 0;
  if (!separators) separators = "";
  if (!quotes) quotes = "";
  auto is_quote = [quotes](char c) { return c != '\0' && std::strchr(quotes, c) != nullptr; };
  auto is_sep = [separators](char c) { return c != '\0' && std::strchr(separators, c) != nullptr; };

  size_t len = std::strlen(text);
  char *work = kc_str_dup(text);
  if (!work) {
    kc_errqu_post(KC_ERR_NO_MEMORY, __FILE__, __LINE__, "");
    return 1;
  }
  // Mark: separators outside quoted stretches become string ends.
  for (size_t i = 0; i < len; ++i) {
    if (is_quote(work[i])) {
      size_t j = i + 1;
      while (j < len) {
        if (is_quote(work[j])) {
          if (j + 1 < len && work[j + 1] == work[j]) {
            j += 2;  // a doubled quote stays inside the stretch
            continue;
          }
          break;
        }
        ++j;
      }
      i = j;  // the closing quote (or the end)
    } else if (is_sep(work[i])) {
      work[i] = '\0';
    }
  }
  // Collect the runs between string ends.
  int result = 0;
  char *piece = static_cast<char *>(kc_malloc(len + 1));
  if (!piece) {
    kc_errqu_post(KC_ERR_NO_MEMORY, __FILE__, __LINE__, "");
    kc_free(work);
    return 1;
  }
  // work now holds several strings in a row, so the loop is bounded by len, and adjacent
  // separators produce no entry.
  for (size_t i = 0; i < len && result == 0;) {
    if (work[i] == '\0') {
      ++i;
      continue;
    }
    const char *token = work + i;
    size_t tlen = std::strlen(token);
    i += tlen;
    const char *add = token;
    // Only a piece that starts with a quote is unquoted: "x""y" becomes x"y, and a lone "" adds an
    // empty entry.
    if (is_quote(token[0])) {
      char q = token[0];
      size_t n = 0;
      for (size_t k = 1; k < tlen; ++k) {
        if (token[k] == q) {
          if (k + 1 < tlen && token[k + 1] == q) {
            piece[n++] = q;
            ++k;
          }
          continue;  // a single quote is dropped
        }
        piece[n++] = token[k];
      }
      piece[n] = '\0';
      add = piece;
    }
    if (kc_strls_add(out, add)) result = 1;
  }
  kc_free(piece);
  kc_free(work);
  return result;
}
