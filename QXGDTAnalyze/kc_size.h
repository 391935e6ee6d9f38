#pragma once
// Size tolerances (kind 2 of Kc_Tolerance).
#include "kc_tol.h"

int kc_size_is_size_tol(const Kc_Tolerance *tol, int *res);
int kc_size_get_direction(const Kc_Tolerance *tol, int *has_nominal, double *nominal, int *has_direction,
                          Kc_Vector *direction, Kc_Point *point);
// Mode 0 absolute, 1 relative to the nominal; another mode: error 1.
int kc_size_is_pm_tol(const Kc_Tolerance *tol, int *res);
int kc_size_get_limits_callout(const Kc_Tolerance *tol, Kc_Feature *feature, int mode, double *low, double *high);
// Source 0: the callout limits; source 1: relative limits times the scalar; other: error 5.
int kc_size_get_limits_stat(const Kc_Tolerance *tol, Kc_Feature *feature, int mode, double *low, double *high);
int kc_size_get_range(const Kc_Tolerance *tol, Kc_Feature *feature, double *range);
int kc_size_get_limits(const Kc_Tolerance *tol, Kc_Feature *feature, int mode, double *low, double *high);
int kc_size_get_limits_in_feature(const Kc_Tolerance *tol, Kc_Feature *feature, double *nominal);
int kc_size_get_range_callout(const Kc_Tolerance *tol, Kc_Feature *feature, double *range);
int kc_size_get_range_stat(const Kc_Tolerance *tol, Kc_Feature *feature, double *range);
int kc_size_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_size_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_size_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_size_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_size_run_rules_iso(Kc_Tolerance *tol, int *fired);
// Each sets fired 0, or 1 with the message initialised to its id of kc_rules.msg.
struct Kc_Message;
int kc_size_rule_16010(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_size_rule_16020(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_size_rule_16500(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_size_rule_16510(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_size_rule_16520(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_size_rule_16530(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_size_describe(const Kc_Tolerance *tol, Kc_Report *rpt);
