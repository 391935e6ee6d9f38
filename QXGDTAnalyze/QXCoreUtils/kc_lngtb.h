#pragma once
/*
 * Kc_LongTable: a table of rows and columns whose cells are all signed longs.
 *
 * The record lives in caller storage; init makes it empty with room for
 * 25 rows per column, storage then grows by 25 rows at a time and never
 * shrinks (clear and delete_row keep it), free releases it.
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

struct Kc_LongTable {
  int type_tag;        // KC_TAG_LONG once initialised, tested by every operation
  int column_count;    // at least 1 once initialised
  int row_count;       // rows in use
  int rows_allocated;  // capacity of every column; 0: not initialised
  int sorted;          // 1 after a sort, cleared by changes
  int sort_column;     // first key column of the last sort, else 0
  long **columns;     // column_count arrays of rows_allocated cells
};

int kc_lngtb_add_row(Kc_LongTable *table, const long * values);
int kc_lngtb_clear(Kc_LongTable *table);
int kc_lngtb_print(const Kc_LongTable *table);
int kc_lngtb_describe(const Kc_LongTable *table, Kc_Report *sink);
int kc_lngtb_find(const Kc_LongTable *table, int column, long value, int *found);
int kc_lngtb_find_from(const Kc_LongTable *table, int column, int start, long value, int *row,
                 int *found);
int kc_lngtb_free(Kc_LongTable *table);
int kc_lngtb_get_row(const Kc_LongTable *table, int row, long *values);
int kc_lngtb_get_size(const Kc_LongTable *table, int *columns, int *rows);
int kc_lngtb_get_cell(const Kc_LongTable *table, int column, int row, long *value);
int kc_lngtb_init(Kc_LongTable *table, int columns);
int kc_lngtb_insert_row(Kc_LongTable *table, int position, const long * values);
int kc_lngtb_delete_row(Kc_LongTable *table, int row);
int kc_lngtb_set_row(Kc_LongTable *table, int row, const long * values);
int kc_lngtb_set_cell(Kc_LongTable *table, int column, int row, long value);
int kc_lngtb_sort(Kc_LongTable *table, int key_count, const int *key_columns);
