#pragma once
/*
 * The tolerance modules, one per characteristic: classification (location,
 * orientation, form, size as Kc_ControlLevel, and the surface flag), the
 * degrees of freedom the tolerance controls, and one rule runner per
 * drafting standard. A runner starts its count at 0, pushes the message of
 * every fired check (id = rule number of "kc_rules.msg") onto the message
 * queue and counts it. The size module (16) is in kc_size.h.
 */
#include "kc_dof.h"
#include "kc_point.h"

struct Kc_Tolerance;

int kc_angul_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_angul_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_angul_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_angul_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_angul_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_circl_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_circl_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_circl_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_circl_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_circl_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_crrun_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_crrun_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_crrun_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_crrun_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_crrun_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_concn_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_concn_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_concn_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_concn_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_concn_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_cylin_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_cylin_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_cylin_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_cylin_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_cylin_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_flatn_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_flatn_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_flatn_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_flatn_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_flatn_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_lnprf_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_lnprf_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_lnprf_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_lnprf_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_lnprf_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_parll_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_parll_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_parll_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_parll_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_parll_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_perpn_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_perpn_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_perpn_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_perpn_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_perpn_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_posit_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_posit_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_posit_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_posit_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_posit_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_strgt_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_strgt_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_strgt_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_strgt_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_strgt_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_sfprf_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_sfprf_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_sfprf_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_sfprf_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_sfprf_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_totro_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_totro_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_totro_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_totro_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_totro_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_symtr_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_symtr_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_symtr_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_symtr_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_symtr_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_pmang_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_pmang_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_pmang_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_pmang_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_pmang_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_pmloc_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_pmloc_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_pmloc_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_pmloc_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_pmloc_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_pmgag_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_pmgag_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_pmgag_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_pmgag_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_pmgag_run_rules_iso(Kc_Tolerance *tol, int *fired);

// Zone direction of a non-diametral zone (shape 2), from the owning feature.
int kc_angul_prepare_zone(Kc_Tolerance *tol, Kc_Vector *direction, int *has_direction);
int kc_parll_prepare_zone(Kc_Tolerance *tol, Kc_Vector *direction, int *has_direction);
int kc_perpn_prepare_zone(Kc_Tolerance *tol, Kc_Vector *direction, int *has_direction);
int kc_posit_prepare_zone(Kc_Tolerance *tol, Kc_Vector *direction, int *has_direction);

// Nominal of the controlled dimension and the direction its limits act along.
int kc_pmang_get_zone_geometry(Kc_Tolerance *tol, double *nominal, Kc_Vector *direction, int *has_direction);
int kc_pmloc_get_zone_geometry(Kc_Tolerance *tol, double *nominal, Kc_Vector *direction, int *has_direction);
int kc_pmgag_get_zone_geometry(Kc_Tolerance *tol, double *nominal, Kc_Vector *direction, int *has_direction);

int kc_strgt_applies_to_axis(const Kc_Tolerance *tol, int *res);
int kc_pmgag_get_gage_size(const Kc_Tolerance *tol, double *size);
