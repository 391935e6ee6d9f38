/*
 * Prepares plus/minus tolerances and gives out their limits, nominal, direction, datum and zone
 * width. kc_pmtol_build has to succeed first, because the limit and width getters and
 * kc_pmtol_describe only read what it stored.
 */
#pragma once
// Plus/minus tolerances (kind 3 of Kc_Tolerance), measured from a datum.
#include "kc_tol.h"

int kc_pmtol_build(Kc_Tolerance *tol);
int kc_pmtol_describe(const Kc_Tolerance *tol, Kc_Report *rpt);
int kc_pmtol_get_datum(const Kc_Tolerance *tol, Kc_Datum **datum);
// The direction is written only when has_direction comes back nonzero.
int kc_pmtol_get_limits_callout(const Kc_Tolerance *tol, int mode, double *low, double *high, double *nominal,
                                int *has_direction, Kc_Vector *direction);
int kc_pmtol_get_limits_stat(const Kc_Tolerance *tol, int mode, double *low, double *high, double *nominal,
                             int *has_direction, Kc_Vector *direction);
int kc_pmtol_get_total_zone(const Kc_Tolerance *tol, double *total);
int kc_pmtol_get_total_zone_callout(const Kc_Tolerance *tol, double *total);
int kc_pmtol_get_total_zone_stat(const Kc_Tolerance *tol, double *total);
int kc_pmtol_get_drf(const Kc_Tolerance *tol, Kc_Drf **drf);
// Mode 0 absolute, 1 relative limits; another mode: error 1.
int kc_pmtol_get_limits_by_mode(const Kc_Tolerance *tol, int mode, double *low, double *high, double *nominal,
                                int *has_direction, Kc_Vector *direction);
// kc_pmtol_build uses this for the nominal; a type other than angle, location or gage returns 1.
int kc_pmtol_get_zone_geometry(Kc_Tolerance *tol, double *nominal, Kc_Vector *direction, int *has_direction);
