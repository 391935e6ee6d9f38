// Entry points of neighbouring engine modules that are not in the library
// yet. Each is a weak definition that posts error 5 and fails, so a model
// run stops with a reported error instead of a wrong answer; the module's
// own (strong) definition replaces it. This file sorts after every module
// name so the archive offers the real definition first. Delete an entry
// as soon as its module provides it.
#include "kc_assem.h"
#include "kc_errqu.h"
#include "kc_fpair.h"
#include "kc_mod.h"
#include "kc_tolmod.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

#define KC_WAITING __attribute__((weak))

namespace {

int NotYet(int line) {
  kc_errqu_post(KC_ERR_UNEXPECTED, "kc_waiting", line, "");
  return 1;
}

}  // namespace

KC_WAITING int kc_assem_map(Kc_AssemblyMove *move) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_create(Kc_FeaturePair **out, Kc_Feature *const *objects, int object_count, const Kc_Transform *object_placement, Kc_Feature *const *targets, int target_count, const Kc_Transform *target_placement, int floats, int fastener, double object_size, double target_size, int has_plane, const Kc_Plane *plane) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_find_axes_in_plane_pattern(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_find_axis_in_midplane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, Kc_Line *axis, int *last) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_find_axis_pattern(Kc_PtrList *pairs, int start, int *found, Kc_Line lines[2], int *pattern, int *last) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_find_ball_plane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_find_ball_triple_plane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_find_coaxial(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, int *last) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_find_coaxial_tapered(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, int *last) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_find_concentric_spheres(Kc_PtrList *pairs, int start, int *found, Kc_Point *centre, int *last) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_find_midplane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_find_planar(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_find_six_point_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, Kc_Line *second, int *last) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_find_three_point_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, Kc_Line *second, int *last) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_find_two_point_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, int *last) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_find_vblock(Kc_PtrList *pairs, int start, int *found, Kc_Line lines[2], int *last) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_free(Kc_FeaturePair *pair) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_get_features(Kc_FeaturePair *pair, Kc_Feature ***objects, int *object_count, Kc_Feature ***targets, int *target_count) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_map_ball_contact(Kc_PtrList *pairs, int index, int *ok, int *ok2, Kc_Plane *plane, Kc_ModelPoint *object_mpt, Kc_Point *object_point, Kc_ModelPoint *target_mpt, Kc_Point *target_point, int *last) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_test_ball_contact(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) { return NotYet(__LINE__); }
