// Flatness: classification, controlled degrees of freedom and rules.
#include "kc_flatn.h"

#include "kc_tol.h"

namespace {

// Checks a flatness tolerance by running one fixed table of rules over its frame, tol->geo. The
// entry points for the three standards hand the table to kc_tolmod_run_rules. A typical rule tests
// one condition on the upper segment and passes it, true meaning a violation, to kc_tolmod_decide
// with the rule number; the lower segment is read only for composite frames, by rules 2040 and
// 2150. Classification and mask are fixed answers that do not depend on the tolerance.
const Kc_TolRule kRules[] = {
    kc_flatn_rule_2000, kc_flatn_rule_2040, kc_flatn_rule_2050, kc_flatn_rule_2100, kc_flatn_rule_2102,
    kc_flatn_rule_2110, kc_flatn_rule_2120, kc_flatn_rule_2130, kc_flatn_rule_2140, kc_flatn_rule_2150, kc_flatn_rule_2500,
};

int run(Kc_Tolerance *tol, int *count) {
  // The count comes from the table itself, so a rule added there is run with no change here.
  return kc_tolmod_run_rules(tol, kRules, static_cast<int>(sizeof kRules / sizeof kRules[0]), count);
}

}  // namespace

int kc_flatn_classify(Kc_Tolerance *, int *location, int *orientation, int *form, int *size, int *surface) {
  *location = KC_CONTROL_NONE;
  *orientation = KC_CONTROL_NONE;
  *form = KC_CONTROL_EXPLICIT;
  *size = KC_CONTROL_NONE;
  *surface = 0;
  return 0;
}

int kc_flatn_get_dof_mask(Kc_Tolerance *, Kc_DofMask *mask) { return kc_dof_clear(mask); }

// All three standards run the same rules in the same order.
int kc_flatn_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }
int kc_flatn_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }
int kc_flatn_run_rules_iso(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }

int kc_flatn_rule_2000(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int has = 0;
  *fired = 0;
  if (kc_tolmod_seg_has_datums(&tol->geo.upper, &has)) return 1;
  return kc_tolmod_decide(has, message, 2000, fired);
}

int kc_flatn_rule_2040(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int upper = 0, lower = 0;
  *fired = 0;
  if (kc_tolmod_seg_negative_size(&tol->geo.upper, &upper)) return 1;
  // lower stays 0 for a single frame, whose lower segment is not read. A negative size in either
  // segment is enough, and two of them still lead to one decision.
  if (tol->geo.composite && kc_tolmod_seg_negative_size(&tol->geo.lower, &lower)) return 1;
  return kc_tolmod_decide(upper || lower, message, 2040, fired);
}

int kc_flatn_rule_2050(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int mod = 0;
  kc_mod_get(&tol->geo.upper.modifier, &mod);
  return kc_tolmod_decide(mod != KC_MOD_NONE, message, 2050, fired);
}

int kc_flatn_rule_2100(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_DIAMETRAL, message, 2100, fired);
}

int kc_flatn_rule_2102(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_SPHERICAL, message, 2102, fired);
}

int kc_flatn_rule_2110(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.has_direction, message, 2110, fired);
}

// A composite frame's refinement is judged by 2150.
int kc_flatn_rule_2120(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(!tol->geo.composite && tol->geo.upper.has_refinement, message, 2120, fired);
}

int kc_flatn_rule_2130(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.has_projected, message, 2130, fired);
}

int kc_flatn_rule_2140(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.unequal, message, 2140, fired);
}

// A composite flatness passes only as a refinement on the lower segment
// alone, the lower segment carrying nothing else.
int kc_flatn_rule_2150(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  // A single frame leaves here with *fired at 0 and no message.
  if (!tol->geo.composite) return 0;
  const Kc_GdTolSegment &up = tol->geo.upper;
  const Kc_GdTolSegment &lo = tol->geo.lower;
  int mod = 0;
  kc_mod_get(&lo.modifier, &mod);
  // A plain upper segment over a lower one that has just a refinement gives 0 in each term and
  // passes. Without that refinement, !lo.has_refinement alone makes bad 1.
  const int bad = up.has_refinement || !lo.has_refinement || lo.drf != nullptr || lo.shape == KC_ZONE_DIAMETRAL ||
                  lo.has_direction || mod != KC_MOD_NONE || lo.has_projected || lo.unequal;
  return kc_tolmod_decide(bad, message, 2150, fired);
}

int kc_flatn_rule_2500(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_not_applicable(tol, message, 2500, fired);
}
