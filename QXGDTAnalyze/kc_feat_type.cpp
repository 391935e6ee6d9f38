// The feature base's dispatch: by record kind to the functional- and
// fixture-feature modules, the recogniser chain, and by type to the
// feature-type modules' frame, DOF and extent builders (the generic DOF of
// features no module covers is in kc_feat_dof.cpp).
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_fncft.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_surf.h"

// Routes calls on a feature to the module that handles it. Print, describe and free choose by
// record_kind between the functional and the fixture module; the frame, DOF and extent builders
// choose by f->type. kc_feat_recognize finds a type by asking the shape modules in turn, and
// stores it through its type argument, not in the feature, so f->type must be set before a by-type
// builder is called. Results are 0 for success and 1 for failure. The post is a macro so that
// __LINE__ names the place that rejected the feature.
#define KC_FEAT_POST(code) kc_errqu_post((code), "kc_feat", __LINE__, "")

// A record kind that is neither functional nor fixture prints nothing: it posts KC_ERR_INVALID and
// returns 1, as in the other calls that choose by record kind.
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

// The kind must still be intact here, because it alone selects the module that releases the
// record. With an unknown kind nothing is released and the result is 1.
int kc_feat_free(Kc_Feature *f) {
  if (f->record_kind == KC_FEAT_FUNCTIONAL) return kc_fncft_free(f);
  if (f->record_kind == KC_FEAT_FIXTURE) return kc_fixft_free(f);
  KC_FEAT_POST(KC_ERR_INVALID);
  return 1;
}

// The first recogniser that accepts the feature decides its type, so the order of the tests is
// part of the result: a feature that both the plane and the slot test would accept becomes a
// plane. A recogniser that fails ends the chain with 1 and leaves *type unwritten.
int kc_feat_recognize(Kc_Feature *f, int *type) {
  int a = 0, b = 0;
  if (kc_plnft_recognize(f, &a)) return 1;
  // The assignment binds tighter than the comma, so this stores the type and then returns 0, not
  // the type's value.
  if (a) return *type = KC_FT_PLANE, 0;
  // From here to the ball and socket test one call answers for two types; a is tested before b, so
  // the first of the pair wins if both are set.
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
  // Runs in table order, after all the single-shape tests above have declined. A new entry must be
  // placed with regard to those before it, since they get the first chance.
  for (const Single &s : kPatterns) {
    if (s.recognize(f, &a)) return 1;
    if (a) return *type = s.type, 0;
  }
  int n = 0;
  // A subfeature list that was never allocated is not asked for its count, and n stays 0. So a
  // feature nothing recognised is complex with, say, 2 subfeatures, and a general surface with
  // none.
  if (f->subfeatures.allocated && kc_ptrls_get_count(&f->subfeatures, &n)) return 1;
  *type = n > 0 ? KC_FT_COMPLEX : KC_FT_GENERAL_SURFACE;
  return 0;
}

int kc_feat_get_frame_by_type(Kc_Feature *f, Kc_RefFrame *frame) {
  // Initialised before the dispatch, so an unknown type also leaves the caller an initialised
  // frame along with the error.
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

// The mask starts empty for whichever builder is chosen. The builders that have their own module
// come first; the rest is left to the default.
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
    // Takes complex features and general surfaces, and also a type value outside the list: unlike
    // the frame and extent dispatch, this one posts no error for it. The generic builder maps its
    // result into f->frame, so that frame must be set first.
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
    // These types have no extent builder: the call succeeds and the extent stays at the 0.0 set
    // above. A caller can't take 0.0 as a sign of failure; only the return value tells.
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

