/*
 * Turns a one-column table into a list by forwarding to table functions with the column fixed at
 * 0. KC_LS_TABLE_OPS, used inside a traits struct, binds the tb_ names to one table prefix; List
 * calls them, and KC_LS_DEFINE wraps its methods in free functions with the list's prefix. The
 * list itself adds the duplicate rule, the allocated flag and the printed description. init has to
 * run first, because free, add and describe read the flags it sets.
 */
#pragma once
/*
 * The body shared by the four lists. Each list module instantiates List<Traits>
 * with the operations of its one-column table. The lists post nothing of
 * their own: every failure is posted by the table underneath.
 * Only the kc_*ls.cpp modules include this header.
 */
#include <cstdio>

#include "kc_cfmt.h"
#include "kc_rpt.h"

namespace kc_ls {

template <class Tr>
struct List {
  using L = typename Tr::ListType;
  using V = typename Tr::Value;
  using Out = typename Tr::Out;

  static int init(L *l, int dups) {
    if (Tr::tb_init(&l->table, 1)) return 1;
    l->allocated = 1;
    l->duplicates_allowed = dups;
    return 0;
  }
  // Clearing the flag makes a second free a harmless success, as the table is released only while
  // allocated is set. The flags are reset even when the table reports a failure.
  static int free(L *l) {
    int result = 0;
    if (l->allocated) result = Tr::tb_free(&l->table);
    l->allocated = 0;
    l->duplicates_allowed = 0;
    return result;
  }
  static int find(const L *l, V v, int *found) { return Tr::tb_find(&l->table, 0, v, found); }
  static int find_from(const L *l, int start, V v, int *index, int *found) {
    return Tr::tb_find_from(&l->table, 0, start, v, index, found);
  }
  // A skipped duplicate also returns 0, so a caller can tell it from an added value only by
  // comparing counts. The check searches the whole list on each add, unless duplicates are
  // allowed.
  static int add(L *l, V v) {
    if (!l->duplicates_allowed) {
      int found = 0;
      if (find(l, v, &found)) return 1;
      if (found) return 0;
    }
    // With a single column, the address of the one value serves as the row array.
    return Tr::tb_add_row(&l->table, &v);
  }
  static int clear(L *l) { return Tr::tb_clear(&l->table); }
  static int get(const L *l, int index, Out *v) { return Tr::tb_get_cell(&l->table, 0, index, v); }
  static int get_count(const L *l, int *count) {
    int columns = 0;
    return Tr::tb_get_size(&l->table, &columns, count);
  }
  // Removes the first match only: 5 taken from {5, 3, 5} leaves {3, 5}. A value that is not
  // present counts as success.
  static int remove(L *l, V v) {
    int index = 0, found = 0;
    if (find_from(l, 0, v, &index, &found)) return 1;
    if (!found) return 0;
    return Tr::tb_delete_row(&l->table, index);
  }
  static int sort(L *l) {
    const int key = 0;
    return Tr::tb_sort(&l->table, 1, &key);
  }
  static int set(L *l, int index, V v) { return Tr::tb_set_cell(&l->table, 0, index, v); }

  static int describe(const L *l, Kc_Report *sink) {
    if (kc_rpt_print_underlined(sink, Tr::title, '-')) return 1;
    int indent = 0;
    kc_rpt_get_indent(sink, &indent);
    // The indent is relative to the caller's, so descriptions can nest. The body is a separate
    // function so that its early returns still come back here, where the old indent is restored.
    kc_rpt_set_indent(sink, indent + 4);
    int result = describe_body(l, sink);
    kc_rpt_set_indent(sink, indent);
    return result;
  }
  static int describe_body(const L *l, Kc_Report *sink) {
    // Tested before any table call, so describing a list after free prints this line instead of
    // failing in the table.
    if (!l->allocated) return kc_rpt_print_line(sink, "List not allocated");
    int count = 0;
    if (get_count(l, &count)) return 1;
    char line[64];
    kc_cfmt_snprintf(line, sizeof line, Tr::count_format, count);
    if (kc_rpt_print_line(sink, line)) return 1;
    if (kc_rpt_print_line(sink, l->duplicates_allowed ? "Duplicates allowed in list"
                                                      : "Duplicates not allowed in list"))
      return 1;
    // Being constexpr, this drops the loop at compile time when describes_entries is false, so
    // such a traits struct needs no print_entry.
    if constexpr (Tr::describes_entries) {
      for (int i = 0; i < count; ++i) {
        Out v{};
        if (get(l, i, &v)) return 1;
        if (Tr::print_entry(sink, v)) return 1;
      }
    }
    return 0;
  }
  // Describes the list on a temporary console report after a blank line; the report is closed on
  // failure too, and the first failing result is returned.
  static int print(const L *l) {
    Kc_Report rpt;
    kc_rpt_init_console(&rpt);
    int result = kc_rpt_print_line(&rpt, "");
    if (result == 0) result = describe(l, &rpt);
    kc_rpt_close(&rpt);
    return result;
  }
};

}  // namespace kc_ls

// Defines the thirteen operations every list has.
#define KC_LS_DEFINE(prefix, ListT, Traits)                                                   \
  using prefix##_impl = kc_ls::List<Traits>;                                                   \
  using prefix##_val = Traits::Value;                                                          \
  using prefix##_out = Traits::Out;                                                            \
  int prefix##_add(ListT *l, prefix##_val v) { return prefix##_impl::add(l, v); }              \
  int prefix##_clear(ListT *l) { return prefix##_impl::clear(l); }                             \
  int prefix##_print(const ListT *l) { return prefix##_impl::print(l); }                       \
  int prefix##_describe(const ListT *l, Kc_Report *s) { return prefix##_impl::describe(l, s); } \
  int prefix##_find(const ListT *l, prefix##_val v, int *f) { return prefix##_impl::find(l, v, f); } \
  int prefix##_find_from(const ListT *l, int s, prefix##_val v, int *i, int *f) {              \
    return prefix##_impl::find_from(l, s, v, i, f);                                            \
  }                                                                                            \
  int prefix##_free(ListT *l) { return prefix##_impl::free(l); }                               \
  int prefix##_get(const ListT *l, int i, prefix##_out *v) { return prefix##_impl::get(l, i, v); } \
  int prefix##_get_count(const ListT *l, int *c) { return prefix##_impl::get_count(l, c); }    \
  int prefix##_init(ListT *l, int d) { return prefix##_impl::init(l, d); }                     \
  int prefix##_remove(ListT *l, prefix##_val v) { return prefix##_impl::remove(l, v); }        \
  int prefix##_sort(ListT *l) { return prefix##_impl::sort(l); }                               \
  int prefix##_set(ListT *l, int i, prefix##_val v) { return prefix##_impl::set(l, i, v); }

// The table operations a list traits struct forwards to.
#define KC_LS_TABLE_OPS(tb)                              \
  static constexpr auto tb_init = tb##_init;             \
  static constexpr auto tb_free = tb##_free;             \
  static constexpr auto tb_find = tb##_find;             \
  static constexpr auto tb_find_from = tb##_find_from;   \
  static constexpr auto tb_add_row = tb##_add_row;       \
  static constexpr auto tb_clear = tb##_clear;           \
  static constexpr auto tb_get_cell = tb##_get_cell;     \
  static constexpr auto tb_get_size = tb##_get_size;     \
  static constexpr auto tb_delete_row = tb##_delete_row; \
  static constexpr auto tb_sort = tb##_sort;             \
  static constexpr auto tb_set_cell = tb##_set_cell;
