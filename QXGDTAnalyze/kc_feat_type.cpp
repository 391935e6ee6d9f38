// The feature base's dispatch: by record kind to the functional- and
// fixture-feature modules, the recogniser chain, and by type to the
// feature-type modules' frame, DOF and extent builders, with the generic DOF
// of features no module covers.
#include <cmath>

#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_fncft.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_surf.h"

#define KC_FEAT_POST(code) kc_errqu_post((code), "kc_feat", __LINE__, "")

namespace {

// The angle tolerance that carries a surface's mask into the feature's frame.
constexpr double kDofMapAngle = 20.0;

}  // namespace

int kc_feat_print(const Kc_Feature *f) {
  if (f->record_kind == KC_FEAT_FUNCTIONAL) return kc_fncft_print(f);
  if (f->record_kind == KC_FEAT_FIXTURE) return kc_fixft_print(f);
  KC_FEAT_POST(KC_ERR_INVALID);
  return 1;
}

int kc_feat_print_full(const Kc_Feature *f) {
  if (f->record_kind == KC_FEAT_FUNCTIONAL) return kc_fncft_print_full(f);
  if (f->record_kind == KC_FEAT_FIXTURE) return kc_fixft_print_full(f);
  KC_FEAT_POST(KC_ERR_INVALID);
  return 1;
}

int kc_feat_describe(const Kc_Feature *f, Kc_Report *rpt) {
  if (f->record_kind == KC_FEAT_FUNCTIONAL) return kc_fncft_describe(f, rpt);
  if (f->record_kind == KC_FEAT_FIXTURE) return kc_fixft_describe(f, rpt);
  KC_FEAT_POST(KC_ERR_INVALID);
  return 1;
}

int kc_feat_describe_full(const Kc_Feature *f, Kc_Report *rpt) {
  if (f->record_kind == KC_FEAT_FUNCTIONAL) return kc_fncft_describe_full(f, rpt);
  if (f->record_kind == KC_FEAT_FIXTURE) return kc_fixft_describe_full(f, rpt);
  KC_FEAT_POST(KC_ERR_INVALID);
  return 1;
}

int kc_feat_free(Kc_Feature *f) {
  if (f->record_kind == KC_FEAT_FUNCTIONAL) return kc_fncft_free(f);
  if (f->record_kind == KC_FEAT_FIXTURE) return kc_fixft_free(f);
  KC_FEAT_POST(KC_ERR_INVALID);
  return 1;
}

int kc_feat_recognize(Kc_Feature *f, int *type) {
  int a = 0, b = 0;
  if (kc_plnft_recognize(f, &a)) return 1;
  if (a) return *type = KC_FT_PLANE, 0;
  if (kc_hlpin_recognize(f, &a, &b)) return 1;
  if (a) return *type = KC_FT_HOLE, 0;
  if (b) return *type = KC_FT_PIN, 0;
  if (kc_taper_recognize(f, &a, &b)) return 1;
  if (a) return *type = KC_FT_TAPERED_HOLE, 0;
  if (b) return *type = KC_FT_TAPERED_PIN, 0;
  if (kc_cxhpn_recognize(f, &a, &b)) return 1;
  if (a) return *type = KC_FT_COMPLEX_HOLE, 0;
  if (b) return *type = KC_FT_COMPLEX_PIN, 0;
  if (kc_sltab_recognize(f, &a, &b)) return 1;
  if (a) return *type = KC_FT_SLOT, 0;
  if (b) return *type = KC_FT_TAB, 0;
  if (kc_balsk_recognize(f, &a, &b)) return 1;
  if (a) return *type = KC_FT_BALL, 0;
  if (b) return *type = KC_FT_SOCKET, 0;
  struct Single {
    int (*recognize)(Kc_Feature *, int *);
    int type;
  };
  static const Single kPatterns[] = {
      {kc_coxpt_recognize, KC_FT_COAXIAL_PATTERN},        {kc_paxpt_recognize, KC_FT_PARALLEL_AXIAL_PATTERN},
      {kc_spkpt_recognize, KC_FT_SPOKE_PATTERN},          {kc_pplpt_recognize, KC_FT_PARALLEL_PLANE_PATTERN},
      {kc_mpppt_recognize, KC_FT_PERP_PLANE_PATTERN},     {kc_elhol_recognize, KC_FT_ELONGATED_HOLE},
      {kc_ehpat_recognize, KC_FT_ELONGATED_HOLE_PATTERN},
  };
  for (const Single &s : kPatterns) {
    if (s.recognize(f, &a)) return 1;
    if (a) return *type = s.type, 0;
  }
  int n = 0;
  if (f->subfeatures.allocated && kc_ptrls_get_count(&f->subfeatures, &n)) return 1;
  *type = n > 0 ? KC_FT_COMPLEX : KC_FT_GENERAL_SURFACE;
  return 0;
}

int kc_feat_get_frame_by_type(Kc_Feature *f, Kc_RefFrame *frame) {
  kc_reffr_init(frame);
  switch (f->type) {
    case KC_FT_PLANE: return kc_plnft_get_frame(f, frame);
    case KC_FT_HOLE:
    case KC_FT_PIN: return kc_hlpin_get_frame(f, frame);
    case KC_FT_TAPERED_HOLE:
    case KC_FT_TAPERED_PIN: return kc_taper_get_frame(f, frame);
    case KC_FT_COMPLEX_HOLE:
    case KC_FT_COMPLEX_PIN: return kc_cxhpn_get_frame(f, frame);
    case KC_FT_SLOT:
    case KC_FT_TAB: return kc_sltab_get_frame(f, frame);
    case KC_FT_BALL:
    case KC_FT_SOCKET: return kc_balsk_get_frame(f, frame);
    case KC_FT_COAXIAL_PATTERN: return kc_coxpt_get_frame(f, frame);
    case KC_FT_PARALLEL_AXIAL_PATTERN: return kc_paxpt_get_frame(f, frame);
    case KC_FT_SPOKE_PATTERN: return kc_spkpt_get_frame(f, frame);
    case KC_FT_PARALLEL_PLANE_PATTERN: return kc_pplpt_get_frame(f, frame);
    case KC_FT_PERP_PLANE_PATTERN: return kc_mpppt_get_frame(f, frame);
    case KC_FT_ELONGATED_HOLE: return kc_elhol_get_frame(f, frame);
    case KC_FT_ELONGATED_HOLE_PATTERN: return kc_ehpat_get_frame(f, frame);
    case KC_FT_COMPLEX: return kc_cxfet_get_frame(f, frame);
    case KC_FT_GENERAL_SURFACE: return kc_gsfet_get_frame(f, frame);
    default: KC_FEAT_POST(KC_ERR_INVALID); return 1;
  }
}

int kc_feat_get_dof_by_type(Kc_Feature *f, Kc_DofMask *mask) {
  kc_dof_clear(mask);
  switch (f->type) {
    case KC_FT_PLANE: return kc_plnft_get_dof_mask(f, mask);
    case KC_FT_HOLE:
    case KC_FT_PIN: return kc_hlpin_get_dof_mask(f, mask);
    case KC_FT_TAPERED_HOLE:
    case KC_FT_TAPERED_PIN: return kc_taper_get_dof_mask(f, mask);
    case KC_FT_COMPLEX_HOLE:
    case KC_FT_COMPLEX_PIN: return kc_cxhpn_get_dof_mask(f, mask);
    case KC_FT_SLOT:
    case KC_FT_TAB: return kc_sltab_get_dof_mask(f, mask);
    case KC_FT_BALL:
    case KC_FT_SOCKET: return kc_balsk_get_dof_mask(f, mask);
    case KC_FT_COAXIAL_PATTERN: return kc_coxpt_get_dof_mask(f, mask);
    case KC_FT_PARALLEL_AXIAL_PATTERN: return kc_paxpt_get_dof_mask(f, mask);
    case KC_FT_SPOKE_PATTERN: return kc_spkpt_get_dof_mask(f, mask);
    case KC_FT_PARALLEL_PLANE_PATTERN: return kc_pplpt_get_dof_mask(f, mask);
    case KC_FT_PERP_PLANE_PATTERN: return kc_mpppt_get_dof_mask(f, mask);
    case KC_FT_ELONGATED_HOLE: return kc_elhol_get_dof_mask(f, mask);
    case KC_FT_ELONGATED_HOLE_PATTERN: return kc_ehpat_get_dof_mask(f, mask);
    default: return kc_feat_get_generic_dof(f, mask);
  }
}

int kc_feat_get_extent_by_type(Kc_Feature *f, double *extent) {
  *extent = 0.0;
  switch (f->type) {
    case KC_FT_PLANE: return kc_plnft_get_extent(f, extent);
    case KC_FT_HOLE:
    case KC_FT_PIN: return kc_hlpin_get_extent(f, extent);
    case KC_FT_TAPERED_HOLE:
    case KC_FT_TAPERED_PIN: return kc_taper_get_extent(f, extent);
    case KC_FT_COMPLEX_HOLE:
    case KC_FT_COMPLEX_PIN: return kc_cxhpn_get_extent(f, extent);
    case KC_FT_SLOT:
    case KC_FT_TAB: return kc_sltab_get_extent(f, extent);
    case KC_FT_BALL:
    case KC_FT_SOCKET: return kc_balsk_get_extent(f, extent);
    case KC_FT_ELONGATED_HOLE: return kc_elhol_get_extent(f, extent);
    case KC_FT_GENERAL_SURFACE: return kc_gsfet_get_extent(f, extent);
    case KC_FT_COAXIAL_PATTERN:
    case KC_FT_PARALLEL_AXIAL_PATTERN:
    case KC_FT_SPOKE_PATTERN:
    case KC_FT_PARALLEL_PLANE_PATTERN:
    case KC_FT_PERP_PLANE_PATTERN:
    case KC_FT_ELONGATED_HOLE_PATTERN:
    case KC_FT_COMPLEX: return 0;
    default: KC_FEAT_POST(KC_ERR_INVALID); return 1;
  }
}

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
  if (r == 0) *mask = result;
  return r;
}
