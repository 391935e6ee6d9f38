/*
 * Builds, compares and intersects planes held as a point and a normal. Constructors from lines and
 * from a point with a line reduce to kc_plane_from_points, while kc_plane_get_points goes the
 * other way and supplies sample points for the coplanarity test and the intersection. The
 * intersection has no closed formula here: sample points of one plane are projected back and forth
 * until they settle on both. Several functions copy their inputs before writing, so an argument
 * may be part of the plane being changed.
 */
#include "kc_cfmt.h"
#include "kc_plane.h"

#include <cmath>
#include <cstdio>

#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_point.h"
#include "kc_reffr.h"

#define KC_FAIL(code) (kc_errqu_post((code), __FILE__, __LINE__, ""), 1)

namespace {

// See kc_line: alternating projection needs a bound on its passes.
constexpr int kMaxPasses = 10000;

// Moves p onto the intersection line of a and b by alternating projection.
// Each pass shrinks the distance to the limit by c = cos^2 of the angle
// between the planes; see kc_line_intersect_line for the step to the limit.
int SettleOnBoth(const Kc_Plane* a, const Kc_Plane* b, Kc_Point p, Kc_Point* out) {
  double theta;
  if (kc_vec_angle(&a->normal, &b->normal, &theta)) return 1;
  // Squaring makes the sign of the cosine irrelevant, so it does not matter which way either
  // normal points.
  const double cs = std::cos(theta * M_PI / 180.0), c = cs * cs;
  // Nearly parallel planes would hardly converge and would make the divisor 1 - c below vanish.
  // The negated test also refuses a NaN.
  if (!(c < 1.0 - 1e-15)) return KC_FAIL(1);
  const double ez = kc_eps_zero(), ep = kc_eps_point();
  Kc_Point prev = p;
  double step = 0.0;
  int settled = 0;
  for (int pass = 0; pass < kMaxPasses && !settled; ++pass) {
    Kc_Point q;
    // Projecting onto a last means that each pass ends on plane a.
    if (kc_point_project_to_plane(&p, b, &q) || kc_point_project_to_plane(&q, a, &q)) return 1;
    step = kc_point_dist(q, p);
    prev = p;
    p = q;
    settled = step <= ez;
  }
  // The distance still to go is the last step times c / (1 - c). For planes at 60 degrees c is
  // 0.25 and the factor 1/3: from 4 away a pass reaches 1 away, the step is 3, and 3 * 1/3 = 1 is
  // exactly what remains.
  const double ahead = c / (1.0 - c);
  // The jump is made only when the remainder exceeds a tenth of the point epsilon; below that the
  // projected point is kept as it is.
  if (step * ahead > 0.1 * ep) {
    p = Kc_Point{p.x + (p.x - prev.x) * ahead, p.y + (p.y - prev.y) * ahead, p.z + (p.z - prev.z) * ahead};
  } else if (!settled && !(step < ep)) {
    return KC_FAIL(1);
  }
  *out = p;
  return 0;
}

}  // namespace

int kc_plane_get_angle(const Kc_Plane* a, const Kc_Plane* b, double* degrees) {
  return kc_vec_angle(&a->normal, &b->normal, degrees);
}

int kc_plane_print(const Kc_Plane* plane) {
  kc_cfmt_printf("\n Plane Point %9.4f %9.4f %9.4f  Normal %9.4f %9.4f %9.4f", plane->point.x, plane->point.y,
              plane->point.z, plane->normal.i, plane->normal.j, plane->normal.k);
  return 0;
}

int kc_plane_get(const Kc_Plane* plane, Kc_Point* point, Kc_Vector* normal) {
  const Kc_Plane copy = *plane;
  *point = copy.point;
  *normal = copy.normal;
  return 0;
}

// Coefficients of ax + by + cz + d = 0. A plane through (0, 0, 5) with normal (0, 0, 1) gives d =
// -5.
int kc_plane_get_equation(const Kc_Plane* plane, double* a, double* b, double* c, double* d) {
  const Kc_Vector& n = plane->normal;
  const Kc_Point& p = plane->point;
  const double dd = -(n.i * p.x + n.j * p.y + n.k * p.z);
  *a = n.i;
  *b = n.j;
  *c = n.k;
  *d = dd;
  return 0;
}

int kc_plane_get_normal(const Kc_Plane* plane, Kc_Vector* normal) { return *normal = plane->normal, 0; }

// Signed distance from a to b, measured from a's point to its foot on b and positive along a's
// normal. With a at z = 0 facing up and b at z = -2, the result is -2. Planes that are not
// parallel are an error, as their distance is not constant.
int kc_plane_get_offset(const Kc_Plane* a, const Kc_Plane* b, int* distinct, double* distance) {
  int par = 0;
  if (kc_plane_is_parallel(a, b, &par)) return 1;
  if (!par) return KC_FAIL(1);
  Kc_Point foot;
  if (kc_point_project_to_plane(&a->point, b, &foot)) return 1;
  int same = 0;
  kc_point_is_coincident(&a->point, &foot, &same);
  // Must return before the direction is formed, since coincident points define none.
  if (same) {
    *distinct = 0;
    *distance = 0.0;
    return 0;
  }
  Kc_Vector toward;
  double theta;
  if (kc_vec_from_points(&toward, &a->point, &foot) || kc_vec_angle(&toward, &a->normal, &theta)) return 1;
  const double d = kc_point_dist(a->point, foot);
  *distinct = 1;
  *distance = theta > 90.0 ? -d : d;
  return 0;
}

int kc_plane_get_point(const Kc_Plane* plane, Kc_Point* point) { return *point = plane->point, 0; }

// Gives the plane's own point and two more, one unit away along the x and y axes of a frame whose
// z axis is the normal, so the three are never in one line.
int kc_plane_get_points(const Kc_Plane* plane, Kc_Point* p0, Kc_Point* p1, Kc_Point* p2) {
  Kc_RefFrame frame;
  kc_reffr_init(&frame);
  if (kc_reffr_set_axes_z(&frame, &plane->normal)) return 1;
  const Kc_Point base = plane->point;
  Kc_Point a, b;
  if (kc_point_offset(&base, 1.0, &frame.x_axis, &a) || kc_point_offset(&base, 1.0, &frame.y_axis, &b)) return 1;
  *p0 = base;
  *p1 = a;
  *p2 = b;
  return 0;
}

int kc_plane_init(Kc_Plane* plane) {
  plane->point = Kc_Point{0.0, 0.0, 0.0};
  plane->normal = Kc_Vector{0.0, 0.0, 1.0};
  return 0;
}

int kc_plane_intersect_plane(const Kc_Plane* a, const Kc_Plane* b, Kc_Line* line) {
  int par = 0;
  if (kc_plane_is_parallel(a, b, &par)) return 1;
  if (par) return KC_FAIL(1);
  Kc_Point a0, a1, a2;
  if (kc_plane_get_points(a, &a0, &a1, &a2)) return 1;
  Kc_Point s0, s1;
  // Both starting points lie on a, and each settles on the common line.
  if (SettleOnBoth(a, b, a0, &s0) || SettleOnBoth(a, b, a1, &s1)) return 1;
  int same = 0;
  kc_point_is_coincident(&s0, &s1, &same);
  // When the first two points lie square to the common line they settle on the same spot. The
  // third is offset along the other axis and so settles elsewhere. For z = 0 and x = 0, (0, 0, 0)
  // and (1, 0, 0) both reach the origin, while (0, 1, 0) stays where it is and gives the y axis.
  if (same && SettleOnBoth(a, b, a2, &s1)) return 1;
  return kc_line_from_points(line, &s0, &s1);
}

int kc_plane_reverse(const Kc_Plane* plane, Kc_Plane* out) {
  const Kc_Plane copy = *plane;
  out->point = copy.point;
  kc_vec_negate(&copy.normal, &out->normal);
  return 0;
}

// Tests three points of a against b, so planes facing opposite ways still count as coplanar.
int kc_plane_is_coplanar(const Kc_Plane* a, const Kc_Plane* b, int* result) {
  Kc_Point p[3];
  if (kc_plane_get_points(a, &p[0], &p[1], &p[2])) return 1;
  int all = 1;
  for (const Kc_Point& q : p) {
    int on = 0;
    if (kc_point_is_on_plane(&q, b, &on)) return 1;
    all = all && on;
  }
  *result = all;
  return 0;
}

// Stricter than kc_plane_is_coplanar: opposed normals are 180 degrees apart and fail the angle
// test.
int kc_plane_is_same(const Kc_Plane* a, const Kc_Plane* b, int* result) {
  double theta, d;
  if (kc_vec_angle(&a->normal, &b->normal, &theta) || kc_point_distance_to_plane(&a->point, b, &d)) return 1;
  *result = (theta <= kc_eps_angle() && d <= kc_eps_point()) ? 1 : 0;
  return 0;
}

int kc_plane_is_parallel(const Kc_Plane* a, const Kc_Plane* b, int* result) {
  return kc_vec_is_parallel(&a->normal, &b->normal, result);
}

int kc_plane_is_perpendicular(const Kc_Plane* a, const Kc_Plane* b, int* result) {
  return kc_vec_is_perpendicular(&a->normal, &b->normal, result);
}

int kc_plane_set(Kc_Plane* plane, const Kc_Point* point, const Kc_Vector* normal) {
  const Kc_Point p = *point;
  const Kc_Vector n = *normal;
  plane->point = p;
  plane->normal = n;
  return 0;
}

int kc_plane_set_normal(Kc_Plane* plane, const Kc_Vector* normal) { return plane->normal = *normal, 0; }
int kc_plane_set_point(Kc_Plane* plane, const Kc_Point* point) { return plane->point = *point, 0; }

int kc_plane_set_xyz(Kc_Plane* plane, double x, double y, double z, double i, double j, double k) {
  plane->point = Kc_Point{x, y, z};
  return kc_vec_set(&plane->normal, i, j, k);
}

// Takes the point where the plane crosses the first axis with a usable coefficient, leaving the
// other coordinates 0. For 0, 2, 0, -6 that is y = 6 / 2 = 3. The coefficients are used as given,
// because d is scaled to them and not to the stored normal.
int kc_plane_set_equation(Kc_Plane* plane, double a, double b, double c, double d) {
  if (kc_vec_set(&plane->normal, a, b, c)) return 1;
  const double ez = kc_eps_zero();
  Kc_Point p{0.0, 0.0, 0.0};
  if (std::fabs(a) > ez) {
    p.x = -d / a;
  } else if (std::fabs(b) > ez) {
    p.y = -d / b;
  } else if (std::fabs(c) > ez) {
    p.z = -d / c;
  } else {
    return KC_FAIL(5);
  }
  plane->point = p;
  return 0;
}

// Accepts two lines that share a plane; collinear lines fit infinitely many and are refused.
int kc_plane_from_lines(Kc_Plane* plane, const Kc_Line* l1, const Kc_Line* l2) {
  const Kc_Line a = *l1, b = *l2;
  int collinear = 0;
  if (kc_line_is_collinear(&a, &b, &collinear)) return 1;
  if (collinear) return KC_FAIL(1);
  int meet = 0;
  if (kc_point_is_on_line(&b.Pt1, &a, &meet)) return 1;
  // The first point of b lies on a and cannot fix the plane, so the second one does. Both lines
  // are then in the plane without a further check.
  if (meet) return kc_plane_from_points(plane, &a.Pt1, &a.Pt2, &b.Pt2);
  if (kc_plane_from_points(plane, &a.Pt1, &a.Pt2, &b.Pt1)) return 1;
  int on = 0;
  // Catches skew lines. With a along x and b from (0, 1, 0) to (0, 1, 1), the plane is z = 0 and
  // b's second point is off it.
  if (kc_point_is_on_plane(&b.Pt2, plane, &on)) return 1;
  if (!on) return KC_FAIL(1);
  return 0;
}

int kc_plane_from_point_line(Kc_Plane* plane, const Kc_Point* p, const Kc_Line* line) {
  int on = 0;
  if (kc_point_is_on_line(p, line, &on)) return 1;
  // A point on the line leaves the plane free to turn about that line.
  if (on) return KC_FAIL(1);
  const Kc_Point q = *p;
  const Kc_Line l = *line;
  return kc_plane_from_points(plane, &q, &l.Pt1, &l.Pt2);
}

// The normal is (p1 - p0) x (p2 - p0), so the order of the points sets its side: (0, 0, 0), (1, 0,
// 0), (0, 1, 0) faces +z, and swapping the last two faces -z.
int kc_plane_from_points(Kc_Plane* plane, const Kc_Point* p0, const Kc_Point* p1, const Kc_Point* p2) {
  const Kc_Point a = *p0, b = *p1, c = *p2;
  plane->point = a;
  Kc_Vector u, v, n;
  if (kc_vec_from_points(&u, &a, &b) || kc_vec_from_points(&v, &a, &c) || kc_vec_cross(&u, &v, &n)) return 1;
  plane->normal = n;
  return 0;
}
