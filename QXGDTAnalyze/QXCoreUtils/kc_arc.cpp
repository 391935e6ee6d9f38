/*
 * Stores, compares, intersects and fits full circles in space, returning 0 on success and 1 on
 * failure. The measuring functions first project centres onto a plane through the origin, so that
 * offsets along the projection direction drop out. The envelope reduces its input circles to
 * outlines with the cylinder extent and merges them two at a time with the widths. The three-point
 * construction works in a local frame and stores its result through the setter that checks the
 * radius.
 */
#include "kc_arc.h"

#include <cmath>
#include <cstdio>

#include "kc_cfmt.h"
#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_point.h"
#include "kc_reffr.h"
#include "kc_rpt.h"

// Posts the code and yields 1, so a check can return it directly. As a macro it records the file
// and line of the failing check itself.
#define KC_FAIL(code) (kc_errqu_post((code), __FILE__, __LINE__, ""), 1)

namespace {

// p projected onto the plane through the origin with the given normal.
int ProjectThroughOrigin(const Kc_Point& p, const Kc_Vector& normal, Kc_Point* out) {
  Kc_Plane plane;
  const Kc_Point zero{0.0, 0.0, 0.0};
  // Points projected with the same normal land in one common plane: for normal (0, 0, 1), the
  // points (0, 0, 5) and (3, 4, 9) become (0, 0, 0) and (3, 4, 0), 5 apart.
  kc_plane_set(&plane, &zero, &normal);
  return kc_point_project_to_plane(&p, &plane, out);
}

Kc_Point Along(const Kc_Point& base, double s, const Kc_Vector& u) {
  return Kc_Point{base.x + s * u.i, base.y + s * u.j, base.z + s * u.k};
}

}  // namespace

int kc_arc_print(const Kc_Arc* arc) { return kcrpt::PrintOnConsole(arc, kc_arc_describe); }

int kc_arc_describe(const Kc_Arc* arc, Kc_Report* rpt) {
  char line[2560];  // room for any double in fixed notation
  kc_cfmt_snprintf(line, sizeof line, "Arc Center %8.3f %8.3f %8.3f Normal %8.3f %8.3f %8.3f Radius %7.3f", arc->centre.x,
                arc->centre.y, arc->centre.z, arc->normal.i, arc->normal.j, arc->normal.k, arc->radius);
  return kc_rpt_print_line(rpt, line);
}

int kc_arc_get(const Kc_Arc* arc, Kc_Point* centre, Kc_Vector* normal, double* radius) {
  const Kc_Arc copy = *arc;
  *centre = copy.centre;
  *normal = copy.normal;
  *radius = copy.radius;
  return 0;
}

int kc_arc_get_center(const Kc_Arc* arc, Kc_Point* centre) { return *centre = arc->centre, 0; }
int kc_arc_get_normal(const Kc_Arc* arc, Kc_Vector* normal) { return *normal = arc->normal, 0; }
int kc_arc_get_radius(const Kc_Arc* arc, double* radius) { return *radius = arc->radius, 0; }

int kc_arc_get_plane(const Kc_Arc* arc, Kc_Plane* plane) {
  const Kc_Arc copy = *arc;
  return kc_plane_set(plane, &copy.centre, &copy.normal);
}

int kc_arc_init(Kc_Arc* arc) {
  arc->centre = Kc_Point{0.0, 0.0, 0.0};
  arc->normal = Kc_Vector{0.0, 0.0, 1.0};
  arc->radius = 1.0;
  return 0;
}

int kc_arc_is_same(const Kc_Arc* a, const Kc_Arc* b, int* result) {
  int par = 0;
  if (kc_vec_is_parallel(&a->normal, &b->normal, &par)) return 1;
  int same = 0;
  kc_point_is_coincident(&a->centre, &b->centre, &same);
  *result = (same && std::fabs(a->radius - b->radius) < kc_eps_zero() && par) ? 1 : 0;
  return 0;
}

int kc_arc_set(Kc_Arc* arc, const Kc_Point* centre, const Kc_Vector* normal, double radius) {
  // Both inputs are copied before arc changes, so they may point into the record being set.
  const Kc_Point c = *centre;
  const Kc_Vector n = *normal;
  arc->centre = c;
  arc->normal = n;
  return kc_arc_set_radius(arc, radius);
}

int kc_arc_set_center(Kc_Arc* arc, const Kc_Point* centre) { return arc->centre = *centre, 0; }
int kc_arc_set_normal(Kc_Arc* arc, const Kc_Vector* normal) { return arc->normal = *normal, 0; }

int kc_arc_set_radius(Kc_Arc* arc, double r) {
  if (std::fabs(r) < kc_eps_zero()) return KC_FAIL(7);
  arc->radius = std::fabs(r);
  return 0;
}

int kc_arc_get_widths(const Kc_Arc* a, int kind_a, const Kc_Arc* b, int kind_b, double* first, double* second) {
  int par = 0;
  if (kc_vec_is_parallel(&a->normal, &b->normal, &par)) return 1;
  if (!par) return KC_FAIL(8);
  Kc_Point ca, cb;
  // Using a's normal for both centres puts them in one plane, so d is the distance between the two
  // axes.
  if (ProjectThroughOrigin(a->centre, a->normal, &ca) || ProjectThroughOrigin(b->centre, a->normal, &cb)) return 1;
  const double d = kc_point_dist(ca, cb);
  const double ra = a->radius, rb = b->radius;
  const double rmin = std::fmin(ra, rb), rmax = std::fmax(ra, rb);
  const double ez = kc_eps_zero();
  double w1, w2;
  // Overlap on the line of centres. Radii 5 and 3 with d = 4 cover -5 to 5 and 1 to 7 and share 5
  // + 3 - 4 = 4. With d = 1 the small disc lies inside the large one, and its diameter 6 is the
  // overlap.
  if (kind_a == 1 && kind_b == 1) {
    if (ra < ez || rb < ez || ra + rb < d) w1 = 0.0;
    else if (rmin + d < rmax) w1 = 2.0 * rmin;
    else w1 = ra + rb - d;
    w2 = w1;
  } else if (kind_a == 0 && kind_b == 0) {
    // The same discs together span -5 to 7, so 5 + 3 + 4 = 12; with d = 1 the large diameter 10
    // covers both.
    w1 = (rmin + d < rmax) ? 2.0 * rmax : ra + rb + d;
    w2 = w1;
  } else if (kind_a == 1 && kind_b == 0) {
    // Gaps between the edges of a and b at the two ends of the line of centres, b's side first.
    // Radii 5 and 3 with d = 1 give 1 and 3; d = 4 gives -2, as b then reaches past a.
    w1 = ra - (d + rb);
    w2 = (d - rb) + ra;
  } else if (kind_a == 0 && kind_b == 1) {
    w1 = rb - (d + ra);
    w2 = (d - ra) + rb;
  } else {
    return KC_FAIL(1);
  }
  *first = w1;
  *second = w2;
  return 0;
}

int kc_arc_get_cylinder_extent(const Kc_Arc* a, const Kc_Arc* b, int mode, const Kc_Vector* dir, Kc_Point* mid,
                               double* value) {
  // Equal radii, parallel normals and a shared axis are required; one circle passed twice meets
  // this as a cylinder of length 0.
  if (std::fabs(b->radius - a->radius) > kc_eps_zero()) return KC_FAIL(9);
  int par = 0;
  if (kc_vec_is_parallel(&a->normal, &b->normal, &par)) return 1;
  if (!par) return KC_FAIL(9);
  Kc_Point ca, cb;
  if (ProjectThroughOrigin(a->centre, a->normal, &ca) || ProjectThroughOrigin(b->centre, a->normal, &cb)) return 1;
  if (kc_point_dist(ca, cb) > kc_eps_point()) return KC_FAIL(9);
  double theta;
  if (kc_vec_angle(&a->normal, dir, &theta)) return 1;
  // theta is in degrees. Seen along dir, the disc narrows to this width in the direction of its
  // tilt: radius 10 at 60 degrees gives 10.
  const double w = std::fabs(2.0 * a->radius * std::cos(theta * M_PI / 180.0));
  Kc_Point pa, pb, m;
  if (ProjectThroughOrigin(a->centre, *dir, &pa) || ProjectThroughOrigin(b->centre, *dir, &pb)) return 1;
  const double len = kc_point_dist(pa, pb);
  kc_point_midpoint(&pa, &pb, &m);
  double v;
  // Mode 0 spans both end outlines and mode 1 takes what they share, halved in both cases: w = 10
  // and len = 4 give 7 and 3. Without a shared part, mode 1 gives 0 and not a negative value.
  if (mode == 0) {
    v = (w + len) / 2.0;
  } else if (mode == 1) {
    const double t = w - len;
    v = t >= kc_eps_zero() ? t / 2.0 : 0.0;
  } else {
    return KC_FAIL(1);
  }
  *mid = m;
  *value = v;
  return 0;
}

int kc_arc_intersect_circle(const Kc_Arc* a, const Kc_Arc* b, int* count, Kc_Point* p1, Kc_Point* p2) {
  *count = 0;
  int same = 0;
  if (kc_arc_is_same(a, b, &same)) return 1;
  if (same) return KC_FAIL(9);
  Kc_Plane plane_a;
  kc_arc_get_plane(a, &plane_a);
  Kc_Point foot;
  if (kc_point_project_to_plane(&b->centre, &plane_a, &foot)) return 1;
  int on = 0;
  kc_point_is_coincident(&b->centre, &foot, &on);
  if (!on) return KC_FAIL(9);
  kc_point_is_coincident(&a->centre, &b->centre, &same);
  if (same) return 0;
  Kc_RefFrame f;
  kc_reffr_init(&f);
  Kc_Vector toward;
  if (kc_vec_from_points(&toward, &a->centre, &b->centre) || kc_reffr_set_axes_zx(&f, &a->normal, &toward)) return 1;
  kc_reffr_set_origin(&f, &a->centre);
  Kc_Point lb;
  kc_reffr_point_to_local(&f, &b->centre, &lb);
  const double d = std::sqrt(lb.x * lb.x + lb.y * lb.y + lb.z * lb.z);
  const double ra = a->radius, rb = b->radius;
  const double ez = kc_eps_zero();
  // The circles touch from outside: the contact point lies ra along x, and p2 is not written.
  if (std::fabs(d - ra - rb) < ez) {
    *count = 1;
    *p1 = Along(a->centre, ra, f.x_axis);
    return 0;
  }
  if (ra + rb <= d) return 0;
  // Law of cosines for the angle at a's centre between x and a crossing. For ra = rb = 5 and d =
  // 6, c = 36 / 60 = 0.6 and s = 0.8, so the crossings are at local (3, -4) and (3, 4), in that
  // order.
  double c = (d * d + ra * ra - rb * rb) / (2.0 * d * ra);
  // One circle inside the other without touching: no crossing.
  if (c > 1.0 + ez || c < -1.0 - ez) return 0;
  // Near inner contact c is snapped to 1 or -1, so s becomes 0 and both outputs get the same
  // point.
  if (std::fabs(std::fabs(c) - 1.0) < ez) c = c > 0.0 ? 1.0 : -1.0;
  const double s = std::sqrt(std::fmax(0.0, 1.0 - c * c));
  const Kc_Vector minus{c * f.x_axis.i - s * f.y_axis.i, c * f.x_axis.j - s * f.y_axis.j,
                        c * f.x_axis.k - s * f.y_axis.k};
  const Kc_Vector plus{c * f.x_axis.i + s * f.y_axis.i, c * f.x_axis.j + s * f.y_axis.j,
                       c * f.x_axis.k + s * f.y_axis.k};
  // p1 may point at a's centre, so the centre is kept for computing p2.
  const Kc_Point centre = a->centre;
  *p1 = Along(centre, ra, minus);
  *p2 = Along(centre, ra, plus);
  *count = 2;
  return 0;
}

int kc_arc_intersect_plane(const Kc_Arc* arc, const Kc_Plane* plane, int* count, Kc_Point* p1, Kc_Point* p2) {
  *count = 0;
  int t = 0;
  // A plane that contains the circle is also parallel to it, so this test comes first; otherwise
  // that case would report no crossings instead of error 1.
  if (kc_arc_is_in_plane(arc, plane, &t)) return 1;
  if (t) return KC_FAIL(1);
  if (kc_arc_is_parallel_to_plane(arc, plane, &t)) return 1;
  if (t) return 0;
  Kc_Plane own;
  kc_arc_get_plane(arc, &own);
  Kc_Line line;
  if (kc_plane_intersect_plane(&own, plane, &line)) return 1;
  return kc_line_intersect_arc(&line, arc, count, p1, p2);
}

int kc_arc_is_in_plane(const Kc_Arc* arc, const Kc_Plane* plane, int* result) {
  Kc_Plane own;
  kc_arc_get_plane(arc, &own);
  return kc_plane_is_coplanar(plane, &own, result);
}

int kc_arc_is_parallel_to_plane(const Kc_Arc* arc, const Kc_Plane* plane, int* result) {
  Kc_Plane own;
  kc_arc_get_plane(arc, &own);
  return kc_plane_is_parallel(plane, &own, result);
}

namespace {

// Perpendicular bisector, in the plane normal to k, of the chord from the
// origin to l.
int Bisector(const Kc_Point& l, const Kc_Vector& k, Kc_Line* out) {
  const Kc_Point zero{0.0, 0.0, 0.0};
  Kc_Line chord;
  Kc_Vector d;
  if (kc_line_from_points(&chord, &zero, &l) || kc_vec_from_line(&d, &chord)) return 1;
  Kc_Point m;
  kc_point_midpoint(&zero, &l, &m);
  Kc_RefFrame f;
  kc_reffr_init(&f);
  // With x along the chord and z along k, the y axis is perpendicular to the chord within the
  // plane, which is the bisector's direction.
  if (kc_reffr_set_axes_zx(&f, &k, &d)) return 1;
  kc_reffr_set_origin(&f, &m);
  return kc_line_from_point_direction(out, &m, &f.y_axis);
}

}  // namespace

int kc_arc_from_points(Kc_Arc* arc, const Kc_Point* p1, const Kc_Point* p2, const Kc_Point* p3) {
  const Kc_Point a = *p1, b = *p2, c = *p3;
  int t = 0;
  kc_point_is_coincident(&a, &b, &t);
  if (t) return KC_FAIL(26);
  kc_point_is_coincident(&a, &c, &t);
  if (t) return KC_FAIL(26);
  kc_point_is_coincident(&b, &c, &t);
  if (t) return KC_FAIL(26);
  Kc_Line ab;
  Kc_Point foot;
  // Three distinct points can still be collinear; c then coincides with its foot on the line
  // through a and b.
  if (kc_line_from_points(&ab, &a, &b) || kc_point_project_to_line(&c, &ab, &foot)) return 1;
  kc_point_is_coincident(&c, &foot, &t);
  if (t) return KC_FAIL(26);

  Kc_Vector u, v, n;
  if (kc_vec_from_points(&u, &a, &b) || kc_vec_from_points(&v, &a, &c) || kc_vec_cross(&u, &v, &n)) return 1;
  Kc_RefFrame f1;
  kc_reffr_init(&f1);
  if (kc_reffr_set_axes_z(&f1, &n)) return 1;
  // With the first point as local origin, both chords start at the origin, as Bisector expects,
  // and the radius is the centre's distance from it.
  kc_reffr_set_origin(&f1, &a);
  Kc_Point l2, l3;
  kc_reffr_point_to_local(&f1, &b, &l2);
  kc_reffr_point_to_local(&f1, &c, &l3);

  const Kc_Vector d1{l2.x, l2.y, l2.z}, d2{l3.x, l3.y, l3.z};
  Kc_Vector k;
  if (kc_vec_cross(&d1, &d2, &k)) return 1;
  Kc_Line b1, b2;
  if (Bisector(l2, k, &b1) || Bisector(l3, k, &b2)) return 1;
  int par = 0;
  if (kc_line_is_parallel(&b1, &b2, &par)) return 1;
  if (par) return KC_FAIL(26);
  Kc_Point local_centre, centre;
  if (kc_line_intersect_line(&b1, &b2, &local_centre)) return 1;
  const Kc_Point zero{0.0, 0.0, 0.0};
  // Points (0, 0, 0), (2, 0, 0) and (0, 2, 0) have bisectors that meet at (1, 1, 0), so r is about
  // 1.414.
  const double r = kc_point_dist(local_centre, zero);
  if (kc_reffr_point_to_global(&f1, &local_centre, &centre)) return 1;
  return kc_arc_set(arc, &centre, &f1.z_axis, r);
}

int kc_arc_get_envelope(Kc_Arc* out, int n, const Kc_Arc circles[], const Kc_Vector* dir, int mode,
                        double* diameter, int* ok) {
  *ok = 1;
  if (mode != 0 && mode != 1) return KC_FAIL(1);
  const double ep = kc_eps_point();
  Kc_Point m;
  double h;
  // The first circle seeds the envelope, hence n >= 1. Passed as both ends, it gives r * |cos
  // theta|: radius 5 tilted by 60 degrees yields 2.5.
  if (kc_arc_get_cylinder_extent(&circles[0], &circles[0], mode, dir, &m, &h)) return 1;
  Kc_Arc env;
  if (kc_arc_set(&env, &m, dir, h)) return 1;
  Kc_Point c = m;
  double big_h = h;
  for (int i = 1; i < n; ++i) {
    Kc_Point mi;
    double hi;
    if (kc_arc_get_cylinder_extent(&circles[i], &circles[i], mode, dir, &mi, &hi)) return 1;
    Kc_Arc ei;
    if (kc_arc_set(&ei, &mi, dir, hi)) return 1;
    const bool running_is_big = hi <= big_h;
    const Kc_Point big_c = running_is_big ? c : mi, small_c = running_is_big ? mi : c;
    const double big_r = running_is_big ? big_h : hi, small_r = running_is_big ? hi : big_h;
    const double dc = kc_point_dist(big_c, small_c);
    double g, unused;
    // mode doubles as the kind of both circles: 0 asks for their joint span, 1 for their overlap.
    if (kc_arc_get_widths(&ei, mode, &env, mode, &g, &unused)) return 1;
    // Having no overlap is a result and not an error: the return is 0 and out stays untouched.
    if (std::fabs(g) <= ep) {
      *ok = 0;
      *diameter = 0.0;
      return 0;
    }
    big_h = g / 2.0;
    if (mode == 1) {
      // Moving by the radius lost keeps one edge of the small circle in place. Radius 5 at 0 and
      // radius 3 at 4 overlap from 1 to 5: half width 2, s = 1, new centre 4 - 1 = 3.
      const double s = small_r - big_h;
      c = small_c;
      if (s > ep && dc > ep) {
        Kc_Vector toward, unit;
        if (kc_vec_from_points(&toward, &small_c, &big_c) || kc_vec_normalize(&toward, &unit)) return 1;
        c = Along(small_c, s, unit);
      }
    } else {
      // Here the big circle keeps its outer edge. The same two circles span -5 to 7: half width 6,
      // s = 1, new centre 0 + 1 = 1.
      const double s = big_h - big_r;
      c = big_c;
      if (s > ep && dc > ep) {
        Kc_Vector toward, unit;
        if (kc_vec_from_points(&toward, &big_c, &small_c) || kc_vec_normalize(&toward, &unit)) return 1;
        c = Along(big_c, s, unit);
      }
    }
    if (kc_arc_set(&env, &c, dir, big_h)) return 1;
  }
  *diameter = 2.0 * big_h;
  *out = env;
  return 0;
}
