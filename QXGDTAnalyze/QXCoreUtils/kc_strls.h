#pragma once
/*
 * Kc_StrList: an ordered list of strings on a one-column Kc_StrTable (kc_strtb.h).
 *
 * The table comes first, so every table operation applies to the list
 * directly (column 0). The duplicates-allowed flag is fixed at init: when 0,
 * add skips a value already present; set does not apply the rule.
 * Failures are posted by the table underneath.
 * The list owns a copy of every entry; a string handed out by get stays
 * valid until that entry is set or removed or the list cleared or freed.
 */
#include "kc_strtb.h"

struct Kc_Report;

struct Kc_StrList {
  Kc_StrTable table;            // one column; the entries are its rows
  int allocated;            // 1 between init and free
  int duplicates_allowed;   // fixed at init
};

int kc_strls_add(Kc_StrList *list, const char * value);
int kc_strls_clear(Kc_StrList *list);
int kc_strls_print(const Kc_StrList *list);
int kc_strls_describe(const Kc_StrList *list, Kc_Report *sink);
int kc_strls_find(const Kc_StrList *list, const char * value, int *found);
int kc_strls_find_from(const Kc_StrList *list, int start, const char * value, int *index, int *found);
int kc_strls_free(Kc_StrList *list);
int kc_strls_get(const Kc_StrList *list, int index, char * *value);
int kc_strls_get_count(const Kc_StrList *list, int *count);
int kc_strls_init(Kc_StrList *list, int duplicates_allowed);
int kc_strls_remove(Kc_StrList *list, const char * value);
int kc_strls_sort(Kc_StrList *list);
int kc_strls_set(Kc_StrList *list, int index, const char * value);
