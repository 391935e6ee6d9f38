// Concentricity: classification, controlled degrees of freedom and rules.
#include "kc_concn.h"

#include "kc_drf.h"
#include "kc_feat.h"
#include "kc_tmhelp2.h"
#include "kc_tol.h"

namespace {

// Each standard has its own table of rules, and the matching entry point passes it to the shared
// runner, which is given the rules in table order. Some rules test a field of the upper segment
// directly, others delegate to shared helpers with only their number added. The datum rules divide
// the work: 11000 checks that the right datums exist, 11006 that the primary one is an axis, and
// 11610 compares axes only once both hold enough to do so. Changing which rules a table contains
// therefore can leave a case unreported.
const Kc_TolRule kAnsi82[] = {
    kc_concn_rule_11000, kc_concn_rule_11006, kc_concn_rule_11008, kc_concn_rule_11010, kc_concn_rule_11040,
    kc_concn_rule_11050, kc_concn_rule_11100, kc_concn_rule_11102, kc_concn_rule_11009, kc_concn_rule_11110,
    kc_concn_rule_11120, kc_concn_rule_11130, kc_concn_rule_11140, kc_concn_rule_11150, kc_concn_rule_11500,
    kc_concn_rule_11509, kc_concn_rule_11522, kc_concn_rule_11523, kc_concn_rule_11610,
};

// The same nineteen rules as the 1982 table; only the place of 11009 differs, here directly after
// 11008.
const Kc_TolRule kAnsi94[] = {
    kc_concn_rule_11000, kc_concn_rule_11006, kc_concn_rule_11008, kc_concn_rule_11009, kc_concn_rule_11010,
    kc_concn_rule_11040, kc_concn_rule_11050, kc_concn_rule_11100, kc_concn_rule_11102, kc_concn_rule_11110,
    kc_concn_rule_11120, kc_concn_rule_11130, kc_concn_rule_11140, kc_concn_rule_11150, kc_concn_rule_11500,
    kc_concn_rule_11509, kc_concn_rule_11522, kc_concn_rule_11523, kc_concn_rule_11610,
};

// ISO leaves out the datum modifier, the label check and the zone modifier.
const Kc_TolRule kIso[] = {
    kc_concn_rule_11000, kc_concn_rule_11006, kc_concn_rule_11040, kc_concn_rule_11100, kc_concn_rule_11102,
    kc_concn_rule_11009, kc_concn_rule_11110, kc_concn_rule_11120, kc_concn_rule_11130, kc_concn_rule_11140,
    kc_concn_rule_11150, kc_concn_rule_11500, kc_concn_rule_11509, kc_concn_rule_11522, kc_concn_rule_11523,
    kc_concn_rule_11610,
};

// Taking the array by reference lets the compiler deduce its length, so the shorter ISO table
// needs no count of its own. A plain pointer would lose that length.
template <int N>
int run(Kc_Tolerance *tol, const Kc_TolRule (&rules)[N], int *count) {
  return kc_tolmod_run_rules(tol, rules, N, count);
}

}  // namespace

// Fixed for any tolerance: location is controlled directly and orientation comes along with it.
// Unlike circularity, the surface flag is set.
int kc_concn_classify(Kc_Tolerance *, int *location, int *orientation, int *form, int *size, int *surface) {
  *location = KC_CONTROL_EXPLICIT;
  *orientation = KC_CONTROL_IMPLIED;
  *form = KC_CONTROL_NONE;
  *size = KC_CONTROL_NONE;
  *surface = 1;
  return 0;
}

int kc_concn_get_dof_mask(Kc_Tolerance *, Kc_DofMask *mask) {
  // Shifts in x and y and turns about x and y are controlled. Sliding along z and spinning about
  // it are left out, which suits an axis running along z.
  mask->word = KC_DOF_TX | KC_DOF_TY | KC_DOF_RX | KC_DOF_RY;
  return 0;
}

int kc_concn_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return run(tol, kAnsi82, fired); }
int kc_concn_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return run(tol, kAnsi94, fired); }
int kc_concn_run_rules_iso(Kc_Tolerance *tol, int *fired) { return run(tol, kIso, fired); }

// Primary datums only.
int kc_concn_rule_11000(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int p = 0, s = 0, t = 0, o = 0;
  *fired = 0;
  const Kc_Drf *drf = tol->geo.upper.drf;
  if (kc_tolmod_drf_counts(drf, &p, &s, &t, &o)) return 1;
  // Needs at least one primary datum and none of any other rank. Counts of 2, 0, 0, 0 pass, while
  // 1, 1, 0, 0 fires, as does a missing reference frame.
  return kc_tolmod_decide(!drf || p < 1 || s + t + o > 0, message, 11000, fired);
}

int kc_concn_rule_11006(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  const Kc_Drf *drf = tol->geo.upper.drf;
  // A missing reference frame does not fire here, because 11000 already reports it and is in all
  // three tables.
  return kc_tolmod_decide(drf && drf->primary.kind != KC_VG_AXIS, message, 11006, fired);
}

int kc_concn_rule_11008(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_primary_datum_modifier(tol, message, 11008, fired);
}

int kc_concn_rule_11009(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  // The shared datum check covers several conditions; the constant picks the one this rule
  // reports.
  return kc_tolmod_rule_datum_feature(tol, KC_DFT_MATERIAL_NO_SIZE_TOL, message, 11009, fired);
}

int kc_concn_rule_11010(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_bad_label(tol, message, 11010, fired);
}

int kc_concn_rule_11040(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_negative_size(tol, message, 11040, fired);
}

int kc_concn_rule_11050(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  // Any zone modifier fires. This rule is absent from the ISO table, so the modifier is not
  // reported there.
  return kc_tolmod_decide(kc_tmhelp2_upper_modifier(tol) != KC_MOD_NONE, message, 11050, fired);
}

// A spherical zone is not diametral either: it fires this and 11102.
int kc_concn_rule_11100(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  // Tests for the one accepted shape, so any zone that is not diametral fires, unlike the
  // circularity rule, which fires on the diametral one.
  return kc_tolmod_decide(tol->geo.upper.shape != KC_ZONE_DIAMETRAL, message, 11100, fired);
}

int kc_concn_rule_11102(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_SPHERICAL, message, 11102, fired);
}

int kc_concn_rule_11110(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.has_direction, message, 11110, fired);
}

int kc_concn_rule_11120(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.has_refinement, message, 11120, fired);
}

int kc_concn_rule_11130(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.has_projected, message, 11130, fired);
}

int kc_concn_rule_11140(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.unequal, message, 11140, fired);
}

int kc_concn_rule_11150(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  // Read from geo, since being composite is a property of the whole frame and not of its upper
  // segment.
  return kc_tolmod_decide(tol->geo.composite, message, 11150, fired);
}

int kc_concn_rule_11500(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_not_applicable(tol, message, 11500, fired);
}

int kc_concn_rule_11509(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_material_without_size_tol(tol, message, 11509, fired);
}

int kc_concn_rule_11522(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_self_datum(tol, message, 11522, fired);
}

int kc_concn_rule_11523(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_member_datum(tol, message, 11523, fired);
}

// The feature's axis off the primary datum line.
int kc_concn_rule_11610(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  const Kc_Drf *drf = tol->geo.upper.drf;
  // Without an axis as primary datum there is nothing to compare, and 11000 or 11006 already
  // reports that. The null test has to come first, as the second half reads through the pointer.
  if (!drf || drf->primary.kind != KC_VG_AXIS) return 0;
  Kc_Line axis;
  int has = 0, collinear = 0;
  if (kc_tmhelp2_feature_axis(tol, &axis, &has)) return 1;
  // A feature that yields no axis is passed over silently instead of being reported as off the
  // datum.
  if (!has) return 0;
  // The two must be the same line, so an axis that is parallel but shifted fires just as a tilted
  // one does.
  if (kc_line_is_collinear(&drf->primary.line, &axis, &collinear)) return 1;
  return kc_tolmod_decide(!collinear, message, 11610, fired);
}
