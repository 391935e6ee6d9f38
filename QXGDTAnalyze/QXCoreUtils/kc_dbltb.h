#pragma once
/*
 * Kc_DoubleTable: a table of rows and columns whose cells are all doubles.
 *
 * The record lives in caller storage; init makes it empty with room for
 * 25 rows per column, storage then grows by 25 rows at a time and never
 * shrinks (clear and delete_row keep it), free releases it.
 * Cells compare equal within the zero epsilon (kc_eps.h).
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

struct Kc_DoubleTable {
  int type_tag;        // KC_TAG_DOUBLE once initialised, tested by every operation
  int column_count;    // at least 1 once initialised
  int row_count;       // rows in use
  int rows_allocated;  // capacity of every column; 0: not initialised
  int sorted;          // 1 after a sort, cleared by changes
  int sort_column;     // first key column of the last sort, else 0
  double **columns;     // column_count arrays of rows_allocated cells
};

// Appends one row (values: one per column); grows by 25 rows when full.
int kc_dbltb_add_row(Kc_DoubleTable *table, const double *values);
// Row count 0, storage kept; error 1 when not initialised.
int kc_dbltb_clear(Kc_DoubleTable *table);
// An empty line and the description, on the console.
int kc_dbltb_print(const Kc_DoubleTable *table);
// Title, sizes, sort state and rows; wrong tag: error 1, nothing printed.
int kc_dbltb_describe(const Kc_DoubleTable *table, Kc_Report *sink);
// find_from row 0 without the row.
int kc_dbltb_find(const Kc_DoubleTable *table, int column, double value, int *found);
// First row at or after start whose cell equals value; found 0 leaves row
// untouched. An empty table gives found 0 whatever column and start.
int kc_dbltb_find_from(const Kc_DoubleTable *table, int column, int start, double value, int *row,
                 int *found);
// Releases all storage; the tag stays, a second free does nothing.
int kc_dbltb_free(Kc_DoubleTable *table);
// Copies the row's cells into values (one per column).
int kc_dbltb_get_row(const Kc_DoubleTable *table, int row, double *values);
int kc_dbltb_get_size(const Kc_DoubleTable *table, int *columns, int *rows);
int kc_dbltb_get_cell(const Kc_DoubleTable *table, int column, int row, double *value);
// Empty table of columns (1 or more) with room for 25 rows; an earlier
// initialisation is not released (free comes first).
int kc_dbltb_init(Kc_DoubleTable *table, int columns);
// Inserts before position (0..row count; row count appends).
int kc_dbltb_insert_row(Kc_DoubleTable *table, int position, const double *values);
// Removes the row; later rows move up.
int kc_dbltb_delete_row(Kc_DoubleTable *table, int row);
// Replaces a row; clears the sorted state.
int kc_dbltb_set_row(Kc_DoubleTable *table, int row, const double *values);
int kc_dbltb_set_cell(Kc_DoubleTable *table, int column, int row, double value);
// Ascending on the key columns, first key first; not stable. Bad keys:
// error 1 before anything moves.
int kc_dbltb_sort(Kc_DoubleTable *table, int key_count, const int *key_columns);
