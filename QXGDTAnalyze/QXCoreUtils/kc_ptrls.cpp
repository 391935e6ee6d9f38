/*
 * Supplies the pointer list: a traits type and KC_LS_DEFINE tie it to the pointer table, and the
 * set-like and bulk operations are written on top of the basic get, add, find, remove and set
 * calls. These handle pointer values only and do not touch the objects behind them.
 */
#include "kc_ptrls.h"

#include "kc_lsimpl.h"

namespace {
struct PtrListTraits {
  using ListType = Kc_PtrList;
  using Value = void *;
  using Out = void *;
  KC_LS_TABLE_OPS(kc_ptrtb)
  static constexpr const char *title = "Pointer List";
  static constexpr const char *count_format = "List contains %d pointer(s)";
  static constexpr bool describes_entries = false;
  static int print_entry(Kc_Report *, void *) { return 0; }
};
}  // namespace

KC_LS_DEFINE(kc_ptrls, Kc_PtrList, PtrListTraits)

int kc_ptrls_append_list(Kc_PtrList *dest, const Kc_PtrList *source) {
  // The count is read once, so appending a list to itself stops after the original entries.
  // Entries added before a failure stay in dest.
  int count = 0;
  if (kc_ptrls_get_count(source, &count)) return 1;
  for (int i = 0; i < count; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(source, i, &p) || kc_ptrls_add(dest, p)) return 1;
  }
  return 0;
}

// Adds to out each entry of a whose presence in b equals keep_held.
static int filter(const Kc_PtrList *a, const Kc_PtrList *b, Kc_PtrList *out, int *count,
                  int keep_held) {
  int n = 0;
  if (kc_ptrls_get_count(a, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    int held = 0;
    if (kc_ptrls_get(a, i, &p) || kc_ptrls_find(b, p, &held)) return 1;
    // out is not cleared first, and its own duplicate rule applies. With a = {p, q, r} and b =
    // {q}, keep_held 1 adds q, and keep_held 0 adds p and r.
    if (held == keep_held && kc_ptrls_add(out, p)) return 1;
  }
  return kc_ptrls_get_count(out, count);
}

int kc_ptrls_intersect(const Kc_PtrList *a, const Kc_PtrList *b, Kc_PtrList *out, int *count) {
  return filter(a, b, out, count, 1);
}

int kc_ptrls_subtract(const Kc_PtrList *a, const Kc_PtrList *b, Kc_PtrList *out, int *count) {
  return filter(a, b, out, count, 0);
}

int kc_ptrls_move_all(Kc_PtrList *dest, Kc_PtrList *source) {
  if (kc_ptrls_append_list(dest, source)) return 1;
  int count = 0;
  if (kc_ptrls_get_count(source, &count)) return 1;
  // Walking down keeps i a valid index while the list shrinks by one entry per pass.
  for (int i = count - 1; i >= 0; --i) {
    void *p = nullptr;
    if (kc_ptrls_get(source, i, &p) || kc_ptrls_remove(source, p)) return 1;
  }
  return 0;
}

int kc_ptrls_swap(Kc_PtrList *list, int i, int j) {
  void *a = nullptr, *b = nullptr;
  // Both reads come before the first write, so a bad index leaves the list unchanged.
  if (kc_ptrls_get(list, i, &a) || kc_ptrls_get(list, j, &b)) return 1;
  if (kc_ptrls_set(list, i, b) || kc_ptrls_set(list, j, a)) return 1;
  return 0;
}

int kcptrls::Count(const Kc_PtrList *list) {
  int n = 0;
  if (list->allocated) kc_ptrls_get_count(list, &n);
  return n;
}
