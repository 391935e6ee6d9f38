#pragma once
/*
 * Kc_PtrList: an ordered list of pointers on a one-column Kc_PtrTable (kc_ptrtb.h).
 *
 * The table comes first, so every table operation applies to the list
 * directly (column 0). The duplicates-allowed flag is fixed at init: when 0,
 * add skips a value already present; set does not apply the rule.
 * Failures are posted by the table underneath.
 * The list never frees the objects its entries point to.
 */
#include "kc_ptrtb.h"

struct Kc_Report;

struct Kc_PtrList {
  Kc_PtrTable table;            // one column; the entries are its rows
  int allocated;            // 1 between init and free
  int duplicates_allowed;   // fixed at init
};

int kc_ptrls_add(Kc_PtrList *list, void * value);
int kc_ptrls_clear(Kc_PtrList *list);
int kc_ptrls_print(const Kc_PtrList *list);
int kc_ptrls_describe(const Kc_PtrList *list, Kc_Report *sink);
int kc_ptrls_find(const Kc_PtrList *list, void * value, int *found);
int kc_ptrls_find_from(const Kc_PtrList *list, int start, void * value, int *index, int *found);
int kc_ptrls_free(Kc_PtrList *list);
int kc_ptrls_get(const Kc_PtrList *list, int index, void * *value);
int kc_ptrls_get_count(const Kc_PtrList *list, int *count);
int kc_ptrls_init(Kc_PtrList *list, int duplicates_allowed);
int kc_ptrls_remove(Kc_PtrList *list, void * value);
int kc_ptrls_sort(Kc_PtrList *list);
int kc_ptrls_set(Kc_PtrList *list, int index, void * value);

// Adds every entry of source, in order, under dest's duplicate rule.
int kc_ptrls_append_list(Kc_PtrList *dest, const Kc_PtrList *source);
// Adds to out (initialised by the caller) every entry of a that b holds;
// count = out's entry count afterwards.
int kc_ptrls_intersect(const Kc_PtrList *a, const Kc_PtrList *b, Kc_PtrList *out, int *count);
// As intersect, with the entries of a that b does not hold.
int kc_ptrls_subtract(const Kc_PtrList *a, const Kc_PtrList *b, Kc_PtrList *out, int *count);
// Adds every entry of source to dest, then empties source.
int kc_ptrls_move_all(Kc_PtrList *dest, Kc_PtrList *source);
int kc_ptrls_swap(Kc_PtrList *list, int i, int j);

// Shorthands for walks that take a failed read as an absent entry.
namespace kcptrls {

// Entry i as a T; null when it cannot be read.
template <class T>
T *At(const Kc_PtrList *list, int i) {
  void *p = nullptr;
  kc_ptrls_get(list, i, &p);
  return static_cast<T *>(p);
}

// Entry count; 0 for a list never set up.
int Count(const Kc_PtrList *list);

}  // namespace kcptrls
