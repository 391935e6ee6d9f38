/*
 * Runs a string queue on a one-column table: push appends a row, while front and pop work on row
 * 0. kc_strqu_init must come first, and kc_strqu_free acts only while the allocated flag is 1.
 * Front lends the table's own string, but pop hands over a heap copy because its row is deleted.
 * Print wraps describe in a console report.
 */
#include "kc_cfmt.h"
#include "kc_strqu.h"

#include <cstdio>

#include "kc_errqu.h"
#include "kc_rpt.h"
#include "kc_str.h"

int kc_strqu_init(Kc_StrQueue *queue) {
  if (kc_strtb_init(&queue->entries, 1)) return 1;
  // Set only once the table exists, so a failed init does not mark the queue as allocated.
  queue->allocated = 1;
  return 0;
}

int kc_strqu_push(Kc_StrQueue *queue, const char *text) {
  // The address of the single pointer serves as a row of one value.
  return kc_strtb_add_row(&queue->entries, &text);
}

int kc_strqu_front(const Kc_StrQueue *queue, char **text, int *found) {
  int columns = 0, rows = 0;
  *found = 0;
  if (kc_strtb_get_size(&queue->entries, &columns, &rows)) return 1;
  // An empty queue is a normal result, so it is caught before kc_strtb_get_cell would post an
  // index error for row 0.
  if (rows == 0) return 0;
  if (kc_strtb_get_cell(&queue->entries, 0, 0, text)) return 1;
  *found = 1;
  return 0;
}

int kc_strqu_pop(Kc_StrQueue *queue, char **text, int *found) {
  char *front = nullptr;
  if (kc_strqu_front(queue, &front, found)) return 1;
  if (!*found) return 0;
  // The copy must precede the deletion, since front points at the table's string, which dies with
  // its row.
  char *copy = kc_str_dup(front);
  if (!copy) {
    // The front stays queued rather than being lost.
    *found = 0;
    kc_errqu_post(KC_ERR_NO_MEMORY, __FILE__, __LINE__, "");
    return 1;
  }
  if (kc_strtb_delete_row(&queue->entries, 0)) {
    kc_free(copy);
    *found = 0;
    return 1;
  }
  *text = copy;
  return 0;
}

int kc_strqu_find(const Kc_StrQueue *queue, const char *text, int *found) {
  return kc_strtb_find(&queue->entries, 0, text, found);
}

int kc_strqu_find_from(const Kc_StrQueue *queue, const char *text, int start, int *index,
                       int *found) {
  // The table takes start before text, the reverse of this function's order.
  return kc_strtb_find_from(&queue->entries, 0, start, text, index, found);
}

int kc_strqu_clear(Kc_StrQueue *queue) { return kc_strtb_clear(&queue->entries); }

int kc_strqu_get_count(const Kc_StrQueue *queue, int *count) {
  int columns = 0;
  return kc_strtb_get_size(&queue->entries, &columns, count);
}

int kc_strqu_free(Kc_StrQueue *queue) {
  if (queue->allocated != 1) return 0;
  int result = kc_strtb_free(&queue->entries);
  queue->allocated = 0;
  return result;
}

static int describe_body(const Kc_StrQueue *queue, Kc_Report *sink) {
  if (queue->allocated != 1) return kc_rpt_print_line(sink, "\nQueue was not initialized/allocated.\n");
  int count = 0, columns = 0;
  // The fields are tested first so that an unusable table is reported in the output without
  // kc_strtb_get_size posting an error.
  if (queue->entries.type_tag != KC_TAG_STR || queue->entries.rows_allocated == 0 ||
      kc_strtb_get_size(&queue->entries, &columns, &count))
    return kc_rpt_print_line(sink, "Queue not initialized");
  char line[64];
  if (count == 0) {
    kc_cfmt_snprintf(line, sizeof line, "\nQueue has %d rows (empty).\n", count);
    return kc_rpt_print_line(sink, line);
  }
  kc_cfmt_snprintf(line, sizeof line, "\nQueue has %d rows.\n", count);
  if (kc_rpt_print_line(sink, line)) return 1;
  for (int i = 0; i < count; ++i) {
    char *s = nullptr;
    if (kc_strtb_get_cell(&queue->entries, 0, i, &s)) return 1;
    // Row 0 is tested first, so a single entry is labelled "Front", not "End".
    const char *prefix = i == 0 ? "Front  " : (i == count - 1 ? "End    " : "       ");
    if (kc_rpt_print_prefixed(sink, s, prefix)) return 1;
  }
  return kc_rpt_print_line(sink, "\n");
}

int kc_strqu_describe(const Kc_StrQueue *queue, Kc_Report *sink) {
  if (kc_rpt_print_line(sink, "\n")) return 1;
  if (kc_rpt_print_underlined(sink, "String Queue", '-')) return 1;
  int indent = 0;
  kc_rpt_get_indent(sink, &indent);
  kc_rpt_set_indent(sink, indent + 4);
  // The early returns sit in describe_body, so the indent is restored on every outcome.
  int result = describe_body(queue, sink);
  kc_rpt_set_indent(sink, indent);
  return result;
}

int kc_strqu_print(const Kc_StrQueue *queue) {
  Kc_Report rpt;
  kc_rpt_init_console(&rpt);
  int result = kc_rpt_print_line(&rpt, "");
  if (result == 0) result = kc_strqu_describe(queue, &rpt);
  kc_rpt_close(&rpt);
  return result;
}
