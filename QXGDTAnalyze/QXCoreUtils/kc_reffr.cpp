/*
 * Builds right-handed frames of unit axes, converts points and vectors between frame and world,
 * and derives a frame from up to three points, axes or planes. The conversions rest on dot
 * products with the stored axes, so they need those axes to be perpendicular and of unit length.
 * For entities, the raw coordinates become Entity records, and the function for the primary kind
 * fills an Outcome with an origin, a Z direction and perhaps an X hint. If an entity adds nothing,
 * the Outcome names a smaller combination instead, and the construction runs again with that.
 */
#include "kc_cfmt.h"
#include "kc_reffr.h"

#include <cmath>
#include <cstdio>

#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_rpt.h"

#define KC_FAIL(code) (kc_errqu_post((code), __FILE__, __LINE__, ""), 1)

namespace {

// Treats the point as a vector from the world origin, which gives its coordinate along a when a
// has unit length.
double DotP(const Kc_Vector& a, const Kc_Point& p) { return a.i * p.x + a.j * p.y + a.k * p.z; }

// Normalises the three axes into f only when all three succeed.
int StoreAxes(Kc_RefFrame* f, const Kc_Vector& x, const Kc_Vector& y, const Kc_Vector& z) {
  Kc_Vector ux, uy, uz;
  if (kc_vec_normalize(&x, &ux) || kc_vec_normalize(&y, &uy) || kc_vec_normalize(&z, &uz)) return 1;
  f->x_axis = ux;
  f->y_axis = uy;
  f->z_axis = uz;
  return 0;
}

}  // namespace

int kc_reffr_init(Kc_RefFrame* f) {
  const Kc_Vector x{1.0, 0.0, 0.0}, y{0.0, 1.0, 0.0};
  f->origin = Kc_Point{0.0, 0.0, 0.0};
  return kc_reffr_set_axes_xy(f, &x, &y);
}

int kc_reffr_get(const Kc_RefFrame* f, Kc_Vector* x_axis, Kc_Vector* y_axis, Kc_Vector* z_axis, Kc_Point* origin) {
  // Working from a copy lets the outputs point into the frame itself, for example at one of its
  // own axes.
  const Kc_RefFrame copy = *f;
  *x_axis = copy.x_axis;
  *y_axis = copy.y_axis;
  *z_axis = copy.z_axis;
  *origin = copy.origin;
  return 0;
}

// The layout is X axis in 0..2, Y axis in 3..5, Z axis in 6..8 and origin in 9..11;
// kc_reffr_set_values reads the same order.
int kc_reffr_get_values(const Kc_RefFrame* f, double out[12]) {
  const Kc_Vector* axes[3] = {&f->x_axis, &f->y_axis, &f->z_axis};
  for (int a = 0; a < 3; ++a) {
    out[3 * a] = axes[a]->i;
    out[3 * a + 1] = axes[a]->j;
    out[3 * a + 2] = axes[a]->k;
  }
  out[9] = f->origin.x;
  out[10] = f->origin.y;
  out[11] = f->origin.z;
  return 0;
}

// The axes are scaled to unit length but not made perpendicular, so the caller must pass a
// right-handed perpendicular set for the conversions to hold.
int kc_reffr_set_values(Kc_RefFrame* f, const double in[12]) {
  Kc_Vector* axes[3] = {&f->x_axis, &f->y_axis, &f->z_axis};
  for (int a = 0; a < 3; ++a)
    if (kc_vec_set(axes[a], in[3 * a], in[3 * a + 1], in[3 * a + 2])) return 1;
  f->origin = Kc_Point{in[9], in[10], in[11]};
  for (Kc_Vector* axis : axes)
    if (kc_vec_normalize(axis, axis)) return 1;
  return 0;
}

int kc_reffr_get_origin(const Kc_RefFrame* f, Kc_Point* origin) { return *origin = f->origin, 0; }
int kc_reffr_set_origin(Kc_RefFrame* f, const Kc_Point* origin) { return f->origin = *origin, 0; }
int kc_reffr_get_z_axis(const Kc_RefFrame* f, Kc_Vector* z) { return *z = f->z_axis, 0; }

// x keeps its direction, while y only selects the plane and side. For x = (1, 0, 0) and y = (1, 1,
// 0), Z is (0, 0, 1) and the stored Y is Z x X = (0, 1, 0). Parallel inputs span no plane and
// fail.
int kc_reffr_set_axes_xy(Kc_RefFrame* f, const Kc_Vector* x, const Kc_Vector* y) {
  Kc_Vector z, yy;
  if (kc_vec_cross(x, y, &z) || kc_vec_cross(&z, x, &yy)) return 1;
  return StoreAxes(f, *x, yy, z);
}

// Z keeps its direction and X becomes the part of the hint perpendicular to Z, so callers may pass
// a hint with a Z component. For z = (0, 0, 2) and the hint (3, 0, 5), y is (0, 6, 0) and x is
// (12, 0, 0), stored as (1, 0, 0). A hint parallel to Z leaves nothing to use and fails.
int kc_reffr_set_axes_zx(Kc_RefFrame* f, const Kc_Vector* z, const Kc_Vector* x_hint) {
  Kc_Vector y, x;
  if (kc_vec_cross(z, x_hint, &y) || kc_vec_cross(&y, z, &x)) return 1;
  return StoreAxes(f, x, y, *z);
}

// Without a hint, X is world X flattened to be perpendicular to z. When z is parallel to world X
// that would vanish, so world Y takes over: z = (1, 0, 0) gives X = (0, 0, -1) and Y = (0, 1, 0).
int kc_reffr_set_axes_z(Kc_RefFrame* f, const Kc_Vector* z) {
  const Kc_Vector world_x{1.0, 0.0, 0.0}, world_y{0.0, 1.0, 0.0};
  int par = 0;
  if (kc_vec_is_parallel(z, &world_x, &par)) return 1;
  Kc_Vector x, y;
  if (!par) {
    if (kc_vec_cross(z, &world_x, &y) || kc_vec_cross(&y, z, &x)) return 1;
  } else {
    if (kc_vec_cross(&world_y, z, &x) || kc_vec_cross(z, &x, &y)) return 1;
  }
  return StoreAxes(f, x, y, *z);
}

int kc_reffr_point_to_local(const Kc_RefFrame* f, const Kc_Point* p, Kc_Point* out) {
  // The copy is needed because out may be p, and out->x is written before the y and z lines read
  // the point.
  const Kc_Point q = *p;
  out->x = DotP(f->x_axis, q) - DotP(f->x_axis, f->origin);
  out->y = DotP(f->y_axis, q) - DotP(f->y_axis, f->origin);
  out->z = DotP(f->z_axis, q) - DotP(f->z_axis, f->origin);
  return 0;
}

// The vector is converted as the difference of its converted tip and the converted zero point,
// which cancels the frame's origin.
int kc_reffr_vector_to_local(const Kc_RefFrame* f, const Kc_Vector* v, Kc_Vector* out) {
  const Kc_Point tip{v->i, v->j, v->k}, zero{0.0, 0.0, 0.0};
  Kc_Point lt, lz;
  kc_reffr_point_to_local(f, &tip, &lt);
  kc_reffr_point_to_local(f, &zero, &lz);
  Kc_Vector d;
  if (kc_vec_from_points(&d, &lz, &lt)) return 1;
  *out = d;
  return 0;
}

int kc_reffr_point_to_global(const Kc_RefFrame* f, const Kc_Point* local, Kc_Point* out) {
  // The world seen from the frame is itself a frame: convert into it.
  const Kc_Point zero{0.0, 0.0, 0.0};
  const Kc_Vector wx{1.0, 0.0, 0.0}, wy{0.0, 1.0, 0.0};
  Kc_RefFrame inverse;
  Kc_Vector ix, iy;
  // The inverse frame has the world origin, in local coordinates, as its origin and the world X
  // and Y directions, in local coordinates, as its axes; its Z follows from their cross product,
  // which is why f must be right-handed. With f at (5, 0, 0) and world axes, the inverse origin is
  // (-5, 0, 0), and local (2, 0, 0) maps to 2 + 5 = 7 in x.
  kc_reffr_point_to_local(f, &zero, &inverse.origin);
  if (kc_reffr_vector_to_local(f, &wx, &ix) || kc_reffr_vector_to_local(f, &wy, &iy) ||
      kc_reffr_set_axes_xy(&inverse, &ix, &iy))
    return 1;
  return kc_reffr_point_to_local(&inverse, local, out);
}

int kc_reffr_vector_to_global(const Kc_RefFrame* f, const Kc_Vector* local, Kc_Vector* out) {
  const Kc_Point zero{0.0, 0.0, 0.0}, tip{local->i, local->j, local->k};
  Kc_Point gz, gt;
  if (kc_reffr_point_to_global(f, &tip, &gt) || kc_reffr_point_to_global(f, &zero, &gz)) return 1;
  *out = Kc_Vector{gt.x - gz.x, gt.y - gz.y, gt.z - gz.z};
  return 0;
}

// Elevation is 90 minus the angle to Z, and azimuth is the signed angle from X to the projection
// of v on the XY plane. In the world frame v = (0, -1, 1) is 45 degrees from Z, so its elevation
// is 45; its projection (0, -1, 0) is 90 degrees from X on the negative side, so its azimuth is
// -90.
int kc_reffr_get_direction_angles(const Kc_RefFrame* f, const Kc_Vector* v, double* azimuth, double* elevation) {
  const double e = kc_eps_angle();
  double a;
  if (kc_vec_angle(v, &f->z_axis, &a)) return 1;
  // Near either end of the Z axis the projection shrinks to nothing and has no direction, so
  // azimuth is fixed at 0.
  if (a < e) {
    *azimuth = 0.0;
    *elevation = 90.0;
    return 0;
  }
  if (a > 180.0 - e) {
    *azimuth = 0.0;
    *elevation = -90.0;
    return 0;
  }
  Kc_Plane plane;
  const Kc_Point zero{0.0, 0.0, 0.0};
  kc_plane_set(&plane, &zero, &f->z_axis);
  Kc_Vector proj;
  double az;
  if (kc_vec_project_to_plane(v, &plane, &proj) || kc_vec_angle(&f->x_axis, &proj, &az)) return 1;
  // An unsigned angle cannot tell the two sides of X apart, so the cross product decides: pointing
  // against Z means a negative azimuth. Near 0 and 180 the cross product vanishes, so the test is
  // skipped and 180 stays positive.
  if (az > e && az < 180.0 - e) {
    Kc_Vector c;
    double to_z;
    if (kc_vec_cross(&f->x_axis, &proj, &c) || kc_vec_angle(&f->z_axis, &c, &to_z)) return 1;
    if (to_z > e) az = -az;
  }
  *azimuth = az;
  *elevation = 90.0 - a;
  return 0;
}

int kc_reffr_describe(const Kc_RefFrame* f, Kc_Report* rpt) {
  char line[2048];  // room for any double in fixed notation
  kc_cfmt_snprintf(line, sizeof line, "Ref Frame : Origin   %8.2f %8.2f %8.2f", f->origin.x, f->origin.y, f->origin.z);
  if (kc_rpt_print_line(rpt, line)) return 1;
  const char* names[3] = {"X", "Y", "Z"};
  const Kc_Vector* axes[3] = {&f->x_axis, &f->y_axis, &f->z_axis};
  for (int a = 0; a < 3; ++a) {
    kc_cfmt_snprintf(line, sizeof line, "            Local %s  %8.2f %8.2f %8.2f", names[a], axes[a]->i, axes[a]->j,
                  axes[a]->k);
    if (kc_rpt_print_line(rpt, line)) return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Frames from entities.

namespace {

// kind tells which of p, a and pl is filled. data keeps the caller's raw coordinates, because a
// drop to a smaller combination passes those on again; the caller's arrays must therefore outlive
// the whole construction.
struct Entity {
  int kind = KC_ENTITY_NONE;
  const double* data = nullptr;
  Kc_Point p{};    // point entity
  Kc_Line a{};     // axis entity
  Kc_Plane pl{};   // plane entity
};

Kc_Point PointAt(const double* data, int index) {
  return Kc_Point{data[3 * index], data[3 * index + 1], data[3 * index + 2]};
}

// A point reads 3 doubles, an axis 6 (two points) and a plane 9 (three points). KC_ENTITY_NONE
// reads nothing, so its data may be null. Coincident axis points or collinear plane points give no
// direction and fail here.
int Build(Entity* e, int kind, const double* data) {
  e->kind = kind;
  e->data = data;
  if (kind == KC_ENTITY_POINT) {
    e->p = PointAt(data, 0);
    return 0;
  }
  if (kind == KC_ENTITY_AXIS) {
    const Kc_Point p0 = PointAt(data, 0), p1 = PointAt(data, 1);
    return kc_line_from_points(&e->a, &p0, &p1);
  }
  if (kind == KC_ENTITY_PLANE) {
    const Kc_Point q0 = PointAt(data, 0), q1 = PointAt(data, 1), q2 = PointAt(data, 2);
    return kc_plane_from_points(&e->pl, &q0, &q1, &q2);
  }
  return 0;
}

// What a table row decides: origin, Z and an optional X hint; or a drop to
// another combination.
struct Outcome {
  Kc_Point origin{};
  Kc_Vector z{};
  Kc_Vector hint{};
  int has_hint = 0;
  int drop = 0;
  int k1 = 0, k2 = 0, k3 = 0;
  const double* d1 = nullptr;
  const double* d2 = nullptr;
  const double* d3 = nullptr;
};

// The callers pass the kinds as 1 for a point, 2 for an axis and 3 for a plane, with 0 and a null
// pointer for an unused place. Once drop is set, the origin, Z and hint already stored are
// ignored.
void DropTo(Outcome* o, int k1, const double* d1, int k2, const double* d2, int k3, const double* d3) {
  o->drop = 1;
  o->k1 = k1;
  o->d1 = d1;
  o->k2 = k2;
  o->d2 = d2;
  o->k3 = k3;
  o->d3 = d3;
}

// The length is left as it comes, since the axes are normalised only when they are stored in the
// frame.
Kc_Vector Diff(const Kc_Point& to, const Kc_Point& from) {
  return Kc_Vector{to.x - from.x, to.y - from.y, to.z - from.z};
}

// Direction of an axis (points already at least the point epsilon apart).
Kc_Vector Dir(const Kc_Line& a) { return Diff(a.Pt2, a.Pt1); }

Kc_Point Mid(const Kc_Line& a) {
  Kc_Point m;
  kc_point_midpoint(&a.Pt1, &a.Pt2, &m);
  return m;
}

void Hint(Outcome* o, const Kc_Vector& h) {
  o->hint = h;
  o->has_hint = 1;
}

// B lies on A: both points of B within the point epsilon of A.
int On(const Kc_Line& a, const Kc_Line& b, int* res) { return kc_line_is_collinear(&a, &b, res); }

// The origin is P1 in each direct result; the secondary entity gives Z and the tertiary gives the
// X hint. A tertiary that cannot fix the rotation about Z is dropped.
int PointPrimary(const Entity& e1, const Entity& e2, const Entity& e3, Outcome* o) {
  const Kc_Point& p1 = e1.p;
  o->origin = p1;
  int t = 0;
  switch (e2.kind) {
    case KC_ENTITY_POINT: {
      kc_point_is_coincident(&p1, &e2.p, &t);
      // A second point at P1 defines no direction, so it is discarded and the tertiary, if there
      // is one, moves up to be the secondary.
      if (t) {
        if (e3.kind == KC_ENTITY_NONE) DropTo(o, 1, e1.data, 0, nullptr, 0, nullptr);
        else DropTo(o, 1, e1.data, e3.kind, e3.data, 0, nullptr);
        return 0;
      }
      Kc_Line l12;
      if (kc_line_from_points(&l12, &p1, &e2.p)) return 1;
      o->z = Diff(e2.p, p1);
      if (e3.kind == KC_ENTITY_POINT) {
        if (kc_point_is_on_line(&e3.p, &l12, &t)) return 1;
        // A P3 on the line P1-P2 would give a hint parallel to Z. With P1 = (0, 0, 0), P2 = (0, 0,
        // 5) and P3 = (0, 0, 9) the hint would be (0, 0, 9), so the two points are used alone.
        if (t) return DropTo(o, 1, e1.data, 1, e2.data, 0, nullptr), 0;
        Hint(o, Diff(e3.p, p1));
      } else if (e3.kind == KC_ENTITY_AXIS) {
        if (On(e3.a, l12, &t)) return 1;
        if (t) return DropTo(o, 1, e1.data, 1, e2.data, 0, nullptr), 0;
        if (kc_line_is_parallel(&e3.a, &l12, &t)) return 1;
        // A parallel axis has the direction of Z and is useless as a hint, so the offset from P1
        // to a point of that axis is used instead.
        Hint(o, t ? Diff(e3.a.Pt1, p1) : Dir(e3.a));
      } else if (e3.kind == KC_ENTITY_PLANE) {
        if (kc_line_is_normal_to_plane(&l12, &e3.pl, &t)) return 1;
        if (t) return DropTo(o, 1, e1.data, 1, e2.data, 0, nullptr), 0;
        if (kc_line_is_parallel_to_plane(&l12, &e3.pl, &t)) return 1;
        Kc_Vector h;
        // A plane parallel to Z gives a hint along its own surface, perpendicular to Z: the normal
        // (1, 0, 0) with Z = (0, 0, 1) gives (0, -1, 0). For a slanted plane, Z projected onto it
        // serves; the normal case was dropped above because that projection vanishes.
        if (t ? kc_vec_cross(&e3.pl.normal, &o->z, &h) : kc_vec_project_to_plane(&o->z, &e3.pl, &h)) return 1;
        Hint(o, h);
      }
      return 0;
    }
    case KC_ENTITY_AXIS: {
      const Kc_Line& a2 = e2.a;
      o->z = Dir(a2);
      int on = 0;
      if (kc_point_is_on_line(&p1, &a2, &on)) return 1;
      if (e3.kind == KC_ENTITY_NONE) {
        // The origin stays at P1 even when it is off the axis; only the hint points toward the
        // foot.
        if (!on) {
          Kc_Point foot;
          if (kc_point_project_to_line(&p1, &a2, &foot)) return 1;
          Hint(o, Diff(foot, p1));
        }
        return 0;
      }
      // A P1 off the axis already fixes X through its foot, so a tertiary has nothing left to
      // decide.
      if (!on) return DropTo(o, 1, e1.data, 2, e2.data, 0, nullptr), 0;
      if (e3.kind == KC_ENTITY_POINT) {
        if (kc_point_is_on_line(&e3.p, &a2, &t)) return 1;
        if (t) return DropTo(o, 1, e1.data, 2, e2.data, 0, nullptr), 0;
        Hint(o, Diff(e3.p, p1));
      } else if (e3.kind == KC_ENTITY_AXIS) {
        if (On(e3.a, a2, &t)) return 1;
        if (t) return DropTo(o, 1, e1.data, 2, e2.data, 0, nullptr), 0;
        if (kc_line_is_parallel(&a2, &e3.a, &t)) return 1;
        Hint(o, t ? Diff(e3.a.Pt1, p1) : Dir(e3.a));
      } else {
        if (kc_line_is_normal_to_plane(&a2, &e3.pl, &t)) return 1;
        if (t) return DropTo(o, 1, e1.data, 2, e2.data, 0, nullptr), 0;
        if (kc_line_is_parallel_to_plane(&a2, &e3.pl, &t)) return 1;
        if (t) {
          Kc_Vector h;
          if (kc_vec_cross(&e3.pl.normal, &o->z, &h)) return 1;
          Hint(o, h);
        } else {
          Kc_Line proj;
          if (kc_line_project_to_plane(&a2, &e3.pl, &proj)) return 1;
          Hint(o, Dir(proj));
        }
      }
      return 0;
    }
    default: {  // plane secondary
      const Kc_Plane& pl2 = e2.pl;
      o->z = pl2.normal;
      if (e3.kind == KC_ENTITY_NONE) return 0;
      Kc_Line n;
      // This line through P1 along the plane's normal stands for the frame's Z axis, and the
      // tertiary is tested against it.
      if (kc_line_from_point_direction(&n, &p1, &pl2.normal)) return 1;
      if (e3.kind == KC_ENTITY_POINT) {
        if (kc_point_is_on_line(&e3.p, &n, &t)) return 1;
        if (t) return DropTo(o, 1, e1.data, 3, e2.data, 0, nullptr), 0;
        Hint(o, Diff(e3.p, p1));
      } else if (e3.kind == KC_ENTITY_AXIS) {
        if (On(e3.a, n, &t)) return 1;
        if (t) return DropTo(o, 1, e1.data, 3, e2.data, 0, nullptr), 0;
        if (kc_line_is_parallel(&e3.a, &n, &t)) return 1;
        if (t) {
          Kc_Point x;
          // The axis runs along Z here, so the point where it pierces PL2 shows in which direction
          // it lies; any Z component of the difference is removed when the axes are set.
          if (kc_line_intersect_plane(&e3.a, &pl2, &x)) return 1;
          Hint(o, Diff(x, p1));
        } else {
          Hint(o, Dir(e3.a));
        }
      } else {
        if (kc_plane_is_parallel(&pl2, &e3.pl, &t)) return 1;
        if (t) return DropTo(o, 1, e1.data, 3, e2.data, 0, nullptr), 0;
        Kc_Line l;
        if (kc_plane_intersect_plane(&pl2, &e3.pl, &l)) return 1;
        Hint(o, Dir(l));
      }
      return 0;
    }
  }
}

// Z follows A1 and the origin is placed on A1. The other entities must then settle two things, the
// position along A1 and the rotation about it. tol applies only to the tests between A1 and the
// secondary entity; the later degeneracy tests do not use it.
int AxisPrimary(const Entity& e1, const Entity& e2, const Entity& e3, double tol, Outcome* o) {
  const Kc_Line& a1 = e1.a;
  o->z = Dir(a1);
  int t = 0;
  if (e2.kind == KC_ENTITY_NONE) {
    o->origin = Mid(a1);
    return 0;
  }
  if (e2.kind == KC_ENTITY_POINT) {
    const Kc_Point& p2 = e2.p;
    int on = 0;
    if (kc_point_is_on_line(&p2, &a1, &on)) return 1;
    if (e3.kind == KC_ENTITY_NONE) {
      if (on) {
        o->origin = p2;
      } else {
        Kc_Point foot;
        if (kc_point_project_to_line(&p2, &a1, &foot)) return 1;
        o->origin = foot;
        Hint(o, Diff(p2, foot));
      }
      return 0;
    }
    // A P2 off the axis fixes both the origin, at its foot, and X, toward P2, so the tertiary is
    // dropped.
    if (!on) return DropTo(o, 2, e1.data, 1, e2.data, 0, nullptr), 0;
    o->origin = p2;
    if (e3.kind == KC_ENTITY_POINT) {
      if (kc_point_is_on_line(&e3.p, &a1, &t)) return 1;
      if (t) return DropTo(o, 2, e1.data, 1, e2.data, 0, nullptr), 0;
      Hint(o, Diff(e3.p, p2));
    } else if (e3.kind == KC_ENTITY_AXIS) {
      if (On(e3.a, a1, &t)) return 1;
      if (t) return DropTo(o, 2, e1.data, 1, e2.data, 0, nullptr), 0;
      if (kc_line_is_parallel(&a1, &e3.a, &t)) return 1;
      Hint(o, t ? Diff(e3.a.Pt1, p2) : Dir(e3.a));
    } else {
      if (kc_line_is_normal_to_plane(&a1, &e3.pl, &t)) return 1;
      if (t) return DropTo(o, 2, e1.data, 1, e2.data, 0, nullptr), 0;
      Kc_Vector c, h;
      // The double cross product leaves the part of the plane's normal perpendicular to Z. For Z =
      // (0, 0, 1) and the normal (1, 0, 1), c is (0, 1, 0) and h is (1, 0, 0).
      if (kc_vec_cross(&o->z, &e3.pl.normal, &c) || kc_vec_cross(&c, &o->z, &h)) return 1;
      Hint(o, h);
    }
    return 0;
  }
  if (e2.kind == KC_ENTITY_AXIS) {
    const Kc_Line& a2 = e2.a;
    if (On(a2, a1, &t)) return 1;
    if (t) {
      if (e3.kind == KC_ENTITY_NONE) DropTo(o, 2, e1.data, 0, nullptr, 0, nullptr);
      else DropTo(o, 2, e1.data, e3.kind, e3.data, 0, nullptr);
      return 0;
    }
    int par = 0;
    if (kc_line_is_parallel_within(&a1, &a2, tol, &par)) return 1;
    if (e3.kind == KC_ENTITY_NONE) {
      if (par) {
        o->origin = Mid(a1);
        Hint(o, Diff(a2.Pt1, o->origin));
      } else {
        if (kc_line_intersect_line(&a1, &a2, &o->origin)) return 1;
        Hint(o, Dir(a2));
      }
      return 0;
    }
    // Crossing axes fix the origin and X by themselves. Parallel ones fix only X, through their
    // offset, and need the tertiary to place the origin along A1.
    if (!par) return DropTo(o, 2, e1.data, 2, e2.data, 0, nullptr), 0;
    Hint(o, Diff(a2.Pt1, a1.Pt1));
    if (e3.kind == KC_ENTITY_POINT) {
      // The origin goes to the foot of P3 even when P3 lies on A1.
      if (kc_point_project_to_line(&e3.p, &a1, &o->origin)) return 1;
    } else if (e3.kind == KC_ENTITY_AXIS) {
      if (kc_line_is_parallel(&e3.a, &a1, &t)) return 1;
      if (t) return DropTo(o, 2, e1.data, 2, e2.data, 0, nullptr), 0;
      if (kc_line_intersect_line(&a1, &e3.a, &o->origin)) return 1;
    } else {
      if (kc_line_is_parallel_to_plane(&a1, &e3.pl, &t)) return 1;
      if (t) return DropTo(o, 2, e1.data, 2, e2.data, 0, nullptr), 0;
      if (kc_line_intersect_plane(&a1, &e3.pl, &o->origin)) return 1;
    }
    return 0;
  }
  // Plane secondary: both tolerance tests first.
  const Kc_Plane& pl2 = e2.pl;
  int par = 0, perp = 0;
  if (kc_line_is_parallel_to_plane_within(&a1, &pl2, tol, &par) ||
      kc_line_is_normal_to_plane_within(&a1, &pl2, tol, &perp))
    return 1;
  Kc_Vector nz;  // n(PL2) x Z, the hint of the parallel branch
  // Computed only when A1 is parallel to PL2, where the normal and Z are far enough from parallel
  // for a usable cross product.
  if (par && kc_vec_cross(&pl2.normal, &o->z, &nz)) return 1;
  if (e3.kind == KC_ENTITY_NONE) {
    if (par) {
      o->origin = Mid(a1);
      Hint(o, nz);
      return 0;
    }
    if (kc_line_intersect_plane(&a1, &pl2, &o->origin)) return 1;
    // An axis normal to the plane projects to a single point, so there is no hint and X comes from
    // the world axes.
    if (!perp) {
      Kc_Line proj;
      if (kc_line_project_to_plane(&a1, &pl2, &proj)) return 1;
      Hint(o, Dir(proj));
    }
    return 0;
  }
  // A slanted plane gives the origin at the crossing and X from the projected axis, so a third
  // entity is not needed.
  if (!par && !perp) return DropTo(o, 2, e1.data, 3, e2.data, 0, nullptr), 0;
  // With PL2 normal to A1 the origin is settled and only the rotation is open; a tertiary that
  // lies on A1, or a plane also normal to A1, cannot fix it.
  if (perp) {
    if (e3.kind == KC_ENTITY_POINT) {
      if (kc_point_is_on_line(&e3.p, &a1, &t)) return 1;
    } else if (e3.kind == KC_ENTITY_AXIS) {
      if (On(e3.a, a1, &t)) return 1;
    } else {
      if (kc_line_is_normal_to_plane(&a1, &e3.pl, &t)) return 1;
    }
    if (t) return DropTo(o, 2, e1.data, 3, e2.data, 0, nullptr), 0;
  }
  // Here the rotation comes from nz, and the tertiary only has to mark a position on A1. An axis
  // or plane parallel to A1 marks none and is dropped.
  if (par) {
    if (e3.kind == KC_ENTITY_POINT) {
      if (kc_point_project_to_line(&e3.p, &a1, &o->origin)) return 1;
    } else if (e3.kind == KC_ENTITY_AXIS) {
      if (kc_line_is_parallel(&e3.a, &a1, &t)) return 1;
      if (t) return DropTo(o, 2, e1.data, 3, e2.data, 0, nullptr), 0;
      if (kc_line_intersect_line(&a1, &e3.a, &o->origin)) return 1;
    } else {
      if (kc_line_is_parallel_to_plane(&a1, &e3.pl, &t)) return 1;
      if (t) return DropTo(o, 2, e1.data, 3, e2.data, 0, nullptr), 0;
      if (kc_line_intersect_plane(&a1, &e3.pl, &o->origin)) return 1;
    }
    Hint(o, nz);
    return 0;
  }
  if (kc_line_intersect_plane(&a1, &pl2, &o->origin)) return 1;
  if (e3.kind == KC_ENTITY_POINT) {
    Hint(o, Diff(e3.p, o->origin));
  } else if (e3.kind == KC_ENTITY_AXIS) {
    if (kc_line_is_parallel(&a1, &e3.a, &t)) return 1;
    Hint(o, t ? Diff(e3.a.Pt1, a1.Pt1) : Dir(e3.a));
  } else {
    Kc_Line l;
    if (kc_plane_intersect_plane(&pl2, &e3.pl, &l)) return 1;
    Hint(o, Dir(l));
  }
  return 0;
}

// Z is the normal of PL1. The secondary and tertiary entities choose the origin and the rotation
// about that normal, and tol is used only for the tests between PL1 and a secondary axis.
int PlanePrimary(const Entity& e1, const Entity& e2, const Entity& e3, double tol, Outcome* o) {
  const Kc_Plane& pl1 = e1.pl;
  o->z = pl1.normal;
  int t = 0;
  if (e2.kind == KC_ENTITY_NONE) {
    o->origin = pl1.point;
    return 0;
  }
  if (e2.kind == KC_ENTITY_POINT) {
    if (kc_point_project_to_plane(&e2.p, &pl1, &o->origin)) return 1;
    if (e3.kind == KC_ENTITY_POINT) {
      Kc_Point f3;
      if (kc_point_project_to_plane(&e3.p, &pl1, &f3)) return 1;
      // The feet are compared rather than P2 and P3, because points one above the other along the
      // normal give no direction within PL1.
      kc_point_is_coincident(&o->origin, &f3, &t);
      if (t) return DropTo(o, 3, e1.data, 1, e2.data, 0, nullptr), 0;
      Hint(o, Diff(f3, o->origin));
    } else if (e3.kind == KC_ENTITY_AXIS) {
      Kc_Line m;
      if (kc_line_from_point_direction(&m, &e2.p, &pl1.normal)) return 1;
      if (On(m, e3.a, &t)) return 1;
      if (t) return DropTo(o, 3, e1.data, 1, e2.data, 0, nullptr), 0;
      if (kc_line_is_parallel(&m, &e3.a, &t)) return 1;
      Hint(o, t ? Diff(e3.a.Pt1, o->origin) : Dir(e3.a));
    } else if (e3.kind == KC_ENTITY_PLANE) {
      if (kc_plane_is_parallel(&pl1, &e3.pl, &t)) return 1;
      if (t) return DropTo(o, 3, e1.data, 1, e2.data, 0, nullptr), 0;
      Kc_Line l;
      if (kc_plane_intersect_plane(&pl1, &e3.pl, &l)) return 1;
      Hint(o, Dir(l));
    }
    return 0;
  }
  if (e2.kind == KC_ENTITY_AXIS) {
    const Kc_Line& a2 = e2.a;
    int par = 0, perp = 0;
    if (kc_line_is_parallel_to_plane_within(&a2, &pl1, tol, &par) ||
        kc_line_is_normal_to_plane_within(&a2, &pl1, tol, &perp))
      return 1;
    if (e3.kind == KC_ENTITY_NONE) {
      if (par) {
        o->origin = pl1.point;
      } else if (kc_line_intersect_plane(&a2, &pl1, &o->origin)) {
        return 1;
      }
      // An axis normal to PL1 gives no direction in the plane; in the other cases its direction
      // serves as the hint, and its Z component is removed when the axes are set.
      if (par || !perp) Hint(o, Dir(a2));
      return 0;
    }
    if (!par && !perp) return DropTo(o, 3, e1.data, 2, e2.data, 0, nullptr), 0;
    if (perp) {
      if (e3.kind == KC_ENTITY_POINT) {
        if (kc_point_is_on_line(&e3.p, &a2, &t)) return 1;
      } else if (e3.kind == KC_ENTITY_AXIS) {
        if (On(e3.a, a2, &t)) return 1;
      } else {
        if (kc_plane_is_parallel(&pl1, &e3.pl, &t)) return 1;
      }
      if (t) return DropTo(o, 3, e1.data, 2, e2.data, 0, nullptr), 0;
    }
    if (par) {
      Kc_Line a2p;  // A2 projected onto PL1
      // A2 may run at some height above PL1, so it is projected first; the origin is then sought
      // on the projected line.
      if (kc_line_project_to_plane(&a2, &pl1, &a2p)) return 1;
      if (e3.kind == KC_ENTITY_POINT) {
        if (kc_point_project_to_line(&e3.p, &a2p, &o->origin)) return 1;
      } else if (e3.kind == KC_ENTITY_AXIS) {
        if (kc_line_is_parallel(&a2, &e3.a, &t)) return 1;
        if (t) return DropTo(o, 3, e1.data, 2, e2.data, 0, nullptr), 0;
        if (kc_line_intersect_line(&a2p, &e3.a, &o->origin)) return 1;
      } else {
        if (kc_line_is_parallel_to_plane(&a2, &e3.pl, &t)) return 1;
        if (t) return DropTo(o, 3, e1.data, 2, e2.data, 0, nullptr), 0;
        if (kc_line_intersect_plane(&a2p, &e3.pl, &o->origin)) return 1;
      }
      Hint(o, Dir(a2p));
      return 0;
    }
    if (kc_line_intersect_plane(&a2, &pl1, &o->origin)) return 1;
    if (e3.kind == KC_ENTITY_POINT) {
      Hint(o, Diff(e3.p, o->origin));
    } else if (e3.kind == KC_ENTITY_AXIS) {
      if (kc_line_is_normal_to_plane(&e3.a, &pl1, &t)) return 1;
      if (t) {
        Kc_Point x;
        if (kc_line_intersect_plane(&e3.a, &pl1, &x)) return 1;
        Hint(o, Diff(x, o->origin));
      } else {
        Hint(o, Dir(e3.a));
      }
    } else {
      Kc_Line l;
      if (kc_plane_intersect_plane(&pl1, &e3.pl, &l)) return 1;
      Hint(o, Dir(l));
    }
    return 0;
  }
  // Plane secondary.
  const Kc_Plane& pl2 = e2.pl;
  if (kc_plane_is_parallel(&pl1, &pl2, &t)) return 1;
  // Parallel planes share no line, so PL2 adds nothing and the tertiary, if present, takes its
  // place.
  if (t) {
    if (e3.kind == KC_ENTITY_NONE) DropTo(o, 3, e1.data, 0, nullptr, 0, nullptr);
    else DropTo(o, 3, e1.data, e3.kind, e3.data, 0, nullptr);
    return 0;
  }
  Kc_Line l;
  if (kc_plane_intersect_plane(&pl1, &pl2, &l)) return 1;
  // X runs along the line shared by both planes, and the origin is placed on that line: at the
  // foot of PL1's own point or of P3, or where the third axis or plane meets it.
  Hint(o, Dir(l));
  if (e3.kind == KC_ENTITY_NONE) return kc_point_project_to_line(&pl1.point, &l, &o->origin);
  if (e3.kind == KC_ENTITY_POINT) return kc_point_project_to_line(&e3.p, &l, &o->origin);
  if (e3.kind == KC_ENTITY_AXIS) {
    if (kc_line_is_parallel(&l, &e3.a, &t)) return 1;
    if (t) return DropTo(o, 3, e1.data, 3, e2.data, 0, nullptr), 0;
    return kc_line_intersect_line(&l, &e3.a, &o->origin);
  }
  if (kc_line_is_parallel_to_plane(&l, &e3.pl, &t)) return 1;
  if (t) return DropTo(o, 3, e1.data, 3, e2.data, 0, nullptr), 0;
  return kc_line_intersect_plane(&l, &e3.pl, &o->origin);
}

// A secondary may be left out with a tertiary present only when the primary is a point: point,
// none, plane passes, while axis, none, plane is rejected. In the point case k3 is not
// range-checked, because the caller clears it.
int ValidKinds(int k1, int k2, int k3) {
  if (k1 < KC_ENTITY_POINT || k1 > KC_ENTITY_PLANE) return 0;
  if (k2 < KC_ENTITY_NONE || k2 > KC_ENTITY_PLANE) return 0;
  if (k2 == KC_ENTITY_NONE) return k1 == KC_ENTITY_POINT || k3 == KC_ENTITY_NONE;
  return k3 >= KC_ENTITY_NONE && k3 <= KC_ENTITY_PLANE;
}

}  // namespace

// f is set to the world frame first, so rejected kinds or a failed Build leave that behind. The
// recursion ends because each drop passes on fewer entities than it received, and a single entity
// is not dropped.
int kc_reffr_from_entities(Kc_RefFrame* f, int kind1, const double* data1, int kind2, const double* data2,
                           int kind3, const double* data3, double angle_tol, int* reduced) {
  *reduced = 0;
  kc_reffr_init(f);
  if (!ValidKinds(kind1, kind2, kind3)) return KC_FAIL(1);
  if (kind2 == KC_ENTITY_NONE) kind3 = KC_ENTITY_NONE;  // a point primary ignores the tertiary
  Entity e1, e2, e3;
  if (Build(&e1, kind1, data1) || Build(&e2, kind2, data2) || Build(&e3, kind3, data3)) return 1;
  // A lone point gives no direction, so the world axes from kc_reffr_init stay and only the origin
  // moves.
  if (kind1 == KC_ENTITY_POINT && kind2 == KC_ENTITY_NONE) return kc_reffr_set_origin(f, &e1.p);
  Outcome o;
  int rc = kind1 == KC_ENTITY_POINT  ? PointPrimary(e1, e2, e3, &o)
           : kind1 == KC_ENTITY_AXIS ? AxisPrimary(e1, e2, e3, angle_tol, &o)
                                     : PlanePrimary(e1, e2, e3, angle_tol, &o);
  if (rc) return 1;
  if (o.drop) {
    // The nested call reports its own reduction here, but one drop at this level already makes the
    // result reduced, so that value is not needed.
    int ignored = 0;
    if (kc_reffr_from_entities(f, o.k1, o.d1, o.k2, o.d2, o.k3, o.d3, angle_tol, &ignored)) return 1;
    *reduced = 1;
    return 0;
  }
  kc_reffr_set_origin(f, &o.origin);
  return o.has_hint ? kc_reffr_set_axes_zx(f, &o.z, &o.hint) : kc_reffr_set_axes_z(f, &o.z);
}
