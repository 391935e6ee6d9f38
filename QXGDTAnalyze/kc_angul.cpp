// Angularity: classification, controlled degrees of freedom, zone and rules.
#include "kc_angul.h"

#include "kc_errqu.h"
#include "kc_tol.h"

namespace {

// Rules 7505, 7506, 7530 to 7534, 7538 and 7651 join the orders once the
// feature-geometry and datum-simulation queries they need are available.
const Kc_TolRule kAnsi82[] = {
    kc_angul_rule_7000, kc_angul_rule_7002, kc_angul_rule_7003, kc_angul_rule_7004, kc_angul_rule_7005,
    kc_angul_rule_7006, kc_angul_rule_7008, kc_angul_rule_7009, kc_angul_rule_7010, kc_angul_rule_7013,
    kc_angul_rule_7014, kc_angul_rule_7040, kc_angul_rule_7050, kc_angul_rule_7100, kc_angul_rule_7102,
    kc_angul_rule_7120, kc_angul_rule_7140, kc_angul_rule_7150, kc_angul_rule_7500, kc_angul_rule_7509,
    kc_angul_rule_7520, kc_angul_rule_7522, kc_angul_rule_7523, kc_angul_rule_7536, kc_angul_rule_7537,
    kc_angul_rule_7655, kc_angul_rule_7733,
};
const Kc_TolRule kAnsi94[] = {
    kc_angul_rule_7000, kc_angul_rule_7002, kc_angul_rule_7003, kc_angul_rule_7004, kc_angul_rule_7005,
    kc_angul_rule_7006, kc_angul_rule_7008, kc_angul_rule_7009, kc_angul_rule_7010, kc_angul_rule_7013,
    kc_angul_rule_7014, kc_angul_rule_7040, kc_angul_rule_7050, kc_angul_rule_7102, kc_angul_rule_7120,
    kc_angul_rule_7140, kc_angul_rule_7150, kc_angul_rule_7500, kc_angul_rule_7509, kc_angul_rule_7520,
    kc_angul_rule_7522, kc_angul_rule_7523, kc_angul_rule_7536, kc_angul_rule_7537, kc_angul_rule_7655,
    kc_angul_rule_7733,
};
// ISO has no label rule.
const Kc_TolRule kIso[] = {
    kc_angul_rule_7000, kc_angul_rule_7002, kc_angul_rule_7003, kc_angul_rule_7004, kc_angul_rule_7005,
    kc_angul_rule_7006, kc_angul_rule_7008, kc_angul_rule_7009, kc_angul_rule_7013, kc_angul_rule_7014,
    kc_angul_rule_7040, kc_angul_rule_7050, kc_angul_rule_7102, kc_angul_rule_7120, kc_angul_rule_7140,
    kc_angul_rule_7150, kc_angul_rule_7500, kc_angul_rule_7509, kc_angul_rule_7520, kc_angul_rule_7522,
    kc_angul_rule_7523, kc_angul_rule_7536, kc_angul_rule_7537, kc_angul_rule_7655, kc_angul_rule_7733,
};

template <int N>
constexpr int rule_count(const Kc_TolRule (&)[N]) {
  return N;
}

// Angle within which the datum levels' masks are carried onto feature axes.
constexpr double kLevelAngle = 49.5;

}  // namespace

int kc_angul_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) {
  return kc_tolmod_orient_classify(tol, location, orientation, form, size, surface);
}

int kc_angul_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask) { return kc_tolmod_orient_dof_mask(tol, mask); }

// The direction of a non-diametral zone comes from the feature's plane or
// axis, which cannot be queried in this build: refuse rather than guess.
int kc_angul_prepare_zone(Kc_Tolerance *tol, Kc_Vector *, int *has_direction) {
  *has_direction = 0;
  if (tol->geo.upper.shape != KC_ZONE_NON_DIAMETRAL) return 0;
  kc_errqu_post(KC_ERR_UNEXPECTED, "kc_angul", __LINE__, "zone direction not available");
  return 1;
}

int kc_angul_run_rules_ansi82(Kc_Tolerance *tol, int *fired) {
  return kc_tolmod_run_rules(tol, kAnsi82, rule_count(kAnsi82), fired);
}
int kc_angul_run_rules_ansi94(Kc_Tolerance *tol, int *fired) {
  return kc_tolmod_run_rules(tol, kAnsi94, rule_count(kAnsi94), fired);
}
int kc_angul_run_rules_iso(Kc_Tolerance *tol, int *fired) {
  return kc_tolmod_run_rules(tol, kIso, rule_count(kIso), fired);
}

int kc_angul_rule_7000(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_no_datums(tol, message, 7000, fired);
}

int kc_angul_rule_7002(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_tertiary_gap(tol, message, 7002, fired);
}

int kc_angul_rule_7003(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_other_datums(tol, message, 7003, fired);
}

int kc_angul_rule_7004(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_repeated_datum(tol, message, 7004, fired);
}

int kc_angul_rule_7005(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_datum_rfs(tol, message, 7005, fired);
}

int kc_angul_rule_7006(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_primary_not_axis_plane(tol, message, 7006, fired);
}

int kc_angul_rule_7013(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_level_unusable(tol, 2, message, 7013, fired);
}

int kc_angul_rule_7014(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_level_unusable(tol, 3, message, 7014, fired);
}

int kc_angul_rule_7040(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_negative_size(tol, message, 7040, fired);
}

int kc_angul_rule_7050(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_rfs(tol, message, 7050, fired);
}

int kc_angul_rule_7100(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_DIAMETRAL, message, 7100, fired);
}

int kc_angul_rule_7102(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_SPHERICAL, message, 7102, fired);
}

int kc_angul_rule_7120(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_refinement(tol, message, 7120, fired);
}

int kc_angul_rule_7140(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.unequal, message, 7140, fired);
}

int kc_angul_rule_7150(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_composite_unrefined(tol, message, 7150, fired);
}

int kc_angul_rule_7520(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_diametral_not_axial(tol, message, 7520, fired);
}

int kc_angul_rule_7522(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_self_datum(tol, message, 7522, fired);
}

int kc_angul_rule_7523(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_member_datum(tol, message, 7523, fired);
}

int kc_angul_rule_7536(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int unused = 0;
  *fired = 0;
  if (kc_tolmod_dof_primary_unused(tol, 1, &unused)) return 1;
  return kc_tolmod_decide(unused, message, 7536, fired);
}

int kc_angul_rule_7537(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int unused = 0;
  *fired = 0;
  if (kc_tolmod_dof_secondary_unused(tol, kLevelAngle, 1, &unused)) return 1;
  return kc_tolmod_decide(unused, message, 7537, fired);
}

int kc_angul_rule_7655(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_modifier_on_surface(tol, message, 7655, fired);
}

int kc_angul_rule_7733(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_projected_planar(tol, message, 7733, fired);
}

int kc_angul_rule_7008(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_datum_feature(tol, KC_DFT_MODIFIED_NOT_SIZE, message, 7008, fired);
}

int kc_angul_rule_7009(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_datum_feature(tol, KC_DFT_MATERIAL_NO_SIZE_TOL, message, 7009, fired);
}

int kc_angul_rule_7010(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_bad_label(tol, message, 7010, fired);
}

int kc_angul_rule_7500(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_not_applicable(tol, message, 7500, fired);
}

int kc_angul_rule_7509(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_material_without_size_tol(tol, message, 7509, fired);
}
