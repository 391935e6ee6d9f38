// Parallel Plane Pattern: slots and tabs with parallel mid-planes; and the
// pattern frame the axial and elongated-hole patterns share.
#include "kc_feat.h"
#include "kc_ftype.h"

namespace {
int Member(Kc_Feature *f, int i, Kc_Feature **m) {
  void *p = nullptr;
  if (kc_ptrls_get(&f->subfeatures, i, &p)) return 1;
  *m = static_cast<Kc_Feature *>(p);
  return 0;
}
}  // namespace

int kc_pplpt_recognize(Kc_Feature *f, int *pattern) {
  *pattern = 0;
  int ns = 0, nf = 0;
  if (kc_ptrls_get_count(&f->surfaces, &ns) || kc_ptrls_get_count(&f->subfeatures, &nf)) return 1;
  // A pattern holds no surfaces of its own and needs at least two subfeatures. Failing that is not
  // an error: *pattern stays 0 and the return value still says success.
  if (ns != 0 || nf < 2) return 0;
  Kc_Plane first{};
  for (int i = 0; i < nf; ++i) {
    Kc_Feature *m = nullptr;
    int slot = 0, tab = 0;
    if (Member(f, i, &m) || kc_sltab_recognize(m, &slot, &tab)) return 1;
    if (!slot && !tab) return 0;
    Kc_Plane a, b, mid;
    double w = 0.0;
    if (kc_sltab_get_planes(m, &a, &b, &mid, &w)) return 1;
    // The first mid-plane is the reference for all later members, so small deviations cannot add
    // up from one neighbour to the next.
    if (i == 0) {
      first = mid;
      continue;
    }
    int par = 0;
    if (kc_plane_is_parallel(&first, &mid, &par)) return 1;
    if (!par) return 0;
  }
  *pattern = 1;
  return 0;
}

int kc_pplpt_get_dof_mask(Kc_Feature *, Kc_DofMask *mask) {
  mask->word = KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY;
  return 0;
}

int kc_pplpt_build_pattern_frame(Kc_Feature *f, Kc_RefFrame *frame) {
  kc_reffr_init(frame);
  Kc_Feature *first = nullptr;
  // The first member gives the frame its orientation; the origin is moved afterwards, because this
  // call fills the whole frame and would overwrite an origin set earlier.
  if (kc_feat_get_first_subfeature(f, &first) || kc_feat_get_frame_by_type(first, frame)) return 1;
  int has = 0;
  return kc_plfet_centre_origin(f, frame, &has);
}

int kc_pplpt_get_frame(Kc_Feature *f, Kc_RefFrame *frame) { return kc_pplpt_build_pattern_frame(f, frame); }
