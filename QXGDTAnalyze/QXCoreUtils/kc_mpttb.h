#pragma once
// Kc_ModelPointTable: a column table whose cells are whole modeling points,
// copied in and out by value. Column-major storage reserved 20 rows at a
// time; it grows by 20 rows when full and never shrinks. Two cells are equal
// when they have the very same owner and coincident stored locations.
//
// The table owns its cell storage (kc_malloc); kc_mpttb_free releases it and
// leaves a table that is not initialised. Every operation but free fails with
// error 1 on a table that is not initialised and on an index out of range,
// changing nothing; a failed allocation posts error 11.

#include "kc_mpt.h"

struct Kc_Report;

struct Kc_ModelPointTable {
  int column_count;         // at least 1 once initialised
  int row_count;            // rows in use
  int rows_allocated;       // capacity of every column; 0: not initialised
  Kc_ModelPoint** columns;  // column_count arrays of rows_allocated cells
};

// ncols < 1: error 1. An empty table with 20 rows reserved.
int kc_mpttb_init(Kc_ModelPointTable* t, int ncols);
int kc_mpttb_free(Kc_ModelPointTable* t);
int kc_mpttb_clear(Kc_ModelPointTable* t);
// Appends a copy of ncols points.
int kc_mpttb_add_row(Kc_ModelPointTable* t, const Kc_ModelPoint* row);
// Position 0 to row count; the row count appends.
int kc_mpttb_insert_row(Kc_ModelPointTable* t, int position, const Kc_ModelPoint* row);
// Later rows move up one.
int kc_mpttb_delete_row(Kc_ModelPointTable* t, int row);
int kc_mpttb_get_row(const Kc_ModelPointTable* t, int row, Kc_ModelPoint* out);
int kc_mpttb_set_row(Kc_ModelPointTable* t, int row, const Kc_ModelPoint* in);
int kc_mpttb_get_cell(const Kc_ModelPointTable* t, int col, int row, Kc_ModelPoint* out);
int kc_mpttb_set_cell(Kc_ModelPointTable* t, int col, int row, const Kc_ModelPoint* in);
int kc_mpttb_get_size(const Kc_ModelPointTable* t, int* ncols, int* nrows);
int kc_mpttb_get_row_count(const Kc_ModelPointTable* t, int* nrows);
int kc_mpttb_find(const Kc_ModelPointTable* t, int col, const Kc_ModelPoint* point, int* found);
// First equal cell from start on. An empty table: found 0 without error;
// else col and start must be in range.
int kc_mpttb_find_from(const Kc_ModelPointTable* t, int col, int start, const Kc_ModelPoint* point, int* row,
                       int* found);
int kc_mpttb_describe(const Kc_ModelPointTable* t, Kc_Report* rpt);
int kc_mpttb_print(const Kc_ModelPointTable* t);

// 1 when a and b have the same owner and coincident stored locations.
int kc_mpttb_cells_equal(const Kc_ModelPoint* a, const Kc_ModelPoint* b);
// One cell line of the table and list descriptions, after the lead text.
int kc_mpttb_describe_cell(const Kc_ModelPoint* cell, const char* lead, Kc_Report* rpt);
