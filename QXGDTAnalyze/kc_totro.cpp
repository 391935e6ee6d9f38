// Total Runout: classification, controlled degrees of freedom, datum axis and rules.
#include "kc_totro.h"

#include "kc_feat.h"
#include "kc_tmhelp2.h"
#include "kc_tol.h"

namespace {

// Both ANSI entry points hand over this table of 25 rules. Every entry needs a definition below,
// either from the shared macro or written out by hand.
const Kc_TolRule kAnsi[] = {
    kc_totro_rule_13000, kc_totro_rule_13002, kc_totro_rule_13003, kc_totro_rule_13004, kc_totro_rule_13008,
    kc_totro_rule_13010, kc_totro_rule_13011, kc_totro_rule_13012, kc_totro_rule_13040, kc_totro_rule_13050,
    kc_totro_rule_13100, kc_totro_rule_13102, kc_totro_rule_13110, kc_totro_rule_13120, kc_totro_rule_13130,
    kc_totro_rule_13140, kc_totro_rule_13150, kc_totro_rule_13500, kc_totro_rule_13530, kc_totro_rule_13532,
    kc_totro_rule_13533, kc_totro_rule_13536, kc_totro_rule_13537, kc_totro_rule_13610, kc_totro_rule_13710,
};

// ISO leaves out the label check and the zone direction, and asks about a
// spherical zone before a diametral one.
const Kc_TolRule kIso[] = {
    kc_totro_rule_13000, kc_totro_rule_13002, kc_totro_rule_13003, kc_totro_rule_13004, kc_totro_rule_13008,
    kc_totro_rule_13011, kc_totro_rule_13012, kc_totro_rule_13040, kc_totro_rule_13050, kc_totro_rule_13102,
    kc_totro_rule_13100, kc_totro_rule_13120, kc_totro_rule_13130, kc_totro_rule_13140, kc_totro_rule_13150,
    kc_totro_rule_13500, kc_totro_rule_13530, kc_totro_rule_13532, kc_totro_rule_13533, kc_totro_rule_13536,
    kc_totro_rule_13537, kc_totro_rule_13610, kc_totro_rule_13710,
};

// Binding the table by reference lets the template deduce its length, 25 for kAnsi and 23 for
// kIso, so the count passed on cannot drift when a rule is added or dropped. A plain pointer would
// not bind here.
template <int N>
int run(Kc_Tolerance *tol, const Kc_TolRule (&rules)[N], int *count) {
  return kc_tolmod_run_rules(tol, rules, N, count);
}

}  // namespace

// Sorts the tolerance into two cases by feature type. A plane has its orientation controlled
// explicitly and its location not at all; whatever else the type is, it takes the other branch,
// with location explicit and orientation implied. Each output is written without a null check, so
// the caller must pass five valid pointers.
int kc_totro_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) {
  const int plane = kc_tmhelp2_feature_type(tol) == KC_FT_PLANE;
  *location = plane ? KC_CONTROL_NONE : KC_CONTROL_EXPLICIT;
  *orientation = plane ? KC_CONTROL_EXPLICIT : KC_CONTROL_IMPLIED;
  *form = KC_CONTROL_IMPLIED;
  *size = KC_CONTROL_NONE;
  *surface = plane ? 0 : 1;
  return 0;
}

// Overwrites the mask word, so bits the caller had set there are lost. A plane gets RX and RY, the
// two tilts; another feature gets RX, RY, TX and TY, since it can also be off to the side of the
// axis.
int kc_totro_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask) {
  mask->word = KC_DOF_RX | KC_DOF_RY;
  if (kc_tmhelp2_feature_type(tol) != KC_FT_PLANE) mask->word |= KC_DOF_TX | KC_DOF_TY;
  return 0;
}

int kc_totro_get_datum_axis(Kc_Tolerance *tol, Kc_Line *axis, int *found) {
  return kc_tmhelp2_runout_axis(tol, axis, found);
}

// The two ANSI editions share one table, so a rule meant for just one of them would need a table
// of its own.
int kc_totro_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return run(tol, kAnsi, fired); }
int kc_totro_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return run(tol, kAnsi, fired); }
int kc_totro_run_rules_iso(Kc_Tolerance *tol, int *fired) { return run(tol, kIso, fired); }

// The id is used twice: pasted into the function name and passed on as the number that tells the
// shared helper which rule to check. KC_TOTRO_SHARED_RULE(13000) defines kc_totro_rule_13000,
// which calls kc_tmhelp2_runout_rule with 13000. Rules 13530, 13532 and 13533 are absent because
// they call other helpers.
#define KC_TOTRO_SHARED_RULE(id)                                                    \
  int kc_totro_rule_##id(Kc_Tolerance *tol, Kc_Message *message, int *fired) {      \
    return kc_tmhelp2_runout_rule(tol, message, id, fired);                         \
  }
// The order of these definitions has no effect on a run; the tables above set the sequence.
KC_TOTRO_SHARED_RULE(13000)
KC_TOTRO_SHARED_RULE(13002)
KC_TOTRO_SHARED_RULE(13003)
KC_TOTRO_SHARED_RULE(13004)
KC_TOTRO_SHARED_RULE(13008)
KC_TOTRO_SHARED_RULE(13010)
KC_TOTRO_SHARED_RULE(13011)
KC_TOTRO_SHARED_RULE(13012)
KC_TOTRO_SHARED_RULE(13040)
KC_TOTRO_SHARED_RULE(13050)
KC_TOTRO_SHARED_RULE(13100)
KC_TOTRO_SHARED_RULE(13102)
KC_TOTRO_SHARED_RULE(13110)
KC_TOTRO_SHARED_RULE(13120)
KC_TOTRO_SHARED_RULE(13130)
KC_TOTRO_SHARED_RULE(13140)
KC_TOTRO_SHARED_RULE(13150)
KC_TOTRO_SHARED_RULE(13500)
KC_TOTRO_SHARED_RULE(13536)
KC_TOTRO_SHARED_RULE(13537)
KC_TOTRO_SHARED_RULE(13610)
KC_TOTRO_SHARED_RULE(13710)
#undef KC_TOTRO_SHARED_RULE

// The upper DRF's primary contacts lie on one line or coincide.
int kc_totro_rule_13530(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_primary_contacts(tol, 0, message, 13530, fired);
}

// A plane on more targets than it takes, primary and secondary: the upper
// DRF's, and the lower one's where the upper has none or a plane within its count.
int kc_totro_rule_13532(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_too_many_targets(tol, 1, 1, message, 13532, fired);
}

// Partner of 13532: the same helper, with 2 in place of 1 as the first selector.
int kc_totro_rule_13533(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_too_many_targets(tol, 2, 1, message, 13533, fired);
}
