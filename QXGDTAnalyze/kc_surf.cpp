// Surfaces: construction from the host and in the engine, DOF mask and own
// frame by kind, host points, cone geometry, comparisons and describe.
#include "kc_cfmt.h"
#include "kc_surf.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_fetpt.h"
#include "kc_hwrap.h"
#include "kc_mptls.h"
#include "kc_rpt.h"

// A macro rather than a function, so that __LINE__ records the line of the failing check.
// FrameFromFeaturePoints calls kc_errqu_post directly because it has to pass the feature's name.
#define KC_SURF_POST(code) kc_errqu_post((code), "kc_surf", __LINE__, "")

namespace {

// 180/pi and its inverse pi/180. The half angle is handed out in degrees, while std::atan and
// std::tan work in radians.
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// Gives every constructor the same starting state: kind 0 (unsupported), radii 0, material 0, not
// reversed, host handle zeroed. Each constructor then fills in only the fields of its kind. The
// owner is stored as a plain pointer and is never freed from here.
int Alloc(Kc_Surface **out, Kc_Feature *owner) {
  *out = static_cast<Kc_Surface *>(kc_malloc(sizeof(Kc_Surface)));
  if (!*out) {
    KC_SURF_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  // The zeroing must come before the three init calls, since it would wipe whatever they set.
  std::memset(*out, 0, sizeof(Kc_Surface));
  kc_reffr_init(&(*out)->frame);
  kc_plane_init(&(*out)->plane);
  kc_vec_init(&(*out)->direction);
  (*out)->owner = owner;
  return 0;
}

// The kinds that keep two axis points in p1 and p2. This test gates the axis and material
// accessors, the material flip of a mating copy and the material line of the report. Spheres also
// carry a material but have no axis, so callers add them separately where needed.
bool IsAxialKind(int kind) {
  return kind == KC_SURF_CYLINDRICAL || kind == KC_SURF_CONICAL || kind == KC_SURF_REVOLUTION ||
         kind == KC_SURF_TORUS;
}

// Z from a to b (error 6 when they coincide), X and Y from Z, origin as given.
int FrameAlong(const Kc_Point *a, const Kc_Point *b, const Kc_Point *origin, Kc_RefFrame *frame) {
  Kc_Vector z;
  if (kc_vec_from_points(&z, a, b)) return 1;
  // Built in a local and copied out at the end, so the caller's frame stays untouched when an axis
  // cannot be made.
  Kc_RefFrame f;
  kc_reffr_init(&f);
  if (kc_reffr_set_axes_z(&f, &z)) return 1;
  kc_reffr_set_origin(&f, origin);
  *frame = f;
  return 0;
}

// The frame of a swept (6) or complex (7) surface from a list of points with
// optional normals: origin at the point nearest the centroid; Z the sweep
// direction (6), or the normal of the nearest point that has one (7; world
// axes at the centroid when none has).
int FrameFromPoints(const Kc_Surface *s, Kc_ModelPointList *pts, Kc_RefFrame *frame) {
  // Taken once from the full list. The complex branch below removes points as it searches, but
  // keeps measuring from this same centroid.
  Kc_Point centroid;
  if (kc_mptls_get_centroid(pts, &centroid)) return 1;
  Kc_ModelPoint nearest;
  if (s->kind == KC_SURF_SWEPT) {
    if (kc_mptls_nearest_to_point(pts, &centroid, 0, &nearest)) return 1;
    Kc_RefFrame f;
    kc_reffr_init(&f);
    if (kc_reffr_set_axes_z(&f, &s->direction)) return 1;
    kc_reffr_set_origin(&f, &nearest.location);
    *frame = f;
    return 0;
  }
  // Each pass either returns or drops the nearest point for having no normal, so the count bounds
  // the loop. If the nearest of three points has no normal and the second nearest has one, the
  // second gives both Z and the origin. The list is consumed on the way, so pass one that is no
  // longer needed.
  int n = 0;
  kc_mptls_get_count(pts, &n);
  for (; n > 0; --n) {
    if (kc_mptls_nearest_to_point(pts, &centroid, 0, &nearest)) return 1;
    if (nearest.has_normal) {
      Kc_RefFrame f;
      kc_reffr_init(&f);
      if (kc_reffr_set_axes_z(&f, &nearest.normal)) return 1;
      kc_reffr_set_origin(&f, &nearest.location);
      *frame = f;
      return 0;
    }
    if (kc_mptls_remove(pts, &nearest)) return 1;
  }
  Kc_RefFrame f;
  kc_reffr_init(&f);
  kc_reffr_set_origin(&f, &centroid);
  *frame = f;
  return 0;
}

// A surface without host points takes its frame from its feature's named
// points when at least three of them span a plane: Z the plane's normal,
// origin at the point nearest their centroid. Else error 140 naming the feature.
int FrameFromFeaturePoints(const Kc_Surface *s, Kc_RefFrame *frame) {
  // Stays empty when there is no owner or its point list is not allocated; error 140 is then
  // posted without a feature name.
  char name[KC_FEATURE_NAME_MAX + 1] = "";
  Kc_ModelPointList pts;
  if (kc_mptls_init(&pts, 1)) return 1;
  // Failure is the default. Every early exit goes through done, so the list is freed on each path,
  // and only a finished frame sets the result to 0.
  int result = 1;
  int n = 0;
  if (s->owner && s->owner->points.allocated) {
    kc_feat_get_name(s->owner, name);
    kc_ptrls_get_count(&s->owner->points, &n);
    for (int i = 0; i < n; ++i) {
      void *p = nullptr;
      if (kc_ptrls_get(&s->owner->points, i, &p)) goto done;
      const Kc_FeaturePoint *fp = static_cast<const Kc_FeaturePoint *>(p);
      Kc_ModelPoint m;
      // Zeroed first so that no indeterminate bytes reach the list with the copy.
      std::memset(&m, 0, sizeof m);
      if (kc_mpt_set(&m, "", &fp->location, nullptr, 0, 0.0, nullptr, 0, s->owner)) goto done;
      if (kc_mptls_add(&pts, &m)) goto done;
    }
  }
  // Fewer than three points, or a largest triple whose area is within the tolerance (points on one
  // line, for instance), falls through to error 140.
  if (n >= 3) {
    Kc_ModelPoint a, b, c;
    double area = 0.0, zero = 0.0;
    kc_eps_get_zero(&zero);
    if (kc_mptls_get_spread_triple(&pts, 0, &a, &b, &c, &area)) goto done;
    Kc_Plane plane;
    // A spread triple of non-zero area spans the plane, so the plane cannot fail.
    if (area > zero && kc_plane_from_points(&plane, &a.location, &b.location, &c.location) == 0) {
      Kc_Point centroid;
      Kc_ModelPoint nearest;
      Kc_RefFrame f;
      kc_reffr_init(&f);
      if (kc_mptls_get_centroid(&pts, &centroid) || kc_mptls_nearest_to_point(&pts, &centroid, 0, &nearest) ||
          kc_reffr_set_axes_z(&f, &plane.normal))
        goto done;
      kc_reffr_set_origin(&f, &nearest.location);
      *frame = f;
      result = 0;
      goto done;
    }
  }
  // Reached only when the points span no plane. The failing calls above jump straight to done and
  // so do not add this error.
  kc_errqu_post(KC_SURF_ERR_NO_FRAME, "kc_surf", __LINE__, name);
done:
  kc_mptls_free(&pts);
  return result;
}

}  // namespace

// Reads the kind from the host first, then the geometry that kind needs. Frame and DOF mask are
// left at their initial values until kc_surf_prepare runs. Once the allocation has succeeded, a
// later failure returns 1 with *out still set, so the surface remains the caller's to free.
int kc_surf_build(Kc_Surface **out, const Kc_Handle *handle, Kc_Feature *owner) {
  if (Alloc(out, owner)) return 1;
  Kc_Surface *s = *out;
  s->handle = *handle;
  s->reversed = 0;
  int kind = 0;
  if (kc_hwrap_get_surface_kind(handle, &kind)) return 1;
  // Checked before the kind is stored, so an out-of-range value never gets into the surface.
  if (kind < 0 || kind >= KC_SURF_KIND_LIMIT) {
    KC_SURF_POST(KC_ERR_INVALID);
    return 1;
  }
  s->kind = kind;
  switch (kind) {
    case KC_SURF_SPHERICAL: return kc_hwrap_get_sphere(handle, &s->p1, &s->r1, &s->material);
    case KC_SURF_CYLINDRICAL: return kc_hwrap_get_cylinder(handle, &s->p1, &s->p2, &s->r1, &s->material);
    case KC_SURF_CONICAL: {
      if (kc_hwrap_get_cone(handle, &s->p1, &s->r1, &s->p2, &s->r2, &s->material)) return 1;
      double zero = 0.0;
      kc_eps_get_zero(&zero);
      // A cone whose end radii agree within the tolerance has no usable apex, as the apex distance
      // divides by the tangent of the half angle. It is kept as a cylinder with the first radius:
      // radii 5.0 and 5.0 give kind 2, r1 = 5.0, r2 = 0.
      if (std::fabs(s->r1 - s->r2) < zero) {
        s->kind = KC_SURF_CYLINDRICAL;
        s->r2 = 0.0;
      }
      return 0;
    }
    case KC_SURF_REVOLUTION: return kc_hwrap_get_revolution(handle, &s->p1, &s->p2, &s->material);
    case KC_SURF_PLANAR: {
      Kc_Point p;
      Kc_Vector n;
      if (kc_hwrap_get_plane(handle, &p, &n)) return 1;
      return kc_plane_set(&s->plane, &p, &n);
    }
    case KC_SURF_SWEPT: return kc_hwrap_get_swept(handle, &s->direction);
    case KC_SURF_TORUS: return kc_hwrap_get_torus(handle, &s->p1, &s->p2, &s->p3, &s->r1, &s->material);
    default: return 0;  // unsupported and complex: the geometry stays with the host
  }
}

// Makes the counterpart of a surface: same geometry, handle, frame and DOF mask, with the material
// side or the plane's normal turned over. Swept and complex surfaces have nothing to flip here;
// for them the reversed flag takes effect when host points are fetched.
int kc_surf_create_mating(Kc_Surface **out, const Kc_Surface *source, Kc_Feature *owner) {
  if (Alloc(out, owner)) return 1;
  Kc_Surface *s = *out;
  *s = *source;
  // Has to follow the struct copy, which has just replaced the owner set by Alloc with the
  // source's.
  s->owner = owner;
  s->reversed = 1;
  if (s->kind < 0 || s->kind >= KC_SURF_KIND_LIMIT) {
    KC_SURF_POST(KC_ERR_INVALID);
    return 1;
  }
  // Void becomes solid, and any non-zero material becomes void.
  if (s->kind == KC_SURF_SPHERICAL || IsAxialKind(s->kind))
    s->material = s->material == 0 ? 1 : 0;
  else if (s->kind == KC_SURF_PLANAR)
    kc_plane_reverse(&s->plane, &s->plane);
  return 0;
}

int kc_surf_create_planar_from(Kc_Surface **out, const Kc_Plane *plane, Kc_Feature *owner) {
  if (Alloc(out, owner)) return 1;
  (*out)->kind = KC_SURF_PLANAR;
  (*out)->plane = *plane;
  // The mask is set here directly and the frame stays as Alloc initialised it. Running
  // kc_surf_prepare afterwards would replace both with the values derived for an ordinary plane.
  kc_dof_set_none(&(*out)->dof);
  return 0;
}

// Like the planar constructor, this sets the mask itself and keeps the initial frame, whose origin
// is therefore not moved to the centre.
int kc_surf_create_spherical(Kc_Surface **out, const Kc_Point *centre, double radius, int material,
                             Kc_Feature *owner) {
  if (Alloc(out, owner)) return 1;
  (*out)->kind = KC_SURF_SPHERICAL;
  (*out)->p1 = *centre;
  (*out)->r1 = radius;
  (*out)->material = material;
  kc_dof_set_none(&(*out)->dof);
  return 0;
}

// Both results are computed from the current kind and geometry and then stored. The setters do not
// refresh them, so run this again after a setter if frame and mask must follow the change.
int kc_surf_prepare(Kc_Surface *surf) {
  if (kc_surf_get_dof_mask(surf, &surf->dof)) return 1;
  return kc_surf_compute_frame(surf, &surf->frame);
}

int kc_surf_free(Kc_Surface *surf) {
  kc_free(surf);
  return 0;
}

// The bits refer to the surface's own frame, so they only make sense together with the Z direction
// chosen in kc_surf_compute_frame. An unsupported kind yields an empty mask.
int kc_surf_get_dof_mask(const Kc_Surface *surf, Kc_DofMask *mask) {
  kc_dof_clear(mask);
  unsigned int w = 0;
  switch (surf->kind) {
    case KC_SURF_SPHERICAL: w = KC_DOF_TRANSLATIONS; break;
    case KC_SURF_CYLINDRICAL: w = KC_DOF_TX | KC_DOF_TY | KC_DOF_RX | KC_DOF_RY; break;
    case KC_SURF_CONICAL:
      // The cone adds one Z bit on one side only, picked by material: 1 takes KC_DOF_PTZ, any
      // other value KC_DOF_MTZ. This relies on the frame's Z pointing to the smaller radius;
      // turning that axis round would invert the meaning.
      w = KC_DOF_TX | KC_DOF_TY | KC_DOF_RX | KC_DOF_RY | (surf->material == 1 ? KC_DOF_PTZ : KC_DOF_MTZ);
      break;
    case KC_SURF_REVOLUTION:
    case KC_SURF_TORUS: w = KC_DOF_TRANSLATIONS | KC_DOF_RX | KC_DOF_RY; break;
    case KC_SURF_PLANAR: w = KC_DOF_PTZ | KC_DOF_RX | KC_DOF_RY; break;
    case KC_SURF_SWEPT: w = KC_DOF_TX | KC_DOF_TY | KC_DOF_ROTATIONS; break;
    case KC_SURF_COMPLEX: w = KC_DOF_ALL; break;
    default: break;
  }
  return kc_dof_set_raw(mask, static_cast<int>(w));
}

// Derives the frame without storing it. Kinds with an axis put Z along it, a plane uses its
// normal, and swept and complex surfaces need sample points from the host. A sphere has no
// preferred direction, so it only moves the origin to its centre.
int kc_surf_compute_frame(const Kc_Surface *surf, Kc_RefFrame *frame) {
  switch (surf->kind) {
    case KC_SURF_SPHERICAL: {
      Kc_RefFrame f;
      kc_reffr_init(&f);
      kc_reffr_set_origin(&f, &surf->p1);
      *frame = f;
      return 0;
    }
    case KC_SURF_CYLINDRICAL:
    case KC_SURF_REVOLUTION: {
      Kc_Point mid;
      // With p1 at (0,0,10) and p2 at (0,0,0), the origin is (0,0,5) and Z points along +Z.
      kc_point_midpoint(&surf->p1, &surf->p2, &mid);
      return FrameAlong(&surf->p2, &surf->p1, &mid, frame);  // Z = A - B
    }
    case KC_SURF_CONICAL: {
      Kc_Point mid;
      kc_point_midpoint(&surf->p1, &surf->p2, &mid);
      // Z towards the smaller radius.
      if (surf->r1 < surf->r2) return FrameAlong(&surf->p2, &surf->p1, &mid, frame);
      return FrameAlong(&surf->p1, &surf->p2, &mid, frame);
    }
    case KC_SURF_PLANAR: {
      Kc_RefFrame f;
      kc_reffr_init(&f);
      if (kc_reffr_set_axes_z(&f, &surf->plane.normal)) return 1;
      kc_reffr_set_origin(&f, &surf->plane.point);
      *frame = f;
      return 0;
    }
    case KC_SURF_TORUS: {
      Kc_Line axis;
      kc_line_set_xyz(&axis, surf->p1.x, surf->p1.y, surf->p1.z, surf->p2.x, surf->p2.y, surf->p2.z);
      Kc_Point foot;
      // The origin is the centre point dropped onto the axis, not the midpoint of p1 and p2, so it
      // does not depend on where along the axis those two points lie.
      if (kc_point_project_to_line(&surf->p3, &axis, &foot)) return 1;
      return FrameAlong(&surf->p2, &surf->p1, &foot, frame);
    }
    case KC_SURF_SWEPT:
    case KC_SURF_COMPLEX: {
      Kc_ModelPointList pts;
      if (kc_mptls_init(&pts, 1)) return 1;
      int n = 0;
      int r = kc_surf_add_host_points(surf, &pts, &n);
      if (r == 0) {
        int have = 0;
        kc_mptls_get_count(&pts, &have);
        // The list is a scratch copy, so FrameFromPoints may remove entries from it. With no host
        // points at all, the feature's named points are the fallback.
        r = have > 0 ? FrameFromPoints(surf, &pts, frame) : FrameFromFeaturePoints(surf, frame);
      }
      kc_mptls_free(&pts);
      return r;
    }
    default: {
      Kc_RefFrame f;
      kc_reffr_init(&f);
      *frame = f;
      return 0;
    }
  }
}

// Appends to the list without clearing it. The count is the number the host delivered, set before
// anything is added, so after a failure it can exceed the number of points appended.
int kc_surf_add_host_points(const Kc_Surface *surf, Kc_ModelPointList *list, int *count) {
  *count = 0;
  int n = 0;
  Kc_Point *points = nullptr;
  Kc_Vector *normals = nullptr;
  if (kc_hwrap_get_modeling_points(&surf->handle, &n, &points, &normals)) return 1;
  *count = n;
  if (n <= 0) return 0;
  double zero = 0.0;
  kc_eps_get_zero(&zero);
  int result = 0;
  for (int i = 0; i < n; ++i) {
    Kc_Vector v = normals[i];
    // A normal whose three components all lie within the tolerance counts as absent, and the point
    // is added without one. FrameFromPoints depends on this flag to skip such points.
    const int has_normal =
        (std::fabs(v.i) > zero || std::fabs(v.j) > zero || std::fabs(v.k) > zero) ? 1 : 0;
    // A mating copy shares the host handle of its source, so the host returns the source's
    // normals; they are turned round here to face the other way.
    if (has_normal && surf->reversed) kc_vec_negate(&v, &v);
    Kc_ModelPoint m;
    std::memset(&m, 0, sizeof m);
    if (kc_mpt_set(&m, "", &points[i], has_normal ? &v : nullptr, has_normal, 0.0, nullptr, 0, surf->owner) ||
        kc_mptls_add(list, &m)) {
      result = 1;
      // Leaves the loop instead of returning, because the two host arrays still have to be freed
      // below.
      break;
    }
  }
  kc_free(points);
  kc_free(normals);
  return result;
}

int kc_surf_is_axial(const Kc_Surface *surf, int *res) {
  *res = IsAxialKind(surf->kind) ? 1 : 0;
  return 0;
}

// Posts an error for a kind without an axis, so the axis-based comparisons fail on such surfaces
// rather than report a plain mismatch.
int kc_surf_get_axis_ends(const Kc_Surface *surf, Kc_Point *first, Kc_Point *second) {
  if (!IsAxialKind(surf->kind)) {
    KC_SURF_POST(KC_ERR_INVALID);
    return 1;
  }
  *first = surf->p1;
  *second = surf->p2;
  return 0;
}

int kc_surf_get_axis_line(const Kc_Surface *surf, Kc_Line *line) {
  Kc_Point a, b;
  if (kc_surf_get_axis_ends(surf, &a, &b)) return 1;
  return kc_line_from_points(line, &a, &b);
}

// Rejects spheres, although they have a material too; theirs comes from kc_surf_get_sphere.
int kc_surf_get_material_condition(const Kc_Surface *surf, int *material) {
  if (!IsAxialKind(surf->kind)) {
    KC_SURF_POST(KC_ERR_INVALID);
    return 1;
  }
  *material = surf->material;
  return 0;
}

// Arctangent of the radius difference over the distance between the end points: radii 4 and 2 over
// a length of 10 give atan(0.2), about 11.31 degrees. The absolute value makes the order of the
// ends irrelevant. Meant for conical surfaces only: a cylinder stores r2 = 0 and would read as a
// cone closing to a point.
int kc_surf_get_cone_half_angle(const Kc_Surface *surf, double *degrees) {
  double len = 0.0;
  kc_point_distance(&surf->p1, &surf->p2, &len);
  double zero = 0.0;
  kc_eps_get_zero(&zero);
  // Guards the division below, since end points that coincide leave no length to measure the taper
  // over.
  if (len < zero) {
    KC_SURF_POST(KC_ERR_COINCIDENT_POINTS);
    return 1;
  }
  *degrees = std::atan(std::fabs(surf->r1 - surf->r2) / len) * kDegreesPerRadian;
  return 0;
}

// Starts at the end with the smaller radius and continues along the axis, away from the larger
// end, by radius / tan(half angle). With radius 4 at z = 0 and 2 at z = 10, the tangent is 0.2 and
// the apex lies 2 / 0.2 = 10 beyond p2, at z = 20.
int kc_surf_get_cone_apex(const Kc_Surface *surf, Kc_Point *apex) {
  double deg = 0.0;
  if (kc_surf_get_cone_half_angle(surf, &deg)) return 1;
  const double t = std::tan(deg * kRadiansPerDegree);
  if (t == 0.0) {
    KC_SURF_POST(KC_ERR_UNEXPECTED);  // a cylinder has no apex
    return 1;
  }
  Kc_Vector dir;
  if (surf->r1 < surf->r2) {
    if (kc_vec_from_points(&dir, &surf->p2, &surf->p1)) return 1;
    // If r1 is 0 the offset is 0 and the apex is p1 itself, a case kc_surf_get_cone_radius_at has
    // to allow for.
    return kc_point_offset(&surf->p1, surf->r1 / t, &dir, apex);
  }
  if (kc_vec_from_points(&dir, &surf->p1, &surf->p2)) return 1;
  return kc_point_offset(&surf->p2, surf->r2 / t, &dir, apex);
}

// Scales a known end radius by distance from the apex, after dropping p onto the axis. For the
// cone with radius 4 at z = 0 and its apex at z = 20, a point at z = 5 gives 15 * 4 / 20 = 3.
// Distances carry no sign, so the radius grows again past the apex.
int kc_surf_get_cone_radius_at(const Kc_Surface *surf, const Kc_Point *p, double *radius) {
  Kc_Point v;
  if (kc_surf_get_cone_apex(surf, &v)) return 1;
  Kc_Line axis;
  kc_line_set_xyz(&axis, surf->p1.x, surf->p1.y, surf->p1.z, surf->p2.x, surf->p2.y, surf->p2.z);
  Kc_Point foot;
  if (kc_point_project_to_line(p, &axis, &foot)) return 1;
  Kc_Point e = surf->p1;
  double re = surf->r1;
  int same = 0;
  kc_point_is_coincident(&v, &surf->p1, &same);
  // When the cone closes to a point at p1, that end gives radius 0 at distance 0 and cannot serve
  // as the reference, so the other end is used.
  if (same) {
    e = surf->p2;
    re = surf->r2;
  }
  double vf = 0.0, ve = 0.0;
  kc_point_distance(&v, &foot, &vf);
  kc_point_distance(&v, &e, &ve);
  if (ve == 0.0) {
    KC_SURF_POST(KC_ERR_COINCIDENT_POINTS);
    return 1;
  }
  *radius = vf * re / ve;
  return 0;
}

int kc_surf_get_kind(const Kc_Surface *surf, int *kind) {
  *kind = surf->kind;
  return 0;
}

int kc_surf_get_handle(const Kc_Surface *surf, Kc_Handle *handle) {
  *handle = surf->handle;
  return 0;
}

// Hands out the stored frame and computes nothing; before kc_surf_prepare it is still the initial
// one.
int kc_surf_get_frame(const Kc_Surface *surf, Kc_RefFrame *frame) {
  *frame = surf->frame;
  return 0;
}

int kc_surf_get_dof(const Kc_Surface *surf, Kc_DofMask *mask) {
  *mask = surf->dof;
  return 0;
}

int kc_surf_get_sphere(const Kc_Surface *surf, Kc_Point *centre, double *radius, int *material) {
  *centre = surf->p1;
  *radius = surf->r1;
  *material = surf->material;
  return 0;
}

int kc_surf_get_cylinder(const Kc_Surface *surf, Kc_Point *p1, Kc_Point *p2, double *radius, int *material) {
  *p1 = surf->p1;
  *p2 = surf->p2;
  *radius = surf->r1;
  *material = surf->material;
  return 0;
}

int kc_surf_get_cone(const Kc_Surface *surf, Kc_Point *p1, double *r1, Kc_Point *p2, double *r2, int *material) {
  *p1 = surf->p1;
  *r1 = surf->r1;
  *p2 = surf->p2;
  *r2 = surf->r2;
  *material = surf->material;
  return 0;
}

int kc_surf_get_revolution(const Kc_Surface *surf, Kc_Point *p1, Kc_Point *p2, int *material) {
  *p1 = surf->p1;
  *p2 = surf->p2;
  *material = surf->material;
  return 0;
}

int kc_surf_get_torus(const Kc_Surface *surf, Kc_Point *p1, Kc_Point *p2, Kc_Point *centre, double *radius,
                      int *material) {
  *p1 = surf->p1;
  *p2 = surf->p2;
  *centre = surf->p3;
  *radius = surf->r1;
  *material = surf->material;
  return 0;
}

int kc_surf_get_swept(const Kc_Surface *surf, Kc_Vector *direction) {
  *direction = surf->direction;
  return 0;
}

int kc_surf_get_plane(const Kc_Surface *surf, Kc_Plane *plane) {
  *plane = surf->plane;
  return 0;
}

int kc_surf_set_plane(Kc_Surface *surf, const Kc_Plane *plane) {
  surf->plane = *plane;
  return 0;
}

// Writes the first radius only; on a cone the second radius stays as it was.
int kc_surf_set_radius(Kc_Surface *surf, double radius) {
  surf->r1 = radius;
  return 0;
}

int kc_surf_set_sphere_radius(Kc_Surface *surf, double radius) {
  surf->r1 = radius;
  return 0;
}

// Leaves the same state as kc_surf_build does for a cone with equal radii. Axis points, material,
// frame and DOF mask are untouched, so the mask is still the cone's, Z bit included, until
// kc_surf_prepare runs again.
int kc_surf_set_cylinder(Kc_Surface *surf, double radius) {
  surf->kind = KC_SURF_CYLINDRICAL;
  surf->r1 = radius;
  surf->r2 = 0.0;
  return 0;
}

// In the comparisons the return value reports failure only and the answer is in res, so a mismatch
// returns 0 with res 0. A radius difference exactly equal to the tolerance still counts as equal.
int kc_surf_spheres_equal(const Kc_Surface *a, const Kc_Surface *b, int *res) {
  *res = 0;
  double zero = 0.0;
  kc_eps_get_zero(&zero);
  if (std::fabs(a->r1 - b->r1) > zero || a->material != b->material) return 0;
  return kc_point_is_coincident(&a->p1, &b->p1, res);
}

// Compares the axis lines alone, whatever the radius or material. A surface without an axis makes
// the call fail.
int kc_surf_is_coaxial(const Kc_Surface *a, const Kc_Surface *b, int *res) {
  *res = 0;
  Kc_Line la, lb;
  if (kc_surf_get_axis_line(a, &la) || kc_surf_get_axis_line(b, &lb)) return 1;
  return kc_line_is_collinear(&la, &lb, res);
}

int kc_surf_is_axis_parallel(const Kc_Surface *a, const Kc_Surface *b, int *res) {
  *res = 0;
  Kc_Line la, lb;
  if (kc_surf_get_axis_line(a, &la) || kc_surf_get_axis_line(b, &lb)) return 1;
  return kc_line_is_parallel(&la, &lb, res);
}

// The cheap material and radius tests come first, so a mismatch there never builds an axis line.
int kc_surf_cylinders_equal(const Kc_Surface *a, const Kc_Surface *b, int *res) {
  *res = 0;
  double zero = 0.0;
  kc_eps_get_zero(&zero);
  if (a->material != b->material || std::fabs(a->r1 - b->r1) > zero) return 0;
  return kc_surf_is_coaxial(a, b, res);
}

// Tests whether both lie on the same taper instead of matching end points, by evaluating b's
// radius at each end of a. If b has radius 4 at z = 0 and 2 at z = 10, a cone with 3 at z = 5 and
// 1 at z = 15 is equal to it. Since b must have an apex, equal radii on b give an error.
int kc_surf_cones_equal(const Kc_Surface *a, const Kc_Surface *b, int *res) {
  *res = 0;
  if (a->material != b->material) return 0;
  int coaxial = 0;
  if (kc_surf_is_coaxial(a, b, &coaxial)) return 1;
  if (!coaxial) return 0;
  double ra = 0.0, rb = 0.0, zero = 0.0;
  kc_eps_get_zero(&zero);
  if (kc_surf_get_cone_radius_at(b, &a->p1, &ra) || kc_surf_get_cone_radius_at(b, &a->p2, &rb)) return 1;
  *res = (std::fabs(ra - a->r1) <= zero && std::fabs(rb - a->r2) <= zero) ? 1 : 0;
  return 0;
}

int kc_surf_planes_equal(const Kc_Surface *a, const Kc_Surface *b, int *res) {
  *res = 0;
  return kc_plane_is_same(&a->plane, &b->plane, res);
}

int kc_surf_tori_equal(const Kc_Surface *a, const Kc_Surface *b, int *res) {
  *res = 0;
  double zero = 0.0;
  kc_eps_get_zero(&zero);
  if (a->material != b->material || std::fabs(a->r1 - b->r1) > zero) return 0;
  int coaxial = 0;
  if (kc_surf_is_coaxial(a, b, &coaxial)) return 1;
  if (!coaxial) return 0;
  Kc_Line la, lb;
  if (kc_surf_get_axis_line(a, &la) || kc_surf_get_axis_line(b, &lb)) return 1;
  double da = 0.0, db = 0.0;
  if (kc_point_distance_to_line(&a->p3, &la, &da) || kc_point_distance_to_line(&b->p3, &lb, &db)) return 1;
  *res = std::fabs(da - db) <= zero ? 1 : 0;
  return 0;
}

int kc_surf_equal(const Kc_Surface *a, const Kc_Surface *b, int *res) {
  *res = 0;
  // A cone that kc_surf_build turned into a cylinder has kind 2 and is therefore compared as a
  // cylinder.
  if (a->kind != b->kind) return 0;
  switch (a->kind) {
    case KC_SURF_SPHERICAL: return kc_surf_spheres_equal(a, b, res);
    case KC_SURF_CYLINDRICAL: return kc_surf_cylinders_equal(a, b, res);
    case KC_SURF_CONICAL: return kc_surf_cones_equal(a, b, res);
    case KC_SURF_PLANAR: return kc_surf_planes_equal(a, b, res);
    case KC_SURF_TORUS: return kc_surf_tori_equal(a, b, res);
    default: return 0;  // revolution, swept, complex and unsupported never compare equal
  }
}

namespace {

const char *Title(int kind) {
  switch (kind) {
    case KC_SURF_SPHERICAL: return "Spherical Surface";
    case KC_SURF_CYLINDRICAL: return "Cylindrical Surface";
    case KC_SURF_CONICAL: return "Conical Surface";
    case KC_SURF_REVOLUTION: return "Surface of Revolution";
    case KC_SURF_PLANAR: return "Planar Surface";
    case KC_SURF_SWEPT: return "Swept Surface";
    case KC_SURF_COMPLEX: return "Complex Surface";
    case KC_SURF_TORUS: return "Torus Surface";
    default: return "Unsupported Surface";
  }
}

// Declared separately because GCC does not accept the attribute in this position on a definition.
// It makes the compiler check the arguments against the format, which is argument 2, with the
// values starting at 3.
int Line(Kc_Report *rpt, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
int Line(Kc_Report *rpt, const char *fmt, ...) {
  char text[256];
  va_list ap;
  va_start(ap, fmt);
  kc_cfmt_vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  return kc_rpt_print_line(rpt, text);
}

// The || chains stop at the first line that fails to print and yield 1; when all lines succeed
// they yield 0, matching the return convention used elsewhere.
int Lines(const Kc_Surface *s, Kc_Report *rpt) {
  const Kc_Point &a = s->p1, &b = s->p2, &c = s->p3;
  switch (s->kind) {
    case KC_SURF_SPHERICAL: return Line(rpt, "Center : (%.2f, %.2f, %.2f), Radius: %.2f", a.x, a.y, a.z, s->r1);
    case KC_SURF_CYLINDRICAL:
      return Line(rpt, "First Pt : (%.2f, %.2f, %.2f)", a.x, a.y, a.z) ||
             Line(rpt, "Second Pt: (%.2f, %.2f, %.2f)", b.x, b.y, b.z) || Line(rpt, "Radius: %.2f", s->r1);
    case KC_SURF_CONICAL:
      return Line(rpt, "First Pt : (%.2f, %.2f, %.2f), Radius: %.2f", a.x, a.y, a.z, s->r1) ||
             Line(rpt, "Second Pt: (%.2f, %.2f, %.2f), Radius: %.2f", b.x, b.y, b.z, s->r2);
    case KC_SURF_REVOLUTION:
      return Line(rpt, "First Pt : (%.2f, %.2f, %.2f)", a.x, a.y, a.z) ||
             Line(rpt, "Second Pt: (%.2f, %.2f, %.2f)", b.x, b.y, b.z);
    case KC_SURF_PLANAR: {
      const Kc_Point &p = s->plane.point;
      const Kc_Vector &n = s->plane.normal;
      return Line(rpt, "Point: (%.2f, %.2f, %.2f)", p.x, p.y, p.z) ||
             Line(rpt, "Normal : (%.2f, %.2f, %.2f)", n.i, n.j, n.k);
    }
    case KC_SURF_SWEPT:
      return Line(rpt, "Curve swept along vector : (%.2f, %.2f, %.2f)", s->direction.i, s->direction.j,
                  s->direction.k);
    case KC_SURF_COMPLEX: return kc_rpt_print_line(rpt, "(Geometry host specific)");
    case KC_SURF_TORUS:
      return Line(rpt, "First Pt : (%.2f, %.2f, %.2f)", a.x, a.y, a.z) ||
             Line(rpt, "Second Pt: (%.2f, %.2f, %.2f)", b.x, b.y, b.z) ||
             Line(rpt, "Center Pt: (%.2f, %.2f, %.2f)", c.x, c.y, c.z) || Line(rpt, "Radius: %.2f", s->r1);
    default: return 0;
  }
}

}  // namespace

// Prints the title at the current indent and the details four columns deeper.
int kc_surf_describe(const Kc_Surface *surf, Kc_Report *rpt) {
  if (kc_rpt_print_underlined(rpt, Title(surf->kind), '-')) return 1;
  int indent = 0;
  kc_rpt_get_indent(rpt, &indent);
  if (kc_rpt_set_indent(rpt, indent + 4)) return 1;
  int r = Lines(surf, rpt);
  if (!r && (surf->kind == KC_SURF_SPHERICAL || IsAxialKind(surf->kind))) {
    // Values other than 0 and 1 are reported as unknown instead of being treated as an error.
    const char *m = surf->material == 0   ? "Material Condition : Void"
                    : surf->material == 1 ? "Material Condition : Solid "
                                          : "Material Condition : Unknown ";
    r = kc_rpt_print_line(rpt, m);
  }
  // Runs whether or not printing succeeded, so the caller's report gets its own indent back.
  kc_rpt_set_indent(rpt, indent);
  return r;
}

int kc_surf_print(const Kc_Surface *surf) {
  Kc_Report rpt;
  if (kc_rpt_init_console(&rpt)) return 1;
  int r = kc_rpt_print_line(&rpt, "");
  if (!r) r = kc_surf_describe(surf, &rpt);
  // Closes the report after a failed print as well; the result is kept in r until then.
  kc_rpt_close(&rpt);
  return r;
}
