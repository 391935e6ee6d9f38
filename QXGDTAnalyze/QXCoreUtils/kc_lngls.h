#pragma once
/*
 * Kc_LongList: an ordered list of long integers on a one-column Kc_LongTable (kc_lngtb.h).
 *
 * The table comes first, so every table operation applies to the list
 * directly (column 0). The duplicates-allowed flag is fixed at init: when 0,
 * add skips a value already present; set does not apply the rule.
 * Failures are posted by the table underneath.
 */
#include "kc_lngtb.h"

struct Kc_Report;

struct Kc_LongList {
  Kc_LongTable table;            // one column; the entries are its rows
  int allocated;            // 1 between init and free
  int duplicates_allowed;   // fixed at init
};

int kc_lngls_add(Kc_LongList *list, long value);
int kc_lngls_clear(Kc_LongList *list);
int kc_lngls_print(const Kc_LongList *list);
int kc_lngls_describe(const Kc_LongList *list, Kc_Report *sink);
int kc_lngls_find(const Kc_LongList *list, long value, int *found);
int kc_lngls_find_from(const Kc_LongList *list, int start, long value, int *index, int *found);
int kc_lngls_free(Kc_LongList *list);
int kc_lngls_get(const Kc_LongList *list, int index, long *value);
int kc_lngls_get_count(const Kc_LongList *list, int *count);
int kc_lngls_init(Kc_LongList *list, int duplicates_allowed);
int kc_lngls_remove(Kc_LongList *list, long value);
int kc_lngls_sort(Kc_LongList *list);
int kc_lngls_set(Kc_LongList *list, int index, long value);
