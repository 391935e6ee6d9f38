/*
 * Gives read access to the geometric part of a tolerance, its upper and lower segment, with one
 * call that completes the zone and one that prints it all. Results come back through out
 * parameters, and the int is 0 on success and 1 on failure. kc_gdtol_prepare_zone may add an upper
 * direction, so it belongs before the direction queries. The lower segment has meaning only for a
 * composite tolerance.
 */
#pragma once
// Geometric tolerances (kind 1 of Kc_Tolerance): zones, segments, DRFs and
// standard modifiers.
#include "kc_tol.h"

// Direction, rate, distance and low/high are valid only when the matching flag is 1.
int kc_gdtol_get_upper_zone(const Kc_Tolerance *tol, Kc_Feature *feature, double *size, int *shape, int *modifier,
                            int *has_direction, Kc_Vector *direction, int *has_refinement, double *rate,
                            int *has_projected, double *distance, int *unequal, double *low, double *high);
int kc_gdtol_get_lower_zone(const Kc_Tolerance *tol, Kc_Feature *feature, double *size, int *shape, int *modifier,
                            int *has_direction, Kc_Vector *direction, int *has_refinement, double *rate,
                            int *has_projected, double *distance, int *unequal, double *low, double *high);
// The segment's DRF as its datum references make it: none when the frame was
// built on the toleranced feature (kc_tol_get_drf gives that frame).
int kc_gdtol_get_upper_drf(const Kc_Tolerance *tol, Kc_Drf **drf, int *has);
// Also none when the tolerance is not composite.
int kc_gdtol_get_lower_drf(const Kc_Tolerance *tol, Kc_Drf **drf, int *has);
int kc_gdtol_is_composite(const Kc_Tolerance *tol, int *res);
int kc_gdtol_get_modifiers(const Kc_Tolerance *tol, int flags[KC_STANDARD_MODIFIER_COUNT]);
int kc_gdtol_get_upper_modifier(const Kc_Tolerance *tol, Kc_Modifier *mod);
int kc_gdtol_get_lower_modifier(const Kc_Tolerance *tol, Kc_Modifier *mod);
int kc_gdtol_get_upper_size(const Kc_Tolerance *tol, double *size);
int kc_gdtol_get_upper_size_callout(const Kc_Tolerance *tol, double *size);
int kc_gdtol_get_upper_size_stat(const Kc_Tolerance *tol, double *size);
// Answers without testing composite, as do the two variants below.
int kc_gdtol_get_lower_size(const Kc_Tolerance *tol, double *size);
int kc_gdtol_get_lower_size_callout(const Kc_Tolerance *tol, double *size);
int kc_gdtol_get_lower_size_stat(const Kc_Tolerance *tol, double *size);
int kc_gdtol_get_zone_direction(const Kc_Tolerance *tol, Kc_Feature *feature, int *has_direction,
                                Kc_Vector *direction);
// Flag 0 when the tolerance is not composite.
int kc_gdtol_get_lower_zone_direction(const Kc_Tolerance *tol, Kc_Feature *feature, int *has_direction,
                                      Kc_Vector *direction);
int kc_gdtol_get_lower_shape(const Kc_Tolerance *tol, int *shape);
int kc_gdtol_get_zone_shape(const Kc_Tolerance *tol, int *shape);
// Touches the upper segment only, and only for angularity, parallelism, perpendicularity and
// position.
int kc_gdtol_prepare_zone(Kc_Tolerance *tol);
int kc_gdtol_describe(const Kc_Tolerance *tol, Kc_Report *rpt);
