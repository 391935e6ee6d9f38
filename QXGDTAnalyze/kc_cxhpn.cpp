// Complex Hole and Complex Pin: coaxial surfaces of revolution of one
// material side that are neither a plain hole or pin nor tapered.
#include "kc_feat.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_point.h"
#include "kc_surf.h"

// Recognizes a feature without subfeatures whose axial surfaces share one axis and one material
// side, and answers axis, freedom, frame and extent queries for it. Plain and tapered holes and
// pins are ruled out first, so the coaxial test sees what those recognizers declined. Each surface
// is compared with the first one; a single mismatch ends the search with both flags 0 and return
// 0, while 1 means a failed call. Material 0 on the first surface yields a hole, another value a
// pin.
int kc_cxhpn_recognize(Kc_Feature *f, int *complex_hole, int *complex_pin) {
  *complex_hole = *complex_pin = 0;
  int nf = 0, ns = 0;
  if (kc_ptrls_get_count(&f->subfeatures, &nf)) return 1;
  if (nf != 0) return 0;
  int a = 0, b = 0;
  if (kc_hlpin_recognize(f, &a, &b)) return 1;
  if (a || b) return 0;
  if (kc_taper_recognize(f, &a, &b)) return 1;
  if (a || b) return 0;
  if (kc_ptrls_get_count(&f->surfaces, &ns)) return 1;
  if (ns == 0) return 0;
  Kc_Surface *first = nullptr;
  for (int i = 0; i < ns; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(&f->surfaces, i, &p)) return 1;
    Kc_Surface *s = static_cast<Kc_Surface *>(p);
    int axial = 0;
    if (kc_surf_is_axial(s, &axial)) return 1;
    if (!axial) return 0;
    if (i == 0) {
      first = s;
      continue;
    }
    int coaxial = 0;
    if (kc_surf_is_coaxial(first, s, &coaxial)) return 1;
    if (!coaxial || s->material != first->material) return 0;
  }
  if (first->material == 0)
    *complex_hole = 1;
  else
    *complex_pin = 1;
  return 0;
}

// Takes the axis from the first collected surface, which is enough for a recognized feature
// because its surfaces are coaxial. The temporary list is freed on the error paths after its
// creation too.
int kc_cxhpn_get_axis(Kc_Feature *f, Kc_Point *p1, Kc_Point *p2) {
  Kc_PtrList all{};
  if (kc_ptrls_init(&all, 0)) return 1;
  int n = 0;
  void *p = nullptr;
  int r = kc_feat_collect_all_surfaces(f, &all, &n);
  if (!r) r = kc_ptrls_get(&all, 0, &p);
  if (!r) r = kc_surf_get_axis_ends(static_cast<Kc_Surface *>(p), p1, p2);
  kc_ptrls_free(&all);
  return r;
}

int kc_cxhpn_get_dof_mask(Kc_Feature *, Kc_DofMask *mask) {
  // Sets bits 0 to 9 (0x3FF), so rotation about Z stays free, as suits a surface of revolution.
  mask->word = KC_DOF_TRANSLATIONS | KC_DOF_RX | KC_DOF_RY;
  return 0;
}

int kc_cxhpn_get_frame(Kc_Feature *f, Kc_RefFrame *frame) { return kc_axfet_build_frame(f, frame); }

int kc_cxhpn_get_extent(Kc_Feature *f, double *extent) { return kc_taper_get_extent(f, extent); }
