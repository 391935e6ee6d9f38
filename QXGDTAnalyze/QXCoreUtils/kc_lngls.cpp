/*
 * Builds the kc_lngls functions by applying the shared List template to the kc_lngtb table; the
 * traits struct adds only the long value types, the texts and the line printed for an entry.
 */
#include "kc_cfmt.h"
#include "kc_lngls.h"

#include "kc_lsimpl.h"

namespace {
struct LongListTraits {
  using ListType = Kc_LongList;
  using Value = long;
  using Out = long;
  KC_LS_TABLE_OPS(kc_lngtb)
  static constexpr const char *title = "Long Integer List";
  static constexpr const char *count_format = "List contains %d value(s)";
  static constexpr bool describes_entries = true;
  static int print_entry(Kc_Report *sink, long v) {
    char line[32];
    kc_cfmt_snprintf(line, sizeof line, "    %ld", v);
    return kc_rpt_print_line(sink, line);
  }
};
}  // namespace

KC_LS_DEFINE(kc_lngls, Kc_LongList, LongListTraits)
