// Perpendicularity: classification, controlled degrees of freedom, zone and rules.
#include "kc_perpn.h"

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

// Both kc_perpn_run_rules_ansi82 and kc_perpn_run_rules_ansi94 hand over this table, so an entry
// added or removed here changes the two of them at once. Writing and declaring a rule is not
// enough: the runners pass on only what a table lists. The 35 entries differ from the 34 of kIso
// by kc_perpn_rule_8010 alone, so a change meant for all three standards has to be made in both
// tables.
const Kc_TolRule kRules[] = {
    kc_perpn_rule_8000, kc_perpn_rule_8002, kc_perpn_rule_8003, kc_perpn_rule_8004, kc_perpn_rule_8005,
    kc_perpn_rule_8006, kc_perpn_rule_8008, kc_perpn_rule_8009, kc_perpn_rule_8010, kc_perpn_rule_8013,
    kc_perpn_rule_8014, kc_perpn_rule_8040, kc_perpn_rule_8050, kc_perpn_rule_8102, kc_perpn_rule_8120,
    kc_perpn_rule_8140, kc_perpn_rule_8150, kc_perpn_rule_8500, kc_perpn_rule_8505, kc_perpn_rule_8509,
    kc_perpn_rule_8520, kc_perpn_rule_8522, kc_perpn_rule_8523, kc_perpn_rule_8530, kc_perpn_rule_8531,
    kc_perpn_rule_8532, kc_perpn_rule_8533, kc_perpn_rule_8534, kc_perpn_rule_8536, kc_perpn_rule_8537,
    kc_perpn_rule_8538, kc_perpn_rule_8561, kc_perpn_rule_8571, kc_perpn_rule_8651, kc_perpn_rule_8655,
};
// ISO has no label rule.
const Kc_TolRule kIso[] = {
    kc_perpn_rule_8000, kc_perpn_rule_8002, kc_perpn_rule_8003, kc_perpn_rule_8004, kc_perpn_rule_8005,
    kc_perpn_rule_8006, kc_perpn_rule_8008, kc_perpn_rule_8009, kc_perpn_rule_8013, kc_perpn_rule_8014,
    kc_perpn_rule_8040, kc_perpn_rule_8050, kc_perpn_rule_8102, kc_perpn_rule_8120, kc_perpn_rule_8140,
    kc_perpn_rule_8150, kc_perpn_rule_8500, kc_perpn_rule_8505, kc_perpn_rule_8509, kc_perpn_rule_8520,
    kc_perpn_rule_8522, kc_perpn_rule_8523, kc_perpn_rule_8530, kc_perpn_rule_8531, kc_perpn_rule_8532,
    kc_perpn_rule_8533, kc_perpn_rule_8534, kc_perpn_rule_8536, kc_perpn_rule_8537, kc_perpn_rule_8538,
    kc_perpn_rule_8561, kc_perpn_rule_8571, kc_perpn_rule_8651, kc_perpn_rule_8655,
};

// The length is deduced from the array type at compile time, giving 35 for kRules and 34 for kIso,
// and it follows the tables when entries come or go. The parameter is a reference to an array
// because a plain pointer would have lost the length; passing a pointer does not compile.
template <int N>
constexpr int rule_count(const Kc_TolRule (&)[N]) {
  return N;
}

// Angle within which the datum levels' masks are carried onto feature axes.
constexpr double kLevelAngle = 49.5;

}  // namespace

int kc_perpn_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) {
  return kc_tolmod_orient_classify(tol, location, orientation, form, size, surface);
}

int kc_perpn_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask) { return kc_tolmod_orient_dof_mask(tol, mask); }

// A planar feature's zone lies across its own normal.
int kc_perpn_prepare_zone(Kc_Tolerance *tol, Kc_Vector *direction, int *has_direction) {
  *has_direction = 0;
  // Any other zone shape, and a tolerance without a feature, ends here as a success with
  // has_direction 0 and direction unwritten, so a caller has to test the flag before it reads the
  // vector.
  if (tol->geo.upper.shape != KC_ZONE_NON_DIAMETRAL || !tol->feature) return 0;
  // The 1 in the call below is the length of this array and has to grow with it.
  const int patterns[] = {KC_FT_PARALLEL_PLANE_PATTERN};
  Kc_Feature *f = nullptr;
  if (kc_tolmod_zone_feature(tol->feature, patterns, 1, &f)) return 1;
  return kc_tolmod_plane_direction(f, direction, has_direction);
}

int kc_perpn_run_rules_ansi82(Kc_Tolerance *tol, int *fired) {
  return kc_tolmod_run_rules(tol, kRules, rule_count(kRules), fired);
}
int kc_perpn_run_rules_ansi94(Kc_Tolerance *tol, int *fired) {
  return kc_tolmod_run_rules(tol, kRules, rule_count(kRules), fired);
}
// The table and its count must come from the same array: kIso with the count of kRules would read
// one entry past its end.
int kc_perpn_run_rules_iso(Kc_Tolerance *tol, int *fired) {
  return kc_tolmod_run_rules(tol, kIso, rule_count(kIso), fired);
}

int kc_perpn_rule_8000(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_no_datums(tol, message, 8000, fired);
}

int kc_perpn_rule_8002(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_tertiary_gap(tol, message, 8002, fired);
}

int kc_perpn_rule_8003(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_other_datums(tol, message, 8003, fired);
}

int kc_perpn_rule_8004(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_repeated_datum(tol, message, 8004, fired);
}

int kc_perpn_rule_8005(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_datum_rfs(tol, message, 8005, fired);
}

int kc_perpn_rule_8006(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_primary_not_axis_plane(tol, message, 8006, fired);
}

// This rule and 8014 put the same question to one shared helper and differ only in the level
// number, 2 here and 3 there, and in the message id.
int kc_perpn_rule_8013(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_level_unusable(tol, 2, message, 8013, fired);
}

int kc_perpn_rule_8014(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_level_unusable(tol, 3, message, 8014, fired);
}

int kc_perpn_rule_8040(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_negative_size(tol, message, 8040, fired);
}

int kc_perpn_rule_8050(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_rfs(tol, message, 8050, fired);
}

// Tests the zone shape alone, without looking at the feature, so it also holds for a tolerance
// that has none.
int kc_perpn_rule_8102(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_SPHERICAL, message, 8102, fired);
}

int kc_perpn_rule_8120(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_refinement(tol, message, 8120, fired);
}

int kc_perpn_rule_8140(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.unequal, message, 8140, fired);
}

int kc_perpn_rule_8150(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_composite_unrefined(tol, message, 8150, fired);
}

int kc_perpn_rule_8520(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_diametral_not_axial(tol, message, 8520, fired);
}

int kc_perpn_rule_8522(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_self_datum(tol, message, 8522, fired);
}

int kc_perpn_rule_8523(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_member_datum(tol, message, 8523, fired);
}

// The flag is cleared before the helper runs, so a return of 1 leaves fired at 0 instead of the
// caller's old value. The helper writes to a local, which reaches the decision only after the call
// succeeded. The other rules here that ask a helper first follow the same order.
int kc_perpn_rule_8536(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int unused = 0;
  *fired = 0;
  if (kc_tolmod_dof_primary_unused(tol, 1, &unused)) return 1;
  return kc_tolmod_decide(unused, message, 8536, fired);
}

// Shares kLevelAngle with rule 8538, so a change of that angle moves the result of both.
int kc_perpn_rule_8537(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int unused = 0;
  *fired = 0;
  if (kc_tolmod_dof_secondary_unused(tol, kLevelAngle, 1, &unused)) return 1;
  return kc_tolmod_decide(unused, message, 8537, fired);
}

// Needs both a direction and a diametral shape on the upper segment. It cannot hold together with
// 8571, which requires that the direction be absent.
int kc_perpn_rule_8561(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  const Kc_GdTolSegment &up = tol->geo.upper;
  return kc_tolmod_decide(up.has_direction && up.shape == KC_ZONE_DIAMETRAL, message, 8561, fired);
}

int kc_perpn_rule_8571(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  // A tolerance without a feature takes KC_FT_NONE, which keeps the pointer from being followed
  // when it is null.
  const int type = tol->feature ? tol->feature->type : KC_FT_NONE;
  // Single axial features and patterns of them are tested by separate helpers; either one is
  // enough.
  const int axial = kc_tolmod_is_axial_type(type) || kc_tolmod_is_axial_pattern_type(type);
  const Kc_GdTolSegment &up = tol->geo.upper;
  // An axial feature whose zone has neither a direction nor a diametral shape meets the condition.
  // A spherical zone counts as not diametral, so on an axial feature without a direction the
  // conditions of 8102 and 8571 are both true.
  return kc_tolmod_decide(axial && !up.has_direction && up.shape != KC_ZONE_DIAMETRAL, message, 8571, fired);
}

int kc_perpn_rule_8655(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_modifier_on_surface(tol, message, 8655, fired);
}

// Uses the same helper as 8009; the KC_DFT_ code chooses which datum feature condition is looked
// for, so code and message id have to be changed as a pair.
int kc_perpn_rule_8008(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_datum_feature(tol, KC_DFT_MODIFIED_NOT_SIZE, message, 8008, fired);
}

int kc_perpn_rule_8009(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_datum_feature(tol, KC_DFT_MATERIAL_NO_SIZE_TOL, message, 8009, fired);
}

// Listed in kRules only, so the ISO runner does not reach it.
int kc_perpn_rule_8010(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_bad_label(tol, message, 8010, fired);
}

int kc_perpn_rule_8500(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_not_applicable(tol, message, 8500, fired);
}

int kc_perpn_rule_8509(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_material_without_size_tol(tol, message, 8509, fired);
}

// The helper reports the parallel and the perpendicular relation together; parallel is received
// only because the call needs a place for it and plays no part in the decision.
int kc_perpn_rule_8505(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int judged = 0, parallel = 0, perpendicular = 0;
  *fired = 0;
  if (kc_tolmod_primary_relation(tol, &judged, &parallel, &perpendicular)) return 1;
  // A relation that could not be judged must not count as a violation, hence the test of judged
  // first. With judged 1 and perpendicular 0 the condition is 1; with judged 0 it is 0 whatever
  // the other flags say.
  return kc_tolmod_decide(judged && !perpendicular, message, 8505, fired);
}

// Hands kc_perpn_prepare_zone over as a callback, so the direction compared here is worked out by
// the same code that prepares the zone. A change to that function's parameters or to its
// has_direction result therefore reaches this rule too.
int kc_perpn_rule_8651(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_direction_disagrees(tol, kc_perpn_prepare_zone, message, 8651, fired);
}



// Rules 8532, 8533 and 8534 are one check made with 1, 2 and 3 as the second argument. Each has
// its own id, so the three are decided independently and more than one can apply to the same
// frame.
int kc_perpn_rule_8532(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0;
  *fired = 0;
  if (kc_tolmod_drf_too_many_targets(tol->geo.upper.drf, 1, &res)) return 1;
  return kc_tolmod_decide(res, message, 8532, fired);
}

int kc_perpn_rule_8533(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0;
  *fired = 0;
  if (kc_tolmod_drf_too_many_targets(tol->geo.upper.drf, 2, &res)) return 1;
  return kc_tolmod_decide(res, message, 8533, fired);
}

int kc_perpn_rule_8534(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0;
  *fired = 0;
  if (kc_tolmod_drf_too_many_targets(tol->geo.upper.drf, 3, &res)) return 1;
  return kc_tolmod_decide(res, message, 8534, fired);
}

int kc_perpn_rule_8538(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int unused = 0;
  *fired = 0;
  if (kc_tolmod_dof_tertiary_unused(tol, kLevelAngle, 1, 0, &unused)) return 1;
  return kc_tolmod_decide(unused, message, 8538, fired);
}

// Looks at the frame of the upper segment only, through its own helper; 8531 does the same for the
// secondary contacts with a different helper, so a change to one does not carry over to the other.
int kc_perpn_rule_8530(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0;
  *fired = 0;
  if (kc_tolmod_drf_primary_contacts_degenerate(tol->geo.upper.drf, &res)) return 1;
  return kc_tolmod_decide(res, message, 8530, fired);
}

int kc_perpn_rule_8531(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0;
  *fired = 0;
  if (kc_tolmod_drf_secondary_contacts_degenerate(tol->geo.upper.drf, &res)) return 1;
  return kc_tolmod_decide(res, message, 8531, fired);
}
