// The Plane feature type: coplanar flat faces and no members.
#include "kc_feat.h"
#include "kc_ftype.h"
#include "kc_surf.h"

namespace {

// Adapts the plane comparison to whole surfaces, the form kc_feat_surfaces_alike takes as its
// callback.
int SamePlane(const Kc_Surface *a, const Kc_Surface *b, int *same) { return kc_plane_is_same(&a->plane, &b->plane, same); }

}  // namespace

int kc_plnft_recognize(Kc_Feature *f, int *plane) {
  *plane = 0;
  Kc_Surface *first = nullptr;
  int alike = 0;
  // A feature is a plane when its surfaces are planar and pass the SamePlane comparison. A
  // mismatch is an ordinary answer of 0, not an error.
  if (kc_feat_surfaces_alike(f, KC_SURF_PLANAR, SamePlane, &first, &alike)) return 1;
  if (!alike) return 0;
  *plane = 1;
  return 0;
}

// Reads the first surface only, which can stand for the others because recognition required them
// to be coplanar.
int kc_plnft_get_plane(Kc_Feature *f, Kc_Plane *plane) {
  void *p = nullptr;
  if (kc_ptrls_get(&f->surfaces, 0, &p)) return 1;
  *plane = static_cast<Kc_Surface *>(p)->plane;
  return 0;
}

int kc_plnft_get_dof_mask(Kc_Feature *, Kc_DofMask *mask) {
  mask->word = KC_DOF_MTZ | KC_DOF_RX | KC_DOF_RY;
  return 0;
}

int kc_plnft_get_frame(Kc_Feature *f, Kc_RefFrame *frame) { return kc_plfet_build_frame(f, frame); }

int kc_plnft_get_extent(Kc_Feature *f, double *extent) {
  return kc_plfet_get_planar_extent(f, &f->modeling_points, extent);
}
