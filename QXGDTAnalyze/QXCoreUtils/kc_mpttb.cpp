/*
 * Stores modeling points by value in separately allocated columns of equal length, and edits,
 * searches and prints them by row. Operations that need storage pass through Ready, then the index
 * checks, and then touch cells. Growth happens in one place, kc_mpttb_add_row, and insertion
 * builds on it. Searching compares through kc_mpttb_cells_equal, and the table description writes
 * its cells through kc_mpttb_describe_cell.
 */
#include "kc_cfmt.h"
#include "kc_mpttb.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "kc_errqu.h"
#include "kc_rpt.h"
#include "kc_str.h"

// The comma expression posts the error and yields 1, so a check can fail inside a return or a
// conditional.
#define KC_FAIL(code) (kc_errqu_post((code), __FILE__, __LINE__, ""), 1)

namespace {

constexpr int kGrowRows = 20;

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Measures first, then prints into a string of exactly that length. The second pass needs its own
// argument list because the first one consumes args. A failed measurement gives an empty string.
std::string Format(const char* fmt, ...) {
  va_list args, again;
  va_start(args, fmt);
  va_copy(again, args);
  const int n = kc_cfmt_vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The extra byte is for the terminator, which lands on the string's own closing null.
  if (n > 0) kc_cfmt_vsnprintf(out.data(), out.size() + 1, fmt, again);
  va_end(again);
  return out;
}

int Ready(const Kc_ModelPointTable* t) {
  if (t->rows_allocated <= 0 || !t->columns || t->column_count < 1) return KC_FAIL(1);
  return 0;
}

// Valid rows run from 0 to row_count - 1, so an empty table refuses every row even though its
// capacity is reserved.
int CheckRow(const Kc_ModelPointTable* t, int row) { return (row < 0 || row >= t->row_count) ? KC_FAIL(1) : 0; }
int CheckCol(const Kc_ModelPointTable* t, int col) { return (col < 0 || col >= t->column_count) ? KC_FAIL(1) : 0; }

// Cells are allocated raw and shifted with memmove, so Kc_ModelPoint must stay trivially copyable.
size_t Bytes(int rows) { return sizeof(Kc_ModelPoint) * static_cast<size_t>(rows); }

}  // namespace

// Owners are compared by address, so two points without an owner match if their locations
// coincide.
int kc_mpttb_cells_equal(const Kc_ModelPoint* a, const Kc_ModelPoint* b) {
  if (a->owner != b->owner) return 0;
  int same = 0;
  kc_point_is_coincident(&a->location, &b->location, &same);
  return same;
}

// Overwrites the column pointer without looking at it, so a table in use has to be freed first.
int kc_mpttb_init(Kc_ModelPointTable* t, int ncols) {
  if (ncols < 1) return KC_FAIL(1);
  // Zeroed before allocating, so that after a failed allocation Ready refuses the table and
  // kc_mpttb_free finds nothing to release.
  t->column_count = t->row_count = t->rows_allocated = 0;
  t->columns = nullptr;
  auto** cols = static_cast<Kc_ModelPoint**>(kc_malloc(sizeof(Kc_ModelPoint*) * static_cast<size_t>(ncols)));
  if (!cols) return KC_FAIL(11);
  for (int c = 0; c < ncols; ++c) {
    cols[c] = static_cast<Kc_ModelPoint*>(kc_malloc(Bytes(kGrowRows)));
    if (!cols[c]) {
      for (int k = 0; k < c; ++k) kc_free(cols[k]);
      kc_free(cols);
      return KC_FAIL(11);
    }
  }
  t->columns = cols;
  t->column_count = ncols;
  t->rows_allocated = kGrowRows;
  return 0;
}

int kc_mpttb_free(Kc_ModelPointTable* t) {
  if (t->columns) {
    // Needs column_count, which is why the counts are reset last.
    for (int c = 0; c < t->column_count; ++c) kc_free(t->columns[c]);
    t->columns = static_cast<Kc_ModelPoint**>(kc_free(t->columns));
  }
  t->column_count = t->row_count = t->rows_allocated = 0;
  return 0;
}

// Drops the rows but keeps the capacity for later additions.
int kc_mpttb_clear(Kc_ModelPointTable* t) {
  if (Ready(t)) return 1;
  t->row_count = 0;
  return 0;
}

// The row argument must not point into this table's own cells, since growing may move the columns
// before the copy is made.
int kc_mpttb_add_row(Kc_ModelPointTable* t, const Kc_ModelPoint* row) {
  if (Ready(t)) return 1;
  if (t->row_count == t->rows_allocated) {
    // Columns grown before a failure keep their room; the capacity recorded
    // stays the smallest, so the table remains consistent.
    const int grown = t->rows_allocated + kGrowRows;
    for (int c = 0; c < t->column_count; ++c) {
      // The result goes to a local first, so a failed call does not lose the old column.
      auto* col = static_cast<Kc_ModelPoint*>(kc_realloc(t->columns[c], Bytes(grown)));
      if (!col) return KC_FAIL(11);
      t->columns[c] = col;
    }
    // Raised only after every column has grown; with 20 rows in use, the 21st addition makes it
    // 40.
    t->rows_allocated = grown;
  }
  for (int c = 0; c < t->column_count; ++c) t->columns[c][t->row_count] = row[c];
  ++t->row_count;
  return 0;
}

// Appends the row, then rotates it into place in each column. Inserting X at 1 into A B C gives A
// B C X, then B and C move down one and X is written at 1: A X B C.
int kc_mpttb_insert_row(Kc_ModelPointTable* t, int position, const Kc_ModelPoint* row) {
  if (Ready(t)) return 1;
  if (position < 0 || position > t->row_count) return KC_FAIL(1);
  if (kc_mpttb_add_row(t, row)) return 1;
  const int last = t->row_count - 1;
  for (int c = 0; c < t->column_count; ++c) {
    Kc_ModelPoint* col = t->columns[c];
    // Saved by value because the move below overwrites the last cell.
    const Kc_ModelPoint appended = col[last];
    std::memmove(col + position + 1, col + position, Bytes(last - position));
    col[position] = appended;
  }
  return 0;
}

int kc_mpttb_delete_row(Kc_ModelPointTable* t, int row) {
  if (Ready(t) || CheckRow(t, row)) return 1;
  // With 5 rows, deleting row 1 moves 5 - 1 - 1 = 3 cells up; deleting the last row moves none.
  for (int c = 0; c < t->column_count; ++c)
    std::memmove(t->columns[c] + row, t->columns[c] + row + 1, Bytes(t->row_count - row - 1));
  --t->row_count;
  return 0;
}

// The out array must have room for column_count points.
int kc_mpttb_get_row(const Kc_ModelPointTable* t, int row, Kc_ModelPoint* out) {
  if (Ready(t) || CheckRow(t, row)) return 1;
  for (int c = 0; c < t->column_count; ++c) out[c] = t->columns[c][row];
  return 0;
}

int kc_mpttb_set_row(Kc_ModelPointTable* t, int row, const Kc_ModelPoint* in) {
  if (Ready(t) || CheckRow(t, row)) return 1;
  for (int c = 0; c < t->column_count; ++c) t->columns[c][row] = in[c];
  return 0;
}

int kc_mpttb_get_cell(const Kc_ModelPointTable* t, int col, int row, Kc_ModelPoint* out) {
  if (Ready(t) || CheckCol(t, col) || CheckRow(t, row)) return 1;
  *out = t->columns[col][row];
  return 0;
}

int kc_mpttb_set_cell(Kc_ModelPointTable* t, int col, int row, const Kc_ModelPoint* in) {
  if (Ready(t) || CheckCol(t, col) || CheckRow(t, row)) return 1;
  t->columns[col][row] = *in;
  return 0;
}

int kc_mpttb_get_size(const Kc_ModelPointTable* t, int* ncols, int* nrows) {
  if (Ready(t)) return 1;
  *ncols = t->column_count;
  *nrows = t->row_count;
  return 0;
}

int kc_mpttb_get_row_count(const Kc_ModelPointTable* t, int* nrows) {
  if (Ready(t)) return 1;
  *nrows = t->row_count;
  return 0;
}

int kc_mpttb_find(const Kc_ModelPointTable* t, int col, const Kc_ModelPoint* point, int* found) {
  int row = 0;
  return kc_mpttb_find_from(t, col, 0, point, &row, found);
}

int kc_mpttb_find_from(const Kc_ModelPointTable* t, int col, int start, const Kc_ModelPoint* point, int* row,
                       int* found) {
  *found = 0;
  if (Ready(t)) return 1;
  // Comes before the range checks, because start 0 is out of range in an empty table and
  // kc_mpttb_find would otherwise fail there.
  if (t->row_count == 0) return 0;
  if (CheckCol(t, col) || CheckRow(t, start)) return 1;
  for (int r = start; r < t->row_count; ++r) {
    if (kc_mpttb_cells_equal(&t->columns[col][r], point)) {
      *row = r;
      *found = 1;
      return 0;
    }
  }
  return 0;
}

// Writes location, normal, owner, offset and name in that order, leaving out the normal, offset or
// name when the point has none. The plus signs are fixed text, so a negative component prints as
// +-1.0j.
int kc_mpttb_describe_cell(const Kc_ModelPoint* m, const char* lead, Kc_Report* rpt) {
  char owner[KC_MPT_NAME_MAX + 1];
  if (kc_mpt_get_owner_name(m, owner)) return 1;
  std::string line = Format("%s(%.2f, %.2f, %.2f)", lead, m->location.x, m->location.y, m->location.z);
  if (m->has_normal) line += Format("(%.1fi+%.1fj+%.1fk)", m->normal.i, m->normal.j, m->normal.k);
  line += Format(" on %s", owner);
  if (m->has_offset)
    line += Format(" (offset %.1f along %.1fi+%.1fj+%.1fk)", m->offset_distance, m->offset_direction.i,
                   m->offset_direction.j, m->offset_direction.k);
  if (!kc_str_is_blank(m->name)) line += Format(" (named %s)", m->name);
  return kc_rpt_print_line(rpt, line.c_str());
}

int kc_mpttb_describe(const Kc_ModelPointTable* t, Kc_Report* rpt) {
  if (kc_rpt_print_underlined(rpt, "Modeling Point Table", '=')) return 1;
  int indent = 0;
  if (kc_rpt_get_indent(rpt, &indent) || kc_rpt_set_indent(rpt, indent + 4)) return 1;
  int rc = 0;
  // Tested here instead of through Ready, so that describing such a table prints a line and posts
  // no error.
  if (!t->columns || t->rows_allocated <= 0 || t->column_count < 1) {
    rc = kc_rpt_print_line(rpt, "Table not initialized");
  } else {
    rc = kc_rpt_print_line(rpt, Format("%d column(s), %d row(s)", t->column_count, t->row_count).c_str());
    for (int r = 0; r < t->row_count && !rc; ++r) {
      rc = kc_rpt_print_line(rpt, Format("Row #%d", r).c_str());
      for (int c = 0; c < t->column_count && !rc; ++c) rc = kc_mpttb_describe_cell(&t->columns[c][r], "  ", rpt);
    }
  }
  // Runs even when a row failed to print, so the caller's indent comes back; rc still carries that
  // failure.
  if (kc_rpt_set_indent(rpt, indent)) return 1;
  return rc;
}

int kc_mpttb_print(const Kc_ModelPointTable* t) { return kcrpt::PrintOnConsole(t, kc_mpttb_describe); }
