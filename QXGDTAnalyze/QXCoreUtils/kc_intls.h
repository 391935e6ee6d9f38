#pragma once
/*
 * Kc_IntList: an ordered list of integers on a one-column Kc_IntTable (kc_inttb.h).
 *
 * The table comes first, so every table operation applies to the list
 * directly (column 0). The duplicates-allowed flag is fixed at init: when 0,
 * add skips a value already present; set does not apply the rule.
 * Failures are posted by the table underneath.
 */
#include "kc_inttb.h"

struct Kc_Report;

struct Kc_IntList {
  Kc_IntTable table;            // one column; the entries are its rows
  int allocated;            // 1 between init and free
  int duplicates_allowed;   // fixed at init
};

int kc_intls_add(Kc_IntList *list, int value);
int kc_intls_clear(Kc_IntList *list);
int kc_intls_print(const Kc_IntList *list);
int kc_intls_describe(const Kc_IntList *list, Kc_Report *sink);
int kc_intls_find(const Kc_IntList *list, int value, int *found);
int kc_intls_find_from(const Kc_IntList *list, int start, int value, int *index, int *found);
int kc_intls_free(Kc_IntList *list);
int kc_intls_get(const Kc_IntList *list, int index, int *value);
int kc_intls_get_count(const Kc_IntList *list, int *count);
int kc_intls_init(Kc_IntList *list, int duplicates_allowed);
int kc_intls_remove(Kc_IntList *list, int value);
int kc_intls_sort(Kc_IntList *list);
int kc_intls_set(Kc_IntList *list, int index, int value);
