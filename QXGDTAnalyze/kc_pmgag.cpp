// (+/-) Gage: classification, controlled degrees of freedom, gage geometry and rules.
#include "kc_pmgag.h"

#include <cmath>

#include "kc_drf.h"
#include "kc_eps.h"
#include "kc_feat.h"
#include "kc_ftype.h"
#include "kc_tmhelp2.h"
#include "kc_tol.h"

namespace {

const Kc_TolRule kRules[] = {
    kc_pmgag_rule_19010, kc_pmgag_rule_19075, kc_pmgag_rule_19510, kc_pmgag_rule_19520, kc_pmgag_rule_19530,
    kc_pmgag_rule_19531, kc_pmgag_rule_19532, kc_pmgag_rule_19540,
};

int run(Kc_Tolerance *tol, int *count) {
  return kc_tolmod_run_rules(tol, kRules, static_cast<int>(sizeof kRules / sizeof kRules[0]), count);
}

int is_tapered(int type) { return type == KC_FT_TAPERED_HOLE || type == KC_FT_TAPERED_PIN; }

}  // namespace

int kc_pmgag_classify(Kc_Tolerance *, int *location, int *orientation, int *form, int *size, int *surface) {
  *location = KC_CONTROL_EXPLICIT;
  *orientation = KC_CONTROL_IMPLIED;
  *form = KC_CONTROL_IMPLIED;
  *size = KC_CONTROL_NONE;
  *surface = 1;
  return 0;
}

int kc_pmgag_get_dof_mask(Kc_Tolerance *, Kc_DofMask *mask) { return kc_dof_set_all(mask); }

int kc_pmgag_get_gage_size(const Kc_Tolerance *tol, double *size) {
  *size = tol->pm.gage_size;
  return 0;
}

// The gage point is where the cone's radius, linear along the axis from r1
// at p1 to r2 at p2, is half the gage size: at u = (g/2 - r1) d / (r2 - r1)
// from p1. A cylinder (equal radii) has no such point, and neither has a
// negative gage size: no nominal then.
int kc_pmgag_get_zone_geometry(Kc_Tolerance *tol, double *nominal, Kc_Vector *direction, int *has_direction) {
  *nominal = 0.0;
  const Kc_Drf *drf = tol->pm.drf;
  if (tol->pm.has_direction) {
    *direction = tol->pm.direction;
    *has_direction = 1;
  } else if (drf) {
    if (kc_reffr_get_z_axis(&drf->frame, direction)) return 1;
    *has_direction = 1;
  } else {
    *has_direction = 0;
  }
  if (!tol->feature || !is_tapered(tol->feature->type)) return 0;
  if (!drf || drf->primary.kind != KC_VG_PLANE) return 0;
  Kc_Point p1, p2;
  double r1 = 0.0, r2 = 0.0, d = 0.0, zero = 0.0;
  if (kc_taper_get_axis_points(tol->feature, &p1, &r1, &p2, &r2) || kc_point_distance(&p1, &p2, &d)) return 1;
  kc_eps_get_zero(&zero);
  const double half = tol->pm.gage_size * 0.5;
  if (std::fabs(r2 - r1) <= zero || d <= zero || half < 0.0) return 0;
  const double u = (half - r1) / (r2 - r1);  // as a fraction of p1 to p2
  const Kc_Point gage{p1.x + u * (p2.x - p1.x), p1.y + u * (p2.y - p1.y), p1.z + u * (p2.z - p1.z)};
  return kc_point_distance_to_plane(&gage, &drf->primary.plane, nominal);
}

int kc_pmgag_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }
int kc_pmgag_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }
int kc_pmgag_run_rules_iso(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }

int kc_pmgag_rule_19010(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_pm_limits_crossed(tol, message, 19010, fired);
}

int kc_pmgag_rule_19075(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_pm_nominal_outside(tol, message, 19075, fired);
}

int kc_pmgag_rule_19510(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_not_applicable(tol, message, 19510, fired);
}

int kc_pmgag_rule_19520(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(kc_tmhelp2_pm_primary_kind(tol) != KC_VG_PLANE, message, 19520, fired);
}

int kc_pmgag_rule_19530(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  if (!is_tapered(kc_tmhelp2_feature_type(tol)) || kc_tmhelp2_pm_primary_kind(tol) != KC_VG_PLANE) return 0;
  Kc_Line axis;
  int has = 0, normal = 0;
  if (kc_tmhelp2_feature_axis(tol, &axis, &has)) return 1;
  if (kc_line_is_normal_to_plane(&axis, &tol->pm.drf->primary.plane, &normal)) return 1;
  return kc_tolmod_decide(!normal, message, 19530, fired);
}

int kc_pmgag_rule_19540(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_pm_feature_is_datum(tol, 0, message, 19540, fired);
}

// The measured-from DRF's primary contacts lie on one line or coincide.
int kc_pmgag_rule_19531(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_pm_primary_contacts(tol, message, 19531, fired);
}

// Its primary plane rests on more than three target contacts.
int kc_pmgag_rule_19532(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_pm_too_many_targets(tol, message, 19532, fired);
}
