#pragma once
/*
 * Kc_StrQueue: a first-in first-out queue of strings on a one-column string
 * table, front at row 0. The queue owns a copy of every string. Failures are
 * posted by the table underneath.
 */
#include "kc_strtb.h"

struct Kc_Report;

struct Kc_StrQueue {
  int allocated;          // 1 between init and free
  Kc_StrTable entries;    // one column, front first
};

int kc_strqu_init(Kc_StrQueue *queue);
int kc_strqu_push(Kc_StrQueue *queue, const char *text);
// Empty: found 0, text untouched. Else text = a heap copy of the front
// (released with kc_free) and the front is removed. When the copy cannot be
// made, error 11 and the front stays queued.
int kc_strqu_pop(Kc_StrQueue *queue, char **text, int *found);
int kc_strqu_find(const Kc_StrQueue *queue, const char *text, int *found);
int kc_strqu_find_from(const Kc_StrQueue *queue, const char *text, int start, int *index,
                       int *found);
// The front as stored (owned by the queue), found 0 when empty.
int kc_strqu_front(const Kc_StrQueue *queue, char **text, int *found);
int kc_strqu_clear(Kc_StrQueue *queue);
int kc_strqu_get_count(const Kc_StrQueue *queue, int *count);
int kc_strqu_free(Kc_StrQueue *queue);
int kc_strqu_print(const Kc_StrQueue *queue);
int kc_strqu_describe(const Kc_StrQueue *queue, Kc_Report *sink);
