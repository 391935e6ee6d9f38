#pragma once
/*
 * Kc_FeaturePoint: a named point of a feature (a point feature below it in
 * the process model), with an optional direction.
 *
 * Allocated by kc_fetpt_build or kc_fetpt_create (kc_malloc), freed with
 * kc_fetpt_free; the owning feature keeps its points in a Kc_PtrList.
 * kc_fetpt_set_point is the only change after construction.
 */
#include "kc_handle.h"
#include "kc_point.h"

struct Kc_Feature;
struct Kc_Report;

#define KC_NAME_MAX 31  // engine names: at most 31 characters (room for 32)

struct Kc_FeaturePoint {
  char name[KC_NAME_MAX + 1];  // host name, cut at 31 characters
  Kc_Handle handle;            // host point element
  Kc_Point location;
  Kc_Vector normal;            // meaningful only when has_normal
  int has_normal;              // 0 or 1
  Kc_Feature *owner;           // not owned
};

int kc_fetpt_build(Kc_FeaturePoint **out, const Kc_Handle *handle, Kc_Feature *owner);
// Mating copy: every field, the new owner, the normal negated when present.
int kc_fetpt_create(Kc_FeaturePoint **out, const Kc_FeaturePoint *source, Kc_Feature *owner);
int kc_fetpt_free(Kc_FeaturePoint *point);
int kc_fetpt_describe(const Kc_FeaturePoint *point, Kc_Report *rpt);
int kc_fetpt_get_owner(const Kc_FeaturePoint *point, Kc_Feature **owner);
int kc_fetpt_get_handle(const Kc_FeaturePoint *point, Kc_Handle *handle);
int kc_fetpt_get_name(const Kc_FeaturePoint *point, char name[KC_NAME_MAX + 1]);
int kc_fetpt_get_location(const Kc_FeaturePoint *point, Kc_Point *location, Kc_Vector *normal, int *has_normal);
int kc_fetpt_get_point(const Kc_FeaturePoint *point, Kc_Point *location);
int kc_fetpt_set_point(Kc_FeaturePoint *point, const Kc_Point *location);
// First point of that exact name over the engine's parts; found 0 when none.
int kc_fetpt_find_by_name(Kc_FeaturePoint **out, const char *name, int *found);
