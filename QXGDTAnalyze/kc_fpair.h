#pragma once
/*
 * Kc_FeaturePair: object and target features of one mating contact, with
 * their placements into assembly coordinates. Allocated by kc_fpair_create,
 * released by kc_fpair_free; the pair does not own its features.
 *
 * Ordered lists of pairs (Kc_PtrList of Kc_FeaturePair) feed the mating-
 * pattern finders and mappers below. A finder scans consecutive pairs from a
 * start index and reports found, the pattern geometry in assembly
 * coordinates and the index of the last pair it accepted (last is written
 * only for accepted pairs). A mapper runs its finder and turns the accepted
 * run into point pairs: object and target Kc_ModelPoint in their owner
 * feature's coordinates, with their effective locations in assembly
 * coordinates; a result is usable only when found and mapped are both 1.
 * Every function returns 0, or 1 after posting an error (module kc_fpair).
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

// Allocates a pair holding copies of every argument. A count outside 1 to 3
// or a null feature posts error 1; no memory posts 11; *out is null then.
int kc_fpair_create(Kc_FeaturePair **out, Kc_Feature *const *objects, int object_count,
                    const Kc_Transform *object_placement, Kc_Feature *const *targets, int target_count,
                    const Kc_Transform *target_placement, int floats, int fastener, double object_size,
                    double target_size, int has_plane, const Kc_Plane *plane);
// Releases the record (null ignored), not its features.
int kc_fpair_free(Kc_FeaturePair *pair);
// "Feature Pair" underlined, then the object, target and plane lines, 4 deeper.
int kc_fpair_describe(const Kc_FeaturePair *pair, Kc_Report *rpt);
// The pair's own feature arrays (not copies).
int kc_fpair_get_features(Kc_FeaturePair *pair, Kc_Feature ***objects, int *object_count, Kc_Feature ***targets,
                          int *target_count);
// Copies every field out; the arrays receive count entries.
int kc_fpair_get_all(const Kc_FeaturePair *pair, Kc_Feature *objects[KC_FPAIR_MAX_FEATURES], int *object_count,
                     Kc_Transform *object_placement, Kc_Feature *targets[KC_FPAIR_MAX_FEATURES], int *target_count,
                     Kc_Transform *target_placement, int *floats, int *fastener, double *object_size,
                     double *target_size, int *has_plane, Kc_Plane *plane);
int kc_fpair_get_features_and_placements(const Kc_FeaturePair *pair, Kc_Feature *objects[KC_FPAIR_MAX_FEATURES],
                                         int *object_count, Kc_Transform *object_placement,
                                         Kc_Feature *targets[KC_FPAIR_MAX_FEATURES], int *target_count,
                                         Kc_Transform *target_placement);
int kc_fpair_get_plane(const Kc_FeaturePair *pair, int *has_plane, Kc_Plane *plane);
// First pair of first..last (inclusive) whose object side holds a or one of
// its ancestors and whose target side holds b or one of its ancestors.
int kc_fpair_find_pair_of(const Kc_PtrList *pairs, int first, int last, const Kc_Feature *a, const Kc_Feature *b,
                          Kc_FeaturePair **pair, int *found);
// Placement of the side of the first pair of first..last that holds f or an
// ancestor (object side tested before target side in each pair).
int kc_fpair_find_placement_of(const Kc_PtrList *pairs, int first, int last, const Kc_Feature *f,
                               Kc_Transform *placement, int *found);

// Whether a Complex Feature is planar: every subfeature a Plane parallel to
// the first, whose plane is returned. No subfeatures: error 1.
int kc_cmplx_get_plane(Kc_Feature *f, int *is_planar, Kc_Plane *plane);

// Mating-pattern finders over a list of pairs from index start.
int kc_fpair_find_planar(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last);
int kc_fpair_find_coaxial(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, int *last);
int kc_fpair_find_coaxial_tapered(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, int *last);
int kc_fpair_find_concentric_spheres(Kc_PtrList *pairs, int start, int *found, Kc_Point *centre, int *last);
int kc_fpair_find_pins_on_plane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last);
int kc_fpair_find_pin_on_plane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last);
int kc_fpair_find_midplane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last);
// Clears the floats flag of every accepted pair when found.
int kc_fpair_find_pin_on_pin(Kc_PtrList *pairs, int start, int *found, Kc_Line *line, Kc_Plane *plane, int *last);
int kc_fpair_find_axis_in_midplane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, Kc_Line *axis,
                                   int *last);
int kc_fpair_find_offset_axes(Kc_PtrList *pairs, int start, int *found, Kc_Line *object_axis, Kc_Line *target_axis,
                              int *last);
// The two outermost of two or more parallel, distinct axes.
int kc_fpair_find_axis_pattern(Kc_PtrList *pairs, int start, int *found, Kc_Line lines[2], int *pattern, int *last);
// The one pair at start; an index outside the list is error 1.
int kc_fpair_find_plane_pattern(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last);

// Plane-forming mappers: three point pairs on a plane.
int kc_fpair_map_planar(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane,
                        Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3],
                        Kc_Point target_points[3], int *last);
int kc_fpair_map_pins_on_plane(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane,
                               Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3],
                               Kc_Point target_points[3], int *last);
// use_direction 1 narrows slot-to-slot and tab-to-tab contacts across direction.
int kc_fpair_map_midplane(Kc_PtrList *pairs, int start, const Kc_Vector *direction, int use_direction, int *found,
                          int *mapped, Kc_Plane *plane, Kc_ModelPoint object_mpts[3], Kc_Point object_points[3],
                          Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int floats[3], int fastener[3],
                          double object_sizes[3], double target_sizes[3], int *last);
int kc_fpair_map_plane_pattern(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane,
                               Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3],
                               Kc_Point target_points[3], int floats[3], int fastener[3], double object_sizes[3],
                               double target_sizes[3], int *last);

// Axis-forming mappers.
// Pairs 0 and 1 on the axis, 2 radial; float and fastener data for 0 and 1.
int kc_fpair_map_coaxial(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *axis,
                         Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3],
                         Kc_Point target_points[3], int floats[2], int fastener[2], double object_sizes[2],
                         double target_sizes[2], int *last);
int kc_fpair_map_coaxial_tapered(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *axis,
                                 Kc_ModelPoint object_mpts[3], Kc_Point object_points[3],
                                 Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int *last);
int kc_fpair_map_offset_axes(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *object_axis,
                             Kc_Line *target_axis, Kc_ModelPoint object_mpts[2], Kc_Point object_points[2],
                             Kc_ModelPoint target_mpts[2], Kc_Point target_points[2], int floats[2], int fastener[2],
                             double object_sizes[2], double target_sizes[2], int *last);
// Pairs 0 and 1 on the first axis, 2 on the second.
int kc_fpair_map_axis_pattern(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line axes[2], int *pattern,
                              Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3],
                              Kc_Point target_points[3], int floats[3], int fastener[3], double object_sizes[3],
                              double target_sizes[3], int *last);

// Line-contact mappers: two point pairs.
int kc_fpair_map_pin_on_plane(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane,
                              Kc_ModelPoint object_mpts[2], Kc_Point object_points[2], Kc_ModelPoint target_mpts[2],
                              Kc_Point target_points[2], int *last);
int kc_fpair_map_pin_on_pin(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *line, Kc_Plane *plane,
                            Kc_ModelPoint object_mpts[2], Kc_Point object_points[2], Kc_ModelPoint target_mpts[2],
                            Kc_Point target_points[2], int *last);
int kc_fpair_map_axis_in_midplane(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane,
                                  Kc_Line *axis, Kc_ModelPoint object_mpts[2], Kc_Point object_points[2],
                                  Kc_ModelPoint target_mpts[2], Kc_Point target_points[2], int floats[2],
                                  int fastener[2], double object_sizes[2], double target_sizes[2], int *last);

// Sphere and ball-contact mappers. found is set only together with mapped.
int kc_fpair_map_concentric_spheres(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Point *centre,
                                    Kc_ModelPoint object_mpts[3], Kc_Point object_points[3],
                                    Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int *floats, int *last);
// One pair with a Ball on one side; an index outside the list is error 1.
int kc_fpair_map_ball_contact(Kc_PtrList *pairs, int index, int *found, int *mapped, Kc_Plane *plane,
                              Kc_ModelPoint *object_mpt, Kc_Point *object_point, Kc_ModelPoint *target_mpt,
                              Kc_Point *target_point, int *last);
int kc_fpair_map_two_ball_contacts(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane,
                                   Kc_ModelPoint object_mpts[2], Kc_Point object_points[2],
                                   Kc_ModelPoint target_mpts[2], Kc_Point target_points[2], int *last);
int kc_fpair_map_ball_contact_plane(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane,
                                    Kc_ModelPoint object_mpts[3], Kc_Point object_points[3],
                                    Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int *last);
int kc_fpair_map_three_ball_axis(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *axis,
                                 Kc_Point *centre, Kc_ModelPoint object_mpts[3], Kc_Point object_points[3],
                                 Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int *last);
int kc_fpair_map_six_ball_axis(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *axis,
                               Kc_Point centres[2], Kc_ModelPoint object_mpts[6], Kc_Point object_points[6],
                               Kc_ModelPoint target_mpts[6], Kc_Point target_points[6], int *last);
int kc_fpair_map_two_ball_axis(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *axis,
                               Kc_ModelPoint object_mpts[2], Kc_Point object_points[2], Kc_ModelPoint target_mpts[2],
                               Kc_Point target_points[2], int *last);
int kc_fpair_map_ball_pairs_two_axes(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line axes[2],
                                     Kc_ModelPoint object_mpts[4], Kc_Point object_points[4],
                                     Kc_ModelPoint target_mpts[4], Kc_Point target_points[4], int *last);

// Tests: the mapper of the same pattern with scratch points; found, geometry
// and last passed through.
int kc_fpair_test_ball_contact(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last);
int kc_fpair_test_two_ball_contacts(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last);
int kc_fpair_test_ball_contact_plane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last);
int kc_fpair_test_three_ball_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, Kc_Point *centre,
                                  int *last);
int kc_fpair_test_six_ball_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, Kc_Point centres[2],
                                int *last);
int kc_fpair_test_ball_pairs_two_axes(Kc_PtrList *pairs, int start, int *found, Kc_Line axes[2], int *last);
int kc_fpair_test_two_ball_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, int *last);

// The datum classification's names for the same patterns:
// ball plane = two ball contacts, ball triple plane = ball contact plane,
// vblock = ball pairs on two axes, two-point axis = two-ball axis, axes in
// plane pattern = plane pattern. The three- and six-point axes give as second
// line the axis moved through the ring centre (six: through both centres).
int kc_fpair_find_axes_in_plane_pattern(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last);
int kc_fpair_find_ball_plane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last);
int kc_fpair_find_ball_triple_plane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last);
int kc_fpair_find_two_point_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, int *last);
int kc_fpair_find_three_point_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, Kc_Line *second,
                                   int *last);
int kc_fpair_find_six_point_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, Kc_Line *second,
                                 int *last);
int kc_fpair_find_vblock(Kc_PtrList *pairs, int start, int *found, Kc_Line lines[2], int *last);
