// Parallel Axial Pattern: holes and pins on parallel axes, not all coaxial.
#include "kc_feat.h"
#include "kc_ftype.h"

namespace {
struct Ctx {
  const Kc_Line *a0;
  int offset;  // a parallel axis that is not collinear was seen
};
int Visit(void *p, const Kc_Line *l, int *go) {
  Ctx *c = static_cast<Ctx *>(p);
  int col = 0;
  if (kc_line_is_collinear(c->a0, l, &col)) return 1;
  if (col) return *go = 1, 0;
  if (kc_line_is_parallel(c->a0, l, go)) return 1;
  if (*go) c->offset = 1;
  return 0;
}
}  // namespace

int kc_paxpt_recognize(Kc_Feature *f, int *pattern) {
  Kc_Line a0{};
  Ctx c{&a0, 0};
  int ok = 0;
  if (kc_axpat_walk(f, &ok, &a0, Visit, &c)) return 1;
  *pattern = ok && c.offset;
  return 0;
}

int kc_paxpt_get_dof_mask(Kc_Feature *, Kc_DofMask *mask) {
  mask->word = KC_DOF_TX | KC_DOF_TY | KC_DOF_ROTATIONS;
  return 0;
}

int kc_paxpt_get_frame(Kc_Feature *f, Kc_RefFrame *frame) { return kc_pplpt_build_pattern_frame(f, frame); }
