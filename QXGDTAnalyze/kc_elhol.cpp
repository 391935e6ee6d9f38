// Elongated Hole: two flat parallel sides joined by two internal
// half-cylinders of one radius whose axes lie on the mid-plane.
#include <cmath>

#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_ftype.h"
#include "kc_gdtol.h"
#include "kc_line.h"
#include "kc_mptls.h"
#include "kc_pmtol.h"
#include "kc_point.h"
#include "kc_size.h"
#include "kc_surf.h"
#include "kc_tol.h"
#include "kc_vec.h"

namespace {

// Temporary list of the surfaces of a feature and its members. The destructor releases the list,
// so the many early returns in the functions below need no cleanup of their own. The surfaces
// still belong to their features.
struct AllSurfaces {
  Kc_PtrList list{};
  int n = 0;
  int Load(Kc_Feature *f) {
    if (kc_ptrls_init(&list, 0)) return 1;
    return kc_feat_collect_all_surfaces(f, &list, &n);
  }
  int At(int i, Kc_Surface **s) {
    void *p = nullptr;
    if (kc_ptrls_get(&list, i, &p)) return 1;
    *s = static_cast<Kc_Surface *>(p);
    return 0;
  }
  ~AllSurfaces() {
    if (list.allocated) kc_ptrls_free(&list);
  }
};

// Projects side1's point onto side2; the distance between the two points is the width and their
// midpoint lies on the mid-plane. This holds only for parallel sides: planes at 0 and 10 give
// width 10 and a mid-plane at 5. The result takes side1's normal, so its sign depends on which
// side was collected first.
int MidPlane(const Kc_Plane &side1, const Kc_Plane &side2, Kc_Plane *mid, double *width) {
  Kc_Point q2, m;
  if (kc_point_project_to_plane(&side1.point, &side2, &q2) || kc_point_distance(&side1.point, &q2, width)) return 1;
  kc_point_midpoint(&side1.point, &q2, &m);
  return kc_plane_set(mid, &m, &side1.normal);
}

// One pass sorts the surfaces into two axes (A, B) and two sides. Once a slot is filled, a further
// surface must repeat one already found, so a side or an end split into several faces still
// matches. A mismatch returns 0 without writing *res, which is why the caller clears it first.
int Recognize(Kc_Feature *f, int *res) {
  AllSurfaces all;
  if (all.Load(f)) return 1;
  double e = 0.0;
  kc_eps_get_point(&e);
  int have_a = 0, have_b = 0, have_1 = 0, have_2 = 0;
  Kc_Line A{}, B{};
  double r1 = 0.0, r2 = 0.0;
  Kc_Plane side1{}, side2{};
  for (int i = 0; i < all.n; ++i) {
    Kc_Surface *s = nullptr;
    if (all.At(i, &s)) return 1;
    if (s->kind == KC_SURF_CYLINDRICAL) {
      if (s->material != 0) return 0;
      Kc_Line ax{s->p1, s->p2};
      if (!have_a) {
        A = ax, r1 = s->r1, have_a = 1;
        continue;
      }
      int col = 0;
      if (kc_line_is_collinear(&A, &ax, &col)) return 1;
      if (!have_b) {
        // Until B is found, a cylinder must have A's radius whether it is another piece of the
        // first end or the second end itself.
        if (std::fabs(s->r1 - r1) > e) return 0;
        // Same axis as A: another face of the first end, so keep looking for B.
        if (col) continue;
        int par = 0;
        if (kc_line_is_parallel(&A, &ax, &par)) return 1;
        if (!par) return 0;
        B = ax, r2 = s->r1, have_b = 1;
        continue;
      }
      if (col) {
        if (std::fabs(s->r1 - r1) > e) return 0;
        continue;
      }
      if (kc_line_is_collinear(&B, &ax, &col)) return 1;
      // Not on A, so it has to lie on B with B's radius; a third axis rules the feature out.
      if (!col || std::fabs(s->r1 - r2) > e) return 0;
    } else if (s->kind == KC_SURF_PLANAR) {
      if (!have_1) {
        side1 = s->plane, have_1 = 1;
        continue;
      }
      int same1 = 0;
      if (kc_plane_is_same(&side1, &s->plane, &same1)) return 1;
      if (!have_2) {
        if (same1) continue;
        int par = 0;
        double angle = 0.0, d = 0.0;
        if (kc_plane_is_parallel(&side1, &s->plane, &par) || kc_plane_get_angle(&side1, &s->plane, &angle)) return 1;
        if (kc_point_distance_to_plane(&side1.point, &s->plane, &d)) return 1;
        // Parallel planes have normals at about 0 or 180 degrees, so the 90 limit keeps only sides
        // whose normals oppose each other. Planes closer than the point tolerance are refused
        // because they leave no width.
        if (!par || angle < 90.0 || d < e) return 0;
        side2 = s->plane, have_2 = 1;
        continue;
      }
      int same2 = 0;
      if (kc_plane_is_same(&side2, &s->plane, &same2)) return 1;
      // With both sides known, a plane that repeats neither is a third flat face, which this shape
      // does not have.
      if (!same1 && !same2) return 0;
    } else {
      return 0;
    }
  }
  if (!have_a || !have_b || !have_1 || !have_2) return 0;
  Kc_Plane mid;
  double w = 0.0;
  if (MidPlane(side1, side2, &mid, &w)) return 1;
  int ina = 0, inb = 0;
  // The last test ties the sides to the ends: both axes lie in the mid-plane and the width equals
  // twice the radius, so sides 10 apart need a radius of 5. Using r1 alone is enough because B was
  // accepted only with a radius within tolerance of it.
  if (kc_line_is_in_plane(&A, &mid, &ina) || kc_line_is_in_plane(&B, &mid, &inb)) return 1;
  *res = std::fabs(w - 2.0 * r1) <= e && ina && inb;
  return 0;
}

}  // namespace

int kc_elhol_recognize(Kc_Feature *f, int *elongated_hole) {
  *elongated_hole = 0;
  return Recognize(f, elongated_hole);
}

// Meant for a feature that kc_elhol_recognize has accepted: it takes the first two distinct axes
// and sides without checking radii, parallelism or material again. Only the absence of one of the
// four is reported as an error.
int kc_elhol_get_geometry(Kc_Feature *f, Kc_Plane *centre_plane, double *width, Kc_Plane *cross_plane,
                          double *length) {
  AllSurfaces all;
  if (all.Load(f)) return 1;
  int have_a = 0, have_b = 0, have_1 = 0, have_2 = 0;
  Kc_Line A{}, B{};
  double r = 0.0;
  Kc_Plane side1{}, side2{};
  for (int i = 0; i < all.n; ++i) {
    Kc_Surface *s = nullptr;
    if (all.At(i, &s)) return 1;
    if (s->kind == KC_SURF_CYLINDRICAL) {
      Kc_Line ax{s->p1, s->p2};
      if (!have_a) {
        A = ax, r = s->r1, have_a = 1;
      } else if (!have_b) {
        int col = 0;
        if (kc_line_is_collinear(&A, &ax, &col)) return 1;
        if (!col) B = ax, have_b = 1;
      }
    } else if (s->kind == KC_SURF_PLANAR) {
      if (!have_1) {
        side1 = s->plane, have_1 = 1;
      } else if (!have_2) {
        int same = 0;
        if (kc_plane_is_same(&side1, &s->plane, &same)) return 1;
        if (!same) side2 = s->plane, have_2 = 1;
      }
    }
  }
  if (!have_a || !have_b || !have_1 || !have_2) {
    kc_errqu_post(KC_ERR_UNEXPECTED, "kc_elhol", __LINE__, "");
    return 1;
  }
  Kc_Point m1, m2, centre;
  kc_point_midpoint(&A.Pt1, &A.Pt2, &m1);
  // Projecting A's midpoint onto B makes the line m1 to m2 perpendicular to parallel axes, so it
  // gives the length direction and serves as the cross plane's normal. The centre is halfway
  // between the axes.
  if (kc_point_project_to_line(&m1, &B, &m2)) return 1;
  kc_point_midpoint(&m1, &m2, &centre);
  Kc_Vector n;
  if (kc_vec_from_points(&n, &m1, &m2) || kc_plane_set(cross_plane, &centre, &n)) return 1;
  double d = 0.0;
  // The overall length is the axis distance plus one radius at each end: axes 20 apart with radius
  // 5 give 30.
  if (kc_point_distance_to_line(&m1, &B, &d)) return 1;
  *length = 2.0 * r + d;
  return MidPlane(side1, side2, centre_plane, width);
}

// Rebuilds the sides from the mid-plane and width instead of returning the stored surfaces. For
// width 10, side_a sits at +5 along the mid normal and side_b at -5, and both returned normals
// point towards the mid-plane.
int kc_elhol_get_side_plane(Kc_Feature *f, Kc_Plane *side_a, Kc_Plane *side_b, Kc_Plane *mid, double *width) {
  Kc_Plane cross;
  double length = 0.0;
  if (kc_elhol_get_geometry(f, mid, width, &cross, &length)) return 1;
  Kc_Vector n, neg;
  if (kc_vec_normalize(&mid->normal, &n)) return 1;
  kc_vec_negate(&n, &neg);
  Kc_Point pa, pb;
  if (kc_point_offset(&mid->point, *width / 2.0, &n, &pa) || kc_point_offset(&mid->point, -*width / 2.0, &n, &pb))
    return 1;
  if (kc_plane_set(side_a, &pa, &neg)) return 1;
  return kc_plane_set(side_b, &pb, &n);
}

// Tells whether a tolerance acts along the hole's length, its width, both or neither. A geometric
// tolerance without a zone direction acts on both; a tolerance kind not handled here acts on
// neither.
int kc_elhol_get_zone_axes(Kc_Feature *f, Kc_Tolerance *tol, int *along_length, int *along_width) {
  *along_length = *along_width = 0;
  int kind = 0;
  if (kc_tol_get_kind(tol, &kind)) return 1;
  int has_dir = 0;
  Kc_Vector dir{};
  if (kind == KC_TOLKIND_GEOMETRIC) {
    if (kc_gdtol_get_zone_direction(tol, f, &has_dir, &dir)) return 1;
    if (!has_dir) {
      *along_length = *along_width = 1;
      return 0;
    }
  } else if (kind == KC_TOLKIND_SIZE) {
    int has_nominal = 0;
    double nominal = 0.0;
    Kc_Point point;
    if (kc_size_get_direction(tol, &has_nominal, &nominal, &has_dir, &dir, &point)) return 1;
    // A nominal size is matched before any direction is tried: on a hole 10 wide and 30 long,
    // nominal 30 selects the length. If it fits neither dimension, the direction decides, and
    // without one both flags stay 0.
    if (has_nominal) {
      Kc_Plane mid, cross;
      double w = 0.0, l = 0.0, e = 0.0;
      kc_eps_get_point(&e);
      if (kc_elhol_get_geometry(f, &mid, &w, &cross, &l)) return 1;
      *along_width = std::fabs(nominal - w) <= e;
      *along_length = std::fabs(nominal - l) <= e;
      if (*along_width || *along_length) return 0;
    }
    if (!has_dir) return 0;
  } else if (kind == KC_TOLKIND_PLUSMINUS) {
    double low = 0.0, high = 0.0, nominal = 0.0;
    if (kc_pmtol_get_limits_by_mode(tol, 0, &low, &high, &nominal, &has_dir, &dir)) return 1;
    if (!has_dir) return 0;
  } else {
    return 0;
  }
  Kc_Plane mid, cross;
  double w = 0.0, l = 0.0;
  if (kc_elhol_get_geometry(f, &mid, &w, &cross, &l)) return 1;
  // The mid-plane normal points across the width and the cross plane normal along the length, so
  // the tolerance direction is compared with each in turn.
  if (kc_vec_is_parallel(&dir, &mid.normal, along_width)) return 1;
  return kc_vec_is_parallel(&dir, &cross.normal, along_length);
}

int kc_elhol_get_dof_mask(Kc_Feature *, Kc_DofMask *mask) {
  // Read in the frame from kc_elhol_get_frame: X runs along the length and Z across the width.
  // Translation along Y, the hole's axis direction, is left out because the walls do not stop it.
  mask->word = KC_DOF_TX | KC_DOF_TZ | KC_DOF_ROTATIONS;
  return 0;
}

int kc_elhol_get_frame(Kc_Feature *f, Kc_RefFrame *frame) {
  kc_reffr_init(frame);
  Kc_Plane mid, cross;
  double w = 0.0, l = 0.0;
  if (kc_elhol_get_geometry(f, &mid, &w, &cross, &l)) return 1;
  Kc_Line L;
  if (kc_plane_intersect_plane(&mid, &cross, &L)) return 1;
  Kc_Vector u, x;
  // The two planes meet in a line along the hole's axis; crossing its direction with the mid
  // normal gives X along the length, perpendicular to Z.
  if (kc_vec_from_line(&u, &L) || kc_vec_cross(&u, &mid.normal, &x)) return 1;
  if (kc_reffr_set_axes_zx(frame, &mid.normal, &x)) return 1;
  int has = 0;
  // The axes are set before this call, which receives the frame to place its origin. The has
  // result is not used here.
  return kc_plfet_centre_origin(f, frame, &has);
}

int kc_elhol_get_extent(Kc_Feature *f, double *extent) {
  *extent = 0.0;
  Kc_Plane mid, cross;
  double w = 0.0, l = 0.0;
  if (kc_elhol_get_geometry(f, &mid, &w, &cross, &l)) return 1;
  Kc_ModelPointList on{};
  if (kc_mptls_init(&on, 1)) return 1;
  // Only modeling points on the mid-plane count towards the extent. From here errors are carried
  // in r rather than returned at once, so the list is freed on both paths.
  int r = kc_mptls_select_on_plane(&f->modeling_points, &mid, &on);
  if (!r) r = kc_plfet_get_planar_extent(f, &on, extent);
  kc_mptls_free(&on);
  return r;
}

int kc_elhol_set_size(Kc_Feature *f, double width) { return kc_sltab_set_size(f, width); }
