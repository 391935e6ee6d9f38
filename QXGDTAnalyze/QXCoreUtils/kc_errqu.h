#pragma once
/*
 * The process-wide error queue and the engine's memory wrappers.
 *
 * The function that first detects a failure posts one error with
 * kc_errqu_post(code, __FILE__, __LINE__, ""); its callers pass the 1 up.
 * The queue holds Kc_Error records by value, oldest first; capacity 5 after
 * kc_errqu_init, growing by 5 records. Before init (or after free) a post
 * still works: growth starts from nothing.
 */
#include <cstddef>

struct Kc_Error;
struct Kc_Report;

// Error codes the engine posts; they are ids of "kc_error.msg".
enum KC_ERROR_CODES {
  KC_ERR_INVALID = 1,          // bad argument, index, mode, tag or file
  KC_ERR_HOST_QUERY = 2,       // a host model query failed
  KC_ERR_UNEXPECTED = 5,       // unexpected value or missing item
  KC_ERR_ZERO_VECTOR = 6,      // zero-length direction
  KC_ERR_ZERO_RADIUS = 7,      // circle radius not above the zero epsilon
  KC_ERR_CIRCLES_NOT_PARALLEL = 8,
  KC_ERR_CIRCLES_PRECONDITION = 9,
  KC_ERR_COINCIDENT_POINTS = 10,  // a line through two coincident points
  KC_ERR_NO_MEMORY = 11,
  KC_ERR_PROJECT_PARALLEL = 23,   // projected against a parallel axis or normal plane
  KC_ERR_PROJECT_DEGENERATE = 24, // plane normal degenerate in a point projection
  KC_ERR_THREE_POINT_CIRCLE = 26, // coincident or collinear points
  KC_ERR_FILE_OPEN = 37
};

int kc_errqu_push(const Kc_Error *error);
int kc_errqu_clear(void);
int kc_errqu_print_flush(void);
int kc_errqu_describe_flush(Kc_Report *sink);
int kc_errqu_print_all(void);
int kc_errqu_describe_all(Kc_Report *sink);
int kc_errqu_free(void);
// Empty queue: found 0 and out untouched; else the oldest is moved out.
int kc_errqu_pop(Kc_Error *out, int *found);
int kc_errqu_get_count(int *count);
int kc_errqu_init(void);
// Builds and queues an error record; always returns 0.
int kc_errqu_post(int code, const char *source, int line, const char *token);
int kc_errqu_lines_on(void);
int kc_errqu_lines_off(void);

// Null for size 0 or when memory is exhausted; posts nothing.
void *kc_malloc(size_t size);
// Resizes a block from kc_malloc (null ptr: a new block). Null when memory is
// exhausted, the old block then stays valid. Size 0 is refused with null.
void *kc_realloc(void *ptr, size_t size);
// Releases a non-null block; returns null to store back into the pointer.
void *kc_free(void *ptr);
