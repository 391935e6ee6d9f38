// Holes and pins: recognition (shallow cones become cylinders under the
// draft angle), DOF mask, frame, extent, resizing, and the draft angle.
#include <cmath>

#include "kc_eps.h"
#include "kc_feat.h"
#include "kc_fetpt.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_line.h"
#include "kc_mptls.h"
#include "kc_size.h"
#include "kc_surf.h"
#include "kc_tol.h"

namespace {

// One value for the whole process, compared directly with the cone half angle, so both must be in
// the same unit. At 0.0 a cone with a positive half angle is never turned into a cylinder.
double g_draft_angle = 0.0;

using kcptrls::At;
using kcptrls::Count;

// Diameter of a nearly cylindrical cone: a size tolerance's nominal, else
// twice the cone radius halfway between the host points' extremes.
int ConeDiameter(Kc_Feature *f, Kc_Surface *first, double *diameter) {
  // The first size tolerance that has a nominal decides, and the surface points are then not
  // needed. Size tolerances without one are passed over.
  if (f->record_kind == KC_FEAT_FUNCTIONAL) {
    const int nt = Count(&f->tolerances);
    for (int i = 0; i < nt; ++i) {
      Kc_Tolerance *t = At<Kc_Tolerance>(&f->tolerances, i);
      int is_size = 0, has_nominal = 0, has_dir = 0;
      double nominal = 0.0;
      Kc_Vector dir;
      Kc_Point point;
      if (kc_size_is_size_tol(t, &is_size)) return 1;
      if (!is_size) continue;
      if (kc_size_get_direction(t, &has_nominal, &nominal, &has_dir, &dir, &point)) return 1;
      if (has_nominal) {
        *diameter = nominal;
        return 0;
      }
    }
  }
  // Duplicates are allowed here, since only the two extremes along the axis are used.
  Kc_ModelPointList points;
  if (kc_mptls_init(&points, 1)) return 1;
  int r = 0;
  const int ns = Count(&f->surfaces);
  for (int i = 0; i < ns && !r; ++i) {
    int n = 0;
    r = kc_surf_add_host_points(At<Kc_Surface>(&f->surfaces, i), &points, &n);
  }
  Kc_Line axis;
  Kc_ModelPoint lo, hi;
  double radius = 0.0;
  // From here each step runs only if the one before it worked, so the list is freed on every path.
  // A cone's radius changes linearly along its axis: with 4.9 and 5.1 at the ends, the midpoint
  // gives 5.0 and the diameter becomes 10.0.
  if (!r) r = kc_surf_get_axis_line(first, &axis) || kc_mptls_get_extremes_along_axis(&points, &axis, 0, &lo, &hi);
  if (!r) {
    const Kc_Point mid{(lo.location.x + hi.location.x) / 2, (lo.location.y + hi.location.y) / 2,
                       (lo.location.z + hi.location.z) / 2};
    r = kc_surf_get_cone_radius_at(first, &mid, &radius);
  }
  kc_mptls_free(&points);
  if (r) return 1;
  *diameter = 2.0 * radius;
  return 0;
}

// Moves a point away from (or towards) the axis by the size ratio.
int Scale(const Kc_Point &p, const Kc_Line &axis, double ratio, double eps, Kc_Point *out, bool *moved) {
  Kc_Point foot;
  double d = 0.0;
  *moved = false;
  if (kc_point_project_to_line(&p, &axis, &foot) || kc_point_distance(&p, &foot, &d)) return 1;
  // A point on the axis has no radial direction to move in. It stays put and out is not written,
  // so callers must test moved before using the result.
  if (d <= eps) return 0;
  // Measuring from the foot keeps the point's place along the axis: a point 5 from the axis with
  // ratio 1.2 is offset by 6.
  Kc_Vector dir;
  if (kc_vec_set(&dir, p.x - foot.x, p.y - foot.y, p.z - foot.z) || kc_point_offset(&foot, d * ratio, &dir, out))
    return 1;
  *moved = true;
  return 0;
}

}  // namespace

int kc_hlpin_recognize(Kc_Feature *f, int *hole, int *pin) {
  *hole = 0;
  *pin = 0;
  const int ns = Count(&f->surfaces);
  if (Count(&f->subfeatures) > 0 || ns == 0) return 0;
  Kc_Surface *first = At<Kc_Surface>(&f->surfaces, 0);
  int tapered_hole = 0, tapered_pin = 0;
  if (kc_taper_recognize(f, &tapered_hole, &tapered_pin)) return 1;
  if (tapered_hole || tapered_pin) {
    double half = 0.0;
    if (kc_surf_get_cone_half_angle(first, &half)) return 1;
    // A cone steeper than the draft angle is neither hole nor pin here and keeps its surfaces.
    if (half > g_draft_angle) return 0;
    double diameter = 0.0;
    if (ConeDiameter(f, first, &diameter)) return 1;
    // This changes the feature's surfaces, so recognition is more than a query, and lowering the
    // draft angle later does not bring the cones back. All surfaces get the same radius.
    for (int i = 0; i < ns; ++i)
      if (kc_surf_set_cylinder(At<Kc_Surface>(&f->surfaces, i), diameter * 0.5)) return 1;
  }
  // Read after the conversion, so that a shallow cone now passes as a cylinder.
  int kind = 0;
  if (kc_surf_get_kind(first, &kind)) return 1;
  if (kind != KC_SURF_CYLINDRICAL) return 0;
  // One surface that is not a cylinder, or not equal to the first, makes the answer no. This is
  // what lets kc_hlpin_get_cylinder read only the first surface.
  for (int i = 1; i < ns; ++i) {
    Kc_Surface *s = At<Kc_Surface>(&f->surfaces, i);
    int k = 0, equal = 0;
    if (kc_surf_get_kind(s, &k)) return 1;
    if (k != KC_SURF_CYLINDRICAL) return 0;
    if (kc_surf_cylinders_equal(first, s, &equal)) return 1;
    if (!equal) return 0;
  }
  int material = 0;
  if (kc_surf_get_material_condition(first, &material)) return 1;
  if (material == 0)
    *hole = 1;
  else
    *pin = 1;
  return 0;
}

int kc_hlpin_get_cylinder(Kc_Feature *f, Kc_Point *p1, Kc_Point *p2, double *radius) {
  void *s = nullptr;
  int material = 0;
  return kc_ptrls_get(&f->surfaces, 0, &s) ||
         kc_surf_get_cylinder(static_cast<Kc_Surface *>(s), p1, p2, radius, &material);
}

// Translation along Z and rotation about Z are left out, as sliding along or turning about its own
// axis does not change a cylinder.
int kc_hlpin_get_dof_mask(Kc_Feature *, Kc_DofMask *mask) {
  mask->word = KC_DOF_TX | KC_DOF_TY | KC_DOF_RX | KC_DOF_RY;
  return 0;
}

int kc_hlpin_get_frame(Kc_Feature *f, Kc_RefFrame *frame) { return kc_axfet_build_frame(f, frame); }

int kc_hlpin_get_extent(Kc_Feature *f, double *extent) {
  Kc_Point a{}, b{};
  int has = 0;
  *extent = 0.0;
  if (kc_axfet_get_axis_extent(f, &a, &b, &has)) return 1;
  // Without an axis extent the result stays 0.0 and the call still succeeds.
  return has ? kc_point_distance(&a, &b, extent) : 0;
}

int kc_hlpin_set_size(Kc_Feature *f, double diameter) {
  Kc_Point p1, p2;
  double r = 0.0, eps = 0.0;
  Kc_Line axis;
  // The old radius and axis must be read before the surfaces are resized; afterwards the ratio
  // would come out as 1 and no point would move.
  if (kc_hlpin_get_cylinder(f, &p1, &p2, &r) || kc_line_from_points(&axis, &p1, &p2) ||
      kc_eps_get_point(&eps))
    return 1;
  // Going from radius 5 to diameter 12 gives 12 / 10 = 1.2. A zero radius gives 1.0, which leaves
  // the points where they are.
  const double ratio = r > 0.0 ? diameter / (2.0 * r) : 1.0;
  const int ns = Count(&f->surfaces);
  for (int i = 0; i < ns; ++i) {
    Kc_Surface *s = At<Kc_Surface>(&f->surfaces, i);
    int kind = 0;
    if (kc_surf_get_kind(s, &kind)) return 1;
    if (kind == KC_SURF_CYLINDRICAL && kc_surf_set_radius(s, diameter * 0.5)) return 1;
  }
  const int np = Count(&f->points);
  for (int i = 0; i < np; ++i) {
    Kc_FeaturePoint *fp = At<Kc_FeaturePoint>(&f->points, i);
    Kc_Point p, q;
    bool moved = false;
    if (kc_fetpt_get_point(fp, &p) || Scale(p, axis, ratio, eps, &q, &moved)) return 1;
    if (moved && kc_fetpt_set_point(fp, &q)) return 1;
  }
  int nm = 0;
  if (kc_mptls_get_count(&f->modeling_points, &nm)) return 1;
  // Moved points are rebuilt into a fresh list so the no-duplicates rule holds.
  Kc_ModelPointList moved_list;
  if (kc_mptls_init(&moved_list, f->modeling_points.dups_allowed)) return 1;
  int r2 = 0;
  for (int i = 0; i < nm && !r2; ++i) {
    Kc_ModelPoint mp;
    Kc_Point q;
    bool moved = false;
    r2 = kc_mptls_get(&f->modeling_points, i, &mp) || Scale(mp.location, axis, ratio, eps, &q, &moved);
    if (!r2 && moved) mp.location = q;
    // Points on the axis are added too, unchanged, so only their position check differs from the
    // rest.
    if (!r2) r2 = kc_mptls_add(&moved_list, &mp);
  }
  // The feature's list is cleared only once the new one is complete, so a failure in the loop
  // leaves the old modeling points in place.
  if (!r2) r2 = kc_mptls_clear(&f->modeling_points) || kc_mptls_append_list(&f->modeling_points, &moved_list);
  kc_mptls_free(&moved_list);
  return r2;
}

int kc_hlpin_get_draft_angle(double *degrees) { *degrees = g_draft_angle; return 0; }
// Takes effect at the next recognition; features already converted are not looked at again here.
int kc_hlpin_set_draft_angle(double degrees) { g_draft_angle = degrees; return 0; }
int kc_hlpin_reset_draft_angle(void) { g_draft_angle = 0.0; return 0; }
