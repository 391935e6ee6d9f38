// Cylindricity: classification, controlled degrees of freedom and rules.
#include "kc_cylin.h"

#include "kc_tol.h"

namespace {

// Describes cylindricity to the tolerance framework: a fixed classification, an empty freedom mask
// and one table of rule functions shared by the three standards. Each standard's entry point goes
// through run, which hands the table to kc_tolmod_run_rules. A rule works out one condition on the
// frame and passes it with its own number to kc_tolmod_decide; the last rule leaves the whole
// decision to kc_tolmod_rule_not_applicable.
const Kc_TolRule kRules[] = {
    kc_cylin_rule_4000, kc_cylin_rule_4040, kc_cylin_rule_4050, kc_cylin_rule_4100, kc_cylin_rule_4102,
    kc_cylin_rule_4110, kc_cylin_rule_4120, kc_cylin_rule_4130, kc_cylin_rule_4140, kc_cylin_rule_4150, kc_cylin_rule_4500,
};

// The rule count comes from the table's size, so a new rule needs its declaration and an entry in
// kRules, but no change here.
int run(Kc_Tolerance *tol, int *count) {
  return kc_tolmod_run_rules(tol, kRules, static_cast<int>(sizeof kRules / sizeof kRules[0]), count);
}

}  // namespace

// The tolerance is not read: the answer is the same for every cylindricity frame, with form as the
// one explicit control.
int kc_cylin_classify(Kc_Tolerance *, int *location, int *orientation, int *form, int *size, int *surface) {
  *location = KC_CONTROL_NONE;
  *orientation = KC_CONTROL_NONE;
  *form = KC_CONTROL_EXPLICIT;
  *size = KC_CONTROL_NONE;
  *surface = 0;
  return 0;
}

int kc_cylin_get_dof_mask(Kc_Tolerance *, Kc_DofMask *mask) { return kc_dof_clear(mask); }

// All three standards run the same rules in the same order.
int kc_cylin_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }
int kc_cylin_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }
int kc_cylin_run_rules_iso(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }

int kc_cylin_rule_4000(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int has = 0;
  *fired = 0;
  if (kc_tolmod_seg_has_datums(&tol->geo.upper, &has)) return 1;
  return kc_tolmod_decide(has, message, 4000, fired);
}

int kc_cylin_rule_4040(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int negative = 0;
  *fired = 0;
  if (kc_tolmod_seg_negative_size(&tol->geo.upper, &negative)) return 1;
  return kc_tolmod_decide(negative, message, 4040, fired);
}

int kc_cylin_rule_4050(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int mod = 0;
  kc_mod_get(&tol->geo.upper.modifier, &mod);
  return kc_tolmod_decide(mod != KC_MOD_NONE, message, 4050, fired);
}

// This rule and 4102 test one shape field against two different values, so at most one of their
// conditions holds for a frame.
int kc_cylin_rule_4100(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_DIAMETRAL, message, 4100, fired);
}

int kc_cylin_rule_4102(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_SPHERICAL, message, 4102, fired);
}

int kc_cylin_rule_4110(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.has_direction, message, 4110, fired);
}

int kc_cylin_rule_4120(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.has_refinement, message, 4120, fired);
}

int kc_cylin_rule_4130(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.has_projected, message, 4130, fired);
}

int kc_cylin_rule_4140(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.unequal, message, 4140, fired);
}

// Composite is a property of the whole frame, hence it is read from geo and not from the upper
// segment.
int kc_cylin_rule_4150(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.composite, message, 4150, fired);
}

int kc_cylin_rule_4500(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_not_applicable(tol, message, 4500, fired);
}
