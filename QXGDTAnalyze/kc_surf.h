#pragma once
/*
 * Kc_Surface: one geometric surface of a feature (a hole's cylinder, a
 * face's plane, one side face of a slot) with its material condition, its
 * own frame and the motions it constrains in that frame.
 *
 * Allocated by one of the constructors (kc_malloc), freed with kc_surf_free;
 * the owning feature keeps its surfaces in a Kc_PtrList. kc_surf_prepare sets
 * the DOF mask and frame of a surface built from the host; the engine-made
 * constructors set both themselves; a mating copy carries its source's.
 * Accessors and setters do not check the kind: each reads or writes its
 * kind's fields. Failures post one error (kc_error.msg id) and return 1.
 */
#include "kc_dof.h"
#include "kc_handle.h"
#include "kc_plane.h"
#include "kc_reffr.h"

struct Kc_Feature;
struct Kc_ModelPointList;
struct Kc_Report;

enum Kc_SurfaceKind {
  KC_SURF_UNSUPPORTED = 0,
  KC_SURF_SPHERICAL = 1,
  KC_SURF_CYLINDRICAL = 2,
  KC_SURF_CONICAL = 3,
  KC_SURF_REVOLUTION = 4,
  KC_SURF_PLANAR = 5,
  KC_SURF_SWEPT = 6,
  KC_SURF_COMPLEX = 7,
  KC_SURF_TORUS = 8,
  KC_SURF_KIND_LIMIT = 9  // this and above are invalid
};

// kc_error.msg id posted when a swept or complex surface finds no points to
// place its frame on (token 1: the feature's name); the part reports the
// feature invalid with the same id.
#define KC_SURF_ERR_NO_FRAME 140

// Material condition of the sphere, cylinder, cone, revolution and torus.
enum { KC_MATERIAL_VOID = 0, KC_MATERIAL_SOLID = 1 };

struct Kc_Surface {
  int kind;             // Kc_SurfaceKind
  Kc_Handle handle;     // host surface; {0, 0} for engine-made ones
  Kc_RefFrame frame;    // own frame, set by kc_surf_prepare
  Kc_DofMask dof;       // constrained motions in frame, set by kc_surf_prepare
  int reversed;         // 1 for a mating copy: host normals come reversed
  Kc_Feature *owner;    // not owned
  // Geometry; only the kind's fields are meaningful.
  Kc_Point p1;          // centre (1); first axis point (2, 3, 4, 8)
  Kc_Point p2;          // second axis point (2, 3, 4, 8)
  Kc_Point p3;          // centre point of a torus (8)
  double r1;            // radius (1, 2, 8); first radius (3)
  double r2;            // second radius (3)
  int material;         // material condition (1, 2, 3, 4, 8)
  Kc_Plane plane;       // planar (5), normal not normalised
  Kc_Vector direction;  // sweep direction (6)
};

// Construction and lifetime.
int kc_surf_build(Kc_Surface **out, const Kc_Handle *handle, Kc_Feature *owner);
int kc_surf_create_mating(Kc_Surface **out, const Kc_Surface *source, Kc_Feature *owner);
int kc_surf_create_planar_from(Kc_Surface **out, const Kc_Plane *plane, Kc_Feature *owner);
int kc_surf_create_spherical(Kc_Surface **out, const Kc_Point *centre, double radius, int material,
                             Kc_Feature *owner);
int kc_surf_prepare(Kc_Surface *surf);
int kc_surf_free(Kc_Surface *surf);

// Derived values.
int kc_surf_get_dof_mask(const Kc_Surface *surf, Kc_DofMask *mask);
int kc_surf_compute_frame(const Kc_Surface *surf, Kc_RefFrame *frame);
int kc_surf_add_host_points(const Kc_Surface *surf, Kc_ModelPointList *list, int *count);
int kc_surf_is_axial(const Kc_Surface *surf, int *res);
int kc_surf_get_axis_ends(const Kc_Surface *surf, Kc_Point *first, Kc_Point *second);
int kc_surf_get_axis_line(const Kc_Surface *surf, Kc_Line *line);
int kc_surf_get_material_condition(const Kc_Surface *surf, int *material);
int kc_surf_get_cone_half_angle(const Kc_Surface *surf, double *degrees);
int kc_surf_get_cone_apex(const Kc_Surface *surf, Kc_Point *apex);
int kc_surf_get_cone_radius_at(const Kc_Surface *surf, const Kc_Point *p, double *radius);

// Accessors (0, no kind check).
int kc_surf_get_kind(const Kc_Surface *surf, int *kind);
int kc_surf_get_handle(const Kc_Surface *surf, Kc_Handle *handle);
int kc_surf_get_frame(const Kc_Surface *surf, Kc_RefFrame *frame);
int kc_surf_get_dof(const Kc_Surface *surf, Kc_DofMask *mask);
int kc_surf_get_sphere(const Kc_Surface *surf, Kc_Point *centre, double *radius, int *material);
int kc_surf_get_cylinder(const Kc_Surface *surf, Kc_Point *p1, Kc_Point *p2, double *radius, int *material);
int kc_surf_get_cone(const Kc_Surface *surf, Kc_Point *p1, double *r1, Kc_Point *p2, double *r2, int *material);
int kc_surf_get_revolution(const Kc_Surface *surf, Kc_Point *p1, Kc_Point *p2, int *material);
int kc_surf_get_torus(const Kc_Surface *surf, Kc_Point *p1, Kc_Point *p2, Kc_Point *centre, double *radius,
                      int *material);
int kc_surf_get_swept(const Kc_Surface *surf, Kc_Vector *direction);
int kc_surf_get_plane(const Kc_Surface *surf, Kc_Plane *plane);
int kc_surf_set_plane(Kc_Surface *surf, const Kc_Plane *plane);
int kc_surf_set_radius(Kc_Surface *surf, double radius);
int kc_surf_set_sphere_radius(Kc_Surface *surf, double radius);
// A cone becomes a cylinder: kind 2, first point kept, the cone's second point, this radius.
int kc_surf_set_cylinder(Kc_Surface *surf, double radius);

// Comparisons (out 0 unless stated in the source).
int kc_surf_equal(const Kc_Surface *a, const Kc_Surface *b, int *res);
int kc_surf_spheres_equal(const Kc_Surface *a, const Kc_Surface *b, int *res);
int kc_surf_cylinders_equal(const Kc_Surface *a, const Kc_Surface *b, int *res);
int kc_surf_cones_equal(const Kc_Surface *a, const Kc_Surface *b, int *res);
int kc_surf_planes_equal(const Kc_Surface *a, const Kc_Surface *b, int *res);
int kc_surf_tori_equal(const Kc_Surface *a, const Kc_Surface *b, int *res);
int kc_surf_is_coaxial(const Kc_Surface *a, const Kc_Surface *b, int *res);
int kc_surf_is_axis_parallel(const Kc_Surface *a, const Kc_Surface *b, int *res);

int kc_surf_describe(const Kc_Surface *surf, Kc_Report *rpt);
int kc_surf_print(const Kc_Surface *surf);
