// Coaxial Axial Pattern: holes and pins on one axis.
#include "kc_feat.h"
#include "kc_ftype.h"
#include "kc_errqu.h"
#include "kc_hlpin.h"

namespace {
// Recognizes a pattern of holes and pins that share one axis, and supplies its axis, freedom mask
// and frame. The walk takes the first member's axis as reference and hands each later one to a
// visitor, which decides whether to go on. The walk and the axis getter both read members through
// one helper, which leaves the axis unset for a member that is neither hole nor pin.
int MemberAxis(Kc_Feature *f, int i, Kc_Line *axis, int *hole_or_pin) {
  void *p = nullptr;
  if (kc_ptrls_get(&f->subfeatures, i, &p)) return 1;
  Kc_Feature *m = static_cast<Kc_Feature *>(p);
  *hole_or_pin = m->type == KC_FT_HOLE || m->type == KC_FT_PIN;
  if (!*hole_or_pin) return 0;
  Kc_Point p1, p2;
  double r = 0.0;
  if (kc_hlpin_get_cylinder(m, &p1, &p2, &r)) return 1;
  return kc_line_from_points(axis, &p1, &p2);
}
}  // namespace

// Sets ok to 1 only for a feature with no surfaces of its own and at least two members, all holes
// or pins and all accepted by the visitor. A mismatch returns 0 with ok 0; a return of 1 means a
// query failed.
int kc_axpat_walk(Kc_Feature *f, int *ok, Kc_Line *a0, int (*visit)(void *ctx, const Kc_Line *l, int *go), void *ctx) {
  *ok = 0;
  int ns = 0, nf = 0, hp = 0;
  if (kc_ptrls_get_count(&f->surfaces, &ns) || kc_ptrls_get_count(&f->subfeatures, &nf)) return 1;
  if (ns != 0 || nf < 2) return 0;
  if (MemberAxis(f, 0, a0, &hp)) return 1;
  if (!hp) return 0;
  for (int i = 1; i < nf; ++i) {
    Kc_Line l;
    int go = 0;
    if (MemberAxis(f, i, &l, &hp)) return 1;
    if (!hp) return 0;
    if (visit(ctx, &l, &go)) return 1;
    if (!go) return 0;
  }
  *ok = 1;
  return 0;
}

namespace {
int Coaxial(void *ctx, const Kc_Line *l, int *go) { return kc_line_is_collinear(static_cast<Kc_Line *>(ctx), l, go); }
}  // namespace

int kc_coxpt_recognize(Kc_Feature *f, int *pattern) {
  Kc_Line a0{};
  // The visitor reads a0 through the context once the walk has set it.
  return kc_axpat_walk(f, pattern, &a0, Coaxial, &a0);
}

int kc_coxpt_get_axis(Kc_Feature *f, Kc_Line *axis) {
  int hp = 0;
  if (MemberAxis(f, 0, axis, &hp)) return 1;
  if (!hp) {
    kc_errqu_post(KC_ERR_UNEXPECTED, "kc_coxpt", __LINE__, "");
    return 1;
  }
  return 0;
}

int kc_coxpt_get_dof_mask(Kc_Feature *, Kc_DofMask *mask) {
  mask->word = KC_DOF_TX | KC_DOF_TY | KC_DOF_RX | KC_DOF_RY;
  return 0;
}

int kc_coxpt_get_frame(Kc_Feature *f, Kc_RefFrame *frame) { return kc_pplpt_build_pattern_frame(f, frame); }
