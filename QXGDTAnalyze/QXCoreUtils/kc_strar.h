#pragma once
/*
 * Kc_StrArray: a fixed, resizable number of strings. An entry never set reads
 * as "", and each entry keeps its buffer for later, shorter values.
 * Allocated when strings is not null and count is not 0; init does not
 * release an earlier allocation (free first). The array owns every buffer.
 */
struct Kc_Report;

struct Kc_StrArray {
  int count;          // entries, at least 1 once allocated
  char **strings;     // entry i or null when never set
  int *capacities;    // longest string entry i's buffer takes; 0 when null
};

int kc_strar_print(const Kc_StrArray *array);
int kc_strar_describe(const Kc_StrArray *array, Kc_Report *sink);
int kc_strar_free(Kc_StrArray *array);
int kc_strar_get_count(const Kc_StrArray *array, int *count);
// The entry as stored (owned by the array); a null entry reads as "".
int kc_strar_get(const Kc_StrArray *array, int index, const char **text);
int kc_strar_init(Kc_StrArray *array, int count);
// Splits every entry into pieces of at most width characters, stored in order
// in out (initialised here); map[i] is the index in out of entry i's first
// piece. The caller frees out and map (kc_free).
int kc_strar_wrap(const Kc_StrArray *array, int width, Kc_StrArray *out, int **map,
                  int *map_count);
int kc_strar_resize(Kc_StrArray *array, int count);
int kc_strar_set(Kc_StrArray *array, int index, const char *text);
