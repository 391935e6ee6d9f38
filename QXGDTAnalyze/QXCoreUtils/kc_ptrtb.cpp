/*
 * Instantiates the generic table code for untyped pointer cells: the traits type tells it how to
 * compare and order cells, by address alone, with no epsilon and no text for a cell.
 */
#include "kc_ptrtb.h"

#include "kc_tbimpl.h"

namespace {
struct PtrTraits {
  using TableType = Kc_PtrTable;
  using Cell = void *;
  using In = void *;
  static constexpr int tag = KC_TAG_PTR;
  static constexpr const char *source = __FILE__;
  static constexpr const char *title = "Pointer Table";
  static constexpr bool owns_strings = false;
  static constexpr bool uses_eps = false;
  static constexpr bool describes_rows = false;
  // Converting to an integer gives one consistent order; the built-in < on pointers into unrelated
  // objects does not guarantee that.
  static uintptr_t addr(const void *p) { return reinterpret_cast<uintptr_t>(p); }
  static bool equal(void *a, void *b, double) { return a == b; }
  static bool equal_back(void *a, void *b, double) { return a == b; }
  static bool less(void *a, void *b) { return addr(a) < addr(b); }
  static bool clearly_less(void *a, void *b, double) { return addr(a) < addr(b); }
  static int compare(void *a, void *b, double) {
    return addr(a) < addr(b) ? -1 : (addr(b) < addr(a) ? 1 : 0);
  }
  static size_t format(char *, size_t, void *) { return 0; }
};
}  // namespace

KC_TB_DEFINE(kc_ptrtb, Kc_PtrTable, PtrTraits)
