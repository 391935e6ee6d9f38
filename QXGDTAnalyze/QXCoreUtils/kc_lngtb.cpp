/*
 * Supplies the long-specific part of the shared table code, namely the cell type, tag, ordering
 * base and cell text; KC_TB_DEFINE then combines these traits with the kc_lngtb prefix and the
 * Kc_LongTable record.
 */
#include "kc_cfmt.h"
#include "kc_lngtb.h"

#include "kc_tbimpl.h"

namespace {
struct LongTraits : kc_tb::ExactOrder<long> {
  using TableType = Kc_LongTable;
  using Cell = long;
  using In = long;
  static constexpr int tag = KC_TAG_LONG;
  static constexpr const char *source = __FILE__;
  static constexpr const char *title = "Long Integer Table";
  static constexpr bool owns_strings = false;
  static constexpr bool uses_eps = false;
  static constexpr bool describes_rows = true;
  static size_t format(char *buf, size_t size, long v) {
    return static_cast<size_t>(kc_cfmt_snprintf(buf, size, "%7ld", v));
  }
};
}  // namespace

KC_TB_DEFINE(kc_lngtb, Kc_LongTable, LongTraits)
