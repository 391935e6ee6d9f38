// Ball and Socket: equal coincident spheres.
#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_fetpt.h"
#include "kc_fncft.h"
#include "kc_ftype.h"
#include "kc_mptls.h"
#include "kc_point.h"
#include "kc_surf.h"
#include "kc_vec.h"

// A feature counts as ball or socket only when its surfaces are spherical and equal, and the
// material flag of the first one decides which of the two it is. Because they are equal, surface 0
// can stand for the whole feature when the centre and radius are read for the frame and for
// resizing. Resizing scales surfaces, feature points and modeling points about that centre, so the
// old sphere must be read before any surface is changed.
int kc_balsk_recognize(Kc_Feature *f, int *ball, int *socket) {
  *ball = *socket = 0;
  Kc_Surface *first = nullptr;
  int alike = 0;
  if (kc_feat_surfaces_alike(f, KC_SURF_SPHERICAL, kc_surf_spheres_equal, &first, &alike)) return 1;
  if (!alike) return 0;
  if (first->material)
    *ball = 1;
  else
    *socket = 1;
  return 0;
}

// Surface 0 is read without checking its kind, so the feature must already have been recognized as
// spherical.
int kc_balsk_get_sphere(Kc_Feature *f, Kc_Point *centre, double *radius) {
  void *p = nullptr;
  if (kc_ptrls_get(&f->surfaces, 0, &p)) return 1;
  const Kc_Surface *s = static_cast<Kc_Surface *>(p);
  *centre = s->p1;
  *radius = s->r1;
  return 0;
}

int kc_balsk_get_dof_mask(Kc_Feature *, Kc_DofMask *mask) {
  // Turning a sphere about its centre changes nothing, so it can fix translations only.
  mask->word = KC_DOF_TRANSLATIONS;
  return 0;
}

int kc_balsk_get_frame(Kc_Feature *f, Kc_RefFrame *frame) {
  kc_reffr_init(frame);
  int found = 0;
  Kc_RefFrame locating;
  if (f->record_kind == KC_FEAT_FUNCTIONAL && kc_fncft_get_primary_frame(f, &locating, &found)) return 1;
  // The primary frame supplies the orientation only; its origin is replaced by the sphere centre
  // below.
  if (found) *frame = locating;
  Kc_Point c;
  double r = 0.0;
  if (kc_balsk_get_sphere(f, &c, &r)) return 1;
  return kc_reffr_set_origin(frame, &c);
}

int kc_balsk_get_extent(Kc_Feature *, double *extent) {
  *extent = 0.0;
  return 0;
}

namespace {
// p moved along the ray from c to ratio times its distance; points at c stay.
int Radial(const Kc_Point &c, const Kc_Point &p, double ratio, Kc_Point *out, int *moved) {
  *moved = 0;
  double e = 0.0, pe = 0.0;
  kc_eps_get_point(&pe);
  kc_point_distance(&c, &p, &e);
  // A point this close to the centre gives no reliable direction, so it is left where it is and
  // reported as not moved.
  if (e <= pe) return 0;
  Kc_Vector dir;
  if (kc_vec_from_points(&dir, &c, &p) || kc_point_offset(&c, e * ratio, &dir, out)) return 1;
  *moved = 1;
  return 0;
}
}  // namespace

int kc_balsk_set_size(Kc_Feature *f, double diameter) {
  Kc_Point c;
  double r = 0.0;
  if (kc_balsk_get_sphere(f, &c, &r)) return 1;
  // The old radius is the divisor of the ratio below, so zero and negative values are refused
  // before anything is changed.
  if (r <= 0.0) {
    kc_errqu_post(KC_ERR_INVALID, "kc_balsk", __LINE__, "");
    return 1;
  }
  // New radius over old radius: diameter 30 on a sphere of radius 10 gives 1.5, and a point 10
  // from the centre moves to 15. Points off the surface keep their relative distance.
  const double ratio = diameter / (2.0 * r);
  int n = 0, moved = 0;
  if (kc_ptrls_get_count(&f->surfaces, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(&f->surfaces, i, &p)) return 1;
    Kc_Surface *s = static_cast<Kc_Surface *>(p);
    if (s->kind == KC_SURF_SPHERICAL && kc_surf_set_sphere_radius(s, diameter / 2.0)) return 1;
  }
  if (kc_ptrls_get_count(&f->points, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(&f->points, i, &p)) return 1;
    Kc_FeaturePoint *fp = static_cast<Kc_FeaturePoint *>(p);
    Kc_Point at, to;
    if (kc_fetpt_get_point(fp, &at) || Radial(c, at, ratio, &to, &moved)) return 1;
    if (moved && kc_fetpt_set_point(fp, &to)) return 1;
  }
  // The modeling point list may not have been set up, in which case the work ends here
  // successfully.
  if (!f->modeling_points.allocated) return 0;
  if (kc_mptls_get_count(&f->modeling_points, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    Kc_ModelPoint m;
    Kc_Point to;
    if (kc_mptls_get(&f->modeling_points, i, &m) || Radial(c, m.location, ratio, &to, &moved)) return 1;
    if (!moved) continue;
    // Only the location changes; the rest of the row is written back as it was read.
    m.location = to;
    if (kc_mpttb_set_row(&f->modeling_points.table, i, &m)) return 1;
  }
  return 0;
}
