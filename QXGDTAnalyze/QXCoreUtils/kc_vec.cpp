/*
 * Does the engine's vector arithmetic on plain component triples: building, comparing, projecting,
 * crossing and rotating. The direction tests rest on kc_vec_angle, and the tests against a plane
 * reuse the vector tests on the plane's normal. Projection and rotation treat a vector as the tip
 * of an arrow from the origin and hand that point to the plane and frame code. A function whose
 * helper fails just returns 1, because the check that failed has already posted its error. No
 * state is kept between calls, but the epsilons are read afresh, so a changed epsilon affects the
 * next call.
 */
#include "kc_cfmt.h"
#include "kc_vec.h"

#include <cmath>
#include <cstdio>

#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_plane.h"
#include "kc_reffr.h"
#include "kc_rpt.h"

// The comma operator posts the error and then yields 1, so a failing check fits in one return
// statement. Being a macro, it records the file and line of the check itself.
#define KC_FAIL(code) (kc_errqu_post((code), __FILE__, __LINE__, ""), 1)

namespace {

constexpr double kDegPerRad = 180.0 / M_PI;

}  // namespace

int kc_vec_print(const Kc_Vector* v) { return kcrpt::PrintOnConsole(v, kc_vec_describe); }

int kc_vec_describe(const Kc_Vector* v, Kc_Report* rpt) {
  char line[2048];  // room for any double in fixed notation
  kc_cfmt_snprintf(line, sizeof line, " Vector  i, j, k : %9.4f %9.4f %9.4f\n", v->i, v->j, v->k);
  return kc_rpt_print_line(rpt, line);
}

int kc_vec_init(Kc_Vector* v) {
  v->i = v->j = v->k = 1.0;
  return 0;
}

int kc_vec_negate(const Kc_Vector* v, Kc_Vector* out) {
  *out = Kc_Vector{-v->i, -v->j, -v->k};
  return 0;
}

// Comparing unit vectors as points makes length irrelevant: (2, 0, 0) and (5, 0, 0) both become
// (1, 0, 0). Opposite directions end up 2 apart, so unlike kc_vec_is_parallel this test tells them
// from equal ones.
int kc_vec_is_same_direction(const Kc_Vector* a, const Kc_Vector* b, int* result) {
  Kc_Vector ua, ub;
  if (kc_vec_normalize(a, &ua) || kc_vec_normalize(b, &ub)) return 1;
  const Kc_Point pa{ua.i, ua.j, ua.k}, pb{ub.i, ub.j, ub.k};
  return kc_point_is_coincident(&pa, &pb, result);
}

int kc_vec_get(const Kc_Vector* v, double* i, double* j, double* k) {
  *i = v->i;
  *j = v->j;
  *k = v->k;
  return 0;
}

int kc_vec_set(Kc_Vector* v, double i, double j, double k) {
  const double ez = kc_eps_zero();
  // The test is per component, not on the length, and comes before the store so that a refused
  // vector leaves v as it was.
  if (std::fabs(i) < ez && std::fabs(j) < ez && std::fabs(k) < ez) return KC_FAIL(6);
  *v = Kc_Vector{i, j, k};
  return 0;
}

int kc_vec_from_line(Kc_Vector* out, const Kc_Line* line) {
  return kc_vec_from_points(out, &line->Pt1, &line->Pt2);
}

int kc_vec_from_points(Kc_Vector* out, const Kc_Point* from, const Kc_Point* to) {
  *out = Kc_Vector{to->x - from->x, to->y - from->y, to->z - from->z};
  const double ez = kc_eps_zero();
  if (std::fabs(out->i) < ez && std::fabs(out->j) < ez && std::fabs(out->k) < ez) return KC_FAIL(6);
  return 0;
}

// Both ends of the 0 to 180 range count: with an epsilon of 0.01 degrees, 0.005 and 179.995 are
// both parallel.
int kc_vec_is_parallel(const Kc_Vector* a, const Kc_Vector* b, int* result) {
  double theta;
  if (kc_vec_angle(a, b, &theta)) return 1;
  const double ea = kc_eps_angle();
  *result = (theta < ea || theta > 180.0 - ea) ? 1 : 0;
  return 0;
}

int kc_vec_is_perpendicular(const Kc_Vector* a, const Kc_Vector* b, int* result) {
  double theta;
  if (kc_vec_angle(a, b, &theta)) return 1;
  const double ea = kc_eps_angle();
  *result = (theta >= 90.0 - ea && theta <= 90.0 + ea) ? 1 : 0;
  return 0;
}

// A vector lies along a plane exactly when it is square to the normal, so the two plane tests swap
// the parallel and perpendicular checks.
int kc_vec_is_parallel_to_plane(const Kc_Vector* v, const Kc_Plane* plane, int* result) {
  return kc_vec_is_perpendicular(v, &plane->normal, result);
}

int kc_vec_is_perpendicular_to_plane(const Kc_Vector* v, const Kc_Plane* plane, int* result) {
  return kc_vec_is_parallel(v, &plane->normal, result);
}

int kc_vec_angle(const Kc_Vector* a, const Kc_Vector* b, double* degrees) {
  const double d = a->i * b->i + a->j * b->j + a->k * b->k;
  const double p = std::sqrt(a->i * a->i + a->j * a->j + a->k * a->k) *
                   std::sqrt(b->i * b->i + b->j * b->j + b->k * b->k);
  // One test on the product of the lengths guards the division below for both vectors.
  if (p < kc_eps_zero()) return KC_FAIL(6);
  double c = d / p;
  // Rounding can push the ratio just past 1 for parallel vectors, and acos would then return NaN;
  // the clamp yields 0 or 180 instead.
  if (c > 1.0) c = 1.0;
  if (c < -1.0) c = -1.0;
  *degrees = std::acos(c) * kDegPerRad;
  return 0;
}

int kc_vec_angle_in_plane(const Kc_Vector* a, const Kc_Vector* b, const Kc_Vector* normal, double* degrees) {
  Kc_Plane plane;
  kc_plane_init(&plane);
  kc_plane_set_normal(&plane, normal);
  Kc_Vector pa, pb;
  if (kc_vec_project_to_plane(a, &plane, &pa) || kc_vec_project_to_plane(b, &plane, &pb)) return 1;
  return kc_vec_angle(&pa, &pb, degrees);
}

int kc_vec_signed_angle_about(const Kc_Vector* a, const Kc_Vector* b, const Kc_Vector* axis, double* degrees) {
  int par = 0;
  // A vector along the axis has no direction left once projected across it, so both are checked
  // before any projection and get their own error code.
  if (kc_vec_is_parallel(a, axis, &par)) return 1;
  if (par) return KC_FAIL(23);
  if (kc_vec_is_parallel(b, axis, &par)) return 1;
  if (par) return KC_FAIL(23);
  Kc_Plane plane;
  kc_plane_init(&plane);
  kc_plane_set_normal(&plane, axis);
  Kc_Vector pa, pb;
  if (kc_vec_project_to_plane(a, &plane, &pa) || kc_vec_project_to_plane(b, &plane, &pb)) return 1;
  double theta;
  if (kc_vec_angle(&pa, &pb, &theta)) return 1;
  const double ez = kc_eps_zero();
  // At 0 or 180 degrees the projections are parallel and their cross product vanishes, which
  // kc_vec_cross would refuse. The sign has no meaning there, so the unsigned angle is returned.
  if (std::fabs(theta) <= ez || std::fabs(180.0 - theta) <= ez) {
    *degrees = theta;
    return 0;
  }
  Kc_Vector c;
  double to_axis;
  // The cross product runs along the axis or against it, so its angle to the axis is near 0 or 180
  // and 90 parts the cases. About Z, from (1, 0, 0) to (0, -1, 0), the cross product is (0, 0,
  // -1), to_axis is 180 and the result is -90.
  if (kc_vec_cross(&pa, &pb, &c) || kc_vec_angle(axis, &c, &to_axis)) return 1;
  *degrees = to_axis > 90.0 ? -theta : theta;
  return 0;
}

int kc_vec_project_to_plane(const Kc_Vector* v, const Kc_Plane* plane, Kc_Vector* out) {
  int par = 0;
  if (kc_vec_is_parallel(v, &plane->normal, &par)) return 1;
  if (par) return KC_FAIL(6);
  // Only the plane's normal matters for a direction, so the plane is moved to the origin;
  // projecting onto it where it stands would add its offset to the result.
  Kc_Plane through_origin;
  const Kc_Point origin{0.0, 0.0, 0.0};
  kc_plane_set(&through_origin, &origin, &plane->normal);
  const Kc_Point tip{v->i, v->j, v->k};
  Kc_Point foot;
  if (kc_point_project_to_plane(&tip, &through_origin, &foot)) return 1;
  *out = Kc_Vector{foot.x, foot.y, foot.z};
  return 0;
}

int kc_vec_normalize(const Kc_Vector* v, Kc_Vector* out) {
  const double len = std::sqrt(v->i * v->i + v->j * v->j + v->k * v->k);
  if (len < kc_eps_zero()) return KC_FAIL(6);
  *out = Kc_Vector{v->i / len, v->j / len, v->k / len};
  return 0;
}

int kc_vec_cross(const Kc_Vector* a, const Kc_Vector* b, Kc_Vector* out) {
  // The components are computed before kc_vec_set is entered, so out may be a or b.
  return kc_vec_set(out, a->j * b->k - a->k * b->j, a->k * b->i - a->i * b->k, a->i * b->j - a->j * b->i);
}

int kc_vec_dot(const Kc_Vector* a, const Kc_Vector* b, double* d) {
  *d = a->i * b->i + a->j * b->j + a->k * b->k;
  return 0;
}

int kc_vec_length(const Kc_Vector* v, double* len) {
  *len = std::sqrt(v->i * v->i + v->j * v->j + v->k * v->k);
  return 0;
}

int kc_vec_rotate_about(const Kc_Vector* v, const Kc_Vector* axis, double degrees, Kc_Vector* out) {
  int par = 0;
  if (kc_vec_is_parallel(v, axis, &par)) return 1;
  // A vector along the axis does not change when turned, and it could not give the frame below an
  // X direction.
  if (par) {
    *out = *v;
    return 0;
  }
  Kc_RefFrame frame;
  kc_reffr_init(&frame);
  // With Z on the axis and X towards v, the tip starts at angle 0, so the turned point needs only
  // its radius and the angle. Turning (1, 0, 2) by 90 degrees about Z gives r = 1 and the tip (0,
  // 1, 2); the height along the axis stays.
  if (kc_reffr_set_axes_zx(&frame, axis, v)) return 1;
  const Kc_Point tip{v->i, v->j, v->k};
  Kc_Point local;
  if (kc_reffr_point_to_local(&frame, &tip, &local)) return 1;
  const double r = std::sqrt(local.x * local.x + local.y * local.y);
  const double t = degrees * M_PI / 180.0;
  const Kc_Point turned{r * std::cos(t), r * std::sin(t), local.z};
  Kc_Point world;
  if (kc_reffr_point_to_global(&frame, &turned, &world)) return 1;
  *out = Kc_Vector{world.x, world.y, world.z};
  return 0;
}
