#pragma once
/*
 * Kc_FeaturePair: object and target features of one mating contact, with
 * their placements into assembly coordinates. Allocated by kc_fpair_create,
 * released by kc_fpair_free; the pair does not own its features.
 */
#include "kc_mpt.h"
#include "kc_plane.h"
#include "kc_xform.h"

struct Kc_Feature;
struct Kc_PtrList;
struct Kc_Report;

#define KC_FPAIR_MAX_FEATURES 3

struct Kc_FeaturePair {
  Kc_Feature *object[KC_FPAIR_MAX_FEATURES];
  int object_count;               // 1 to 3
  Kc_Transform object_placement;
  Kc_Feature *target[KC_FPAIR_MAX_FEATURES];
  int target_count;
  Kc_Transform target_placement;
  int floats;
  int fastener;
  double object_fastener_size;
  double target_fastener_size;
  int has_plane;
  Kc_Plane plane;                 // plane of movement, assembly coordinates
};

int kc_fpair_create(Kc_FeaturePair **out, Kc_Feature *const *objects, int object_count,
                    const Kc_Transform *object_placement, Kc_Feature *const *targets, int target_count,
                    const Kc_Transform *target_placement, int floats, int fastener, double object_size,
                    double target_size, int has_plane, const Kc_Plane *plane);
int kc_fpair_free(Kc_FeaturePair *pair);
int kc_fpair_describe(const Kc_FeaturePair *pair, Kc_Report *rpt);
int kc_fpair_get_features(Kc_FeaturePair *pair, Kc_Feature ***objects, int *object_count, Kc_Feature ***targets,
                          int *target_count);

// Mating-pattern finders over a list of pairs from index start.
int kc_fpair_find_planar(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last);
int kc_fpair_find_midplane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last);
int kc_fpair_find_axis_in_midplane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, Kc_Line *axis,
                                   int *last);
int kc_fpair_find_axes_in_plane_pattern(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last);
int kc_fpair_find_axis_pattern(Kc_PtrList *pairs, int start, int *found, Kc_Line lines[2], int *pattern, int *last);
int kc_fpair_find_coaxial(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, int *last);
int kc_fpair_find_coaxial_tapered(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, int *last);
int kc_fpair_find_concentric_spheres(Kc_PtrList *pairs, int start, int *found, Kc_Point *centre, int *last);
int kc_fpair_find_ball_plane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last);
int kc_fpair_find_ball_triple_plane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last);
int kc_fpair_find_two_point_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, int *last);
int kc_fpair_find_three_point_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, Kc_Line *second,
                                   int *last);
int kc_fpair_find_six_point_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, Kc_Line *second,
                                 int *last);
int kc_fpair_find_vblock(Kc_PtrList *pairs, int start, int *found, Kc_Line lines[2], int *last);
int kc_fpair_map_ball_contact(Kc_PtrList *pairs, int index, int *ok, int *ok2, Kc_Plane *plane,
                              Kc_ModelPoint *object_mpt, Kc_Point *object_point, Kc_ModelPoint *target_mpt,
                              Kc_Point *target_point, int *last);
int kc_fpair_test_ball_contact(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last);
