// Angularity: classification, controlled degrees of freedom, zone and rules.
#include "kc_angul.h"

#include "kc_drf.h"
#include "kc_feat.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_line.h"
#include "kc_plane.h"
#include "kc_point.h"
#include "kc_reffr.h"
#include "kc_tol.h"
#include "kc_vec.h"

namespace {

// The tables decide which rules a standard gets: a rule function missing from a table is never run
// for that standard. This is the only table with kc_angul_rule_7100, so only here does a diametral
// zone count against the tolerance by its shape alone. The entries stand in rising rule number,
// which makes the three tables easy to compare when a rule is added.
const Kc_TolRule kAnsi82[] = {
    kc_angul_rule_7000, kc_angul_rule_7002, kc_angul_rule_7003, kc_angul_rule_7004, kc_angul_rule_7005,
    kc_angul_rule_7006, kc_angul_rule_7008, kc_angul_rule_7009, kc_angul_rule_7010, kc_angul_rule_7013,
    kc_angul_rule_7014, kc_angul_rule_7040, kc_angul_rule_7050, kc_angul_rule_7100, kc_angul_rule_7102,
    kc_angul_rule_7120, kc_angul_rule_7140, kc_angul_rule_7150, kc_angul_rule_7500, kc_angul_rule_7505,
    kc_angul_rule_7506, kc_angul_rule_7509, kc_angul_rule_7520, kc_angul_rule_7522, kc_angul_rule_7523,
    kc_angul_rule_7530, kc_angul_rule_7531, kc_angul_rule_7532, kc_angul_rule_7533, kc_angul_rule_7534,
    kc_angul_rule_7536, kc_angul_rule_7537, kc_angul_rule_7538, kc_angul_rule_7651, kc_angul_rule_7655,
    kc_angul_rule_7733,
};
// Holds the same rules as kAnsi82 except kc_angul_rule_7100. A rule meant for all standards has to
// be entered in each table separately, as none is derived from another.
const Kc_TolRule kAnsi94[] = {
    kc_angul_rule_7000, kc_angul_rule_7002, kc_angul_rule_7003, kc_angul_rule_7004, kc_angul_rule_7005,
    kc_angul_rule_7006, kc_angul_rule_7008, kc_angul_rule_7009, kc_angul_rule_7010, kc_angul_rule_7013,
    kc_angul_rule_7014, kc_angul_rule_7040, kc_angul_rule_7050, kc_angul_rule_7102, kc_angul_rule_7120,
    kc_angul_rule_7140, kc_angul_rule_7150, kc_angul_rule_7500, kc_angul_rule_7505, kc_angul_rule_7506,
    kc_angul_rule_7509, kc_angul_rule_7520, kc_angul_rule_7522, kc_angul_rule_7523, kc_angul_rule_7530,
    kc_angul_rule_7531, kc_angul_rule_7532, kc_angul_rule_7533, kc_angul_rule_7534, kc_angul_rule_7536,
    kc_angul_rule_7537, kc_angul_rule_7538, kc_angul_rule_7651, kc_angul_rule_7655, kc_angul_rule_7733,
};
// ISO has no label rule.
const Kc_TolRule kIso[] = {
    kc_angul_rule_7000, kc_angul_rule_7002, kc_angul_rule_7003, kc_angul_rule_7004, kc_angul_rule_7005,
    kc_angul_rule_7006, kc_angul_rule_7008, kc_angul_rule_7009, kc_angul_rule_7013, kc_angul_rule_7014,
    kc_angul_rule_7040, kc_angul_rule_7050, kc_angul_rule_7102, kc_angul_rule_7120, kc_angul_rule_7140,
    kc_angul_rule_7150, kc_angul_rule_7500, kc_angul_rule_7505, kc_angul_rule_7506, kc_angul_rule_7509,
    kc_angul_rule_7520, kc_angul_rule_7522, kc_angul_rule_7523, kc_angul_rule_7530, kc_angul_rule_7531,
    kc_angul_rule_7532, kc_angul_rule_7533, kc_angul_rule_7534, kc_angul_rule_7536, kc_angul_rule_7537,
    kc_angul_rule_7538, kc_angul_rule_7651, kc_angul_rule_7655, kc_angul_rule_7733,
};

template <int N>
constexpr int rule_count(const Kc_TolRule (&)[N]) {
  // The length comes from the array's type at compile time, so a table can grow without a count
  // being kept by hand. Passing a pointer instead of an array does not compile.
  return N;
}

// Angle within which the datum levels' masks are carried onto feature axes.
constexpr double kLevelAngle = 49.5;

}  // namespace

// Angularity has no classification of its own: this and the mask below come from the shared
// orientation code, so a change there reaches this tolerance too.
int kc_angul_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) {
  return kc_tolmod_orient_classify(tol, location, orientation, form, size, surface);
}

int kc_angul_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask) { return kc_tolmod_orient_dof_mask(tol, mask); }

// A planar feature's zone lies across its own normal; an axial one across
// its axis, in the plane of the axis and the frame's Z axis.
int kc_angul_prepare_zone(Kc_Tolerance *tol, Kc_Vector *direction, int *has_direction) {
  *has_direction = 0;
  // Only a non-diametral zone needs a direction. Any other shape, or a tolerance without a
  // feature, is a normal outcome: the result is 0 with has_direction 0, so callers must test that
  // flag before they use direction.
  if (tol->geo.upper.shape != KC_ZONE_NON_DIAMETRAL || !tol->feature) return 0;
  const int patterns[] = {KC_FT_COAXIAL_PATTERN, KC_FT_PARALLEL_AXIAL_PATTERN, KC_FT_PARALLEL_PLANE_PATTERN};
  Kc_Feature *f = nullptr;
  // The three pattern kinds are handed over so that the helper can settle which feature carries
  // the zone. From here on the geometry is read from f, not from tol->feature.
  if (kc_tolmod_zone_feature(tol->feature, patterns, 3, &f)) return 1;
  int has = 0;
  // The planar case is tried first, and the helper writes straight into direction; the axis is
  // looked at only when it reports none.
  if (kc_tolmod_plane_direction(f, direction, &has)) return 1;
  if (has) {
    *has_direction = 1;
    return 0;
  }
  if (kc_axfet_has_axis(f, &has)) return 1;
  // A feature with neither a plane direction nor an axis gives no zone direction, which is not
  // treated as an error.
  if (!has) return 0;
  Kc_Line axis;
  Kc_Vector a, z, t;
  if (kc_axfet_get_axis(f, &axis) || kc_vec_from_line(&a, &axis)) return 1;
  const Kc_Drf *drf = tol->geo.upper.drf;
  // The axial case needs the datum frame's Z axis, so without a frame the direction stays open. A
  // planar feature has already returned above and does not depend on the frame.
  if (!drf) return 0;
  int parallel = 0;
  if (kc_reffr_get_z_axis(&drf->frame, &z) || kc_vec_is_parallel(&a, &z, &parallel)) return 1;
  // An axis parallel to Z spans no definite plane with it, and the cross product below would be
  // refused as zero. Leaving here turns that case into "no direction" instead of a failure.
  if (parallel) return 0;
  // The first product is square to the plane of the axis and Z; crossing the axis with it comes
  // back into that plane, square to the axis. For a = (1, 0, 1) and z = (0, 0, 1), t is (0, -1, 0)
  // and the direction is (1, 0, -1). The result is not scaled to unit length.
  if (kc_vec_cross(&a, &z, &t) || kc_vec_cross(&a, &t, direction)) return 1;
  *has_direction = 1;
  return 0;
}

// The three entry points differ only in the table they pass, so what sets the standards apart
// belongs in the tables and not in the rules.
int kc_angul_run_rules_ansi82(Kc_Tolerance *tol, int *fired) {
  return kc_tolmod_run_rules(tol, kAnsi82, rule_count(kAnsi82), fired);
}
int kc_angul_run_rules_ansi94(Kc_Tolerance *tol, int *fired) {
  return kc_tolmod_run_rules(tol, kAnsi94, rule_count(kAnsi94), fired);
}
int kc_angul_run_rules_iso(Kc_Tolerance *tol, int *fired) {
  return kc_tolmod_run_rules(tol, kIso, rule_count(kIso), fired);
}

// Each rule has the same signature so that it can stand in the tables. Many, like this one, only
// bind a shared check to their own number; that number is repeated by hand in the body and must
// match the function's name.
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

// Levels 2 and 3 go through the same check, here and in kc_angul_rule_7014, and differ only in the
// level and rule number. Level 1 is not tested this way.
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
  // The condition is read straight from the upper zone, so nothing can fail before
  // kc_tolmod_decide, and fired needs no clearing here as it does in the rules that call a helper
  // first.
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_DIAMETRAL, message, 7100, fired);
}

int kc_angul_rule_7102(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  // Unlike the diametral test in kc_angul_rule_7100, this one stands in all three tables, so a
  // spherical zone is reported under every standard.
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

// The shared check gets the whole tolerance, whereas kc_angul_rule_7100 looks at the shape alone.
// Both are listed for kAnsi82, so one diametral zone can be subject to both there.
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
  // The helper can fail before kc_tolmod_decide is reached, so fired is cleared first and a failed
  // rule does not leave an old value behind. The other rules that ask a helper first follow the
  // same pattern.
  if (kc_tolmod_dof_primary_unused(tol, 1, &unused)) return 1;
  return kc_tolmod_decide(unused, message, 7536, fired);
}

int kc_angul_rule_7537(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int unused = 0;
  *fired = 0;
  // The secondary check here and the tertiary one in kc_angul_rule_7538 share kLevelAngle, so both
  // levels are judged with the same angle. The primary check takes no angle.
  if (kc_tolmod_dof_secondary_unused(tol, kLevelAngle, 1, &unused)) return 1;
  return kc_tolmod_decide(unused, message, 7537, fired);
}

int kc_angul_rule_7655(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_modifier_on_surface(tol, message, 7655, fired);
}

int kc_angul_rule_7733(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_projected_planar(tol, message, 7733, fired);
}

// This rule and kc_angul_rule_7009 call the same check; the KC_DFT_ constant selects the condition
// looked for, so it must stay paired with its rule number.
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

int kc_angul_rule_7505(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int judged = 0, parallel = 0, perpendicular = 0;
  *fired = 0;
  if (kc_tolmod_primary_relation(tol, &judged, &parallel, &perpendicular)) return 1;
  // The parallel flag counts only when judged is set, so a relation that could not be judged
  // leaves the rule silent instead of firing it.
  return kc_tolmod_decide(judged && parallel, message, 7505, fired);
}

int kc_angul_rule_7506(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int judged = 0, parallel = 0, perpendicular = 0;
  *fired = 0;
  // The relation is worked out again rather than taken over from kc_angul_rule_7505, so neither
  // rule depends on the other having run or on their order in the tables.
  if (kc_tolmod_primary_relation(tol, &judged, &parallel, &perpendicular)) return 1;
  return kc_tolmod_decide(judged && perpendicular, message, 7506, fired);
}

int kc_angul_rule_7651(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  // The zone function is passed as a callback, so the rule checks the direction that
  // kc_angul_prepare_zone really gives. A change to that function also changes when this rule
  // fires.
  return kc_tolmod_rule_direction_disagrees(tol, kc_angul_prepare_zone, message, 7651, fired);
}



int kc_angul_rule_7532(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0;
  *fired = 0;
  // The second argument is the datum level: 1 here, 2 in kc_angul_rule_7533 and 3 in
  // kc_angul_rule_7534. The levels are separate rules so that each reports under its own number.
  if (kc_tolmod_drf_too_many_targets(tol->geo.upper.drf, 1, &res)) return 1;
  return kc_tolmod_decide(res, message, 7532, fired);
}

int kc_angul_rule_7533(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0;
  *fired = 0;
  if (kc_tolmod_drf_too_many_targets(tol->geo.upper.drf, 2, &res)) return 1;
  return kc_tolmod_decide(res, message, 7533, fired);
}

int kc_angul_rule_7534(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0;
  *fired = 0;
  if (kc_tolmod_drf_too_many_targets(tol->geo.upper.drf, 3, &res)) return 1;
  return kc_tolmod_decide(res, message, 7534, fired);
}

int kc_angul_rule_7538(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int unused = 0;
  *fired = 0;
  // This completes the series begun by kc_angul_rule_7536 and kc_angul_rule_7537, one rule for
  // each datum level.
  if (kc_tolmod_dof_tertiary_unused(tol, kLevelAngle, 1, 0, &unused)) return 1;
  return kc_tolmod_decide(unused, message, 7538, fired);
}

int kc_angul_rule_7530(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0;
  *fired = 0;
  // Only the datum frame is examined, not the toleranced feature. The primary level is tested here
  // and the secondary in kc_angul_rule_7531; the tables hold no such rule for the third level.
  if (kc_tolmod_drf_primary_contacts_degenerate(tol->geo.upper.drf, &res)) return 1;
  return kc_tolmod_decide(res, message, 7530, fired);
}

int kc_angul_rule_7531(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0;
  *fired = 0;
  if (kc_tolmod_drf_secondary_contacts_degenerate(tol->geo.upper.drf, &res)) return 1;
  return kc_tolmod_decide(res, message, 7531, fired);
}
