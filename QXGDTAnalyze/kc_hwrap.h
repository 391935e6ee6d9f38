#pragma once
/*
 * The host entry table: the engine's whole view of the process model. Each
 * entry forwards to one query body of the host adapter; when the body fails
 * it posts error 2 (module kc_hwrap) and returns 1; otherwise it converts the
 * body's raw values into engine types and codes (a code outside the listed
 * values is error 2 too).
 *
 * Conversions: host modifier codes 0 none, 1 MMC, 2 LMC, 3 RFS become
 * Kc_Modifier 0, 1, 3, 2; level geometry codes 1, 2, 3 become 1, 2, 4 and
 * anything else 6; a level's six axis flags set both senses of their axis. A
 * direction the host does not give, or gives as zero or NaN, comes out as
 * the vector kc_vec_init makes (1, 1, 1) with its flag 0 (a NaN component of
 * a feature point's direction counts as 0.0).
 *
 * Handle arrays and texts go to the caller, who hands them back with
 * kc_hwrap_free. Names are at most 31 characters; descriptions whole.
 */
#include "kc_dof.h"
#include "kc_handle.h"
#include "kc_mod.h"
#include "kc_point.h"
#include "kc_xform.h"

#define KC_HWRAP_NAME_MAX 31
#define KC_HWRAP_LEVEL_VALUES 12

// Parts and their contents.
int kc_hwrap_get_process_parts(int *count, Kc_Handle **handles);
int kc_hwrap_get_part_name(const Kc_Handle *h, char name[KC_HWRAP_NAME_MAX + 1]);
int kc_hwrap_get_part_description(const Kc_Handle *h, char **text);
int kc_hwrap_get_part_features(const Kc_Handle *h, int *count, Kc_Handle **handles);
int kc_hwrap_get_part_datums(const Kc_Handle *h, int *count, Kc_Handle **handles);

// Features.
int kc_hwrap_get_feature_name(const Kc_Handle *h, char name[KC_HWRAP_NAME_MAX + 1]);
int kc_hwrap_get_feature_description(const Kc_Handle *h, char **text);
int kc_hwrap_get_feature_kind_name(const Kc_Handle *h, char name[KC_HWRAP_NAME_MAX + 1]);
int kc_hwrap_get_feature_mean_shift(const Kc_Handle *h, int *has_shift, double *shift);
int kc_hwrap_get_feature_surfaces(const Kc_Handle *h, int *count, Kc_Handle **handles);
int kc_hwrap_get_subfeatures(const Kc_Handle *h, int *count, Kc_Handle **handles);
int kc_hwrap_get_feature_points(const Kc_Handle *h, int *count, Kc_Handle **handles);
int kc_hwrap_get_feature_tolerances(const Kc_Handle *h, int *count, Kc_Handle **handles);

// Surfaces (a negative element id is the second side face of a tab or slot).
// Kinds 1 to 6 and 8 as the host says; any other answer is 7 (complex).
int kc_hwrap_get_surface_kind(const Kc_Handle *h, int *kind);
// Arrays from kc_malloc (the caller frees them with kc_free); both null for
// count 0. A normal the host gives as zero or NaN comes out as (0, 0, 0):
// that point has no normal.
int kc_hwrap_get_modeling_points(const Kc_Handle *h, int *count, Kc_Point **points, Kc_Vector **normals);
int kc_hwrap_get_sphere(const Kc_Handle *h, Kc_Point *centre, double *radius, int *material);
int kc_hwrap_get_cylinder(const Kc_Handle *h, Kc_Point *p1, Kc_Point *p2, double *radius, int *material);
int kc_hwrap_get_cone(const Kc_Handle *h, Kc_Point *p1, double *r1, Kc_Point *p2, double *r2, int *material);
int kc_hwrap_get_revolution(const Kc_Handle *h, Kc_Point *p1, Kc_Point *p2, int *material);
// A zero or NaN host normal is error 6 (no plane without a normal).
int kc_hwrap_get_plane(const Kc_Handle *h, Kc_Point *point, Kc_Vector *normal);
int kc_hwrap_get_swept(const Kc_Handle *h, Kc_Vector *direction);
int kc_hwrap_get_torus(const Kc_Handle *h, Kc_Point *p1, Kc_Point *p2, Kc_Point *centre, double *radius,
                       int *material);

// Feature points.
int kc_hwrap_get_feature_point_name(const Kc_Handle *h, char name[KC_HWRAP_NAME_MAX + 1]);
int kc_hwrap_get_feature_point_description(const Kc_Handle *h, char **text);
int kc_hwrap_get_feature_point_location(const Kc_Handle *h, Kc_Point *location, Kc_Vector *normal,
                                        int *has_normal);

// Tolerances.
int kc_hwrap_get_tolerance_name(const Kc_Handle *h, char name[KC_HWRAP_NAME_MAX + 1]);
int kc_hwrap_get_tolerance_description(const Kc_Handle *h, char **text);
int kc_hwrap_get_tolerance_type(const Kc_Handle *h, int *characteristic);
int kc_hwrap_get_tolerance_stat_source(const Kc_Handle *h, int *source, int *count, double **values);
int kc_hwrap_get_geotol_zone(const Kc_Handle *h, double *size, int *shape, Kc_Modifier *modifier,
                             int *has_direction, Kc_Vector *direction, int *has_refinement, double *rate,
                             int *has_projected, double *distance, int *unequal, double *low, double *high);
int kc_hwrap_get_standard_modifiers(const Kc_Handle *h, int flags[17]);
// Datum references of the upper segment: count entries in each array
// (kc_malloc; null when count is 0); per level a present flag, mask, geometry
// code (Kc_VirtualGeometry) and 12 values.
int kc_hwrap_get_tolerance_drf(const Kc_Handle *h, int *count, Kc_Handle **datums, int **levels,
                               Kc_Modifier **modifiers, int present[3], Kc_DofMask masks[3], int kinds[3],
                               double values[3][KC_HWRAP_LEVEL_VALUES]);
int kc_hwrap_is_composite(const Kc_Handle *h, int *composite);
int kc_hwrap_get_lower_zone(const Kc_Handle *h, double *size, int *shape, Kc_Modifier *modifier,
                            int *has_direction, Kc_Vector *direction, int *has_refinement, double *rate,
                            int *has_projected, double *distance, int *unequal, double *low, double *high);
int kc_hwrap_get_lower_drf(const Kc_Handle *h, int *count, Kc_Handle **datums, int **levels,
                           Kc_Modifier **modifiers, int present[3], Kc_DofMask masks[3], int kinds[3],
                           double values[3][KC_HWRAP_LEVEL_VALUES]);
int kc_hwrap_get_straightness_axis_flag(const Kc_Handle *h, int *flag);
int kc_hwrap_get_size_values(const Kc_Handle *h, double *low, double *high, int *relative, int *has_nominal,
                             double *nominal, int *has_direction, Kc_Vector *direction, Kc_Point *point);
int kc_hwrap_get_pm_values(const Kc_Handle *h, double *low, double *high, int *has_direction, Kc_Vector *direction,
                           int *relative);
int kc_hwrap_get_gage_size(const Kc_Handle *h, double *size);
int kc_hwrap_get_pm_drf(const Kc_Handle *h, Kc_Handle *datum, int *present, Kc_DofMask *mask, int *kind,
                        double values[KC_HWRAP_LEVEL_VALUES]);

// Datums and datum targets (points and directions as three doubles).
int kc_hwrap_get_datum_name(const Kc_Handle *h, char name[KC_HWRAP_NAME_MAX + 1]);
int kc_hwrap_get_datum_kind(const Kc_Handle *h, int *kind);
int kc_hwrap_get_datum_features(const Kc_Handle *h, int *count, Kc_Handle **handles);
int kc_hwrap_get_datum_targets(const Kc_Handle *h, int *count, Kc_Handle **handles);
int kc_hwrap_get_datum_target_kind(const Kc_Handle *h, int *kind);
int kc_hwrap_get_datum_target_name(const Kc_Handle *h, char name[KC_HWRAP_NAME_MAX + 1]);
int kc_hwrap_get_datum_target_point(const Kc_Handle *h, Kc_Handle *feature, double point[3], double direction[3]);
int kc_hwrap_get_datum_target_line(const Kc_Handle *h, Kc_Handle *feature, double p1[3], double p2[3],
                                   double d1[3], double d2[3]);
int kc_hwrap_get_datum_target_circle(const Kc_Handle *h, Kc_Handle *feature, double centre[3], double normal[3],
                                     double *r1, double *r2);
int kc_hwrap_get_datum_target_polygon(const Kc_Handle *h, Kc_Handle *feature, int *count, double **points,
                                      double **normals);
int kc_hwrap_get_datum_target_cylinder(const Kc_Handle *h, Kc_Handle *feature, double p1[3], double p2[3]);

// Files and buffers.
int kc_hwrap_find_install_file(const char *name, char **path, int *found);
int kc_hwrap_free(void *buffer);
// 1 when memory ran out in a host query of this run (every later query then
// fails with error 11): what fails after it needs no explaining, only ending.
int kc_hwrap_out_of_memory(int *flag);

// Entries no part of the system calls; they keep the table's shape.
int kc_hwrap_query_a(const Kc_Handle *h, int *out);
int kc_hwrap_query_b(const Kc_Handle *h, int *out);
int kc_hwrap_query_c(const Kc_Handle *h, int *out);
int kc_hwrap_query_d(const Kc_Handle *h, int *out1, int *out2);
int kc_hwrap_query_e(const Kc_Handle *h, int *out);
int kc_hwrap_query_f(const Kc_Handle *h, int *out);
int kc_hwrap_query_g(const Kc_Handle *h);
int kc_hwrap_query_h(const Kc_Handle *h, int *out);
int kc_hwrap_query_i(const Kc_Handle *h, int *out1, int *out2);
int kc_hwrap_query_j(const Kc_Handle *h, double out[11]);
int kc_hwrap_query_k(const Kc_Handle *h, double out[11]);
int kc_hwrap_query_l(const Kc_Handle *h);
int kc_hwrap_query_m(const Kc_Handle *h);
int kc_hwrap_get_transform(const Kc_Handle *h, Kc_Transform *t);
int kc_hwrap_get_flags4(const Kc_Handle *h, int flags[4]);
int kc_hwrap_get_vector(const Kc_Handle *h, Kc_Vector *v);
