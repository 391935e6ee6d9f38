// The feature base's generic DOF: the motions that the surfaces of a
// feature and its members constrain together, in the feature's frame, for
// the types no feature-type module covers (complex and general surface).
#include "kc_eps.h"
#include "kc_feat.h"
#include "kc_surf.h"

namespace {

// The angle tolerance that carries a mask from one frame into another.
constexpr double kDofMapAngle = 20.0;

}  // namespace

namespace {

// A frame with Z from a to b and a mask of the two Rz flags, carried into lf.
int AddRzAbout(const Kc_Point *a, const Kc_Point *b, const Kc_RefFrame *lf, Kc_DofMask *result) {
  Kc_Vector z;
  if (kc_vec_from_points(&z, a, b)) return 1;
  Kc_RefFrame f;
  kc_reffr_init(&f);
  if (kc_reffr_set_axes_z(&f, &z)) return 1;
  kc_reffr_set_origin(&f, a);
  Kc_DofMask rz, mapped;
  kc_dof_set_raw(&rz, static_cast<int>(KC_DOF_RZ));
  if (kc_dof_map_to_frame(&rz, &f, lf, kDofMapAngle, &mapped)) return 1;
  return kc_dof_or(result, &mapped, result);
}

int GenericDof(Kc_Feature *f, Kc_PtrList *surfaces, Kc_DofMask *result) {
  int n = 0;
  if (kc_feat_collect_all_surfaces(f, surfaces, &n)) return 1;
  auto at = [&](int i, Kc_Surface **s) {
    void *p = nullptr;
    if (kc_ptrls_get(surfaces, i, &p)) return 1;
    *s = static_cast<Kc_Surface *>(p);
    return 0;
  };
  // 1. Every surface's own mask, its free motions carried into the feature's frame.
  for (int i = 0; i < n; ++i) {
    Kc_Surface *s = nullptr;
    if (at(i, &s)) return 1;
    Kc_DofMask own, mapped;
    kc_surf_get_dof(s, &own);
    if (kc_dof_map_free_to_frame(&own, &s->frame, &f->frame, kDofMapAngle, &mapped)) return 1;
    kc_dof_or(result, &mapped, result);
  }
  // 2. Two parallel axes that are not coaxial fix the rotation about the first.
  for (int i = 0; i < n; ++i) {
    Kc_Surface *si = nullptr;
    int axial = 0;
    if (at(i, &si)) return 1;
    kc_surf_is_axial(si, &axial);
    if (!axial) continue;
    for (int k = i; k < n; ++k) {
      Kc_Surface *sk = nullptr;
      if (at(k, &sk)) return 1;
      kc_surf_is_axial(sk, &axial);
      if (!axial) continue;
      int coaxial = 0, parallel = 0;
      if (kc_surf_is_coaxial(si, sk, &coaxial)) return 1;
      if (coaxial) continue;
      if (kc_surf_is_axis_parallel(si, sk, &parallel)) return 1;
      if (!parallel) continue;
      Kc_Point a, b;
      if (kc_surf_get_axis_ends(si, &a, &b)) return 1;
      if (AddRzAbout(&a, &b, &f->frame, result)) return 1;
      break;
    }
  }
  // 3. Sphere centres: two distinct ones fix the rotation about their line,
  //    a third off that line fixes every rotation.
  double eps = 0.0;
  kc_eps_get_point(&eps);
  int have = 0;
  Kc_Point c1{}, c2{};
  Kc_Line line{};
  for (int i = 0; i < n; ++i) {
    Kc_Surface *s = nullptr;
    if (at(i, &s)) return 1;
    if (s->kind != KC_SURF_SPHERICAL) continue;
    if (have == 0) {
      c1 = s->p1;
      have = 1;
      continue;
    }
    double d = 0.0;
    if (have == 1) {
      kc_point_distance(&c1, &s->p1, &d);
      if (d > eps) {
        c2 = s->p1;
        kc_line_set_xyz(&line, c1.x, c1.y, c1.z, c2.x, c2.y, c2.z);
        have = 2;
      }
      continue;
    }
    if (kc_point_distance_to_line(&s->p1, &line, &d)) return 1;
    if (d > eps) {
      Kc_DofMask rotations;
      kc_dof_set_raw(&rotations, static_cast<int>(KC_DOF_ROTATIONS));
      return kc_dof_or(result, &rotations, result);
    }
  }
  if (have == 2) return AddRzAbout(&c1, &c2, &f->frame, result);
  return 0;
}

}  // namespace

int kc_feat_get_generic_dof(Kc_Feature *f, Kc_DofMask *mask) {
  kc_dof_clear(mask);
  Kc_PtrList surfaces;
  if (kc_ptrls_init(&surfaces, 1)) return 1;
  Kc_DofMask result;
  kc_dof_clear(&result);
  const int r = GenericDof(f, &surfaces, &result);
  kc_ptrls_free(&surfaces);
  // The free-motion mapping complements whole words; only the twelve flags
  // belong to the result.
  if (r == 0) kc_dof_set_raw(mask, static_cast<int>(result.word & KC_DOF_ALL));
  return r;
}
