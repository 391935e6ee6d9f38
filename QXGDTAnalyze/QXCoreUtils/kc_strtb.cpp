/*
 * Builds the string table's functions by giving the shared table macro a traits type with string
 * comparison, ordering and cell formatting. Equality and ordering both rest on strcmp, so sorting
 * and searching agree on case-sensitive byte order.
 */
#include "kc_cfmt.h"
#include "kc_strtb.h"

#include "kc_tbimpl.h"

namespace {
struct StrTraits {
  using TableType = Kc_StrTable;
  using Cell = char *;
  using In = const char *;
  static constexpr int tag = KC_TAG_STR;
  static constexpr const char *source = __FILE__;
  static constexpr const char *title = "String Table";
  static constexpr bool owns_strings = true;
  static constexpr bool uses_eps = false;
  static constexpr bool describes_rows = true;
  static const char *s(const char *v) { return v ? v : ""; }
  // strcmp orders by unsigned bytes.
  static bool equal(const char *cell, const char *v, double) { return std::strcmp(cell, s(v)) == 0; }
  static bool equal_back(const char *cell, const char *v, double) { return std::strcmp(cell, s(v)) == 0; }
  // Only a may be null, in which case it counts as ""; b goes to strcmp directly.
  static bool less(const char *a, const char *b) { return std::strcmp(s(a), b) < 0; }
  static bool clearly_less(const char *a, const char *b, double) { return std::strcmp(a, b) < 0; }
  static int compare(const char *a, const char *b, double) {
    int c = std::strcmp(a, b);
    // strcmp promises only a sign, so the result is reduced to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // Shorter than 15: right-aligned in 15; else a blank, 11 characters, "...".
  static size_t format(char *buf, size_t size, const char *v) {
    // Both forms are 15 wide, which keeps columns aligned: 1 + 11 + 3 for a cut text.
    if (std::strlen(v) < 15) return static_cast<size_t>(kc_cfmt_snprintf(buf, size, "%15s", v));
    return static_cast<size_t>(kc_cfmt_snprintf(buf, size, " %.11s...", v));
  }
};
}  // namespace

KC_TB_DEFINE(kc_strtb, Kc_StrTable, StrTraits)
