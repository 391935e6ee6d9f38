// Entry points of neighbouring engine modules that are not in the library
// yet. Each is a weak definition that posts error 5 and fails, so a model
// run stops with a reported error instead of a wrong answer; the module's
// own (strong) definition replaces it. This file sorts after every module
// name so the archive offers the real definition first. Delete an entry
// as soon as its module provides it.
#include "kc_assem.h"
#include "kc_drf.h"
#include "kc_errqu.h"
#include "kc_fpair.h"
#include "kc_mod.h"
#include "kc_tolmod.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

#define KC_WAITING __attribute__((weak))

namespace {

int NotYet(int line) {
  kc_errqu_post(KC_ERR_UNEXPECTED, "kc_waiting", line, "");
  return 1;
}

}  // namespace

KC_WAITING int kc_assem_describe(const Kc_AssemblyMove *move, Kc_Report *rpt) { return NotYet(__LINE__); }
KC_WAITING int kc_assem_free(Kc_AssemblyMove *move) { return NotYet(__LINE__); }
KC_WAITING int kc_assem_get_kind(const Kc_AssemblyMove *move, int *kind, const Kc_Message **reason) { return NotYet(__LINE__); }
KC_WAITING int kc_assem_get_perp_axis_angle(double *degrees) { return NotYet(__LINE__); }
KC_WAITING int kc_assem_reset_perp_axis_angle(void) { return NotYet(__LINE__); }
KC_WAITING int kc_assem_set_perp_axis_angle(double degrees) { return NotYet(__LINE__); }
KC_WAITING int kc_concn_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) { return NotYet(__LINE__); }
KC_WAITING int kc_concn_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask) { return NotYet(__LINE__); }
KC_WAITING int kc_concn_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_concn_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_concn_run_rules_iso(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_drf_build_for_pmtol(Kc_Drf **out, Kc_Tolerance *tol, Kc_Part *part, int *valid, Kc_Message **message) { return NotYet(__LINE__); }
KC_WAITING int kc_drf_build_for_tol(Kc_Drf **upper, Kc_Drf **lower, Kc_Tolerance *tol, Kc_Part *part, int *valid, Kc_Message **message) { return NotYet(__LINE__); }
KC_WAITING int kc_drf_map_assembly(Kc_Drf *drf) { return NotYet(__LINE__); }
KC_WAITING int kc_drf_size_fixtures(Kc_Drf *drf) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_free(Kc_FeaturePair *pair) { return NotYet(__LINE__); }
KC_WAITING int kc_fpair_get_features(Kc_FeaturePair *pair, Kc_Feature ***objects, int *object_count, Kc_Feature ***targets, int *target_count) { return NotYet(__LINE__); }
KC_WAITING int kc_lnprf_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) { return NotYet(__LINE__); }
KC_WAITING int kc_lnprf_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask) { return NotYet(__LINE__); }
KC_WAITING int kc_lnprf_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_lnprf_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_lnprf_run_rules_iso(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_mod_describe(const Kc_Modifier *mod, Kc_Report *rpt) { return NotYet(__LINE__); }
KC_WAITING int kc_pmang_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) { return NotYet(__LINE__); }
KC_WAITING int kc_pmang_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask) { return NotYet(__LINE__); }
KC_WAITING int kc_pmang_get_zone_geometry(Kc_Tolerance *tol, double *nominal, Kc_Vector *direction, int *has_direction) { return NotYet(__LINE__); }
KC_WAITING int kc_pmang_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_pmang_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_pmang_run_rules_iso(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_pmgag_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) { return NotYet(__LINE__); }
KC_WAITING int kc_pmgag_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask) { return NotYet(__LINE__); }
KC_WAITING int kc_pmgag_get_gage_size(const Kc_Tolerance *tol, double *size) { return NotYet(__LINE__); }
KC_WAITING int kc_pmgag_get_zone_geometry(Kc_Tolerance *tol, double *nominal, Kc_Vector *direction, int *has_direction) { return NotYet(__LINE__); }
KC_WAITING int kc_pmgag_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_pmgag_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_pmgag_run_rules_iso(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_pmloc_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) { return NotYet(__LINE__); }
KC_WAITING int kc_pmloc_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask) { return NotYet(__LINE__); }
KC_WAITING int kc_pmloc_get_zone_geometry(Kc_Tolerance *tol, double *nominal, Kc_Vector *direction, int *has_direction) { return NotYet(__LINE__); }
KC_WAITING int kc_pmloc_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_pmloc_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_pmloc_run_rules_iso(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_sfprf_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) { return NotYet(__LINE__); }
KC_WAITING int kc_sfprf_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask) { return NotYet(__LINE__); }
KC_WAITING int kc_sfprf_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_sfprf_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_sfprf_run_rules_iso(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_symtr_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) { return NotYet(__LINE__); }
KC_WAITING int kc_symtr_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask) { return NotYet(__LINE__); }
KC_WAITING int kc_symtr_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_symtr_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
KC_WAITING int kc_symtr_run_rules_iso(Kc_Tolerance *tol, int *fired) { return NotYet(__LINE__); }
