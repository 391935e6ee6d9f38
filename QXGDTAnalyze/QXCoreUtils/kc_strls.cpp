/*
 * Builds the kc_strls functions from the shared list macros: the traits supply the value types,
 * the kc_strtb operations underneath and the wording and entry printer used for descriptions.
 */
#include "kc_strls.h"

#include "kc_lsimpl.h"

namespace {
struct StrListTraits {
  using ListType = Kc_StrList;
  using Value = const char *;
  using Out = char *;
  KC_LS_TABLE_OPS(kc_strtb)
  static constexpr const char *title = "String List";
  static constexpr const char *count_format = "List contains %d value(s)";
  static constexpr bool describes_entries = true;
  static int print_entry(Kc_Report *sink, const char *v) { return kc_rpt_print_prefixed(sink, v, "    "); }
};
}  // namespace

KC_LS_DEFINE(kc_strls, Kc_StrList, StrListTraits)
