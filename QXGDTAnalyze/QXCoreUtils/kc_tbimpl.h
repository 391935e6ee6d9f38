/*
 * Stores rows column by column: a table holds an array of column blocks, each with room for at
 * least rows_allocated cells, of which the first row_count are in use. Rows enter through add_row,
 * which calls grow when the capacity is used up; insert_row builds on it. Storing new cells drops
 * the sorted state that sort sets and that find_from uses to choose a binary search over a scan.
 * The traits settle at compile time whether the table owns its cells as strings. A failure posts
 * an error and returns 1.
 */
#pragma once
/*
 * The body shared by the five typed column tables. Each table module
 * instantiates Table<Traits> with its cell type, tag, comparisons and
 * describe format; errors are posted with the module's own source name.
 * Only the kc_*tb.cpp modules include this header.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "kc_cfmt.h"
#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_rpt.h"
#include "kc_str.h"

namespace kc_tb {

constexpr int kGrowRows = 25;

// Cells held per column for a logical capacity of rows_allocated rows. The
// capacity grows by 25 rows as the tables' rule says; the block under it is
// reserved in powers of two so that a large table is not reallocated (and
// possibly copied) at every step of 25.
inline size_t reserved_cells(int rows_allocated) {
  // The rows are rounded up to whole steps of 25 and the steps to a power of two: 75 rows are 3
  // steps, which become 4, so 100 cells are reserved; 125 rows are 5 steps, which become 8, so
  // 200. Zero rows still give one step.
  size_t steps = (static_cast<size_t>(rows_allocated > 0 ? rows_allocated : 0) + kGrowRows - 1) / kGrowRows;
  return kGrowRows * std::bit_ceil(steps > 0 ? steps : size_t{1});
}

// Holds no data of its own; the state lives in the T passed to each function. The switches in Tr
// are tested with if constexpr, so that code such as freeing a cell is not even instantiated for
// plain values.
template <class Tr>
struct Table {
  using T = typename Tr::TableType;
  using Cell = typename Tr::Cell;    // what a column stores
  using In = typename Tr::In;        // what callers pass in

  [[gnu::noinline, gnu::cold]] static int fail(int code, int line) {
    kc_errqu_post(code, Tr::source, line, "");
    return 1;
  }
// A macro, not a function, because __LINE__ has to expand where the failure is found.
#define KC_TB_FAIL(code) fail(code, __LINE__)

  // Tag and initialisation tests common to the operations.
  static int check(const T *t) {
    if (t->type_tag != Tr::tag) return KC_TB_FAIL(KC_ERR_INVALID);
    // Catches a table after free and one whose init ran out of memory, since both have no columns
    // and a capacity of 0.
    if (t->rows_allocated <= 0 || !t->columns) return KC_TB_FAIL(KC_ERR_INVALID);
    return 0;
  }
  static int check_column(const T *t, int c) {
    return (c < 0 || c >= t->column_count) ? KC_TB_FAIL(KC_ERR_INVALID) : 0;
  }
  static int check_row(const T *t, int r) {
    return (r < 0 || r >= t->row_count) ? KC_TB_FAIL(KC_ERR_INVALID) : 0;
  }
  // Needed after cells change, because find_from trusts the flag and could miss values in a binary
  // search over unordered cells.
  static void unsort(T *t) {
    t->sorted = 0;
    t->sort_column = 0;
  }

  // Expects a T that holds no blocks, as the old columns pointer is overwritten and not freed. The
  // empty state is set before allocating, so after a failed allocation free still accepts the
  // table and finds nothing to release.
  static int init(T *t, int columns) {
    if (columns < 1) return KC_TB_FAIL(KC_ERR_INVALID);
    t->type_tag = Tr::tag;
    t->column_count = 0;
    t->row_count = 0;
    t->rows_allocated = 0;
    t->sorted = 0;
    t->sort_column = 0;
    t->columns = nullptr;
    Cell **cols = static_cast<Cell **>(kc_malloc(sizeof(Cell *) * static_cast<size_t>(columns)));
    if (!cols) return KC_TB_FAIL(KC_ERR_NO_MEMORY);
    for (int c = 0; c < columns; ++c) {
      cols[c] = static_cast<Cell *>(kc_malloc(sizeof(Cell) * reserved_cells(kGrowRows)));
      if (!cols[c]) {
        for (int k = 0; k < c; ++k) kc_free(cols[k]);
        kc_free(cols);
        return KC_TB_FAIL(KC_ERR_NO_MEMORY);
      }
    }
    t->columns = cols;
    t->column_count = columns;
    t->rows_allocated = kGrowRows;
    return 0;
  }

  static int free(T *t) {
    // Only the tag is tested, and it stays set, so a second call on the same table succeeds and
    // finds columns null.
    if (t->type_tag != Tr::tag) return KC_TB_FAIL(KC_ERR_INVALID);
    if (t->columns) {
      for (int c = 0; c < t->column_count; ++c) {
        if constexpr (Tr::owns_strings) {
          // Stops at row_count because cells beyond it may be unset or, after delete_row, still
          // hold a pointer that moved up or was freed.
          for (int r = 0; r < t->row_count; ++r) kc_free(t->columns[c][r]);
        }
        kc_free(t->columns[c]);
      }
      kc_free(t->columns);
    }
    t->columns = nullptr;
    t->column_count = 0;
    t->row_count = 0;
    t->rows_allocated = 0;
    unsort(t);
    return 0;
  }

  static int clear(T *t) {
    if (check(t)) return 1;
    if constexpr (Tr::owns_strings) {
      for (int c = 0; c < t->column_count; ++c)
        for (int r = 0; r < t->row_count; ++r) t->columns[c][r] = static_cast<Cell>(kc_free(t->columns[c][r]));
    }
    t->row_count = 0;
    unsort(t);
    return 0;
  }

  // Raises the capacity by 25 rows, keeping every cell. Out of line, so
  // that the append path stays small.
  [[gnu::noinline]] static int grow(T *t) {
    int wanted = t->rows_allocated + kGrowRows;
    size_t have = reserved_cells(t->rows_allocated);
    size_t need = reserved_cells(wanted);
    // From 75 to 100 rows both sizes are 100 cells, so only the number rises; from 100 to 125 the
    // blocks go from 100 to 200 cells.
    if (need != have) {
      for (int c = 0; c < t->column_count; ++c) {
        // A column grown before a failure keeps its larger block: harmless.
        void *p = kc_realloc(t->columns[c], sizeof(Cell) * need);
        if (!p) return KC_TB_FAIL(KC_ERR_NO_MEMORY);
        t->columns[c] = static_cast<Cell *>(p);
      }
    }
    // Raised only after every column has its block, so after a failure the old capacity still
    // holds and a later call asks for the same size again.
    t->rows_allocated = wanted;
    return 0;
  }

  // Copies of the values for storing (string table), all or none.
  static int make_cells(const T *t, const In *values, Cell *cells) {
    for (int c = 0; c < t->column_count; ++c) {
      if constexpr (Tr::owns_strings) {
        // A null value is stored as an empty string.
        cells[c] = kc_str_dup(values[c] ? values[c] : "");
        if (!cells[c]) {
          for (int k = 0; k < c; ++k) kc_free(cells[k]);
          return KC_TB_FAIL(KC_ERR_NO_MEMORY);
        }
      } else {
        cells[c] = values[c];
      }
    }
    return 0;
  }

  // Holds one row's cells: on the stack for narrow tables.
  struct RowBuf {
    Cell small[8];
    Cell *cells;
    // Up to 8 cells lie in the object itself, which is why copying is deleted below. For wider
    // tables cells is null when memory runs out, so users must test it. The destructor frees the
    // block, not the strings in it.
    explicit RowBuf(int n) : cells(n <= 8 ? small : static_cast<Cell *>(kc_malloc(sizeof(Cell) * static_cast<size_t>(n)))) {}
    ~RowBuf() {
      if (cells != small) kc_free(cells);
    }
    RowBuf(const RowBuf &) = delete;
    RowBuf &operator=(const RowBuf &) = delete;
  };

  static int add_row(T *t, const In *values) {
    if (check(t)) return 1;
    if constexpr (!Tr::owns_strings) {  // plain values: nothing to copy first
      if (t->row_count == t->rows_allocated && grow(t)) [[unlikely]] return 1;
      const int r = t->row_count;
      Cell **cols = t->columns;
      const int n = t->column_count;
      int c = 0;
      for (; c + 1 < n; c += 2) {  // pairs: most tables have few columns
        cols[c][r] = values[c];
        cols[c + 1][r] = values[c + 1];
      }
      if (c < n) cols[c][r] = values[c];
      t->row_count = r + 1;
      unsort(t);
      return 0;
    }
    if (t->column_count == 1) {  // the lists' path: no row buffer
      Cell cell;
      if (make_cells(t, values, &cell)) return 1;
      if (t->row_count == t->rows_allocated && grow(t)) {
        if constexpr (Tr::owns_strings) kc_free(cell);
        return 1;
      }
      t->columns[0][t->row_count++] = cell;
      unsort(t);
      return 0;
    }
    RowBuf buf(t->column_count);
    if (!buf.cells) return KC_TB_FAIL(KC_ERR_NO_MEMORY);
    // On failure make_cells has freed its own copies. Once it succeeds they belong to this
    // function until stored, so a failed grow has to free them below.
    if (make_cells(t, values, buf.cells)) return 1;
    if (t->row_count == t->rows_allocated && grow(t)) {
      if constexpr (Tr::owns_strings)
        for (int c = 0; c < t->column_count; ++c) kc_free(buf.cells[c]);
      return 1;
    }
    for (int c = 0; c < t->column_count; ++c) t->columns[c][t->row_count] = buf.cells[c];
    t->row_count++;
    unsort(t);
    return 0;
  }

  static int insert_row(T *t, int pos, const In *values) {
    if (check(t)) return 1;
    // A pos equal to row_count is allowed and appends; the memmove then moves nothing.
    if (pos < 0 || pos > t->row_count) return KC_TB_FAIL(KC_ERR_INVALID);
    if (add_row(t, values)) return 1;
    int last = t->row_count - 1;
    for (int c = 0; c < t->column_count; ++c) {
      Cell *col = t->columns[c];
      Cell moved = col[last];
      // The new cell is taken from the end, the cells from pos on shift down by one, and it goes
      // into the gap: inserting x at 1 turns a b c x into a b b c and then a x b c. The ranges
      // overlap, hence memmove.
      std::memmove(col + pos + 1, col + pos, sizeof(Cell) * static_cast<size_t>(last - pos));
      col[pos] = moved;
    }
    unsort(t);
    return 0;
  }

  static int delete_row(T *t, int r) {
    if (check(t) || check_row(t, r)) return 1;
    int last = t->row_count - 1;
    for (int c = 0; c < t->column_count; ++c) {
      Cell *col = t->columns[c];
      if constexpr (Tr::owns_strings) kc_free(col[r]);
      // Closes the gap; for the last row nothing moves. Only pointers move in a string table, so
      // what stays beyond the new row_count must be neither used nor freed.
      std::memmove(col + r, col + r + 1, sizeof(Cell) * static_cast<size_t>(last - r));
    }
    t->row_count--;
    // Moving later rows up is a row replacement, which clears the sorted
    // state; the string table moves cells directly and keeps it.
    if (!Tr::owns_strings && r != last) unsort(t);
    return 0;
  }

  static int set_row(T *t, int r, const In *values) {
    if (check(t) || check_row(t, r)) return 1;
    RowBuf buf(t->column_count);
    if (!buf.cells) return KC_TB_FAIL(KC_ERR_NO_MEMORY);
    // All copies are made before an old cell is freed: a failure leaves the row unchanged, and
    // values may point to the row's own strings.
    if (make_cells(t, values, buf.cells)) return 1;
    for (int c = 0; c < t->column_count; ++c) {
      if constexpr (Tr::owns_strings) kc_free(t->columns[c][r]);
      t->columns[c][r] = buf.cells[c];
    }
    unsort(t);
    return 0;
  }

  static int set_cell(T *t, int c, int r, In value) {
    if (check(t) || check_column(t, c) || check_row(t, r)) return 1;
    Cell cell;
    // Copied before the old string is freed, so value may be the pointer get_cell gave for this
    // cell.
    if (make_cells1(value, &cell)) return 1;
    if constexpr (Tr::owns_strings) kc_free(t->columns[c][r]);
    t->columns[c][r] = cell;
    unsort(t);
    return 0;
  }
  static int make_cells1(In value, Cell *cell) {
    if constexpr (Tr::owns_strings) {
      *cell = kc_str_dup(value ? value : "");
      if (!*cell) return KC_TB_FAIL(KC_ERR_NO_MEMORY);
    } else {
      *cell = value;
    }
    return 0;
  }

  // The caller's array needs room for column_count cells. A string table hands out its stored
  // pointers, not copies: they remain the table's and end when their cell is replaced or removed.
  static int get_row(const T *t, int r, Cell *values) {
    if (check(t) || check_row(t, r)) return 1;
    for (int c = 0; c < t->column_count; ++c) values[c] = t->columns[c][r];
    return 0;
  }

  static int get_cell(const T *t, int c, int r, Cell *value) {
    if (check(t) || check_column(t, c) || check_row(t, r)) return 1;
    *value = t->columns[c][r];
    return 0;
  }

  static int get_size(const T *t, int *columns, int *rows) {
    if (check(t)) return 1;
    *columns = t->column_count;
    *rows = t->row_count;
    return 0;
  }

  static int find_from(const T *t, int c, int s, In v, int *row, int *found) {
    *found = 0;
    if (check(t)) return 1;
    // Comes before the range tests, so searching an empty table succeeds without a hit, although s
    // = 0 would be out of range there. find relies on this.
    if (t->row_count == 0) return 0;
    if (check_column(t, c)) return 1;
    if (s < 0 || s >= t->row_count) return KC_TB_FAIL(KC_ERR_INVALID);
    double eps = 0.0;
    if constexpr (Tr::uses_eps) kc_eps_get_zero(&eps);
    const Cell *col = t->columns[c];
    // Only the first sort key is in order over the whole column, so only there does a binary
    // search work.
    if (t->sorted && t->sort_column == c) {
      int lo = s, hi = t->row_count - 1, mid = 0;
      bool hit = false;
      while (lo <= hi) {
        mid = (lo + hi) / 2;
        if (Tr::equal(col[mid], v, eps)) {
          hit = true;
          break;
        }
        if (Tr::less(v, col[mid])) hi = mid - 1;
        else lo = mid + 1;
      }
      // The hit may lie inside a run of equal cells, so the loop below steps back to the first one
      // not before s. In 1 2 2 2 5 with v = 2 and s = 0, mid is 2 at the hit and ends at 1.
      if (!hit) return 0;
      while (mid > s && Tr::equal_back(col[mid - 1], v, eps)) --mid;
      *row = mid;
      *found = 1;
      return 0;
    }
    for (int r = s; r < t->row_count; ++r) {
      if (Tr::equal(col[r], v, eps)) {
        *row = r;
        *found = 1;
        return 0;
      }
    }
    return 0;
  }

  static int find(const T *t, int c, In v, int *found) {
    int row = 0;
    return find_from(t, c, 0, v, &row, found);
  }

  // Whether the exchange sort would exchange no pair: every first key lies
  // clearly above the one before, so every pair already compares "less" on
  // the first key. Then the rows stay where they are and the pass is skipped.
  static bool strictly_ascending(const T *t, int key, double eps) {
    const Cell *col = t->columns[key];
    for (int r = 1; r < t->row_count; ++r) {
      if (!Tr::clearly_less(col[r - 1], col[r], eps)) return false;
    }
    return true;
  }

  static int sort(T *t, int key_count, const int *keys) {
    if (check(t)) return 1;
    if (key_count < 1) return KC_TB_FAIL(KC_ERR_INVALID);
    for (int m = 0; m < key_count; ++m)
      if (check_column(t, keys[m])) return 1;
    double eps = 0.0;
    if constexpr (Tr::uses_eps) kc_eps_get_zero(&eps);
    int n = t->row_count;
    if (n > 1 && !strictly_ascending(t, keys[0], eps)) {
      // Compares each row with the later ones and exchanges a pair that is out of order: 3 1 2
      // becomes 1 3 2, then 1 2 3. The sort is not stable: with equal keys a and b, 2a 2b 1 ends
      // as 1 2b 2a.
      for (int i = 0; i < n - 1; ++i) {
        for (int j = i + 1; j < n; ++j) {
          for (int m = 0; m < key_count; ++m) {
            const Cell *col = t->columns[keys[m]];
            int cmp = Tr::compare(col[i], col[j], eps);
            if (cmp == 0) continue;
            if (cmp > 0) {
              for (int c = 0; c < t->column_count; ++c) std::swap(t->columns[c][i], t->columns[c][j]);
            }
            break;
          }
        }
      }
    }
    // Set even when no row moved. Later keys order rows only within ties of the first, so the
    // first alone is recorded.
    t->sorted = 1;
    t->sort_column = keys[0];
    return 0;
  }

  static int describe(const T *t, Kc_Report *sink) {
    // Tests the tag alone, not check, so that a freed table can still be described; describe_body
    // then prints that it is not initialized.
    if (t->type_tag != Tr::tag) return KC_TB_FAIL(KC_ERR_INVALID);
    if (kc_rpt_print_underlined(sink, Tr::title, '-')) return 1;
    int indent = 0;
    kc_rpt_get_indent(sink, &indent);
    kc_rpt_set_indent(sink, indent + 4);
    int result = describe_body(t, sink);
    kc_rpt_set_indent(sink, indent);
    return result;
  }

  static int describe_body(const T *t, Kc_Report *sink) {
    if (!t->columns || t->rows_allocated == 0 || t->column_count == 0)
      return kc_rpt_print_line(sink, "Table not initialized");
    char line[96];
    kc_cfmt_snprintf(line, sizeof line, " Table has %d columns", t->column_count);
    if (kc_rpt_print_line(sink, line)) return 1;
    kc_cfmt_snprintf(line, sizeof line, " Table has %d rows ( %d allocated)", t->row_count,
                  t->rows_allocated);
    if (kc_rpt_print_line(sink, line)) return 1;
    if (t->sorted)
      kc_cfmt_snprintf(line, sizeof line, " Table is sorted on column %d", t->sort_column);
    else
      kc_cfmt_snprintf(line, sizeof line, " Table is not sorted");
    if (kc_rpt_print_line(sink, line)) return 1;
    if constexpr (Tr::describes_rows) {
      for (int r = 0; r < t->row_count; ++r) {
        // Takes two passes: format without a buffer gives the length of each cell, and with 1 for
        // the terminator the sum is allocated; the second pass writes each piece where the last
        // ended.
        size_t len = 1;
        for (int c = 0; c < t->column_count; ++c) len += Tr::format(nullptr, 0, t->columns[c][r]);
        char *text = static_cast<char *>(kc_malloc(len));
        if (!text) return KC_TB_FAIL(KC_ERR_NO_MEMORY);
        size_t at = 0;
        text[0] = '\0';
        for (int c = 0; c < t->column_count; ++c)
          at += Tr::format(text + at, len - at, t->columns[c][r]);
        int failed = kc_rpt_print_line(sink, text);
        kc_free(text);
        if (failed) return 1;
      }
    }
    return 0;
  }

  static int print(const T *t) {
    Kc_Report rpt;
    kc_rpt_init_console(&rpt);
    int result = kc_rpt_print_line(&rpt, "");
    if (result == 0) result = describe(t, &rpt);
    kc_rpt_close(&rpt);
    return result;
  }
#undef KC_TB_FAIL
};

// Comparisons of exactly ordered cells (integers, addresses).
template <class V>
struct ExactOrder {
  static bool equal(V a, V b, double) { return a == b; }
  static bool equal_back(V a, V b, double) { return a == b; }
  static bool less(V a, V b) { return a < b; }
  static bool clearly_less(V a, V b, double) { return a < b; }
  // Uses two comparisons instead of a subtraction, which could overflow for integers.
  static int compare(V a, V b, double) { return a < b ? -1 : (b < a ? 1 : 0); }
};

}  // namespace kc_tb

// Defines the sixteen operations of one table module on Table<Traits>.
#define KC_TB_DEFINE(prefix, TableT, Traits)                                   \
  using prefix##_impl = kc_tb::Table<Traits>;                                              \
  using prefix##_in = Traits::In;                                                          \
  using prefix##_out = Traits::Cell;                                                       \
  int prefix##_add_row(TableT *t, const prefix##_in *v) { return prefix##_impl::add_row(t, v); } \
  int prefix##_clear(TableT *t) { return prefix##_impl::clear(t); }                        \
  int prefix##_print(const TableT *t) { return prefix##_impl::print(t); }                  \
  int prefix##_describe(const TableT *t, Kc_Report *s) { return prefix##_impl::describe(t, s); } \
  int prefix##_find(const TableT *t, int c, prefix##_in v, int *f) { return prefix##_impl::find(t, c, v, f); } \
  int prefix##_find_from(const TableT *t, int c, int s, prefix##_in v, int *r, int *f) {           \
    return prefix##_impl::find_from(t, c, s, v, r, f);                                     \
  }                                                                                        \
  int prefix##_free(TableT *t) { return prefix##_impl::free(t); }                          \
  int prefix##_get_row(const TableT *t, int r, prefix##_out *v) { return prefix##_impl::get_row(t, r, v); } \
  int prefix##_get_size(const TableT *t, int *c, int *r) { return prefix##_impl::get_size(t, c, r); } \
  int prefix##_get_cell(const TableT *t, int c, int r, prefix##_out *v) {                          \
    return prefix##_impl::get_cell(t, c, r, v);                                            \
  }                                                                                        \
  int prefix##_init(TableT *t, int c) { return prefix##_impl::init(t, c); }                \
  int prefix##_insert_row(TableT *t, int p, const prefix##_in *v) { return prefix##_impl::insert_row(t, p, v); } \
  int prefix##_delete_row(TableT *t, int r) { return prefix##_impl::delete_row(t, r); }    \
  int prefix##_set_row(TableT *t, int r, const prefix##_in *v) { return prefix##_impl::set_row(t, r, v); } \
  int prefix##_set_cell(TableT *t, int c, int r, prefix##_in v) { return prefix##_impl::set_cell(t, c, r, v); } \
  int prefix##_sort(TableT *t, int k, const int *keys) { return prefix##_impl::sort(t, k, keys); }
