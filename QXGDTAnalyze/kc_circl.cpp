// Circularity: classification, controlled degrees of freedom and rules.
#include "kc_circl.h"

#include "kc_tol.h"

namespace {

// The table fixes which rules run and in what order, and each entry point hands it to the shared
// runner. A rule turns one property of the tolerance into a condition, and kc_tolmod_decide
// receives it with the rule's own number and message. A nonzero return means the check itself
// failed, which is separate from a rule having fired.
const Kc_TolRule kRules[] = {
    kc_circl_rule_3000, kc_circl_rule_3040, kc_circl_rule_3050, kc_circl_rule_3100, kc_circl_rule_3102,
    kc_circl_rule_3110, kc_circl_rule_3120, kc_circl_rule_3130, kc_circl_rule_3140, kc_circl_rule_3150, kc_circl_rule_3500,
};

int run(Kc_Tolerance *tol, int *count) {
  // The length comes from the array, so a rule added to the table is run without any other change.
  return kc_tolmod_run_rules(tol, kRules, static_cast<int>(sizeof kRules / sizeof kRules[0]), count);
}

}  // namespace

// The answer is the same for any tolerance: only form is controlled, and the surface flag stays 0.
int kc_circl_classify(Kc_Tolerance *, int *location, int *orientation, int *form, int *size, int *surface) {
  *location = KC_CONTROL_NONE;
  *orientation = KC_CONTROL_NONE;
  *form = KC_CONTROL_EXPLICIT;
  *size = KC_CONTROL_NONE;
  *surface = 0;
  return 0;
}

// An empty mask, matching the classification: neither location nor orientation is controlled.
int kc_circl_get_dof_mask(Kc_Tolerance *, Kc_DofMask *mask) { return kc_dof_clear(mask); }

// All three standards run the same rules in the same order.
int kc_circl_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }
int kc_circl_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }
int kc_circl_run_rules_iso(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }

// The fired flag is cleared first because the datum lookup can fail before a decision is made, and
// the caller would then read an old value.
int kc_circl_rule_3000(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int has = 0;
  *fired = 0;
  if (kc_tolmod_seg_has_datums(&tol->geo.upper, &has)) return 1;
  return kc_tolmod_decide(has, message, 3000, fired);
}

// Same order as above: clear the flag, look up the sign of the size, then decide.
int kc_circl_rule_3040(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int negative = 0;
  *fired = 0;
  if (kc_tolmod_seg_negative_size(&tol->geo.upper, &negative)) return 1;
  return kc_tolmod_decide(negative, message, 3040, fired);
}

// Fires on any modifier at all, not on particular ones.
int kc_circl_rule_3050(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int mod = 0;
  kc_mod_get(&tol->geo.upper.modifier, &mod);
  return kc_tolmod_decide(mod != KC_MOD_NONE, message, 3050, fired);
}

// Shape holds a single value, so this rule and 3102 cannot both fire for one tolerance; a zone of
// any other shape passes both.
int kc_circl_rule_3100(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_DIAMETRAL, message, 3100, fired);
}

int kc_circl_rule_3102(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_SPHERICAL, message, 3102, fired);
}

int kc_circl_rule_3110(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.has_direction, message, 3110, fired);
}

int kc_circl_rule_3120(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.has_refinement, message, 3120, fired);
}

int kc_circl_rule_3130(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.has_projected, message, 3130, fired);
}

int kc_circl_rule_3140(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.unequal, message, 3140, fired);
}

// The composite flag belongs to the whole frame, so it is read from geo and not from the upper
// segment.
int kc_circl_rule_3150(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.composite, message, 3150, fired);
}

int kc_circl_rule_3500(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_not_applicable(tol, message, 3500, fired);
}
