/*
 * Builds the kc_intls functions by applying the shared List template to the kc_inttb table; the
 * traits struct adds only the value types, the texts and the line printed for an entry.
 */
#include "kc_cfmt.h"
#include "kc_intls.h"

#include "kc_lsimpl.h"

namespace {
struct IntListTraits {
  using ListType = Kc_IntList;
  using Value = int;
  using Out = int;
  KC_LS_TABLE_OPS(kc_inttb)
  static constexpr const char *title = "Integer List";
  static constexpr const char *count_format = "List contains %d value(s)";
  static constexpr bool describes_entries = true;
  static int print_entry(Kc_Report *sink, int v) {
    char line[32];
    kc_cfmt_snprintf(line, sizeof line, "    %d", v);
    return kc_rpt_print_line(sink, line);
  }
};
}  // namespace

KC_LS_DEFINE(kc_intls, Kc_IntList, IntListTraits)
