// Elongated Hole Pattern: elongated holes with parallel axes.
#include "kc_feat.h"
#include "kc_ftype.h"
#include "kc_line.h"

namespace {
// The axis is the intersection of the hole's mid-plane and its cross plane, so it runs midway
// between the two half-cylinder axes and parallel to them.
int AxisLine(Kc_Feature *m, Kc_Line *axis) {
  Kc_Plane mid, cross;
  double w = 0.0, l = 0.0;
  if (kc_elhol_get_geometry(m, &mid, &w, &cross, &l)) return 1;
  return kc_plane_intersect_plane(&mid, &cross, axis);
}
}  // namespace

int kc_ehpat_recognize(Kc_Feature *f, int *pattern) {
  *pattern = 0;
  int ns = 0, nf = 0;
  if (kc_ptrls_get_count(&f->surfaces, &ns) || kc_ptrls_get_count(&f->subfeatures, &nf)) return 1;
  // Surfaces directly on the pattern, or fewer than two subfeatures, mean no match; that is a
  // normal 0 return with *pattern 0, while 1 is kept for failed calls.
  if (ns != 0 || nf < 2) return 0;
  Kc_Line first{};
  for (int i = 0; i < nf; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(&f->subfeatures, i, &p)) return 1;
    Kc_Feature *m = static_cast<Kc_Feature *>(p);
    int eh = 0;
    // Recognition comes before AxisLine because kc_elhol_get_geometry posts an error when a side
    // or an axis is absent.
    if (kc_elhol_recognize(m, &eh)) return 1;
    if (!eh) return 0;
    Kc_Line axis;
    if (AxisLine(m, &axis)) return 1;
    if (i == 0) {
      first = axis;
      continue;
    }
    int par = 0;
    // Each axis is compared with the first one only, not with its neighbour.
    if (kc_line_is_parallel(&first, &axis, &par)) return 1;
    if (!par) return 0;
  }
  *pattern = 1;
  return 0;
}

int kc_ehpat_get_dof_mask(Kc_Feature *, Kc_DofMask *mask) {
  mask->word = KC_DOF_TX | KC_DOF_TZ | KC_DOF_ROTATIONS;
  return 0;
}

int kc_ehpat_get_frame(Kc_Feature *f, Kc_RefFrame *frame) { return kc_pplpt_build_pattern_frame(f, frame); }
