/*
 * Builds, tests and intersects lines held as two points. Most relation tests turn the line into a
 * direction vector or check its two points, then leave the decision to the kc_vec and kc_point
 * helpers. The intersections run such a test first, because their formulas need a line that is in
 * the plane or not parallel. A yes/no answer goes through result while the return value reports
 * failure, so result means something only after a return of 0.
 */
#include "kc_cfmt.h"
#include "kc_line.h"

#include <cmath>
#include <cstdio>

#include "kc_arc.h"
#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_point.h"
#include "kc_plane.h"

// Posts the code with the file and line of the use, then evaluates to 1 through the comma
// operator. KC_FAIL(10) therefore returns 1 to the caller, and the 10 is found only in the posted
// error.
#define KC_FAIL(code) (kc_errqu_post((code), __FILE__, __LINE__, ""), 1)

namespace {

// Alternating projection shrinks the distance to its limit by cos^2 of the
// angle per pass; with a tiny angle epsilon, or coordinates so large that
// rounding keeps each step above the zero epsilon, it would never settle.
constexpr int kMaxPasses = 10000;

// Angle between the line's direction and v.
int AngleTo(const Kc_Line* line, const Kc_Vector* v, double* theta) {
  Kc_Vector dir;
  if (kc_vec_from_line(&dir, line)) return 1;
  return kc_vec_angle(&dir, v, theta);
}

}  // namespace

int kc_line_print(const Kc_Line* line) {
  kc_cfmt_printf("\n Line Pt1 %9.4f %9.4f %9.4f  Pt2 %9.4f %9.4f %9.4f", line->Pt1.x, line->Pt1.y, line->Pt1.z,
              line->Pt2.x, line->Pt2.y, line->Pt2.z);
  return 0;
}

int kc_line_get(const Kc_Line* line, Kc_Point* pt1, Kc_Point* pt2) {
  // The copy lets pt1 or pt2 point into the line itself: with pt1 == &line->Pt2, a direct write
  // would destroy Pt2 before it was read.
  const Kc_Line copy = *line;
  *pt1 = copy.Pt1;
  *pt2 = copy.Pt2;
  return 0;
}

int kc_line_get_point1(const Kc_Line* line, Kc_Point* p) { return *p = line->Pt1, 0; }
int kc_line_get_point2(const Kc_Line* line, Kc_Point* p) { return *p = line->Pt2, 0; }

int kc_line_init(Kc_Line* line) {
  line->Pt1 = Kc_Point{0.0, 0.0, 0.0};
  line->Pt2 = Kc_Point{1.0, 1.0, 1.0};
  return 0;
}

int kc_line_intersect_arc(const Kc_Line* line, const Kc_Arc* arc, int* count, Kc_Point* p1, Kc_Point* p2) {
  *count = 0;
  Kc_Plane plane;
  kc_arc_get_plane(arc, &plane);
  int in_plane = 0;
  if (kc_line_is_in_plane(line, &plane, &in_plane)) return 1;
  if (!in_plane) return KC_FAIL(1);
  Kc_Point foot;
  if (kc_point_project_to_line(&arc->centre, line, &foot)) return 1;
  const double d = kc_point_dist(arc->centre, foot);
  const double r = arc->radius;
  // A miss is a success with count 0, and p1 and p2 stay unwritten.
  if (d > r) return 0;
  if (std::fabs(d - r) < kc_eps_point()) {
    *count = 1;
    *p1 = foot;
    *p2 = foot;
    return 0;
  }
  // Half the chord length, by Pythagoras: r = 5 and d = 3 give h = 4, so the crossings lie 4 to
  // each side of the foot. p1 is the one further along the line's direction.
  const double h = std::sqrt(r * r - d * d);
  Kc_Vector dir;
  Kc_Point a, b;
  if (kc_vec_from_line(&dir, line) || kc_point_offset(&foot, h, &dir, &a) || kc_point_offset(&foot, -h, &dir, &b))
    return 1;
  *p1 = a;
  *p2 = b;
  *count = 2;
  return 0;
}

int kc_line_intersect_plane(const Kc_Line* line, const Kc_Plane* plane, Kc_Point* point) {
  int par = 0;
  if (kc_line_is_parallel_to_plane(line, plane, &par)) return 1;
  if (par) return KC_FAIL(1);
  double a, b, c, d;
  kc_plane_get_equation(plane, &a, &b, &c, &d);
  Kc_Vector dir;
  if (kc_vec_from_line(&dir, line)) return 1;
  const Kc_Point& p1 = line->Pt1;
  // Solves the plane equation for p1 + s * dir. The parallel test above must come first, as it
  // rejects lines that bring the divisor to about zero. For (0,0,0) to (0,0,2) and the plane z = 6
  // (c = 1, d = -6), s is 6 / 2 = 3. kc_point_offset takes a distance along the unit direction, so
  // s is scaled by the length: 3 * 2 = 6.
  const double s = -(a * p1.x + b * p1.y + c * p1.z + d) / (a * dir.i + b * dir.j + c * dir.k);
  double len;
  kc_vec_length(&dir, &len);
  return kc_point_offset(&p1, s * len, &dir, point);
}

int kc_line_is_collinear(const Kc_Line* a, const Kc_Line* b, int* result) {
  double d1, d2;
  if (kc_point_distance_to_line(&b->Pt1, a, &d1) || kc_point_distance_to_line(&b->Pt2, a, &d2)) return 1;
  const double ep = kc_eps_point();
  *result = (d1 < ep && d2 < ep) ? 1 : 0;
  return 0;
}

int kc_line_is_in_plane(const Kc_Line* line, const Kc_Plane* plane, int* result) {
  int on1 = 0, on2 = 0;
  if (kc_point_is_on_plane(&line->Pt1, plane, &on1) || kc_point_is_on_plane(&line->Pt2, plane, &on2)) return 1;
  *result = (on1 && on2) ? 1 : 0;
  return 0;
}

int kc_line_is_parallel(const Kc_Line* a, const Kc_Line* b, int* result) {
  Kc_Vector da, db;
  if (kc_vec_from_line(&da, a) || kc_vec_from_line(&db, b)) return 1;
  return kc_vec_is_parallel(&da, &db, result);
}

int kc_line_is_parallel_to_plane(const Kc_Line* line, const Kc_Plane* plane, int* result) {
  Kc_Vector dir;
  if (kc_vec_from_line(&dir, line)) return 1;
  // Parallel to the plane means at right angles to its normal, hence the perpendicular test. A
  // line lying in the plane also counts as parallel.
  return kc_vec_is_perpendicular(&dir, &plane->normal, result);
}

int kc_line_is_perpendicular(const Kc_Line* a, const Kc_Line* b, int* result) {
  Kc_Vector da, db;
  if (kc_vec_from_line(&da, a) || kc_vec_from_line(&db, b)) return 1;
  return kc_vec_is_perpendicular(&da, &db, result);
}

int kc_line_is_normal_to_plane(const Kc_Line* line, const Kc_Plane* plane, int* result) {
  Kc_Vector dir;
  if (kc_vec_from_line(&dir, line)) return 1;
  return kc_vec_is_parallel(&dir, &plane->normal, result);
}

int kc_line_is_normal_to_plane_within(const Kc_Line* line, const Kc_Plane* plane, double tol, int* result) {
  double theta;
  if (AngleTo(line, &plane->normal, &theta)) return 1;
  *result = (theta <= tol || theta >= 180.0 - tol) ? 1 : 0;
  return 0;
}

int kc_line_is_parallel_within(const Kc_Line* a, const Kc_Line* b, double tol, int* result) {
  Kc_Vector db;
  double theta;
  if (kc_vec_from_line(&db, b) || AngleTo(a, &db, &theta)) return 1;
  const double ez = kc_eps_zero();
  *result = (theta < tol + ez || theta >= 180.0 - tol - ez) ? 1 : 0;
  return 0;
}

int kc_line_is_parallel_to_plane_within(const Kc_Line* line, const Kc_Plane* plane, double tol, int* result) {
  double theta;
  if (AngleTo(line, &plane->normal, &theta)) return 1;
  const double ez = kc_eps_zero();
  *result = (theta >= 90.0 - tol - ez && theta <= 90.0 + tol + ez) ? 1 : 0;
  return 0;
}

int kc_line_intersect_line(const Kc_Line* a, const Kc_Line* b, Kc_Point* point) {
  int par = 0;
  if (kc_line_is_parallel(a, b, &par)) return 1;
  if (par) return KC_FAIL(1);
  // Each pass shrinks the distance to the limit by c = cos^2 of the angle.
  Kc_Vector da, db;
  double theta;
  if (kc_vec_from_line(&da, a) || kc_vec_from_line(&db, b) || kc_vec_angle(&da, &db, &theta)) return 1;
  const double cs = std::cos(theta * M_PI / 180.0), c = cs * cs;
  // The negated comparison also catches a c that is not a number, and it keeps the divisor 1 - c
  // below above zero.
  if (!(c < 1.0 - 1e-15)) return KC_FAIL(1);  // no angle left to converge on
  const double ez = kc_eps_zero(), ep = kc_eps_point();
  Kc_Point p = a->Pt1, prev = p;
  double step = 0.0;
  int settled = 0;
  for (int pass = 0; pass < kMaxPasses && !settled; ++pass) {
    Kc_Point q;
    // One pass goes from a to b and back to a, so p stays on a throughout. The second call uses q
    // as both input and output.
    if (kc_point_project_to_line(&p, b, &q) || kc_point_project_to_line(&q, a, &q)) return 1;
    step = kc_point_dist(q, p);
    // Keeps the start of the latest pass, so that p - prev is its step as a vector for the
    // extrapolation below.
    prev = p;
    p = q;
    settled = step <= ez;
  }
  // What remains after the last pass is step * c / (1 - c). Under a small
  // configured angle epsilon that is far more than the stop rule suggests,
  // or the passes run out: the passes form a geometric series along a, so
  // step to its limit directly.
  const double ahead = c / (1.0 - c);
  if (step * ahead > 0.1 * ep) {
    p = Kc_Point{p.x + (p.x - prev.x) * ahead, p.y + (p.y - prev.y) * ahead, p.z + (p.z - prev.z) * ahead};
  } else if (!settled && !(step < ep)) {
    return KC_FAIL(1);  // also when the step is not a number
  }
  *point = p;
  return 0;
}

int kc_line_project_to_plane(const Kc_Line* line, const Kc_Plane* plane, Kc_Line* out) {
  int normal = 0;
  if (kc_line_is_normal_to_plane(line, plane, &normal)) return 1;
  if (normal) return KC_FAIL(23);
  Kc_Point f1, f2;
  if (kc_point_project_to_plane(&line->Pt1, plane, &f1) || kc_point_project_to_plane(&line->Pt2, plane, &f2))
    return 1;
  // Written only once both feet are known, so out may be the input line and stays unchanged on
  // failure.
  out->Pt1 = f1;
  out->Pt2 = f2;
  return 0;
}

int kc_line_from_points(Kc_Line* line, const Kc_Point* p1, const Kc_Point* p2) {
  if (kc_point_dist(*p1, *p2) < kc_eps_point()) return KC_FAIL(10);
  // Copies allow p1 and p2 to be the line's own points, for instance to swap them.
  const Kc_Point a = *p1, b = *p2;
  line->Pt1 = a;
  line->Pt2 = b;
  return 0;
}

int kc_line_set_xyz(Kc_Line* line, double x1, double y1, double z1, double x2, double y2, double z2) {
  line->Pt1 = Kc_Point{x1, y1, z1};
  line->Pt2 = Kc_Point{x2, y2, z2};
  return 0;
}

int kc_line_from_point_direction(Kc_Line* line, const Kc_Point* p, const Kc_Vector* dir) {
  Kc_Point tip;
  if (kc_point_offset(p, 1.0, dir, &tip)) return 1;
  line->Pt1 = *p;
  line->Pt2 = tip;
  return 0;
}

// The check is against the current other point, so the order matters when moving both. Taking
// (0,0,0)-(1,0,0) to (1,0,0)-(2,0,0) fails if point 1 is set first, since it would meet the old
// Pt2; kc_line_from_points avoids this.
int kc_line_set_point1(Kc_Line* line, const Kc_Point* p) {
  if (kc_point_dist(*p, line->Pt2) < kc_eps_point()) return KC_FAIL(10);
  line->Pt1 = *p;
  return 0;
}

int kc_line_set_point2(Kc_Line* line, const Kc_Point* p) {
  if (kc_point_dist(line->Pt1, *p) < kc_eps_point()) return KC_FAIL(10);
  line->Pt2 = *p;
  return 0;
}
