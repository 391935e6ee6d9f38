// Planar operations shared by the feature types bounded by flat faces: the
// feature plane, the planar frame, aligning to the locating frame, the
// centred origin and the planar extent.
#include <algorithm>

#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_fncft.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_mptls.h"
#include "kc_point.h"
#include "kc_vec.h"

// The four types accepted here are the ones kc_plfet_get_plane handles. Keep the two lists in
// step, or a feature reported as having a plane ends in KC_ERR_INVALID there.
int kc_plfet_has_plane(const Kc_Feature *f, int *res) {
  *res = f->type == KC_FT_PLANE || f->type == KC_FT_SLOT || f->type == KC_FT_TAB || f->type == KC_FT_ELONGATED_HOLE;
  return 0;
}

int kc_plfet_get_plane(Kc_Feature *f, Kc_Plane *plane) {
  // Scratch outputs: the callees also return other planes and sizes, which are dropped here.
  Kc_Plane a, b;
  double w = 0.0, l = 0.0;
  switch (f->type) {
    case KC_FT_PLANE: return kc_plnft_get_plane(f, plane);
    case KC_FT_SLOT:
    case KC_FT_TAB: return kc_sltab_get_planes(f, &a, &b, plane, &w);
    case KC_FT_ELONGATED_HOLE: return kc_elhol_get_geometry(f, plane, &w, &a, &l);
    default: kc_errqu_post(KC_ERR_INVALID, "kc_plfet", __LINE__, ""); return 1;
  }
}

int kc_plfet_align_frame(Kc_Feature *f, Kc_RefFrame *frame) {
  Kc_RefFrame locating;
  kc_reffr_init(&locating);
  // Only a functional feature is asked for a primary frame. When none is found, the frame is
  // initialised again, so the alignment works from the default axes and not from anything the call
  // left behind.
  int found = 0;
  if (f->record_kind == KC_FEAT_FUNCTIONAL && kc_fncft_get_primary_frame(f, &locating, &found)) return 1;
  if (!found) kc_reffr_init(&locating);
  return kc_axfet_align_frame(frame, &locating, frame);
}

// Moves the origin to the middle of the box around the modeling points, measured along the frame's
// own axes. Local x values 2, 4 and 9 give 5.5, the middle of the range, not their mean. Without
// points the frame stays as it was and has is 0.
int kc_plfet_centre_origin(Kc_Feature *f, Kc_RefFrame *frame, int *has) {
  *has = 0;
  int n = 0;
  if (!f->modeling_points.allocated) return 0;
  if (kc_mptls_get_count(&f->modeling_points, &n)) return 1;
  if (n == 0) return 0;
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (int i = 0; i < n; ++i) {
    Kc_ModelPoint m;
    Kc_Point local;
    if (kc_mptls_get(&f->modeling_points, i, &m) || kc_reffr_point_to_local(frame, &m.location, &local)) return 1;
    const double c[3] = {local.x, local.y, local.z};
    for (int k = 0; k < 3; ++k) {
      // The first point seeds both bounds. Starting from the zeros would pull the local origin
      // into the box: values 5 to 9 would centre on 4.5 instead of 7.
      lo[k] = i == 0 ? c[k] : std::min(lo[k], c[k]);
      hi[k] = i == 0 ? c[k] : std::max(hi[k], c[k]);
    }
  }
  const Kc_Point mid{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
  Kc_Point global;
  if (kc_reffr_point_to_global(frame, &mid, &global)) return 1;
  *has = 1;
  return kc_reffr_set_origin(frame, &global);
}

// The order matters: the normal fixes z, alignment then works on a frame that has its z axis, and
// centring comes last because it measures the points along the finished axes.
int kc_plfet_build_frame(Kc_Feature *f, Kc_RefFrame *frame) {
  kc_reffr_init(frame);
  Kc_Plane plane;
  if (kc_plfet_get_plane(f, &plane)) return 1;
  if (kc_reffr_set_axes_z(frame, &plane.normal)) return 1;
  if (kc_plfet_align_frame(f, frame)) return 1;
  int has = 0;
  return kc_plfet_centre_origin(f, frame, &has);
}

// Gives the smallest width of the points over six directions in the feature plane, 30 degrees
// apart. Points on the corners of a 10 by 4 rectangle lying along x measure 10 at 0 degrees and 4
// at 90, so the extent is 4. Fewer than two points give 0.
int kc_plfet_get_planar_extent(Kc_Feature *f, const Kc_ModelPointList *points, double *extent) {
  *extent = 0.0;
  int n = 0;
  if (kc_mptls_get_count(points, &n)) return 1;
  if (n < 2) return 0;
  const Kc_RefFrame &lf = f->frame;
  double best = 1000000.0;
  // Stops short of 180, where x is merely reversed and the width repeats that at 0.
  for (int a = 0; a < 180; a += 30) {
    Kc_Vector x;
    if (kc_vec_rotate_about(&lf.x_axis, &lf.z_axis, a, &x)) return 1;
    Kc_RefFrame turned = lf;
    if (kc_reffr_set_axes_zx(&turned, &lf.z_axis, &x)) return 1;
    kc_reffr_set_origin(&turned, &lf.origin);
    double lo = 0.0, hi = 0.0;
    for (int i = 0; i < n; ++i) {
      Kc_ModelPoint m;
      Kc_Point local;
      if (kc_mptls_get(points, i, &m) || kc_reffr_point_to_local(&turned, &m.location, &local)) return 1;
      lo = i == 0 ? local.x : std::min(lo, local.x);
      hi = i == 0 ? local.x : std::max(hi, local.x);
    }
    best = std::min(best, hi - lo);
  }
  *extent = best;
  return 0;
}
