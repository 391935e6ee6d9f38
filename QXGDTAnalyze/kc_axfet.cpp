// Axis features: the derived axis of holes, pins, tapered and complex ones
// and coaxial patterns, its end points over the modeling points, the
// axis-aligned frame and the parallel-offset relation.
#include <cmath>

#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_fncft.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_line.h"
#include "kc_mptls.h"
#include "kc_surf.h"

namespace {

// The feature type decides how the axis line is obtained, and everything else here is built on
// that line. Modeling points lying on it give the two end points, those give the extent, and the
// extent gives the midpoint and the frame origin. A nonzero return means failure, while a feature
// without a usable extent succeeds with found set to 0, so callers must check both before reading
// the points.
#define KC_AXFET_POST(code) kc_errqu_post((code), "kc_axfet", __LINE__, "")

int LineThrough(const Kc_Point *a, const Kc_Point *b, Kc_Line *line) {
  return kc_line_from_points(line, a, b);
}

double Dot(const Kc_Vector &a, const Kc_Vector &b) { return a.i * b.i + a.j * b.j + a.k * b.k; }

Kc_Vector Cross(const Kc_Vector &a, const Kc_Vector &b) {
  return Kc_Vector{a.j * b.k - a.k * b.j, a.k * b.i - a.i * b.k, a.i * b.j - a.j * b.i};
}

}  // namespace

// The range test relies on the hole and pin types being numbered without foreign types between
// them. A type added inside that range would count as having an axis, and kc_axfet_get_axis would
// reject it until it got a case.
int kc_axfet_has_axis(const Kc_Feature *f, int *res) {
  *res = (f->type >= KC_FT_HOLE && f->type <= KC_FT_COMPLEX_PIN) || f->type == KC_FT_COAXIAL_PATTERN;
  return 0;
}

int kc_axfet_get_axis(Kc_Feature *f, Kc_Line *axis) {
  Kc_Point p1, p2;
  switch (f->type) {
    case KC_FT_HOLE:
    case KC_FT_PIN: {
      double r = 0.0;
      // The line is built only if the end points were obtained, since the or stops at the first
      // failure. The radius is needed for the call and then dropped.
      return kc_hlpin_get_cylinder(f, &p1, &p2, &r) || LineThrough(&p1, &p2, axis);
    }
    case KC_FT_TAPERED_HOLE:
    case KC_FT_TAPERED_PIN: {
      double r1 = 0.0, r2 = 0.0;
      return kc_taper_get_axis_points(f, &p1, &r1, &p2, &r2) || LineThrough(&p1, &p2, axis);
    }
    case KC_FT_COMPLEX_HOLE:
    case KC_FT_COMPLEX_PIN: return kc_cxhpn_get_axis(f, &p1, &p2) || LineThrough(&p1, &p2, axis);
    case KC_FT_COAXIAL_PATTERN: return kc_coxpt_get_axis(f, axis);
    default: KC_AXFET_POST(KC_ERR_INVALID); return 1;
  }
}

int kc_axfet_get_axis_points(Kc_Feature *f, Kc_ModelPoint *lowest, Kc_ModelPoint *highest, int *found) {
  *found = 0;
  Kc_Line axis;
  if (kc_axfet_get_axis(f, &axis)) return 1;
  int n = 0;
  if (kc_mptls_get_count(&f->modeling_points, &n)) return 1;
  // One point can span no length, so this is a normal result without an extent.
  if (n < 2) return 0;
  Kc_Vector dir;
  Kc_RefFrame measure;
  kc_reffr_init(&measure);
  // The z axis follows the line from Pt1 to Pt2, and this direction decides which end is called
  // lowest; a reversed line swaps the two ends.
  if (kc_vec_set(&dir, axis.Pt2.x - axis.Pt1.x, axis.Pt2.y - axis.Pt1.y, axis.Pt2.z - axis.Pt1.z) ||
      kc_reffr_set_axes_z(&measure, &dir))
    return 1;
  bool any = false;
  double zlow = 0.0, zhigh = 0.0;
  for (int i = 0; i < n; ++i) {
    Kc_ModelPoint p;
    int on = 0;
    if (kc_mptls_get(&f->modeling_points, i, &p) || kc_point_is_on_line(&p.location, &axis, &on)) return 1;
    // Points off the axis, such as those on the wall of a hole, must not stretch the extent.
    if (!on) continue;
    Kc_Point local;
    if (kc_reffr_point_to_local(&measure, &p.location, &local)) return 1;
    // The first point on the axis seeds both ends, so the comparisons below have valid values.
    // Heights 2, 7 and 4 end with 2 as lowest and 7 as highest.
    if (!any) {
      *lowest = *highest = p;
      zlow = zhigh = local.z;
      any = true;
    } else if (local.z < zlow) {
      *lowest = p;
      zlow = local.z;
    } else if (local.z > zhigh) {
      *highest = p;
      zhigh = local.z;
    }
  }
  // Points that all sit at one height give no extent. The two outputs may have been written even
  // then, so found has to be checked.
  double eps = 0.0;
  if (kc_eps_get_point(&eps)) return 1;
  *found = any && std::fabs(zhigh - zlow) > eps;
  return 0;
}

int kc_axfet_get_axis_extent(Kc_Feature *f, Kc_Point *low, Kc_Point *high, int *found) {
  Kc_ModelPoint a{}, b{};
  if (kc_axfet_get_axis_points(f, &a, &b, found)) return 1;
  if (*found) {
    *low = a.location;
    *high = b.location;
  }
  return 0;
}

// Returns an existing modeling point, not the computed middle. With points at 0, 3 and 10 along
// the axis the centre is 5, and the point at 3 is the result.
int kc_axfet_get_axis_midpoint(Kc_Feature *f, Kc_Point *mid, int *found) {
  *found = 0;
  Kc_Point a{}, b{};
  int has = 0;
  if (kc_axfet_get_axis_extent(f, &a, &b, &has)) return 1;
  if (!has) return 0;
  Kc_Line axis;
  Kc_ModelPointList on_axis;
  if (kc_axfet_get_axis(f, &axis) || kc_mptls_init(&on_axis, 1)) return 1;
  int n = 0;
  // Errors are collected in r from here on instead of returning at once, so that the list is freed
  // on each path.
  int r = kc_mptls_select_on_line(&f->modeling_points, &axis, &on_axis) || kc_mptls_get_count(&on_axis, &n);
  if (!r && n > 0) {
    const Kc_Point centre{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    Kc_ModelPoint nearest;
    r = kc_mptls_nearest_to_point(&on_axis, &centre, 0, &nearest);
    if (!r) {
      *mid = nearest.location;
      *found = 1;
    }
  }
  kc_mptls_free(&on_axis);
  return r;
}

int kc_axfet_build_frame(Kc_Feature *f, Kc_RefFrame *frame) {
  kc_reffr_init(frame);
  Kc_PtrList surfaces;
  int n = 0;
  if (kc_ptrls_init(&surfaces, 1)) return 1;
  // The result is held until the surface list has been freed. Only the first surface sets the
  // starting frame.
  int r = kc_feat_collect_all_surfaces(f, &surfaces, &n);
  if (!r && n > 0) {
    void *s = nullptr;
    r = kc_ptrls_get(&surfaces, 0, &s) || kc_surf_compute_frame(static_cast<Kc_Surface *>(s), frame);
  }
  kc_ptrls_free(&surfaces);
  if (r) return 1;
  Kc_RefFrame reference;
  int found = 0;
  kc_reffr_init(&reference);
  if (f->record_kind == KC_FEAT_FUNCTIONAL && kc_fncft_get_primary_frame(f, &reference, &found)) return 1;
  // Discards whatever a lookup without a result may have left, so the alignment uses a plainly
  // initialised frame.
  if (!found) kc_reffr_init(&reference);
  if (kc_axfet_align_frame(frame, &reference, frame)) return 1;
  Kc_Point a{}, b{};
  int has = 0;
  if (kc_axfet_get_axis_extent(f, &a, &b, &has)) return 1;
  // Without an extent the origin from the surface frame stays, because the alignment preserves it.
  if (!has) return 0;
  const Kc_Point mid{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
  return kc_reffr_set_origin(frame, &mid);
}

// Keeps z and the origin and only turns x and y about z, so that frames sharing a reference are
// turned alike.
int kc_axfet_align_frame(const Kc_RefFrame *in, const Kc_RefFrame *reference, Kc_RefFrame *out) {
  Kc_Vector x, y, z, rx, ry, rz;
  Kc_Point o, ro;
  if (kc_reffr_get(in, &x, &y, &z, &o) || kc_reffr_get(reference, &rx, &ry, &rz, &ro)) return 1;
  // Absolute values make a z axis pointing against a reference axis count as aligned with it.
  const double dx = std::fabs(Dot(z, rx)), dy = std::fabs(Dot(z, ry)), dz = std::fabs(Dot(z, rz));
  // The reference axis after the one most aligned with z.
  const Kc_Vector a = (dx >= dy && dx >= dz) ? ry : (dy >= dx && dy >= dz) ? rz : rx;
  // Removes the part of the chosen axis that runs along z. If z equals the reference z, the choice
  // is the reference x, and (z cross x) cross z gives x again.
  const Kc_Vector hint = Cross(Cross(z, a), z);
  // Built separately because kc_axfet_build_frame passes the same frame as input and output.
  Kc_RefFrame result;
  kc_reffr_init(&result);
  if (kc_reffr_set_axes_zx(&result, &z, &hint) || kc_reffr_set_origin(&result, &o)) return 1;
  *out = result;
  return 0;
}

// True only for axes that are parallel but apart; crossing, skew and collinear axes all give 0. A
// feature without an axis makes the call fail.
int kc_axfet_axes_parallel_offset(Kc_Feature *a, Kc_Feature *b, int *res) {
  *res = 0;
  Kc_Line la, lb;
  int parallel = 0, collinear = 0;
  if (kc_axfet_get_axis(a, &la) || kc_axfet_get_axis(b, &lb) || kc_line_is_parallel(&la, &lb, &parallel)) return 1;
  if (!parallel) return 0;
  if (kc_line_is_collinear(&la, &lb, &collinear)) return 1;
  *res = !collinear;
  return 0;
}
