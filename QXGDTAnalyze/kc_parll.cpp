// Parallelism: classification, controlled degrees of freedom, zone and rules.
#include "kc_parll.h"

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

// Shared by both ANSI entry points. A rule function defined below takes part in a run through
// these tables, so a new one must be added here and, if it applies there too, to kIso.
const Kc_TolRule kRules[] = {
    kc_parll_rule_9000, kc_parll_rule_9002, kc_parll_rule_9003, kc_parll_rule_9004, kc_parll_rule_9005,
    kc_parll_rule_9006, kc_parll_rule_9008, kc_parll_rule_9009, kc_parll_rule_9010, kc_parll_rule_9013,
    kc_parll_rule_9014, kc_parll_rule_9040, kc_parll_rule_9050, kc_parll_rule_9102, kc_parll_rule_9120,
    kc_parll_rule_9140, kc_parll_rule_9150, kc_parll_rule_9500, kc_parll_rule_9505, kc_parll_rule_9509,
    kc_parll_rule_9520, kc_parll_rule_9522, kc_parll_rule_9523, kc_parll_rule_9530, kc_parll_rule_9531,
    kc_parll_rule_9532, kc_parll_rule_9533, kc_parll_rule_9534, kc_parll_rule_9536, kc_parll_rule_9537,
    kc_parll_rule_9538, kc_parll_rule_9651, kc_parll_rule_9653, kc_parll_rule_9655,
};
// ISO has no label rule.
const Kc_TolRule kIso[] = {
    kc_parll_rule_9000, kc_parll_rule_9002, kc_parll_rule_9003, kc_parll_rule_9004, kc_parll_rule_9005,
    kc_parll_rule_9006, kc_parll_rule_9008, kc_parll_rule_9009, kc_parll_rule_9013, kc_parll_rule_9014,
    kc_parll_rule_9040, kc_parll_rule_9050, kc_parll_rule_9102, kc_parll_rule_9120, kc_parll_rule_9140,
    kc_parll_rule_9150, kc_parll_rule_9500, kc_parll_rule_9505, kc_parll_rule_9509, kc_parll_rule_9520,
    kc_parll_rule_9522, kc_parll_rule_9523, kc_parll_rule_9530, kc_parll_rule_9531, kc_parll_rule_9532,
    kc_parll_rule_9533, kc_parll_rule_9534, kc_parll_rule_9536, kc_parll_rule_9537, kc_parll_rule_9538,
    kc_parll_rule_9651, kc_parll_rule_9653, kc_parll_rule_9655,
};

// Taking the table by reference lets the compiler deduce its length: 34 for kRules and 33 for
// kIso. A table can grow without a count to update, and passing a plain pointer does not compile.
template <int N>
constexpr int rule_count(const Kc_TolRule (&)[N]) {
  return N;
}

// Angle within which the datum levels' masks are carried onto feature axes.
constexpr double kLevelAngle = 49.5;

}  // namespace

// Uses the orientation classification of kc_tolmod unchanged, so a change there reaches
// parallelism too.
int kc_parll_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) {
  return kc_tolmod_orient_classify(tol, location, orientation, form, size, surface);
}

int kc_parll_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask) { return kc_tolmod_orient_dof_mask(tol, mask); }

// A planar feature's zone lies across its own normal; an axial one across
// its axis, towards the primary datum.
int kc_parll_prepare_zone(Kc_Tolerance *tol, Kc_Vector *direction, int *has_direction) {
  *has_direction = 0;
  // Other zone shapes, or a tolerance without a feature, need no direction. That is a success with
  // *has_direction 0, so callers must test the flag before reading *direction, not just the return
  // value.
  if (tol->geo.upper.shape != KC_ZONE_NON_DIAMETRAL || !tol->feature) return 0;
  // The pattern types for which kc_tolmod_zone_feature may choose a different feature from the
  // toleranced one; everything below works on its answer f. The literal 3 in the call must match
  // the length of this array.
  const int patterns[] = {KC_FT_COAXIAL_PATTERN, KC_FT_PARALLEL_AXIAL_PATTERN, KC_FT_PARALLEL_PLANE_PATTERN};
  Kc_Feature *f = nullptr;
  if (kc_tolmod_zone_feature(tol->feature, patterns, 3, &f)) return 1;
  int has = 0;
  if (kc_tolmod_plane_direction(f, direction, &has)) return 1;
  // A plane direction settles the matter without looking at the datums, so a planar feature gets
  // its direction even when the tolerance has no reference frame.
  if (has) {
    *has_direction = 1;
    return 0;
  }
  if (kc_axfet_has_axis(f, &has)) return 1;
  const Kc_Drf *drf = tol->geo.upper.drf;
  // An axial feature needs a primary datum to orient its zone, so a missing axis or reference
  // frame ends without a direction.
  if (!has || !drf) return 0;
  Kc_Line axis;
  Kc_Point p1, foot;
  if (kc_axfet_get_axis(f, &axis) || kc_line_get_point1(&axis, &p1)) return 1;
  // Only the primary level is consulted; secondary and tertiary datums have no influence on the
  // direction.
  const Kc_DrfLevel &primary = drf->primary;
  int res = 0;
  switch (primary.kind) {
    case KC_VG_POINT:
      if (kc_point_is_on_line(&primary.point, &axis, &res)) return 1;
      // A datum point on the axis coincides with its own foot, and two equal points span no
      // direction.
      if (res) return 0;
      // The foot is the axis point nearest the datum point, so the direction is perpendicular to
      // the axis. With the datum at (0,0,0) and an axis parallel to Z through (3,4,0), the foot is
      // (3,4,0) and the direction lies along (3,4,0).
      if (kc_point_project_to_line(&primary.point, &axis, &foot)) return 1;
      if (kc_vec_from_points(direction, &primary.point, &foot)) return 1;
      break;
    case KC_VG_AXIS:
    case KC_VG_AXIS_PATTERN:
    // The three kinds share this branch because each is judged by primary.line alone.
    case KC_VG_VBLOCK: {
      int collinear = 0, through = 0;
      if (kc_line_is_collinear(&axis, &primary.line, &collinear)) return 1;
      if (kc_line_is_parallel(&axis, &primary.line, &res)) return 1;
      // A datum line tilted within the angle epsilon through P1 leaves no
      // direction from P1 to it.
      if (kc_point_is_on_line(&p1, &primary.line, &through)) return 1;
      // Collinear lines leave no gap to point across, and lines that are not parallel have no
      // single direction between them.
      if (collinear || !res || through) return 0;
      // With P1 at (5,0,2) and the Z axis as datum line, the foot is (0,0,2), so the direction
      // lies along X, across both lines.
      if (kc_point_project_to_line(&p1, &primary.line, &foot)) return 1;
      if (kc_vec_from_points(direction, &p1, &foot)) return 1;
      break;
    }
    case KC_VG_PLANE: {
      int in_plane = 0;
      if (kc_line_is_in_plane(&axis, &primary.plane, &in_plane)) return 1;
      if (kc_line_is_parallel_to_plane(&axis, &primary.plane, &res)) return 1;
      // The axis has to run parallel to the datum plane at a distance. If it lies in the plane or
      // is tilted to it, no direction is reported.
      if (in_plane || !res) return 0;
      // For an axis parallel to the plane, the plane normal is already perpendicular to the axis,
      // so no projection is needed.
      if (kc_plane_get_normal(&primary.plane, direction)) return 1;
      break;
    }
    // Any other kind of primary geometry leaves *has_direction at 0 and is not an error.
    default:
      return 0;
  }
  *has_direction = 1;
  return 0;
}

int kc_parll_run_rules_ansi82(Kc_Tolerance *tol, int *fired) {
  return kc_tolmod_run_rules(tol, kRules, rule_count(kRules), fired);
}
int kc_parll_run_rules_ansi94(Kc_Tolerance *tol, int *fired) {
  // Same table as the 1982 run; a rule meant for just one of the two needs a table of its own.
  return kc_tolmod_run_rules(tol, kRules, rule_count(kRules), fired);
}
int kc_parll_run_rules_iso(Kc_Tolerance *tol, int *fired) {
  return kc_tolmod_run_rules(tol, kIso, rule_count(kIso), fired);
}

int kc_parll_rule_9000(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  // The number handed over matches the function name, here and in the rules below. Keep the two in
  // step, or a message would be reported under another rule's number.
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
  // The argument 2 selects the secondary datum level; rule 9014 asks the same question of level 3,
  // the tertiary.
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
  // Fires for a spherical zone shape, whatever the feature or the datums are.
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
  // A failed query returns before the decision, with *fired already 0, so a caller sees an error
  // and not a violation.
  if (kc_tolmod_dof_primary_unused(tol, 1, &unused)) return 1;
  return kc_tolmod_decide(unused, message, 9536, fired);
}

int kc_parll_rule_9537(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int unused = 0;
  *fired = 0;
  // Uses the same angle as rule 9538, so the secondary and tertiary levels are judged with one
  // tolerance when their masks are carried onto feature axes.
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
  // Shares its helper with rule 9009; the KC_DFT_ constant picks which defect of a datum feature
  // is looked for.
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

int kc_parll_rule_9505(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int judged = 0, parallel = 0, perpendicular = 0;
  *fired = 0;
  if (kc_tolmod_primary_relation(tol, &judged, &parallel, &perpendicular)) return 1;
  // A relation that could not be judged does not count against the tolerance: judged 0 never
  // fires, while judged 1 with parallel 0 does. The perpendicular result is fetched because the
  // helper returns it, but it plays no part here.
  return kc_tolmod_decide(judged && !parallel, message, 9505, fired);
}

int kc_parll_rule_9651(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  // Passes the zone preparation above as a callback, so the rule compares against the very
  // direction the zone gets. A change to kc_parll_prepare_zone therefore also changes when this
  // rule fires.
  return kc_tolmod_rule_direction_disagrees(tol, kc_parll_prepare_zone, message, 9651, fired);
}



int kc_parll_rule_9532(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0;
  *fired = 0;
  // The second argument is the datum level: 1 here, 2 in rule 9533 and 3 in rule 9534.
  if (kc_tolmod_drf_too_many_targets(tol->geo.upper.drf, 1, &res)) return 1;
  return kc_tolmod_decide(res, message, 9532, fired);
}

int kc_parll_rule_9533(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0;
  *fired = 0;
  if (kc_tolmod_drf_too_many_targets(tol->geo.upper.drf, 2, &res)) return 1;
  return kc_tolmod_decide(res, message, 9533, fired);
}

int kc_parll_rule_9534(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0;
  *fired = 0;
  if (kc_tolmod_drf_too_many_targets(tol->geo.upper.drf, 3, &res)) return 1;
  return kc_tolmod_decide(res, message, 9534, fired);
}

int kc_parll_rule_9538(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int unused = 0;
  *fired = 0;
  if (kc_tolmod_dof_tertiary_unused(tol, kLevelAngle, 1, 0, &unused)) return 1;
  return kc_tolmod_decide(unused, message, 9538, fired);
}

int kc_parll_rule_9530(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0;
  *fired = 0;
  // Looks at the contacts of the primary level alone; rule 9531 covers the secondary.
  if (kc_tolmod_drf_primary_contacts_degenerate(tol->geo.upper.drf, &res)) return 1;
  return kc_tolmod_decide(res, message, 9530, fired);
}

int kc_parll_rule_9531(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0;
  *fired = 0;
  if (kc_tolmod_drf_secondary_contacts_degenerate(tol->geo.upper.drf, &res)) return 1;
  return kc_tolmod_decide(res, message, 9531, fired);
}
