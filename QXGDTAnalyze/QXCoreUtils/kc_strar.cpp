/*
 * Manages an array of owned strings through two parallel heap arrays, one of text pointers and one
 * of buffer capacities, which must change together. kc_strar_init has to come before the other
 * operations, and kc_strar_set creates an entry's buffer on first use. kc_strar_wrap builds a
 * second array from the first through the same init and set calls. kc_strar_print opens a console
 * report and passes it to kc_strar_describe. Errors are posted through one helper that returns 1.
 */
#include "kc_cfmt.h"
#include "kc_strar.h"

#include <cstdio>
#include <cstring>

#include "kc_errqu.h"
#include "kc_rpt.h"
#include "kc_str.h"

namespace {
// The caller passes its own __LINE__, since using it here would report this helper's line for
// every error.
int post(int code, int line) {
  kc_errqu_post(code, __FILE__, line, "");
  return 1;
}
// Reads the fields as they stand, so a record must be zeroed or initialised before its first use.
bool allocated(const Kc_StrArray *a) { return a->strings != nullptr && a->count != 0; }
}  // namespace

int kc_strar_init(Kc_StrArray *array, int count) {
  if (count < 1) return post(KC_ERR_INVALID, __LINE__);
  char **strings = static_cast<char **>(kc_malloc(sizeof(char *) * static_cast<size_t>(count)));
  if (!strings) return post(KC_ERR_NO_MEMORY, __LINE__);
  int *caps = static_cast<int *>(kc_malloc(sizeof(int) * static_cast<size_t>(count)));
  if (!caps) {
    kc_free(strings);
    return post(KC_ERR_NO_MEMORY, __LINE__);
  }
  for (int i = 0; i < count; ++i) {
    strings[i] = nullptr;
    caps[i] = 0;
  }
  // The record is written only after both allocations succeed, so a failed init leaves it as it
  // was.
  array->count = count;
  array->strings = strings;
  array->capacities = caps;
  return 0;
}

int kc_strar_free(Kc_StrArray *array) {
  if (!array->strings) return 0;
  for (int i = 0; i < array->count; ++i) kc_free(array->strings[i]);
  array->strings = static_cast<char **>(kc_free(array->strings));
  array->capacities = static_cast<int *>(kc_free(array->capacities));
  array->count = 0;
  return 0;
}

int kc_strar_get_count(const Kc_StrArray *array, int *count) {
  if (!allocated(array)) return post(KC_ERR_INVALID, __LINE__);
  *count = array->count;
  return 0;
}

int kc_strar_get(const Kc_StrArray *array, int index, const char **text) {
  if (!allocated(array) || index < 0 || index >= array->count) return post(KC_ERR_INVALID, __LINE__);
  *text = array->strings[index] ? array->strings[index] : "";
  return 0;
}

int kc_strar_set(Kc_StrArray *array, int index, const char *text) {
  if (!allocated(array) || index < 0 || index >= array->count) return post(KC_ERR_INVALID, __LINE__);
  const char *s = text ? text : "";
  // Copying a buffer onto itself with strncpy would be undefined.
  if (s == array->strings[index]) return 0;  // the entry's own text
  int len = kc_str_len(s);
  // Capacity records the buffer's size, not the current length: after "abcdef" it is 6 and stays 6
  // when "xy" reuses the buffer, while an 8-character text needs a new one.
  if (array->strings[index] && len <= array->capacities[index]) {
    kc_str_ncopy(array->strings[index], s, array->capacities[index]);
    return 0;
  }
  array->strings[index] = static_cast<char *>(kc_free(array->strings[index]));
  // Keeps the capacity in step with the released buffer, so if the copy below fails the entry does
  // not claim room it lacks.
  array->capacities[index] = 0;
  char *copy = kc_str_dup(s);
  if (!copy) return post(KC_ERR_NO_MEMORY, __LINE__);
  array->strings[index] = copy;
  array->capacities[index] = len;
  return 0;
}

int kc_strar_resize(Kc_StrArray *array, int count) {
  if (!allocated(array) || count < 1) return post(KC_ERR_INVALID, __LINE__);
  if (count == array->count) return 0;
  if (count < array->count) {
    // Shrinking releases the dropped texts but keeps both arrays at their old size. Growing later
    // still allocates new arrays.
    for (int i = count; i < array->count; ++i) {
      array->strings[i] = static_cast<char *>(kc_free(array->strings[i]));
      array->capacities[i] = 0;
    }
    array->count = count;
    return 0;
  }
  // Both new arrays are obtained before the old ones are touched, so running out of memory leaves
  // the array unchanged.
  char **strings = static_cast<char **>(kc_malloc(sizeof(char *) * static_cast<size_t>(count)));
  if (!strings) return post(KC_ERR_NO_MEMORY, __LINE__);
  int *caps = static_cast<int *>(kc_malloc(sizeof(int) * static_cast<size_t>(count)));
  if (!caps) {
    kc_free(strings);
    return post(KC_ERR_NO_MEMORY, __LINE__);
  }
  for (int i = 0; i < count; ++i) {
    // Only pointers move, so text handed out by kc_strar_get stays valid when the array grows.
    strings[i] = i < array->count ? array->strings[i] : nullptr;
    caps[i] = i < array->count ? array->capacities[i] : 0;
  }
  kc_free(array->strings);
  kc_free(array->capacities);
  array->strings = strings;
  array->capacities = caps;
  array->count = count;
  return 0;
}

int kc_strar_wrap(const Kc_StrArray *array, int width, Kc_StrArray *out, int **map,
                  int *map_count) {
  if (width < 1) return post(KC_ERR_INVALID, __LINE__);
  int count = 0;
  if (kc_strar_get_count(array, &count)) return 1;
  // Handed over through map at once, so the caller has it to free even when a later step fails.
  int *index = static_cast<int *>(kc_malloc(sizeof(int) * static_cast<size_t>(count)));
  if (!index) return post(KC_ERR_NO_MEMORY, __LINE__);
  *map = index;
  *map_count = count;
  auto pieces = [&](int i) {
    int len = array->strings[i] ? kc_str_len(array->strings[i]) : 0;
    // Rounds up: length 10 at width 4 gives 9 / 4 + 1 = 3 pieces.
    return (len - 1) / width + 1;  // truncates toward zero: an empty entry
                                   // gives one piece, none when width is 1
  };
  int total = 0;
  for (int i = 0; i < count; ++i) total += pieces(i);
  if (kc_strar_init(out, total)) return 1;
  index[0] = 0;
  // Running sum of the piece counts: lengths 10 and 3 at width 4 give map 0, 3 and four pieces in
  // out.
  for (int i = 0; i + 1 < count; ++i) index[i + 1] = index[i] + pieces(i);
  char *piece = static_cast<char *>(kc_malloc(static_cast<size_t>(width) + 1));
  if (!piece) return post(KC_ERR_NO_MEMORY, __LINE__);
  int result = 0;
  for (int i = 0; i < count && result == 0; ++i) {
    const char *s = array->strings[i] ? array->strings[i] : "";
    int len = kc_str_len(s);
    for (int p = 0; p < pieces(i) && result == 0; ++p) {
      int from = p * width;
      // Only an empty entry takes the "" branch, as any other piece starts before len. One buffer
      // serves all pieces because kc_strar_set copies the text.
      kc_str_ncopy(piece, from < len ? s + from : "", width);
      result = kc_strar_set(out, index[i] + p, piece);
    }
  }
  kc_free(piece);
  return result;
}

int kc_strar_describe(const Kc_StrArray *array, Kc_Report *sink) {
  if (kc_rpt_print_underlined(sink, "String Array", '-')) return 1;
  int indent = 0;
  kc_rpt_get_indent(sink, &indent);
  kc_rpt_set_indent(sink, indent + 4);
  int result = 0;
  if (allocated(array)) {
    char line[128];
    kc_cfmt_snprintf(line, sizeof line, "String array can hold %d strings", array->count);
    result = kc_rpt_print_line(sink, line);
    for (int i = 0; i < array->count && result == 0; ++i) {
      const char *s = nullptr;
      result = kc_strar_get(array, i, &s);
      // Leaves the loop rather than the function, so the sink's indent is restored below.
      if (result) break;
      // The 10-character prefix plus at most 80 characters of text fits line; longer entries are
      // shown cut.
      kc_cfmt_snprintf(line, sizeof line, "%s%.80s", i == 0 ? "Strings : " : "          ", s);
      result = kc_rpt_print_line(sink, line);
    }
  } else {
    result = kc_rpt_print_line(sink, "String array NOT allocated");
  }
  kc_rpt_set_indent(sink, indent);
  return result;
}

int kc_strar_print(const Kc_StrArray *array) {
  Kc_Report rpt;
  kc_rpt_init_console(&rpt);
  int result = kc_rpt_print_line(&rpt, "");
  if (result == 0) result = kc_strar_describe(array, &rpt);
  kc_rpt_close(&rpt);
  return result;
}
