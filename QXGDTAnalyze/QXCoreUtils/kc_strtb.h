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

int kc_strtb_add_row(Kc_StrTable *table, const char *const * values);
int kc_strtb_clear(Kc_StrTable *table);
int kc_strtb_print(const Kc_StrTable *table);
int kc_strtb_describe(const Kc_StrTable *table, Kc_Report *sink);
int kc_strtb_find(const Kc_StrTable *table, int column, const char * value, int *found);
int kc_strtb_find_from(const Kc_StrTable *table, int column, int start, const char * value, int *row,
                 int *found);
int kc_strtb_free(Kc_StrTable *table);
int kc_strtb_get_row(const Kc_StrTable *table, int row, char * *values);
int kc_strtb_get_size(const Kc_StrTable *table, int *columns, int *rows);
int kc_strtb_get_cell(const Kc_StrTable *table, int column, int row, char * *value);
int kc_strtb_init(Kc_StrTable *table, int columns);
int kc_strtb_insert_row(Kc_StrTable *table, int position, const char *const * values);
int kc_strtb_delete_row(Kc_StrTable *table, int row);
int kc_strtb_set_row(Kc_StrTable *table, int row, const char *const * values);
int kc_strtb_set_cell(Kc_StrTable *table, int column, int row, const char * value);
int kc_strtb_sort(Kc_StrTable *table, int key_count, const int *key_columns);
