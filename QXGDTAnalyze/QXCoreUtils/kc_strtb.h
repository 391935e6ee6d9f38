#pragma once
/*
 * Kc_StrTable: a table of rows and columns whose cells are all strings.
 *
 * The record lives in caller storage; init makes it empty with room for
 * 25 rows per column, storage then grows by 25 rows at a time and never
 * shrinks (clear and delete_row keep it), free releases it.
 * The table owns a heap copy of every cell string; a string it hands out
 * stays valid until its cell is replaced, its row deleted or the table
 * cleared or freed.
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

struct Kc_StrTable {
  int type_tag;        // KC_TAG_STR once initialised, tested by every operation
  int column_count;    // at least 1 once initialised
  int row_count;       // rows in use
  int rows_allocated;  // capacity of every column; 0: not initialised
  int sorted;          // 1 after a sort, cleared by changes
  int sort_column;     // first key column of the last sort, else 0
  char ***columns;    // column_count arrays of rows_allocated cells
};

// Appends one row (values: one per column); grows by 25 rows when full.
int kc_strtb_add_row(Kc_StrTable *table, const char *const *values);
// Row count 0, storage kept; error 1 when not initialised.
int kc_strtb_clear(Kc_StrTable *table);
// An empty line and the description, on the console.
int kc_strtb_print(const Kc_StrTable *table);
// Title, sizes, sort state and rows; wrong tag: error 1, nothing printed.
int kc_strtb_describe(const Kc_StrTable *table, Kc_Report *sink);
// find_from row 0 without the row.
int kc_strtb_find(const Kc_StrTable *table, int column, const char *value, int *found);
// First row at or after start whose cell equals value; found 0 leaves row
// untouched. An empty table gives found 0 whatever column and start.
int kc_strtb_find_from(const Kc_StrTable *table, int column, int start, const char *value, int *row,
                 int *found);
// Releases all storage; the tag stays, a second free does nothing.
int kc_strtb_free(Kc_StrTable *table);
// Copies the row's cells into values (one per column).
int kc_strtb_get_row(const Kc_StrTable *table, int row, char **values);
int kc_strtb_get_size(const Kc_StrTable *table, int *columns, int *rows);
int kc_strtb_get_cell(const Kc_StrTable *table, int column, int row, char **value);
// Empty table of columns (1 or more) with room for 25 rows; an earlier
// initialisation is not released (free comes first).
int kc_strtb_init(Kc_StrTable *table, int columns);
// Inserts before position (0..row count; row count appends).
int kc_strtb_insert_row(Kc_StrTable *table, int position, const char *const *values);
// Removes the row; later rows move up.
int kc_strtb_delete_row(Kc_StrTable *table, int row);
// Replaces a row; clears the sorted state.
int kc_strtb_set_row(Kc_StrTable *table, int row, const char *const *values);
int kc_strtb_set_cell(Kc_StrTable *table, int column, int row, const char *value);
// Ascending on the key columns, first key first; not stable. Bad keys:
// error 1 before anything moves.
int kc_strtb_sort(Kc_StrTable *table, int key_count, const int *key_columns);
