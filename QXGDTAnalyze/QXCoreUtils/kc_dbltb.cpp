#include "kc_cfmt.h"
#include "kc_dbltb.h"

#include "kc_tbimpl.h"

namespace {
struct DoubleTraits {
  using TableType = Kc_DoubleTable;
  using Cell = double;
  using In = double;
  static constexpr int tag = KC_TAG_DOUBLE;
  static constexpr const char *source = __FILE__;
  static constexpr const char *title = "Double Precision Table";
  static constexpr bool owns_strings = false;
  static constexpr bool uses_eps = true;
  static constexpr bool describes_rows = true;
  static bool equal(double cell, double v, double eps) { return std::fabs(cell - v) < eps; }
  static bool equal_back(double cell, double v, double eps) { return std::fabs(cell - v) <= eps; }
  static bool less(double a, double b) { return a < b; }
  // a sits at least eps below b, so no later row can compare equal to it.
  static bool clearly_less(double a, double b, double eps) { return a < b && b - a >= eps; }
  // Values that are neither equal, less nor greater (NaN) count as equal.
  static int compare(double a, double b, double eps) {
    if (std::fabs(a - b) < eps) return 0;
    if (a > b) return 1;
    if (a < b) return -1;
    return 0;
  }
  static size_t format(char *buf, size_t size, double v) {
    return static_cast<size_t>(kc_cfmt_snprintf(buf, size, "%12.3f", v));
  }
};
}  // namespace

KC_TB_DEFINE(kc_dbltb, Kc_DoubleTable, DoubleTraits)
