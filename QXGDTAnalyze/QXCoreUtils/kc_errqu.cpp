/*
 * Collects posted errors in one growing array shared by the whole process and hands them out
 * oldest first. A post builds a record on the heap, and the push copies it into the array, growing
 * it when full. The flushing printer empties the queue through pop, while the other printer walks
 * the array and leaves it filled. The memory wrappers post nothing themselves, so the queue can
 * use them without calling itself.
 */
#include "kc_cfmt.h"
#include "kc_errqu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kc_err.h"
#include "kc_rpt.h"
#include "kc_str.h"

namespace {
constexpr int kGrowRecords = 5;

struct ErrorQueue {
  int count;
  int capacity;
  Kc_Error *records;
};

ErrorQueue kc_error_queue;   // zero at load: a post before init still works
int g_line_numbers = 1;
// Set while a push reports its own growth failure, so that report cannot
// recurse: it is dropped when the queue still cannot grow.
int g_in_growth_failure = 0;

// Count and records are untouched on failure, so the errors already queued survive.
int grow_queue(void) {
  size_t bytes = sizeof(Kc_Error) * static_cast<size_t>(kc_error_queue.capacity + kGrowRecords);
  void *grown = kc_realloc(kc_error_queue.records, bytes);
  if (!grown) return 1;
  kc_error_queue.records = static_cast<Kc_Error *>(grown);
  kc_error_queue.capacity += kGrowRecords;
  return 0;
}
}  // namespace

void *kc_malloc(size_t size) {
  if (size == 0) return nullptr;
  return std::malloc(size);
}

void *kc_realloc(void *ptr, size_t size) {
  // Refused here because realloc with size 0 may release the block, while callers take null to
  // mean the old block is still theirs.
  if (size == 0) return nullptr;
  return std::realloc(ptr, size);
}

void *kc_free(void *ptr) {
  if (ptr) std::free(ptr);
  return nullptr;
}

int kc_errqu_init(void) {
  // Drops errors left from an earlier run and sets capacity to 0, so the post below, if the
  // allocation fails, tries to grow from nothing.
  kc_errqu_free();
  kc_error_queue.records =
      static_cast<Kc_Error *>(kc_malloc(sizeof(Kc_Error) * kGrowRecords));
  if (!kc_error_queue.records) {
    kc_errqu_post(KC_ERR_NO_MEMORY, __FILE__, __LINE__, "");
    return 1;
  }
  kc_error_queue.capacity = kGrowRecords;
  return 0;
}

int kc_errqu_push(const Kc_Error *error) {
  // With 5 of 5 slots used this grows to 10 before storing. If growth fails, the new record is
  // lost, and the nested post tries once more to queue a memory error in its place.
  if (kc_error_queue.count == kc_error_queue.capacity && grow_queue() != 0) {
    if (!g_in_growth_failure) {
      g_in_growth_failure = 1;
      kc_errqu_post(KC_ERR_NO_MEMORY, __FILE__, __LINE__, "");
      g_in_growth_failure = 0;
    }
    return 1;
  }
  std::memcpy(&kc_error_queue.records[kc_error_queue.count], error, sizeof(Kc_Error));
  kc_error_queue.count++;
  return 0;
}

int kc_errqu_clear(void) {
  kc_error_queue.count = 0;
  return 0;
}

int kc_errqu_free(void) {
  kc_error_queue.records = static_cast<Kc_Error *>(kc_free(kc_error_queue.records));
  kc_error_queue.count = 0;
  kc_error_queue.capacity = 0;
  return 0;
}

int kc_errqu_pop(Kc_Error *out, int *found) {
  if (kc_error_queue.count == 0) {
    *found = 0;
    return 0;
  }
  std::memcpy(out, &kc_error_queue.records[0], sizeof(Kc_Error));
  // Closes the gap at the front so index 0 stays the oldest; with one record left it moves 0
  // bytes.
  std::memmove(&kc_error_queue.records[0], &kc_error_queue.records[1],
               sizeof(Kc_Error) * static_cast<size_t>(kc_error_queue.count - 1));
  kc_error_queue.count--;
  *found = 1;
  return 0;
}

int kc_errqu_get_count(int *count) {
  *count = kc_error_queue.count;
  return 0;
}

int kc_errqu_lines_on(void) { g_line_numbers = 1; return 0; }
int kc_errqu_lines_off(void) { g_line_numbers = 0; return 0; }

int kc_errqu_post(int code, const char *source, int line, const char *token) {
  const char *name = source ? source : "";
  // Moves name past each separator of either style, so "a/b\c.cpp" ends as "c.cpp".
  for (const char *p = name; *p; ++p) {
    if (*p == '\\' || *p == '/') name = p + 1;
  }
  char location[KC_ERR_LOCATION_MAX + 1];
  // The location is fixed as text now; switching line numbers later does not alter queued errors.
  if (g_line_numbers)
    kc_cfmt_snprintf(location, sizeof location, "%s(%d)", name, line);
  else
    kc_cfmt_snprintf(location, sizeof location, "%s", name);

  // The record is large; keep it off the stack of deep callers.
  Kc_Error *error = static_cast<Kc_Error *>(kc_malloc(sizeof(Kc_Error)));
  if (!error) return 0;
  kc_err_init(error, code, kc_msgsys_error_file(), location);
  if (token && !kc_str_is_blank(token)) kc_err_set_token(error, 1, token);
  kc_errqu_push(error);
  kc_free(error);
  return 0;
}

int kc_errqu_describe_flush(Kc_Report *sink) {
  char line[64];
  kc_cfmt_snprintf(line, sizeof line, "%d Errors in Queue", kc_error_queue.count);
  if (kc_rpt_print_line(sink, line)) return 1;
  Kc_Error *error = static_cast<Kc_Error *>(kc_malloc(sizeof(Kc_Error)));
  if (!error) {
    kc_errqu_post(KC_ERR_NO_MEMORY, __FILE__, __LINE__, "");
    return 1;
  }
  int result = 0;
  for (;;) {
    int found = 0;
    // Popped before printing, so an error whose printing fails is already gone while those behind
    // it stay queued.
    kc_errqu_pop(error, &found);
    if (!found) break;
    if (kc_err_describe(error, sink)) {
      result = 1;
      break;
    }
  }
  kc_free(error);
  return result;
}

int kc_errqu_describe_all(Kc_Report *sink) {
  char line[64];
  if (kc_rpt_print_line(sink, "")) return 1;
  kc_cfmt_snprintf(line, sizeof line, "%d Errors in Queue", kc_error_queue.count);
  if (kc_rpt_print_line(sink, line)) return 1;
  for (int i = 0; i < kc_error_queue.count; ++i) {
    if (kc_err_describe(&kc_error_queue.records[i], sink)) return 1;
  }
  return 0;
}

int kc_errqu_print_flush(void) { return kc_rpt_print_console(kc_errqu_describe_flush); }
int kc_errqu_print_all(void) { return kc_rpt_print_console(kc_errqu_describe_all); }
