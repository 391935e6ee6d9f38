// Tapered Hole and Tapered Pin: equal coaxial cones.
#include "kc_feat.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_point.h"
#include "kc_surf.h"
#include "kc_vec.h"

// Surfaces that are not all equal cones are no error: both flags stay 0 and the result is 0.
// Otherwise the first cone's material decides for the whole feature, with 0 meaning a hole.
int kc_taper_recognize(Kc_Feature *f, int *tapered_hole, int *tapered_pin) {
  *tapered_hole = *tapered_pin = 0;
  Kc_Surface *first = nullptr;
  int alike = 0;
  if (kc_feat_surfaces_alike(f, KC_SURF_CONICAL, kc_surf_cones_equal, &first, &alike)) return 1;
  if (!alike) return 0;
  if (first->material == 0)
    *tapered_hole = 1;
  else
    *tapered_pin = 1;
  return 0;
}

// Only the first collected surface is read, which is enough because recognition demands equal
// cones. Each step runs only if the one before succeeded, and the list is freed on either outcome.
int kc_taper_get_axis_points(Kc_Feature *f, Kc_Point *p1, double *r1, Kc_Point *p2, double *r2) {
  Kc_PtrList all{};
  if (kc_ptrls_init(&all, 0)) return 1;
  int n = 0, material = 0;
  void *p = nullptr;
  int r = kc_feat_collect_all_surfaces(f, &all, &n);
  if (!r) r = kc_ptrls_get(&all, 0, &p);
  if (!r) r = kc_surf_get_cone(static_cast<Kc_Surface *>(p), p1, r1, p2, r2, &material);
  kc_ptrls_free(&all);
  return r;
}

// The mask has no flag for rotation about z, since turning a cone about its own axis changes
// nothing.
int kc_taper_get_dof_mask(Kc_Feature *, Kc_DofMask *mask) {
  mask->word = KC_DOF_TX | KC_DOF_TY | KC_DOF_MTZ | KC_DOF_RX | KC_DOF_RY;
  return 0;
}

int kc_taper_get_frame(Kc_Feature *f, Kc_RefFrame *frame) {
  kc_reffr_init(frame);
  Kc_Point p1, p2;
  double r1 = 0.0, r2 = 0.0;
  if (kc_taper_get_axis_points(f, &p1, &r1, &p2, &r2)) return 1;
  Kc_Vector z;
  // The end with the smaller radius is passed first, so the sense of z does not depend on the
  // order in which the cone lists its ends: radii 2 and 5 pass p1 first, 5 and 2 pass p2 first.
  if (r1 < r2 ? kc_vec_from_points(&z, &p1, &p2) : kc_vec_from_points(&z, &p2, &p1)) return 1;
  if (kc_reffr_set_axes_z(frame, &z) || kc_plfet_align_frame(f, frame)) return 1;
  Kc_Point lo, hi, mid;
  int found = 0;
  // The origin is the middle of the axis extent; if none is found, the middle of the first cone's
  // end points takes its place.
  if (kc_axfet_get_axis_extent(f, &lo, &hi, &found)) return 1;
  if (found)
    kc_point_midpoint(&lo, &hi, &mid);
  else
    kc_point_midpoint(&p1, &p2, &mid);
  return kc_reffr_set_origin(frame, &mid);
}

// An extent of 0.0 with result 0 means that no axis extent was found, not that the query failed.
int kc_taper_get_extent(Kc_Feature *f, double *extent) {
  *extent = 0.0;
  Kc_Point lo, hi;
  int found = 0;
  if (kc_axfet_get_axis_extent(f, &lo, &hi, &found)) return 1;
  if (found) kc_point_distance(&lo, &hi, extent);
  return 0;
}
