// Circular Runout: classification, controlled degrees of freedom, datum axis and rules.
#include "kc_crrun.h"

#include "kc_feat.h"
#include "kc_ftype.h"
#include "kc_tmhelp2.h"
#include "kc_tol.h"

namespace {

// Classifies a circular runout tolerance, gives the freedoms it controls and its datum axis, and
// runs its rule checks. Each standard's entry point passes a rule table to the common runner, and
// the rules hand most of the work to helpers shared for runout. Whether the feature is a plane
// decides both the classification and the mask. A new rule takes effect only for the standards
// whose table lists it: the ANSI table has 26 entries, and the ISO one has 24, without 12010 and
// 12110.
const Kc_TolRule kAnsi[] = {
    kc_crrun_rule_12000, kc_crrun_rule_12002, kc_crrun_rule_12003, kc_crrun_rule_12004, kc_crrun_rule_12008,
    kc_crrun_rule_12010, kc_crrun_rule_12011, kc_crrun_rule_12012, kc_crrun_rule_12040, kc_crrun_rule_12050,
    kc_crrun_rule_12100, kc_crrun_rule_12102, kc_crrun_rule_12110, kc_crrun_rule_12120, kc_crrun_rule_12130,
    kc_crrun_rule_12140, kc_crrun_rule_12150, kc_crrun_rule_12500, kc_crrun_rule_12530, kc_crrun_rule_12532,
    kc_crrun_rule_12533, kc_crrun_rule_12536, kc_crrun_rule_12537, kc_crrun_rule_12610, kc_crrun_rule_12710,
    kc_crrun_rule_12810,
};

// ISO leaves out the label check and the zone direction.
const Kc_TolRule kIso[] = {
    kc_crrun_rule_12000, kc_crrun_rule_12002, kc_crrun_rule_12003, kc_crrun_rule_12004, kc_crrun_rule_12008,
    kc_crrun_rule_12011, kc_crrun_rule_12012, kc_crrun_rule_12040, kc_crrun_rule_12050, kc_crrun_rule_12100,
    kc_crrun_rule_12102, kc_crrun_rule_12120, kc_crrun_rule_12130, kc_crrun_rule_12140, kc_crrun_rule_12150,
    kc_crrun_rule_12500, kc_crrun_rule_12530, kc_crrun_rule_12532, kc_crrun_rule_12533, kc_crrun_rule_12536,
    kc_crrun_rule_12537, kc_crrun_rule_12610, kc_crrun_rule_12710, kc_crrun_rule_12810,
};

// Taking the table by reference lets the compiler deduce N, so the count passed on follows the
// table when entries are added or removed.
template <int N>
int run(Kc_Tolerance *tol, const Kc_TolRule (&rules)[N], int *count) {
  return kc_tolmod_run_rules(tol, rules, N, count);
}

}  // namespace

int kc_crrun_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) {
  // A plane gets no location or orientation control from the tolerance; other types get explicit
  // location and implied orientation. This has to agree with kc_crrun_get_dof_mask, which makes
  // the same split.
  const int plane = kc_tmhelp2_feature_type(tol) == KC_FT_PLANE;
  *location = plane ? KC_CONTROL_NONE : KC_CONTROL_EXPLICIT;
  *orientation = plane ? KC_CONTROL_NONE : KC_CONTROL_IMPLIED;
  *form = KC_CONTROL_NONE;
  *size = KC_CONTROL_NONE;
  *surface = 0;
  return 0;
}

int kc_crrun_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask) {
  // Clearing first matters for a plane, which sets no bits afterwards and so ends with an empty
  // mask.
  kc_dof_clear(mask);
  if (kc_tmhelp2_feature_type(tol) != KC_FT_PLANE) mask->word = KC_DOF_TX | KC_DOF_TY | KC_DOF_RX | KC_DOF_RY;
  return 0;
}

int kc_crrun_get_datum_axis(Kc_Tolerance *tol, Kc_Line *axis, int *found) {
  return kc_tmhelp2_runout_axis(tol, axis, found);
}

// Both ANSI editions use the same table, so an edit to kAnsi changes the two together.
int kc_crrun_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return run(tol, kAnsi, fired); }
int kc_crrun_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return run(tol, kAnsi, fired); }
int kc_crrun_run_rules_iso(Kc_Tolerance *tol, int *fired) { return run(tol, kIso, fired); }

// The id is used twice, pasted into the function name and passed as the number that tells the
// shared helper which rule to run. The two therefore cannot drift apart.
#define KC_CRRUN_SHARED_RULE(id)                                                    \
  int kc_crrun_rule_##id(Kc_Tolerance *tol, Kc_Message *message, int *fired) {      \
    return kc_tmhelp2_runout_rule(tol, message, id, fired);                         \
  }
KC_CRRUN_SHARED_RULE(12000)
KC_CRRUN_SHARED_RULE(12002)
KC_CRRUN_SHARED_RULE(12003)
KC_CRRUN_SHARED_RULE(12004)
KC_CRRUN_SHARED_RULE(12008)
KC_CRRUN_SHARED_RULE(12010)
KC_CRRUN_SHARED_RULE(12011)
KC_CRRUN_SHARED_RULE(12012)
KC_CRRUN_SHARED_RULE(12040)
KC_CRRUN_SHARED_RULE(12050)
KC_CRRUN_SHARED_RULE(12100)
KC_CRRUN_SHARED_RULE(12102)
KC_CRRUN_SHARED_RULE(12110)
KC_CRRUN_SHARED_RULE(12120)
KC_CRRUN_SHARED_RULE(12130)
KC_CRRUN_SHARED_RULE(12140)
KC_CRRUN_SHARED_RULE(12150)
KC_CRRUN_SHARED_RULE(12500)
KC_CRRUN_SHARED_RULE(12536)
KC_CRRUN_SHARED_RULE(12537)
KC_CRRUN_SHARED_RULE(12610)
KC_CRRUN_SHARED_RULE(12710)
#undef KC_CRRUN_SHARED_RULE

// A Ball or Socket centred off the datum axis.
int kc_crrun_rule_12810(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  const int type = kc_tmhelp2_feature_type(tol);
  // Other feature types end here without firing, before the sphere query further down, which is
  // meant for these two.
  if (type != KC_FT_BALL && type != KC_FT_SOCKET) return 0;
  Kc_Line axis;
  int found = 0;
  if (kc_tmhelp2_runout_axis(tol, &axis, &found)) return 1;
  // Without a datum axis there is nothing to measure the centre against, so the rule stays silent
  // and does not count as failed.
  if (!found) return 0;
  Kc_Point centre;
  double radius = 0.0;
  int on = 0;
  if (kc_balsk_get_sphere(tol->feature, &centre, &radius) || kc_point_is_on_line(&centre, &axis, &on)) return 1;
  return kc_tolmod_decide(!on, message, 12810, fired);
}

// The upper DRF's primary contacts lie on one line or coincide.
int kc_crrun_rule_12530(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_primary_contacts(tol, 0, message, 12530, fired);
}

// A plane of the upper DRF on more targets than it takes: primary, secondary.
int kc_crrun_rule_12532(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_too_many_targets(tol, 1, 0, message, 12532, fired);
}

// Passes 2 where rule 12532 passes 1, and is otherwise the same check under its own message
// number.
int kc_crrun_rule_12533(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_too_many_targets(tol, 2, 0, message, 12533, fired);
}
