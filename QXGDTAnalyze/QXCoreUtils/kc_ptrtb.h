#pragma once
/*
 * Kc_PtrTable: a table of rows and columns whose cells are all untyped pointers.
 *
 * The record lives in caller storage; init makes it empty with room for
 * 25 rows per column, storage then grows by 25 rows at a time and never
 * shrinks (clear and delete_row keep it), free releases it.
 * The table never frees what its cells point to.
 * Columns are stored column-major. Every operation returns 0 or 1, posting
 * error 1 (wrong tag, not initialised, index out of range) or 11 (no memory)
 * with this module's location.
 *
 * A search on the column the table was last sorted on (the first sort key)
 * is a binary search; any other search is linear. Both give the first
 * matching row at or after the start.
 */
#include "kc_tbtags.h"

struct Kc_Report;

struct Kc_PtrTable {
  int type_tag;        // KC_TAG_PTR once initialised, tested by every operation
  int column_count;    // at least 1 once initialised
  int row_count;       // rows in use
  int rows_allocated;  // capacity of every column; 0: not initialised
  int sorted;          // 1 after a sort, cleared by changes
  int sort_column;     // first key column of the last sort, else 0
  void ***columns;    // column_count arrays of rows_allocated cells
};

// Appends one row (values: one per column); grows by 25 rows when full.
int kc_ptrtb_add_row(Kc_PtrTable *table, void *const *values);
// Row count 0, storage kept; error 1 when not initialised.
int kc_ptrtb_clear(Kc_PtrTable *table);
// An empty line and the description, on the console.
int kc_ptrtb_print(const Kc_PtrTable *table);
// Title, sizes, sort state and rows; wrong tag: error 1, nothing printed.
int kc_ptrtb_describe(const Kc_PtrTable *table, Kc_Report *sink);
// find_from row 0 without the row.
int kc_ptrtb_find(const Kc_PtrTable *table, int column, void *value, int *found);
// First row at or after start whose cell equals value; found 0 leaves row
// untouched. An empty table gives found 0 whatever column and start.
int kc_ptrtb_find_from(const Kc_PtrTable *table, int column, int start, void *value, int *row,
                 int *found);
// Releases all storage; the tag stays, a second free does nothing.
int kc_ptrtb_free(Kc_PtrTable *table);
// Copies the row's cells into values (one per column).
int kc_ptrtb_get_row(const Kc_PtrTable *table, int row, void **values);
int kc_ptrtb_get_size(const Kc_PtrTable *table, int *columns, int *rows);
int kc_ptrtb_get_cell(const Kc_PtrTable *table, int column, int row, void **value);
// Empty table of columns (1 or more) with room for 25 rows; an earlier
// initialisation is not released (free comes first).
int kc_ptrtb_init(Kc_PtrTable *table, int columns);
// Inserts before position (0..row count; row count appends).
int kc_ptrtb_insert_row(Kc_PtrTable *table, int position, void *const *values);
// Removes the row; later rows move up.
int kc_ptrtb_delete_row(Kc_PtrTable *table, int row);
// Replaces a row; clears the sorted state.
int kc_ptrtb_set_row(Kc_PtrTable *table, int row, void *const *values);
int kc_ptrtb_set_cell(Kc_PtrTable *table, int column, int row, void *value);
// Ascending on the key columns, first key first; not stable. Bad keys:
// error 1 before anything moves.
int kc_ptrtb_sort(Kc_PtrTable *table, int key_count, const int *key_columns);
