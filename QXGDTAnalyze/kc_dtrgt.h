#pragma once
/*
 * Kc_DatumTarget: a point, line, circular, polygonal or cylindrical target
 * of a datum. Owned by its datum; the feature it lies on is set by linking.
 */
#include "kc_dscpt.h"
#include "kc_handle.h"

struct Kc_Datum;
struct Kc_Feature;
struct Kc_Report;

#define KC_DTRGT_NAME_MAX 31

enum Kc_DatumTargetKind {
  KC_DTRGT_POINT = 1,
  KC_DTRGT_LINE = 2,
  KC_DTRGT_CIRCLE = 3,
  KC_DTRGT_POLYGON = 4,
  KC_DTRGT_CYLINDER = 5
};

struct Kc_DatumTarget {
  char name[KC_DTRGT_NAME_MAX + 1];
  Kc_Handle handle;
  int kind;                          // Kc_DatumTargetKind
  Kc_Feature *feature;               // set by linking, null before
  Kc_Datum *datum;                   // owning datum
  Kc_Point p1;                       // point, first line point, centre, first cylinder point
  Kc_Vector d1;                      // point direction, first line direction, circle normal
  Kc_Point p2;                       // second line point, second cylinder point
  Kc_Vector d2;                      // second line direction
  double r1;                         // circle: first radius
  double r2;                         // circle: second radius
  Kc_DiscretizedPointSet polygon;    // polygonal region
};

int kc_dtrgt_build(Kc_DatumTarget **out, const Kc_Handle *handle, Kc_Datum *datum);
// A failed build leaves nothing behind (*out null).
int kc_dtrgt_free(Kc_DatumTarget *target);
struct Kc_Message;
int kc_dtrgt_link(Kc_DatumTarget *target, int *valid, Kc_Message **message);
int kc_dtrgt_print(const Kc_DatumTarget *target);
int kc_dtrgt_get_handle(const Kc_DatumTarget *target, Kc_Handle *handle);
int kc_dtrgt_find_by_name(Kc_DatumTarget **out, const char *name, int *found);
int kc_dtrgt_describe(const Kc_DatumTarget *target, Kc_Report *rpt);
int kc_dtrgt_get_name(const Kc_DatumTarget *target, char name[KC_DTRGT_NAME_MAX + 1]);
int kc_dtrgt_get_kind(const Kc_DatumTarget *target, int *kind);
int kc_dtrgt_get_feature(const Kc_DatumTarget *target, Kc_Feature **feature);
int kc_dtrgt_get_point(const Kc_DatumTarget *target, Kc_Point *point, Kc_Vector *direction);
int kc_dtrgt_get_line(const Kc_DatumTarget *target, Kc_Point *p1, Kc_Vector *d1, Kc_Point *p2, Kc_Vector *d2);
int kc_dtrgt_get_circle(const Kc_DatumTarget *target, Kc_Point *centre, Kc_Vector *normal, double *r1, double *r2);
int kc_dtrgt_get_polygon(Kc_DatumTarget *target, Kc_DiscretizedPointSet **set);
int kc_dtrgt_get_cylinder(const Kc_DatumTarget *target, Kc_Point *p1, Kc_Point *p2);
