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

int kc_dbltb_add_row(Kc_DoubleTable *table, const double * values);
int kc_dbltb_clear(Kc_DoubleTable *table);
int kc_dbltb_print(const Kc_DoubleTable *table);
int kc_dbltb_describe(const Kc_DoubleTable *table, Kc_Report *sink);
int kc_dbltb_find(const Kc_DoubleTable *table, int column, double value, int *found);
int kc_dbltb_find_from(const Kc_DoubleTable *table, int column, int start, double value, int *row,
                 int *found);
int kc_dbltb_free(Kc_DoubleTable *table);
int kc_dbltb_get_row(const Kc_DoubleTable *table, int row, double *values);
int kc_dbltb_get_size(const Kc_DoubleTable *table, int *columns, int *rows);
int kc_dbltb_get_cell(const Kc_DoubleTable *table, int column, int row, double *value);
int kc_dbltb_init(Kc_DoubleTable *table, int columns);
int kc_dbltb_insert_row(Kc_DoubleTable *table, int position, const double * values);
int kc_dbltb_delete_row(Kc_DoubleTable *table, int row);
int kc_dbltb_set_row(Kc_DoubleTable *table, int row, const double * values);
int kc_dbltb_set_cell(Kc_DoubleTable *table, int column, int row, double value);
int kc_dbltb_sort(Kc_DoubleTable *table, int key_count, const int *key_columns);
