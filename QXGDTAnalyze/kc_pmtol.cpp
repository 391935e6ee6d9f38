// Plus/minus tolerances: limits read at preparation against the nominal of
// the characteristic's zone geometry, statistical scaling, describe.
#include <cstdio>

#include "kc_cfmt.h"
#include "kc_datum.h"
#include "kc_errqu.h"
#include "kc_hwrap.h"
#include "kc_pmtol.h"
#include "kc_rpt.h"
#include "kc_tolmod.h"

namespace {

#define KC_PMTOL_POST(code) kc_errqu_post((code), "kc_pmtol", __LINE__, "")

// Picks one of four stored low/high pairs: mode 0 gives absolute limits, mode 1 limits relative to
// the nominal, and stat chooses the scaled pair over the callout pair. The values are those
// kc_pmtol_build stored, so build has to have succeeded first. With another mode the outputs stay
// untouched and 1 is returned.
int Limits(const Kc_Tolerance *tol, bool stat, int mode, double *low, double *high, double *nominal,
           int *has_direction, Kc_Vector *direction) {
  const Kc_PmTolPart &p = tol->pm;
  if (mode == 0) {
    *low = stat ? p.abs_low_stat : p.abs_low_callout;
    *high = stat ? p.abs_high_stat : p.abs_high_callout;
  } else if (mode == 1) {
    *low = stat ? p.rel_low_stat : p.rel_low_callout;
    *high = stat ? p.rel_high_stat : p.rel_high_callout;
  } else {
    KC_PMTOL_POST(KC_ERR_INVALID);
    return 1;
  }
  *nominal = p.nominal;
  *has_direction = p.has_direction;
  // The caller's vector is left as it was when there is no direction, so has_direction must be
  // tested before it is used.
  if (p.has_direction) *direction = p.direction;
  return 0;
}

}  // namespace

// Hands the work to the module of the characteristic, chosen by tol->type. A type outside these
// three posts an error and returns 1, which also makes kc_pmtol_build fail.
int kc_pmtol_get_zone_geometry(Kc_Tolerance *tol, double *nominal, Kc_Vector *direction, int *has_direction) {
  switch (tol->type) {
    case KC_TT_PM_ANGLE: return kc_pmang_get_zone_geometry(tol, nominal, direction, has_direction);
    case KC_TT_PM_LOCATION: return kc_pmloc_get_zone_geometry(tol, nominal, direction, has_direction);
    case KC_TT_PM_GAGE: return kc_pmgag_get_zone_geometry(tol, nominal, direction, has_direction);
    default: KC_PMTOL_POST(KC_ERR_UNEXPECTED); return 1;
  }
}

// Turns the two limit values of the callout into absolute and relative pairs, first as called out
// and then scaled for statistics. A return of 1 can leave the plus/minus part half filled, so its
// values count only after a return of 0.
int kc_pmtol_build(Kc_Tolerance *tol) {
  Kc_PmTolPart &p = tol->pm;
  double a = 0.0, b = 0.0;
  int mode = 0;
  // The frame's own direction is written straight into the tolerance, and mode tells whether a and
  // b are absolute or relative.
  if (kc_hwrap_get_pm_values(&tol->handle, &a, &b, &p.has_direction, &p.direction, &mode)) return 1;
  double n = 0.0;
  Kc_Vector zone_dir;
  kc_vec_init(&zone_dir);
  int zone_has = 0;
  if (kc_pmtol_get_zone_geometry(tol, &n, &zone_dir, &zone_has)) return 1;
  p.nominal = n;
  // A direction derived from the geometry only fills a gap; one given by the frame stays.
  if (!p.has_direction && zone_has) {
    p.has_direction = 1;
    p.direction = zone_dir;
  }
  // With nominal 10, absolute limits 9.8 and 10.3 become relative -0.2 and +0.3. In mode 1 the
  // same callout arrives as -0.2 and +0.3 and gives 9.8 and 10.3.
  if (mode == 0) {
    p.abs_low_callout = a;
    p.abs_high_callout = b;
    p.rel_low_callout = a - n;
    p.rel_high_callout = b - n;
  } else if (mode == 1) {
    p.abs_low_callout = n + a;
    p.abs_high_callout = n + b;
    p.rel_low_callout = a;
    p.rel_high_callout = b;
  } else {
    KC_PMTOL_POST(KC_ERR_UNEXPECTED);
    return 1;
  }
  // Width of the zone, 10.3 - 9.8 = 0.5 in that example; the nominal plays no part in it.
  p.total_callout = p.abs_high_callout - p.abs_low_callout;
  if (tol->stats_source == 0) {
    p.abs_low_stat = p.abs_low_callout;
    p.abs_high_stat = p.abs_high_callout;
    p.rel_low_stat = p.rel_low_callout;
    p.rel_high_stat = p.rel_high_callout;
    p.total_stat = p.total_callout;
  } else if (tol->stats_source == 1) {
    // The first statistical value is the scale factor; without values it falls back to 1.0, which
    // leaves the limits as called out.
    const double s = tol->stats_count > 0 && tol->stats_values ? tol->stats_values[0] : 1.0;
    // The relative limits are scaled and the absolute ones rebuilt from them, so the nominal stays
    // put. With factor 0.5 the example gives -0.1 and +0.15, then 9.9 and 10.15, and a total of
    // 0.25. Scaling the absolute limits directly would shift the zone.
    p.rel_low_stat = s * p.rel_low_callout;
    p.rel_high_stat = s * p.rel_high_callout;
    p.abs_low_stat = n + p.rel_low_stat;
    p.abs_high_stat = n + p.rel_high_stat;
    p.total_stat = s * p.total_callout;
  } else {
    KC_PMTOL_POST(KC_ERR_UNEXPECTED);
    return 1;
  }
  return 0;
}

// Hands out the stored pointer, which can be null; kc_pmtol_describe tests for that.
int kc_pmtol_get_datum(const Kc_Tolerance *tol, Kc_Datum **datum) { *datum = tol->pm.measured_from; return 0; }
int kc_pmtol_get_drf(const Kc_Tolerance *tol, Kc_Drf **drf) { *drf = tol->pm.drf; return 0; }

int kc_pmtol_get_limits_callout(const Kc_Tolerance *tol, int mode, double *low, double *high, double *nominal,
                                int *has_direction, Kc_Vector *direction) {
  return Limits(tol, false, mode, low, high, nominal, has_direction, direction);
}

int kc_pmtol_get_limits_stat(const Kc_Tolerance *tol, int mode, double *low, double *high, double *nominal,
                             int *has_direction, Kc_Vector *direction) {
  return Limits(tol, true, mode, low, high, nominal, has_direction, direction);
}

int kc_pmtol_get_limits_by_mode(const Kc_Tolerance *tol, int mode, double *low, double *high, double *nominal,
                                int *has_direction, Kc_Vector *direction) {
  // use_callout decides which pair is in force: zero selects the statistical limits.
  return Limits(tol, tol->use_callout == 0, mode, low, high, nominal, has_direction, direction);
}

int kc_pmtol_get_total_zone(const Kc_Tolerance *tol, double *total) {
  *total = tol->use_callout ? tol->pm.total_callout : tol->pm.total_stat;
  return 0;
}
int kc_pmtol_get_total_zone_callout(const Kc_Tolerance *tol, double *total) { *total = tol->pm.total_callout; return 0; }
int kc_pmtol_get_total_zone_stat(const Kc_Tolerance *tol, double *total) { *total = tol->pm.total_stat; return 0; }

// Writes the tolerance to the report line by line; the first call that fails ends it with 1.
int kc_pmtol_describe(const Kc_Tolerance *tol, Kc_Report *rpt) {
  if (tol->type < KC_TT_PM_ANGLE || tol->type > KC_TT_PM_GAGE) {
    KC_PMTOL_POST(KC_ERR_UNEXPECTED);
    return 1;
  }
  int indent = 0;
  char line[160];
  if (kc_tol_describe_begin(tol, rpt, &indent) || kc_rpt_print_line(rpt, kc_tol_type_describe_line(tol->type)))
    return 1;
  if (tol->type == KC_TT_PM_GAGE) {
    double gage = 0.0;
    if (kc_pmgag_get_gage_size(tol, &gage)) return 1;
    kc_cfmt_snprintf(line, sizeof line, "Gage Size: %.2f", gage);
    if (kc_rpt_print_line(rpt, line)) return 1;
  }
  // The name starts empty, so a tolerance without a measured-from datum still prints its line,
  // with nothing after the colon.
  char datum[KC_DATUM_NAME_MAX + 1] = "";
  if (tol->pm.measured_from && kc_datum_get_name(tol->pm.measured_from, datum)) return 1;
  kc_cfmt_snprintf(line, sizeof line, "Measured from Datum: %s", datum);
  if (kc_rpt_print_line(rpt, line) || kc_tol_describe_stats(tol, rpt)) return 1;
  double low = 0.0, high = 0.0, nominal = 0.0, total = 0.0;
  int has_dir = 0;
  Kc_Vector dir;
  kc_vec_init(&dir);
  if (kc_pmtol_get_limits_by_mode(tol, 0, &low, &high, &nominal, &has_dir, &dir)) return 1;
  kc_cfmt_snprintf(line, sizeof line, "Nominal: %.4f", nominal);
  if (kc_rpt_print_line(rpt, line)) return 1;
  kc_cfmt_snprintf(line, sizeof line, "Absolute low: %.4f, high: %.4f", low, high);
  if (kc_rpt_print_line(rpt, line)) return 1;
  // This second call overwrites low and high with the relative pair, so the absolute line has to
  // be printed before it.
  if (kc_pmtol_get_limits_by_mode(tol, 1, &low, &high, &nominal, &has_dir, &dir)) return 1;
  kc_cfmt_snprintf(line, sizeof line, "Relative low: %.4f, high: %.4f", low, high);
  if (kc_rpt_print_line(rpt, line)) return 1;
  kc_pmtol_get_total_zone(tol, &total);
  kc_cfmt_snprintf(line, sizeof line, "Total zone size: %.4f", total);
  if (kc_rpt_print_line(rpt, line)) return 1;
  if (has_dir) {
    kc_cfmt_snprintf(line, sizeof line, "Along direction: %.2fi+%.2fj+%.2fk", dir.i, dir.j, dir.k);
    if (kc_rpt_print_line(rpt, line)) return 1;
  }
  return kc_tol_describe_end(tol, rpt, indent);
}
