// Entry points of the pair module not built yet: each posts error 5 and fails.
#include "kc_errqu.h"
#include "kc_fpair.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

static int NotBuilt(int line) {
  kc_errqu_post(KC_ERR_UNEXPECTED, "kc_fpair", line, "");
  return 1;
}

int kc_fpair_describe(const Kc_FeaturePair *pair, Kc_Report *rpt) { return NotBuilt(__LINE__); }
int kc_fpair_get_all(const Kc_FeaturePair *pair, Kc_Feature *objects[KC_FPAIR_MAX_FEATURES], int *object_count, Kc_Transform *object_placement, Kc_Feature *targets[KC_FPAIR_MAX_FEATURES], int *target_count, Kc_Transform *target_placement, int *floats, int *fastener, double *object_size, double *target_size, int *has_plane, Kc_Plane *plane) { return NotBuilt(__LINE__); }
int kc_fpair_get_features_and_placements(const Kc_FeaturePair *pair, Kc_Feature *objects[KC_FPAIR_MAX_FEATURES], int *object_count, Kc_Transform *object_placement, Kc_Feature *targets[KC_FPAIR_MAX_FEATURES], int *target_count, Kc_Transform *target_placement) { return NotBuilt(__LINE__); }
int kc_fpair_get_plane(const Kc_FeaturePair *pair, int *has_plane, Kc_Plane *plane) { return NotBuilt(__LINE__); }
int kc_fpair_find_pair_of(const Kc_PtrList *pairs, int first, int last, const Kc_Feature *a, const Kc_Feature *b, Kc_FeaturePair **pair, int *found) { return NotBuilt(__LINE__); }
int kc_fpair_find_placement_of(const Kc_PtrList *pairs, int first, int last, const Kc_Feature *f, Kc_Transform *placement, int *found) { return NotBuilt(__LINE__); }
int kc_cmplx_get_plane(Kc_Feature *f, int *is_planar, Kc_Plane *plane) { return NotBuilt(__LINE__); }
int kc_fpair_find_pins_on_plane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) { return NotBuilt(__LINE__); }
int kc_fpair_find_pin_on_plane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) { return NotBuilt(__LINE__); }
int kc_fpair_find_pin_on_pin(Kc_PtrList *pairs, int start, int *found, Kc_Line *line, Kc_Plane *plane, int *last) { return NotBuilt(__LINE__); }
int kc_fpair_find_offset_axes(Kc_PtrList *pairs, int start, int *found, Kc_Line *object_axis, Kc_Line *target_axis, int *last) { return NotBuilt(__LINE__); }
int kc_fpair_find_plane_pattern(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) { return NotBuilt(__LINE__); }
int kc_fpair_map_planar(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane, Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int *last) { return NotBuilt(__LINE__); }
int kc_fpair_map_pins_on_plane(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane, Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int *last) { return NotBuilt(__LINE__); }
int kc_fpair_map_midplane(Kc_PtrList *pairs, int start, const Kc_Vector *direction, int use_direction, int *found, int *mapped, Kc_Plane *plane, Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int floats[3], int fastener[3], double object_sizes[3], double target_sizes[3], int *last) { return NotBuilt(__LINE__); }
int kc_fpair_map_plane_pattern(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane, Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int floats[3], int fastener[3], double object_sizes[3], double target_sizes[3], int *last) { return NotBuilt(__LINE__); }
int kc_fpair_map_coaxial(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *axis, Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int floats[2], int fastener[2], double object_sizes[2], double target_sizes[2], int *last) { return NotBuilt(__LINE__); }
int kc_fpair_map_coaxial_tapered(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *axis, Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int *last) { return NotBuilt(__LINE__); }
int kc_fpair_map_offset_axes(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *object_axis, Kc_Line *target_axis, Kc_ModelPoint object_mpts[2], Kc_Point object_points[2], Kc_ModelPoint target_mpts[2], Kc_Point target_points[2], int floats[2], int fastener[2], double object_sizes[2], double target_sizes[2], int *last) { return NotBuilt(__LINE__); }
int kc_fpair_map_axis_pattern(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line axes[2], int *pattern, Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int floats[3], int fastener[3], double object_sizes[3], double target_sizes[3], int *last) { return NotBuilt(__LINE__); }
int kc_fpair_map_pin_on_plane(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane, Kc_ModelPoint object_mpts[2], Kc_Point object_points[2], Kc_ModelPoint target_mpts[2], Kc_Point target_points[2], int *last) { return NotBuilt(__LINE__); }
int kc_fpair_map_pin_on_pin(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *line, Kc_Plane *plane, Kc_ModelPoint object_mpts[2], Kc_Point object_points[2], Kc_ModelPoint target_mpts[2], Kc_Point target_points[2], int *last) { return NotBuilt(__LINE__); }
int kc_fpair_map_axis_in_midplane(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane, Kc_Line *axis, Kc_ModelPoint object_mpts[2], Kc_Point object_points[2], Kc_ModelPoint target_mpts[2], Kc_Point target_points[2], int floats[2], int fastener[2], double object_sizes[2], double target_sizes[2], int *last) { return NotBuilt(__LINE__); }
int kc_fpair_map_concentric_spheres(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Point *centre, Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int *floats, int *last) { return NotBuilt(__LINE__); }
int kc_fpair_map_two_ball_contacts(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane, Kc_ModelPoint object_mpts[2], Kc_Point object_points[2], Kc_ModelPoint target_mpts[2], Kc_Point target_points[2], int *last) { return NotBuilt(__LINE__); }
int kc_fpair_map_ball_contact_plane(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane, Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int *last) { return NotBuilt(__LINE__); }
int kc_fpair_map_three_ball_axis(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *axis, Kc_Point *centre, Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int *last) { return NotBuilt(__LINE__); }
int kc_fpair_map_six_ball_axis(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *axis, Kc_Point centres[2], Kc_ModelPoint object_mpts[6], Kc_Point object_points[6], Kc_ModelPoint target_mpts[6], Kc_Point target_points[6], int *last) { return NotBuilt(__LINE__); }
int kc_fpair_map_two_ball_axis(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *axis, Kc_ModelPoint object_mpts[2], Kc_Point object_points[2], Kc_ModelPoint target_mpts[2], Kc_Point target_points[2], int *last) { return NotBuilt(__LINE__); }
int kc_fpair_map_ball_pairs_two_axes(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line axes[2], Kc_ModelPoint object_mpts[4], Kc_Point object_points[4], Kc_ModelPoint target_mpts[4], Kc_Point target_points[4], int *last) { return NotBuilt(__LINE__); }
int kc_fpair_test_two_ball_contacts(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) { return NotBuilt(__LINE__); }
int kc_fpair_test_ball_contact_plane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) { return NotBuilt(__LINE__); }
int kc_fpair_test_three_ball_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, Kc_Point *centre, int *last) { return NotBuilt(__LINE__); }
int kc_fpair_test_six_ball_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, Kc_Point centres[2], int *last) { return NotBuilt(__LINE__); }
int kc_fpair_test_ball_pairs_two_axes(Kc_PtrList *pairs, int start, int *found, Kc_Line axes[2], int *last) { return NotBuilt(__LINE__); }
int kc_fpair_test_two_ball_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, int *last) { return NotBuilt(__LINE__); }
