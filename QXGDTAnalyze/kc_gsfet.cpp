// General Surface Feature: the fall-back type of a feature without members.
#include "kc_feat.h"
#include "kc_fncft.h"
#include "kc_ftype.h"
#include "kc_mptls.h"
#include "kc_point.h"
#include "kc_surf.h"

int kc_gsfet_get_frame(Kc_Feature *f, Kc_RefFrame *frame) {
  kc_reffr_init(frame);
  int found = 0;
  Kc_RefFrame locating;
  // Only functional features are asked for a primary frame; when one is found, no surface is
  // looked at.
  if (f->record_kind == KC_FEAT_FUNCTIONAL && kc_fncft_get_primary_frame(f, &locating, &found)) return 1;
  if (found) {
    *frame = locating;
  } else {
    Kc_PtrList all{};
    if (kc_ptrls_init(&all, 0)) return 1;
    int n = 0;
    void *p = nullptr;
    // The first collected surface sets the frame. Errors gather in r so that the list is freed on
    // every path.
    int r = kc_feat_collect_all_surfaces(f, &all, &n);
    if (!r) r = kc_ptrls_get(&all, 0, &p);
    if (!r) r = kc_surf_compute_frame(static_cast<Kc_Surface *>(p), frame);
    kc_ptrls_free(&all);
    if (r) return 1;
  }
  int has = 0;
  // Without modeling points the frame keeps its origin, which is a valid result, so has is not
  // checked.
  return kc_plfet_centre_origin(f, frame, &has);
}

int kc_gsfet_get_extent(Kc_Feature *f, double *extent) {
  *extent = 0.0;
  int n = 0;
  // An unallocated list counts as no points; fewer than two points also give 0.0.
  if (!f->modeling_points.allocated) return 0;
  if (kc_mptls_get_count(&f->modeling_points, &n)) return 1;
  if (n < 2) return 0;
  Kc_ModelPoint a, b;
  if (kc_mptls_get_farthest_pair(&f->modeling_points, 0, &a, &b)) return 1;
  return kc_point_distance(&a.location, &b.location, extent);
}
