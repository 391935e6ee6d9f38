/*
 * Supplies the int-specific part of the shared table code, namely the cell type, tag, ordering
 * base and cell text; KC_TB_DEFINE then combines these traits with the kc_inttb prefix and the
 * Kc_IntTable record.
 */
#include "kc_cfmt.h"
#include "kc_inttb.h"

#include "kc_tbimpl.h"

namespace {
struct IntTraits : kc_tb::ExactOrder<int> {
  using TableType = Kc_IntTable;
  using Cell = int;
  using In = int;
  static constexpr int tag = KC_TAG_INT;
  static constexpr const char *source = __FILE__;
  static constexpr const char *title = "Int Integer Table";
  static constexpr bool owns_strings = false;
  static constexpr bool uses_eps = false;
  static constexpr bool describes_rows = true;
  static size_t format(char *buf, size_t size, int v) {
    return static_cast<size_t>(kc_cfmt_snprintf(buf, size, "%7d", v));
  }
};
}  // namespace

KC_TB_DEFINE(kc_inttb, Kc_IntTable, IntTraits)
