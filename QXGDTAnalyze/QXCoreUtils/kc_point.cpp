/*
 * Measures distances between points, lines and planes, projects points onto lines and planes, and
 * moves points along directions. The line and plane measurements go through the two projection
 * functions: each finds the foot of the point and then takes the straight distance to it, so a
 * failed projection ends the caller as well. Signed results come from a separate sign test after
 * the unsigned length is known. Results are returned through pointers, and the return value
 * reports only success or failure.
 */
#include "kc_cfmt.h"
#include "kc_point.h"

#include <cmath>
#include <cstdio>

#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_line.h"
#include "kc_plane.h"
#include "kc_reffr.h"

// The comma expression posts the error with the location of the line using the macro and then
// yields 1, so a function can post and return in one statement.
#define KC_FAIL(code) (kc_errqu_post((code), __FILE__, __LINE__, ""), 1)

int kc_point_print(const Kc_Point* p) {
  kc_cfmt_printf("\n Point  x, y, z\t: %9.4f %9.4f %9.4f ", p->x, p->y, p->z);
  return 0;
}

int kc_point_distance_to_line(const Kc_Point* p, const Kc_Line* line, double* d) {
  Kc_Point foot;
  if (kc_point_project_to_line(p, line, &foot)) return 1;
  *d = kc_point_dist(*p, foot);
  return 0;
}

int kc_point_distance_to_plane(const Kc_Point* p, const Kc_Plane* plane, double* d) {
  Kc_Point foot;
  if (kc_point_project_to_plane(p, plane, &foot)) return 1;
  *d = kc_point_dist(*p, foot);
  return 0;
}

// The line through p along dir gives the crossing point x, and the sign comes from a trial step of
// the same length along dir: if that step ends farther from x than p was, the plane lies behind.
// With p = (0, 0, 5), the plane z = 0 and dir = (0, 0, 1), dist is 5, the trial point is (0, 0,
// 10), its distance to x is 10, and the result is -5.
int kc_point_distance_to_plane_along(const Kc_Point* p, const Kc_Plane* plane, const Kc_Vector* dir, double* d) {
  Kc_Line line;
  if (kc_line_from_point_direction(&line, p, dir)) return 1;
  int par = 0;
  if (kc_line_is_parallel_to_plane(&line, plane, &par)) return 1;
  if (par) return KC_FAIL(1);
  Kc_Point x;
  if (kc_line_intersect_plane(&line, plane, &x)) return 1;
  const double dist = kc_point_dist(*p, x);
  Kc_Point q;
  if (kc_point_offset(p, dist, dir, &q)) return 1;
  *d = kc_point_dist(q, x) > dist ? -dist : dist;
  return 0;
}

int kc_point_init(Kc_Point* p) {
  *p = Kc_Point{0.0, 0.0, 0.0};
  return 0;
}

int kc_point_get(const Kc_Point* p, double* x, double* y, double* z) {
  *x = p->x;
  *y = p->y;
  *z = p->z;
  return 0;
}

int kc_point_get_x(const Kc_Point* p, double* c) { return *c = p->x, 0; }
int kc_point_get_y(const Kc_Point* p, double* c) { return *c = p->y, 0; }
int kc_point_get_z(const Kc_Point* p, double* c) { return *c = p->z, 0; }

// The comparison is strict, so a distance exactly equal to the point epsilon does not count as
// coincident.
int kc_point_is_coincident(const Kc_Point* a, const Kc_Point* b, int* result) {
  *result = kc_point_dist(*a, *b) < kc_eps_point() ? 1 : 0;
  return 0;
}

int kc_point_is_on_line(const Kc_Point* p, const Kc_Line* line, int* result) {
  Kc_Point foot;
  if (kc_point_project_to_line(p, line, &foot)) return 1;
  return kc_point_is_coincident(p, &foot, result);
}

int kc_point_is_on_plane(const Kc_Point* p, const Kc_Plane* plane, int* result) {
  Kc_Point foot;
  if (kc_point_project_to_plane(p, plane, &foot)) return 1;
  return kc_point_is_coincident(p, &foot, result);
}

int kc_point_set(Kc_Point* p, double x, double y, double z) {
  *p = Kc_Point{x, y, z};
  return 0;
}

int kc_point_set_x(Kc_Point* p, double c) { return p->x = c, 0; }
int kc_point_set_y(Kc_Point* p, double c) { return p->y = c, 0; }
int kc_point_set_z(Kc_Point* p, double c) { return p->z = c, 0; }

double kc_point_dist(const Kc_Point& a, const Kc_Point& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int kc_point_distance(const Kc_Point* a, const Kc_Point* b, double* d) {
  *d = kc_point_dist(*a, *b);
  return 0;
}

// The plane through a with normal dir removes the part of b - a that runs along dir. For a = (0,
// 0, 0), b = (3, 4, 7) and dir = (0, 0, 1) the foot is (3, 4, 0) and the result is 5.
int kc_point_distance_across(const Kc_Point* a, const Kc_Point* b, const Kc_Vector* dir, double* d) {
  Kc_Plane plane;
  kc_plane_set(&plane, a, dir);
  Kc_Point foot;
  if (kc_point_project_to_plane(b, &plane, &foot)) return 1;
  *d = kc_point_dist(*a, foot);
  return 0;
}

int kc_point_distance_along(const Kc_Point* a, const Kc_Point* b, const Kc_Vector* dir, double* d) {
  Kc_Line line;
  Kc_Point foot;
  if (kc_line_from_point_direction(&line, a, dir) || kc_point_project_to_line(b, &line, &foot)) return 1;
  const double dist = kc_point_dist(*a, foot);
  // The frame serves only for the sign. Its origin stays at zero, because comparing the local z of
  // a and of the foot needs just the direction of the Z axis.
  Kc_RefFrame frame;
  kc_reffr_init(&frame);
  if (kc_reffr_set_axes_z(&frame, dir)) return 1;
  Kc_Point la, lf;
  if (kc_reffr_point_to_local(&frame, a, &la) || kc_reffr_point_to_local(&frame, &foot, &lf)) return 1;
  *d = la.z > lf.z ? -dist : dist;
  return 0;
}

// A negative dist moves against dir, and the length of dir has no effect because it is normalised
// first.
int kc_point_offset(const Kc_Point* p, double dist, const Kc_Vector* dir, Kc_Point* out) {
  Kc_Vector u;
  if (kc_vec_normalize(dir, &u)) return 1;
  *out = Kc_Point{p->x + dist * u.i, p->y + dist * u.j, p->z + dist * u.k};
  return 0;
}

// The snap tests run before the direction is computed, so a point at Pt1 or Pt2 gets an answer
// even when the line has no usable direction.
int kc_point_project_to_line(const Kc_Point* p, const Kc_Line* line, Kc_Point* out) {
  const double ep = kc_eps_point();
  if (kc_point_dist(*p, line->Pt1) < ep) {
    *out = line->Pt1;
    return 0;
  }
  if (kc_point_dist(*p, line->Pt2) < ep) {
    *out = line->Pt2;
    return 0;
  }
  Kc_Vector dir, u;
  if (kc_vec_from_line(&dir, line) || kc_vec_normalize(&dir, &u)) return 1;
  // With u of unit length, t is the signed distance from Pt1 to the foot; it is not clamped, so
  // the foot may lie outside the segment Pt1-Pt2.
  const double t = (p->x - line->Pt1.x) * u.i + (p->y - line->Pt1.y) * u.j + (p->z - line->Pt1.z) * u.k;
  const Kc_Point base = line->Pt1;
  *out = Kc_Point{base.x + t * u.i, base.y + t * u.j, base.z + t * u.k};
  return 0;
}

int kc_point_project_to_plane(const Kc_Point* p, const Kc_Plane* plane, Kc_Point* out) {
  double a, b, c, d;
  kc_plane_get_equation(plane, &a, &b, &c, &d);
  const double s = a * a + b * b + c * c;
  if (std::fabs(s) < kc_eps_zero()) return KC_FAIL(24);
  // Dividing by the squared length s makes any normal length work. For the normal (0, 0, 2)
  // through the origin and p = (1, 2, 6), s is 4, t is 12 / 4 = 3, and z becomes 6 - 3 * 2 = 0.
  const double t = (a * p->x + b * p->y + c * p->z + d) / s;
  *out = Kc_Point{p->x - t * a, p->y - t * b, p->z - t * c};
  return 0;
}

int kc_point_midpoint(const Kc_Point* a, const Kc_Point* b, Kc_Point* out) {
  *out = Kc_Point{(a->x + b->x) * 0.5, (a->y + b->y) * 0.5, (a->z + b->z) * 0.5};
  return 0;
}
