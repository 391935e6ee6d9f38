// Spoke Axial Pattern: holes and pins whose axes meet in one point, in one plane.
#include "kc_feat.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_point.h"
#include "kc_vec.h"

namespace {
struct Ctx {
  const Kc_Line *a0;
  int met;
  Kc_Point centre;
  Kc_Plane plane;
};
// Judges one axis against a0: go 1 accepts it, go 0 rejects it, and the return value reports only
// failed queries. Collinear axes pass, parallel and skew ones do not. The first crossing axis
// fixes the centre and plane that later ones must share.
int Visit(void *p, const Kc_Line *l, int *go) {
  Ctx *c = static_cast<Ctx *>(p);
  *go = 0;
  int r = 0;
  if (kc_line_is_collinear(c->a0, l, &r)) return 1;
  // The comma expression sets go and then returns 0.
  if (r) return *go = 1, 0;
  if (kc_line_is_parallel(c->a0, l, &r)) return 1;
  if (r) return 0;
  Kc_Point x;
  if (kc_line_intersect_line(c->a0, l, &x) || kc_point_is_on_line(&x, l, &r)) return 1;
  if (!r) return 0;  // skew
  if (!c->met) {
    c->met = 1;
    c->centre = x;
    if (kc_plane_from_lines(&c->plane, c->a0, l)) return 1;
    return *go = 1, 0;
  }
  if (kc_point_is_coincident(&x, &c->centre, &r)) return 1;
  if (!r) return 0;
  return kc_line_is_in_plane(l, &c->plane, go);
}
}  // namespace

int kc_spkpt_recognize(Kc_Feature *f, int *pattern) {
  Kc_Line a0{};
  Ctx c{&a0, 0, {}, {}};
  int ok = 0;
  // The context points at the same a0 that the walk receives to fill in. Axes that are all
  // collinear pass Visit but leave met at 0, so they form no pattern.
  if (kc_axpat_walk(f, &ok, &a0, Visit, &c)) return 1;
  *pattern = ok && c.met;
  return 0;
}

// Meant for a recognised pattern: the first axis not parallel to a0 settles the result, and if
// there is none, axis and centre are not written.
int kc_spkpt_get_centre(Kc_Feature *f, Kc_Line *axis, Kc_Point *centre) {
  int nf = 0;
  if (kc_ptrls_get_count(&f->subfeatures, &nf)) return 1;
  Kc_Line a0{};
  for (int i = 0; i < nf; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(&f->subfeatures, i, &p)) return 1;
    Kc_Point p1, p2;
    double r = 0.0;
    if (kc_hlpin_get_cylinder(static_cast<Kc_Feature *>(p), &p1, &p2, &r)) return 1;
    Kc_Line l;
    if (kc_line_from_points(&l, &p1, &p2)) return 1;
    if (i == 0) {
      a0 = l;
      continue;
    }
    int par = 0;
    if (kc_line_is_parallel(&a0, &l, &par)) return 1;
    if (par) continue;
    Kc_Point x;
    Kc_Vector d0, d1, n;
    if (kc_line_intersect_line(&a0, &l, &x)) return 1;
    // The cross product is normal to the plane of the axes. Axes along X and Y through the origin
    // give a line along Z with the centre halfway between its ends.
    if (kc_vec_from_line(&d0, &a0) || kc_vec_from_line(&d1, &l) || kc_vec_cross(&d0, &d1, &n)) return 1;
    Kc_Point lo, hi;
    if (kc_point_offset(&x, -1.0, &n, &lo) || kc_point_offset(&x, 1.0, &n, &hi)) return 1;
    *centre = x;
    return kc_line_from_points(axis, &lo, &hi);
  }
  return 0;
}

int kc_spkpt_get_dof_mask(Kc_Feature *, Kc_DofMask *mask) {
  // Two crossing lines fix a position and a full orientation, so no freedom is left.
  mask->word = KC_DOF_ALL;
  return 0;
}

int kc_spkpt_get_frame(Kc_Feature *f, Kc_RefFrame *frame) {
  kc_reffr_init(frame);
  Kc_Line axis;
  Kc_Point centre{};
  if (kc_spkpt_get_centre(f, &axis, &centre)) return 1;
  Kc_Vector z;
  // Z is the normal of the common plane, which puts the spokes in the XY plane of the frame.
  if (kc_vec_from_line(&z, &axis) || kc_reffr_set_axes_z(frame, &z)) return 1;
  if (kc_plfet_align_frame(f, frame)) return 1;
  return kc_reffr_set_origin(frame, &centre);
}
