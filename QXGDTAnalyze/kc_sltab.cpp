// Slot and Tab: two parallel opposed flat faces.
#include <cmath>

#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_fetpt.h"
#include "kc_ftype.h"
#include "kc_mptls.h"
#include "kc_point.h"
#include "kc_surf.h"

namespace {

// All surfaces of f and its members, without duplicates.
struct Surfaces {
  Kc_PtrList list{};
  int n = 0;
  int Load(Kc_Feature *f) {
    if (kc_ptrls_init(&list, 0)) return 1;
    return kc_feat_collect_all_surfaces(f, &list, &n);
  }
  // n and the list hold data only after Load has returned 0. When fail is set, the returned
  // pointer must not be used.
  Kc_Surface *At(int i, int *fail) {
    void *p = nullptr;
    *fail = kc_ptrls_get(&list, i, &p);
    return static_cast<Kc_Surface *>(p);
  }
  ~Surfaces() {
    if (list.allocated) kc_ptrls_free(&list);
  }
};

// The first surface gives face 1, the first one in a different plane gives face 2, and each later
// surface must lie in one of the two. A mismatch returns 0 with slot and tab untouched; 1 is
// returned only when a query fails.
int Recognize(Kc_Feature *f, int *slot, int *tab) {
  int nf = 0;
  if (kc_ptrls_get_count(&f->subfeatures, &nf)) return 1;
  for (int i = 0; i < nf; ++i) {
    void *p = nullptr;
    int plane = 0;
    if (kc_ptrls_get(&f->subfeatures, i, &p) || kc_plnft_recognize(static_cast<Kc_Feature *>(p), &plane)) return 1;
    if (!plane) return 0;
  }
  Surfaces all;
  if (all.Load(f)) return 1;
  if (all.n == 0) return 0;
  int fail = 0;
  Kc_Surface *s = all.At(0, &fail);
  if (fail) return 1;
  if (s->kind != KC_SURF_PLANAR) return 0;
  const Kc_Plane face1 = s->plane;
  Kc_Plane face2{};
  int i = 1;
  for (; i < all.n; ++i) {
    s = all.At(i, &fail);
    if (fail) return 1;
    if (s->kind != KC_SURF_PLANAR) return 0;
    int same = 0;
    if (kc_plane_is_same(&face1, &s->plane, &same)) return 1;
    if (!same) {
      face2 = s->plane;
      break;
    }
  }
  if (i >= all.n) return 0;
  int par = 0;
  double angle = 0.0, d = 0.0, pe = 0.0;
  kc_eps_get_point(&pe);
  if (kc_plane_is_parallel(&face1, &face2, &par) || kc_plane_get_angle(&face1, &face2, &angle)) return 1;
  if (kc_point_distance_to_plane(&face1.point, &face2, &d)) return 1;
  // Parallel planes have normals at 0 or 180 degrees, so the 90 degree test drops faces that look
  // the same way, such as two steps.
  if (!par || angle < 90.0 || d < pe) return 0;
  for (++i; i < all.n; ++i) {
    s = all.At(i, &fail);
    if (fail) return 1;
    if (s->kind != KC_SURF_PLANAR) return 0;
    int same1 = 0, same2 = 0;
    if (kc_plane_is_same(&face1, &s->plane, &same1) || kc_plane_is_same(&face2, &s->plane, &same2)) return 1;
    if (!same1 && !same2) return 0;
  }
  Kc_Point moved;
  double d2 = 0.0;
  // A step of d from face 1 along its normal tells the two apart. With faces 10 apart, a normal
  // pointing at face 2 lands on it, so d2 is 0 and the feature is a slot; a normal pointing away
  // gives d2 = 20, a tab.
  if (kc_point_offset(&face1.point, d, &face1.normal, &moved) || kc_point_distance_to_plane(&moved, &face2, &d2))
    return 1;
  if (d2 < d)
    *slot = 1;
  else
    *tab = 1;
  return 0;
}

// q moved away from its foot on the mid-plane to ratio times its distance.
int Scale(const Kc_Point &q, const Kc_Plane &mid, double ratio, Kc_Point *out, int *moved) {
  *moved = 0;
  Kc_Point q0;
  double e = 0.0, pe = 0.0;
  kc_eps_get_point(&pe);
  if (kc_point_project_to_plane(&q, &mid, &q0) || kc_point_distance(&q0, &q, &e)) return 1;
  // A point on the mid-plane has no side to move towards, so it stays where it is and out is not
  // written.
  if (e <= pe) return 0;
  Kc_Vector dir;
  if (kc_vec_from_points(&dir, &q0, &q) || kc_point_offset(&q0, e * ratio, &dir, out)) return 1;
  *moved = 1;
  return 0;
}

}  // namespace

int kc_sltab_recognize(Kc_Feature *f, int *slot, int *tab) {
  *slot = *tab = 0;
  // Recognize writes only on a match, hence the clearing first.
  return Recognize(f, slot, tab);
}

// Needs a feature already recognised, since neither the surface kind nor parallelism is checked
// here. The mid-plane takes its normal from face 1, so its sense depends on which surface comes
// first.
int kc_sltab_get_planes(Kc_Feature *f, Kc_Plane *face1, Kc_Plane *face2, Kc_Plane *mid, double *width) {
  Surfaces all;
  if (all.Load(f)) return 1;
  int fail = 0;
  Kc_Surface *s = all.At(0, &fail);
  if (fail) return 1;
  *face1 = s->plane;
  for (int i = 1;; ++i) {
    s = all.At(i, &fail);  // fails past the end when every face lies in face 1
    if (fail) return 1;
    int same = 0;
    if (kc_plane_is_same(face1, &s->plane, &same)) return 1;
    if (!same) break;
  }
  *face2 = s->plane;
  Kc_Point q2, m;
  // The width is taken square to face 2, wherever the stored points lie. Faces at z = 0 and z = 10
  // give width 10 and a mid-plane at z = 5.
  if (kc_point_project_to_plane(&face1->point, face2, &q2) || kc_point_distance(&face1->point, &q2, width)) return 1;
  kc_point_midpoint(&face1->point, &q2, &m);
  return kc_plane_set(mid, &m, &face1->normal);
}

int kc_sltab_get_dof_mask(Kc_Feature *, Kc_DofMask *mask) {
  // With Z normal to the faces, the shift across them and both tilts are held; sliding along the
  // faces and turning about Z stay free.
  mask->word = KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY;
  return 0;
}

int kc_sltab_get_frame(Kc_Feature *f, Kc_RefFrame *frame) { return kc_plfet_build_frame(f, frame); }

int kc_sltab_get_extent(Kc_Feature *f, double *extent) {
  *extent = 0.0;
  Kc_Plane plane;
  if (kc_plfet_get_plane(f, &plane)) return 1;
  Kc_ModelPointList on{};
  if (kc_mptls_init(&on, 1)) return 1;
  // The result is kept in r so that the point list is freed on failure too.
  int r = kc_mptls_select_on_plane(&f->modeling_points, &plane, &on);
  if (!r) r = kc_plfet_get_planar_extent(f, &on, extent);
  kc_mptls_free(&on);
  return r;
}

// The mid-plane and the ratio are fixed before anything moves, so all geometry scales about one
// plane. Going from width 10 to 12 gives ratio 1.2, and a point 5 from the middle moves to 6 on
// its own side.
int kc_sltab_set_size(Kc_Feature *f, double width) {
  Kc_Plane a, b, mid;
  double w = 0.0;
  if (f->type == KC_FT_ELONGATED_HOLE) {
    if (kc_elhol_get_side_plane(f, &a, &b, &mid, &w)) return 1;
  } else if (kc_sltab_get_planes(f, &a, &b, &mid, &w)) {
    return 1;
  }
  if (w <= 0.0) {
    kc_errqu_post(KC_ERR_INVALID, "kc_sltab", __LINE__, "");
    return 1;
  }
  const double ratio = width / w;
  Kc_PtrList *members = nullptr;
  int nm = 0;
  if (kc_feat_get_members(f, &members, &nm)) return 1;
  // Index -1 stands for f itself; its members follow.
  for (int k = -1; k < nm; ++k) {
    Kc_Feature *g = f;
    if (k >= 0) {
      void *p = nullptr;
      if (kc_ptrls_get(members, k, &p)) return 1;
      g = static_cast<Kc_Feature *>(p);
    }
    int n = 0, moved = 0;
    if (kc_ptrls_get_count(&g->surfaces, &n)) return 1;
    for (int i = 0; i < n; ++i) {
      void *p = nullptr;
      if (kc_ptrls_get(&g->surfaces, i, &p)) return 1;
      Kc_Surface *s = static_cast<Kc_Surface *>(p);
      if (s->kind != KC_SURF_PLANAR) continue;
      // The copy keeps the normal, so the face only shifts and never tilts.
      Kc_Plane q = s->plane;
      if (Scale(s->plane.point, mid, ratio, &q.point, &moved)) return 1;
      if (moved && kc_surf_set_plane(s, &q)) return 1;
    }
    if (kc_ptrls_get_count(&g->points, &n)) return 1;
    for (int i = 0; i < n; ++i) {
      void *p = nullptr;
      if (kc_ptrls_get(&g->points, i, &p)) return 1;
      Kc_FeaturePoint *fp = static_cast<Kc_FeaturePoint *>(p);
      Kc_Point at, to;
      if (kc_fetpt_get_point(fp, &at) || Scale(at, mid, ratio, &to, &moved)) return 1;
      if (moved && kc_fetpt_set_point(fp, &to)) return 1;
    }
    if (!g->modeling_points.allocated) continue;
    if (kc_mptls_get_count(&g->modeling_points, &n)) return 1;
    for (int i = 0; i < n; ++i) {
      Kc_ModelPoint m;
      Kc_Point to;
      if (kc_mptls_get(&g->modeling_points, i, &m) || Scale(m.location, mid, ratio, &to, &moved)) return 1;
      if (!moved) continue;
      m.location = to;
      // m is a local copy, so the new location has to be written back to the table.
      if (kc_mpttb_set_row(&g->modeling_points.table, i, &m)) return 1;
    }
  }
  return 0;
}
