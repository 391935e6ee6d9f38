// Line Profile: classification, controlled degrees of freedom and rules.
#include "kc_lnprf.h"

#include "kc_drf.h"
#include "kc_feat.h"
#include "kc_tmhelp2.h"
#include "kc_tol.h"

#include <initializer_list>

namespace {

// Judges a line profile tolerance in two ways: the classification and the degree-of-freedom mask
// depend on whether the upper segment has a datum reference frame, while the rules test one
// condition each. A rule works out its condition, or leaves that to a shared helper, and passes it
// on with the message and its own number. The three run functions hand one table per standard to a
// common runner. Results come back through pointers, and a nonzero return means failure. This
// table, for ANSI82, is the full set: the 27 rules of ANSI94 plus 5005 and 5150.
const Kc_TolRule kAnsi82[] = {
    kc_lnprf_rule_5002, kc_lnprf_rule_5003, kc_lnprf_rule_5004, kc_lnprf_rule_5005, kc_lnprf_rule_5006,
    kc_lnprf_rule_5008, kc_lnprf_rule_5009, kc_lnprf_rule_5010, kc_lnprf_rule_5013, kc_lnprf_rule_5014,
    kc_lnprf_rule_5040, kc_lnprf_rule_5050, kc_lnprf_rule_5100, kc_lnprf_rule_5102, kc_lnprf_rule_5110,
    kc_lnprf_rule_5120, kc_lnprf_rule_5130, kc_lnprf_rule_5150, kc_lnprf_rule_5500, kc_lnprf_rule_5522,
    kc_lnprf_rule_5523, kc_lnprf_rule_5530, kc_lnprf_rule_5531, kc_lnprf_rule_5532, kc_lnprf_rule_5533,
    kc_lnprf_rule_5534, kc_lnprf_rule_5536, kc_lnprf_rule_5537, kc_lnprf_rule_5538,
};

// ANSI94 leaves out the LMC datum modifier and the composite frame.
const Kc_TolRule kAnsi94[] = {
    kc_lnprf_rule_5002, kc_lnprf_rule_5003, kc_lnprf_rule_5004, kc_lnprf_rule_5006, kc_lnprf_rule_5008,
    kc_lnprf_rule_5009, kc_lnprf_rule_5010, kc_lnprf_rule_5013, kc_lnprf_rule_5014, kc_lnprf_rule_5040,
    kc_lnprf_rule_5050, kc_lnprf_rule_5100, kc_lnprf_rule_5102, kc_lnprf_rule_5110, kc_lnprf_rule_5120,
    kc_lnprf_rule_5130, kc_lnprf_rule_5500, kc_lnprf_rule_5522, kc_lnprf_rule_5523, kc_lnprf_rule_5530,
    kc_lnprf_rule_5531, kc_lnprf_rule_5532, kc_lnprf_rule_5533, kc_lnprf_rule_5534, kc_lnprf_rule_5536,
    kc_lnprf_rule_5537, kc_lnprf_rule_5538,
};

// ISO leaves out the LMC datum modifier, the label check, the refinement and
// the applicability.
const Kc_TolRule kIso[] = {
    kc_lnprf_rule_5002, kc_lnprf_rule_5003, kc_lnprf_rule_5004, kc_lnprf_rule_5006, kc_lnprf_rule_5008,
    kc_lnprf_rule_5009, kc_lnprf_rule_5013, kc_lnprf_rule_5014, kc_lnprf_rule_5040, kc_lnprf_rule_5050,
    kc_lnprf_rule_5100, kc_lnprf_rule_5102, kc_lnprf_rule_5110, kc_lnprf_rule_5130, kc_lnprf_rule_5150,
    kc_lnprf_rule_5522, kc_lnprf_rule_5523, kc_lnprf_rule_5530, kc_lnprf_rule_5531, kc_lnprf_rule_5532,
    kc_lnprf_rule_5533, kc_lnprf_rule_5534, kc_lnprf_rule_5536, kc_lnprf_rule_5537, kc_lnprf_rule_5538,
};

// N is deduced from the array itself, so a rule added to a table needs no separate count kept in
// step; a plain pointer would not compile here.
template <int N>
int run(Kc_Tolerance *tol, const Kc_TolRule (&rules)[N], int *count) {
  return kc_tolmod_run_rules(tol, rules, N, count);
}

// res 1: some datum reference of the upper DRF carries the modifier.
int reference_carries(const Kc_Tolerance *tol, int modifier, int *res) {
  *res = 0;
  const Kc_Drf *drf = tol->geo.upper.drf;
  // A tolerance without datums is a normal case: the answer stays 0 and the call succeeds.
  if (!drf) return 0;
  for (const Kc_DrfLevel *level : {&drf->primary, &drf->secondary, &drf->tertiary}) {
    int n = 0;
    // The count is still read for the levels after a hit, so a failure there returns 1 although
    // *res is already 1; callers must check the return value before using the result.
    if (kc_ptrls_get_count(&level->datums, &n)) return 1;
    // The modifiers array runs parallel to the datums, entry i for datum i; where it is null the
    // level counts as carrying none. The !*res test keeps a hit from being overwritten: for
    // modifiers MMC, LMC, RFS and a search for LMC, the loop stops after i = 1 with *res 1, where
    // going on to RFS would reset it to 0.
    for (int i = 0; i < n && level->modifiers && !*res; ++i) {
      int mod = KC_MOD_NONE;
      kc_mod_get(&level->modifiers[i], &mod);
      *res = mod == modifier;
    }
  }
  return 0;
}

}  // namespace

// With an upper frame the result is location explicit, orientation and form implied; without one,
// form is explicit and the other two are none. Size is none and surface 0 in both cases. The lower
// segment of a composite has no influence.
int kc_lnprf_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) {
  const int drf = tol->geo.upper.drf != nullptr;
  *location = drf ? KC_CONTROL_EXPLICIT : KC_CONTROL_NONE;
  *orientation = drf ? KC_CONTROL_IMPLIED : KC_CONTROL_NONE;
  *form = drf ? KC_CONTROL_IMPLIED : KC_CONTROL_EXPLICIT;
  *size = KC_CONTROL_NONE;
  *surface = 0;
  return 0;
}

// Makes the same test as kc_lnprf_classify, so the two agree: all freedoms are controlled when
// location is, and none for a profile that controls form alone.
int kc_lnprf_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask) {
  return tol->geo.upper.drf ? kc_dof_set_all(mask) : kc_dof_set_none(mask);
}

int kc_lnprf_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return run(tol, kAnsi82, fired); }
int kc_lnprf_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return run(tol, kAnsi94, fired); }
int kc_lnprf_run_rules_iso(Kc_Tolerance *tol, int *fired) { return run(tol, kIso, fired); }

int kc_lnprf_rule_5002(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_tertiary_gap(tol, message, 5002, fired);
}

int kc_lnprf_rule_5003(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_other_datums(tol, message, 5003, fired);
}

// Clears *fired before the query, so a failed query leaves it at 0 and does not reach the
// decision.
int kc_lnprf_rule_5004(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int repeated = 0;
  *fired = 0;
  if (kc_tolmod_drf_repeated_datum(tol->geo.upper.drf, &repeated)) return 1;
  return kc_tolmod_decide(repeated, message, 5004, fired);
}

int kc_lnprf_rule_5005(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int has = 0;
  *fired = 0;
  if (reference_carries(tol, KC_MOD_LMC, &has)) return 1;
  return kc_tolmod_decide(has, message, 5005, fired);
}

// Matches an explicitly stored RFS (value 2); a reference with no modifier (value 0) does not
// count as RFS.
int kc_lnprf_rule_5006(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int has = 0;
  *fired = 0;
  if (reference_carries(tol, KC_MOD_RFS, &has)) return 1;
  return kc_tolmod_decide(has, message, 5006, fired);
}

// Shares its helper with rule 5009; the KC_DFT_ selector is what tells the two checks apart.
int kc_lnprf_rule_5008(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_datum_feature(tol, KC_DFT_MODIFIED_NOT_SIZE, message, 5008, fired);
}

int kc_lnprf_rule_5009(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_datum_feature(tol, KC_DFT_MATERIAL_NO_SIZE_TOL, message, 5009, fired);
}

int kc_lnprf_rule_5010(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_bad_label(tol, message, 5010, fired);
}

// The null test comes first, so a tolerance without a frame yields a false condition instead of a
// null access. Either flag of the secondary level is enough; rule 5014 does the same for the
// tertiary.
int kc_lnprf_rule_5013(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  const Kc_Drf *drf = tol->geo.upper.drf;
  return kc_tolmod_decide(drf && (drf->secondary.unresolved || drf->secondary.redundant), message, 5013, fired);
}

int kc_lnprf_rule_5014(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  const Kc_Drf *drf = tol->geo.upper.drf;
  return kc_tolmod_decide(drf && (drf->tertiary.unresolved || drf->tertiary.redundant), message, 5014, fired);
}

int kc_lnprf_rule_5040(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_negative_size(tol, 1, message, 5040, fired);
}

// The condition holds for MMC, RFS and LMC alike, since it compares with none; an explicit RFS on
// the zone counts too.
int kc_lnprf_rule_5050(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(kc_tmhelp2_upper_modifier(tol) != KC_MOD_NONE, message, 5050, fired);
}

// Reads the same shape field as rule 5102, so the conditions of the two cannot both hold for one
// tolerance.
int kc_lnprf_rule_5100(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_DIAMETRAL, message, 5100, fired);
}

int kc_lnprf_rule_5102(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_SPHERICAL, message, 5102, fired);
}

// A line profile needs the direction of its line elements.
int kc_lnprf_rule_5110(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(!tol->geo.upper.has_direction, message, 5110, fired);
}

int kc_lnprf_rule_5120(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.has_refinement, message, 5120, fired);
}

int kc_lnprf_rule_5130(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.has_projected, message, 5130, fired);
}

// Stands in the ANSI82 and ISO tables but not in the ANSI94 one, so a composite callout passes
// unremarked there.
int kc_lnprf_rule_5150(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.composite, message, 5150, fired);
}

int kc_lnprf_rule_5500(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_not_applicable(tol, message, 5500, fired);
}

int kc_lnprf_rule_5522(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_self_datum(tol, message, 5522, fired);
}

int kc_lnprf_rule_5523(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_member_datum(tol, message, 5523, fired);
}

int kc_lnprf_rule_5536(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_primary_holds_nothing(tol, message, 5536, fired);
}

int kc_lnprf_rule_5537(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_secondary_adds_nothing(tol, message, 5537, fired);
}

// either segment's DRF primary contacts lie on one line or coincide.
int kc_lnprf_rule_5530(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_primary_contacts(tol, 1, message, 5530, fired);
}

// On a primary plane, all secondary contacts coincide (either segment).
int kc_lnprf_rule_5531(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_secondary_contacts(tol, 1, message, 5531, fired);
}

// A plane level on more targets than it takes: primary, secondary, tertiary.
int kc_lnprf_rule_5532(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_too_many_targets(tol, 1, 0, message, 5532, fired);
}

// The second argument picks the level: 1, 2 and 3 in rules 5532, 5533 and 5534, which otherwise
// make the same call.
int kc_lnprf_rule_5533(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_too_many_targets(tol, 2, 0, message, 5533, fired);
}

int kc_lnprf_rule_5534(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_too_many_targets(tol, 3, 0, message, 5534, fired);
}

int kc_lnprf_rule_5538(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_tertiary_adds_nothing(tol, message, 5538, fired);
}
