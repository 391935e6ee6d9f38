// Parallelism: classification, controlled degrees of freedom, zone and rules.
#include "kc_parll.h"

#include "kc_errqu.h"
#include "kc_tol.h"

namespace {

// Rules 9505, 9530 to 9534, 9538 and 9651 join the orders once the feature-
// geometry and datum-simulation queries they need are available.
const Kc_TolRule kRules[] = {
    kc_parll_rule_9000, kc_parll_rule_9002, kc_parll_rule_9003, kc_parll_rule_9004, kc_parll_rule_9005,
    kc_parll_rule_9006, kc_parll_rule_9008, kc_parll_rule_9009, kc_parll_rule_9010, kc_parll_rule_9013,
    kc_parll_rule_9014, kc_parll_rule_9040, kc_parll_rule_9050, kc_parll_rule_9102, kc_parll_rule_9120,
    kc_parll_rule_9140, kc_parll_rule_9150, kc_parll_rule_9500, kc_parll_rule_9509, kc_parll_rule_9520,
    kc_parll_rule_9522, kc_parll_rule_9523, kc_parll_rule_9536, kc_parll_rule_9537, kc_parll_rule_9653,
    kc_parll_rule_9655,
};
// ISO has no label rule.
const Kc_TolRule kIso[] = {
    kc_parll_rule_9000, kc_parll_rule_9002, kc_parll_rule_9003, kc_parll_rule_9004, kc_parll_rule_9005,
    kc_parll_rule_9006, kc_parll_rule_9008, kc_parll_rule_9009, kc_parll_rule_9013, kc_parll_rule_9014,
    kc_parll_rule_9040, kc_parll_rule_9050, kc_parll_rule_9102, kc_parll_rule_9120, kc_parll_rule_9140,
    kc_parll_rule_9150, kc_parll_rule_9500, kc_parll_rule_9509, kc_parll_rule_9520, kc_parll_rule_9522,
    kc_parll_rule_9523, kc_parll_rule_9536, kc_parll_rule_9537, kc_parll_rule_9653, kc_parll_rule_9655,
};

template <int N>
constexpr int rule_count(const Kc_TolRule (&)[N]) {
  return N;
}

// Angle within which the datum levels' masks are carried onto feature axes.
constexpr double kLevelAngle = 49.5;

}  // namespace

int kc_parll_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) {
  return kc_tolmod_orient_classify(tol, location, orientation, form, size, surface);
}

int kc_parll_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask) { return kc_tolmod_orient_dof_mask(tol, mask); }

// The direction of a non-diametral zone comes from the feature's plane or
// axis, which cannot be queried in this build: refuse rather than guess.
int kc_parll_prepare_zone(Kc_Tolerance *tol, Kc_Vector *, int *has_direction) {
  *has_direction = 0;
  if (tol->geo.upper.shape != KC_ZONE_NON_DIAMETRAL) return 0;
  kc_errqu_post(KC_ERR_UNEXPECTED, "kc_parll", __LINE__, "zone direction not available");
  return 1;
}

int kc_parll_run_rules_ansi82(Kc_Tolerance *tol, int *fired) {
  return kc_tolmod_run_rules(tol, kRules, rule_count(kRules), fired);
}
int kc_parll_run_rules_ansi94(Kc_Tolerance *tol, int *fired) {
  return kc_tolmod_run_rules(tol, kRules, rule_count(kRules), fired);
}
int kc_parll_run_rules_iso(Kc_Tolerance *tol, int *fired) {
  return kc_tolmod_run_rules(tol, kIso, rule_count(kIso), fired);
}

int kc_parll_rule_9000(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_no_datums(tol, message, 9000, fired);
}

int kc_parll_rule_9002(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_tertiary_gap(tol, message, 9002, fired);
}

int kc_parll_rule_9003(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_other_datums(tol, message, 9003, fired);
}

int kc_parll_rule_9004(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_repeated_datum(tol, message, 9004, fired);
}

int kc_parll_rule_9005(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_datum_rfs(tol, message, 9005, fired);
}

int kc_parll_rule_9006(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_primary_not_axis_plane(tol, message, 9006, fired);
}

int kc_parll_rule_9013(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_level_unusable(tol, 2, message, 9013, fired);
}

int kc_parll_rule_9014(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_level_unusable(tol, 3, message, 9014, fired);
}

int kc_parll_rule_9040(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_negative_size(tol, message, 9040, fired);
}

int kc_parll_rule_9050(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_rfs(tol, message, 9050, fired);
}

int kc_parll_rule_9102(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_SPHERICAL, message, 9102, fired);
}

int kc_parll_rule_9120(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_refinement(tol, message, 9120, fired);
}

int kc_parll_rule_9140(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.unequal, message, 9140, fired);
}

int kc_parll_rule_9150(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_composite_unrefined(tol, message, 9150, fired);
}

int kc_parll_rule_9520(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_diametral_not_axial(tol, message, 9520, fired);
}

int kc_parll_rule_9522(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_self_datum(tol, message, 9522, fired);
}

int kc_parll_rule_9523(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_member_datum(tol, message, 9523, fired);
}

int kc_parll_rule_9536(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int unused = 0;
  *fired = 0;
  if (kc_tolmod_dof_primary_unused(tol, 1, &unused)) return 1;
  return kc_tolmod_decide(unused, message, 9536, fired);
}

int kc_parll_rule_9537(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int unused = 0;
  *fired = 0;
  if (kc_tolmod_dof_secondary_unused(tol, kLevelAngle, 1, &unused)) return 1;
  return kc_tolmod_decide(unused, message, 9537, fired);
}

int kc_parll_rule_9653(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_projected_planar(tol, message, 9653, fired);
}

int kc_parll_rule_9655(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_modifier_on_surface(tol, message, 9655, fired);
}

int kc_parll_rule_9008(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_datum_feature(tol, KC_DFT_MODIFIED_NOT_SIZE, message, 9008, fired);
}

int kc_parll_rule_9009(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_datum_feature(tol, KC_DFT_MATERIAL_NO_SIZE_TOL, message, 9009, fired);
}

int kc_parll_rule_9010(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_bad_label(tol, message, 9010, fired);
}

int kc_parll_rule_9500(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_not_applicable(tol, message, 9500, fired);
}

int kc_parll_rule_9509(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_material_without_size_tol(tol, message, 9509, fired);
}
