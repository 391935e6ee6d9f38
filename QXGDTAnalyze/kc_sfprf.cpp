// Surface Profile: classification, controlled degrees of freedom and rules.
#include "kc_sfprf.h"

#include "kc_drf.h"
#include "kc_feat.h"
#include "kc_fncft.h"
#include "kc_ftype.h"
#include "kc_gdtol.h"
#include "kc_tmhelp2.h"
#include "kc_tol.h"

#include <initializer_list>

namespace {

// The rules that compare a lower segment with its upper one, 6026, 6028 and 6029, are neither here
// nor in the ISO table, so that comparison is made only under ANSI94.
const Kc_TolRule kAnsi82[] = {
    kc_sfprf_rule_6002, kc_sfprf_rule_6003, kc_sfprf_rule_6004, kc_sfprf_rule_6005, kc_sfprf_rule_6006,
    kc_sfprf_rule_6008, kc_sfprf_rule_6009, kc_sfprf_rule_6010, kc_sfprf_rule_6013, kc_sfprf_rule_6014,
    kc_sfprf_rule_6040, kc_sfprf_rule_6050, kc_sfprf_rule_6100, kc_sfprf_rule_6102, kc_sfprf_rule_6110,
    kc_sfprf_rule_6130, kc_sfprf_rule_6522, kc_sfprf_rule_6523, kc_sfprf_rule_6525, kc_sfprf_rule_6530,
    kc_sfprf_rule_6531, kc_sfprf_rule_6532, kc_sfprf_rule_6533, kc_sfprf_rule_6534, kc_sfprf_rule_6536,
    kc_sfprf_rule_6537, kc_sfprf_rule_6538,
};

// ANSI94 leaves out the LMC datum modifier and pairs the two segment records.
const Kc_TolRule kAnsi94[] = {
    kc_sfprf_rule_6002, kc_sfprf_rule_6003, kc_sfprf_rule_6004, kc_sfprf_rule_6006, kc_sfprf_rule_6008,
    kc_sfprf_rule_6009, kc_sfprf_rule_6010, kc_sfprf_rule_6013, kc_sfprf_rule_6014, kc_sfprf_rule_6026,
    kc_sfprf_rule_6028, kc_sfprf_rule_6029, kc_sfprf_rule_6040, kc_sfprf_rule_6050, kc_sfprf_rule_6100,
    kc_sfprf_rule_6102, kc_sfprf_rule_6110, kc_sfprf_rule_6130, kc_sfprf_rule_6522, kc_sfprf_rule_6523,
    kc_sfprf_rule_6525, kc_sfprf_rule_6530, kc_sfprf_rule_6531, kc_sfprf_rule_6532, kc_sfprf_rule_6533,
    kc_sfprf_rule_6534, kc_sfprf_rule_6536, kc_sfprf_rule_6537, kc_sfprf_rule_6538,
};

// ISO leaves out the LMC datum modifier, the label check and the zone direction.
const Kc_TolRule kIso[] = {
    kc_sfprf_rule_6002, kc_sfprf_rule_6003, kc_sfprf_rule_6004, kc_sfprf_rule_6006, kc_sfprf_rule_6008,
    kc_sfprf_rule_6009, kc_sfprf_rule_6013, kc_sfprf_rule_6014, kc_sfprf_rule_6040, kc_sfprf_rule_6050,
    kc_sfprf_rule_6100, kc_sfprf_rule_6102, kc_sfprf_rule_6130, kc_sfprf_rule_6522, kc_sfprf_rule_6523,
    kc_sfprf_rule_6525, kc_sfprf_rule_6530, kc_sfprf_rule_6531, kc_sfprf_rule_6532, kc_sfprf_rule_6533,
    kc_sfprf_rule_6534, kc_sfprf_rule_6536, kc_sfprf_rule_6537, kc_sfprf_rule_6538,
};

// N is deduced from the array, so the count handed to the runner follows the table by itself when
// a rule is added or removed.
template <int N>
int run(Kc_Tolerance *tol, const Kc_TolRule (&rules)[N], int *count) {
  return kc_tolmod_run_rules(tol, rules, N, count);
}

// Shared by the classification and rule 6525, so both carry the DRF's degrees of freedom into the
// feature's frame with the same angle argument.
constexpr double kFreeCarryAngle = 20.0;

// res 1: some datum reference of the DRF carries the modifier.
int reference_carries(const Kc_Drf *drf, int modifier, int *res) {
  *res = 0;
  if (!drf) return 0;
  for (const Kc_DrfLevel *level : {&drf->primary, &drf->secondary, &drf->tertiary}) {
    int n = 0;
    if (kc_ptrls_get_count(&level->datums, &n)) return 1;
    // The test on *res must stay in the loop condition: the body overwrites *res for each datum,
    // so without it a later reference with another modifier would wipe out a match, also one found
    // on an earlier level. A level without a modifier array is passed over.
    for (int i = 0; i < n && level->modifiers && !*res; ++i) {
      int mod = KC_MOD_NONE;
      kc_mod_get(&level->modifiers[i], &mod);
      *res = mod == modifier;
    }
  }
  return 0;
}

// The upper-segment record of a lower-segment record: among the feature's
// own tolerances, the one with the negated element id and no lower flag.
int find_partner(const Kc_Tolerance *tol, Kc_Tolerance **partner) {
  *partner = nullptr;
  // Having no partner is a normal outcome, not a failure: an upper segment, a tolerance outside a
  // pair or one without a feature returns 0 with *partner null, and the callers then leave their
  // rule unfired.
  if (!tol->geo.profile_pair || !tol->geo.lower_segment || !tol->feature) return 0;
  const Kc_PtrList &list = tol->feature->tolerances;
  int n = 0;
  if (kc_ptrls_get_count(&list, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(&list, i, &p)) return 1;
    Kc_Tolerance *t = static_cast<Kc_Tolerance *>(p);
    // Both halves of the handle count: a lower record with element id 40 pairs only with id -40 of
    // the same document, and a second lower record is refused even if its id fits.
    if (t != tol && !t->geo.lower_segment && t->handle.document_id == tol->handle.document_id &&
        t->handle.element_id == -tol->handle.element_id) {
      *partner = t;
      return 0;
    }
  }
  return 0;
}

// res 1: two levels of equal datum count differ in a modifier position by
// position; equal 0 when the counts differ.
int level_modifiers_differ(const Kc_DrfLevel &a, const Kc_DrfLevel &b, int *equal_counts, int *differ) {
  int na = 0, nb = 0;
  *differ = 0;
  if (kc_ptrls_get_count(&a.datums, &na) || kc_ptrls_get_count(&b.datums, &nb)) return 1;
  *equal_counts = na == nb;
  // With unequal counts there is no position by position comparison to make, so *differ stays 0
  // and the caller has to look at *equal_counts to tell this from a real match.
  if (!*equal_counts) return 0;
  // Order matters: MMC, RFS against RFS, MMC counts as a difference although both levels carry the
  // same modifiers. If either array is missing, no difference is reported.
  for (int i = 0; i < na && a.modifiers && b.modifiers && !*differ; ++i)
    *differ = a.modifiers[i].value != b.modifiers[i].value;
  return 0;
}

// res 1: some datum of level a is not among the datums of level b.
int level_not_within(const Kc_DrfLevel &a, const Kc_DrfLevel &b, int *res) {
  *res = 0;
  int n = 0;
  if (kc_ptrls_get_count(&a.datums, &n)) return 1;
  // This is a one-way subset test. Datums A against A, B give 0, while A, B against A give 1; an
  // empty level a is within any level, because the loop never runs.
  for (int i = 0; i < n && !*res; ++i) {
    void *p = nullptr;
    int found = 0;
    if (kc_ptrls_get(&a.datums, i, &p) || kc_ptrls_find(&b.datums, p, &found)) return 1;
    *res = !found;
  }
  return 0;
}

}  // namespace

// The three-way choice at the end depends on which degrees of freedom are left after masking.
// Location takes precedence over orientation, and orientation over form, so only one of these
// three is explicit; size is settled separately and is never more than implied.
int kc_sfprf_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) {
  *location = *orientation = *form = *size = *surface = 0;
  Kc_Feature *f = tol->feature;
  int size_feature = 0, pattern = 0;
  if (f && (kc_szfet_is_size_feature(f, &size_feature) || kc_feat_is_pattern(f, &pattern))) return 1;
  *size = size_feature || pattern ? KC_CONTROL_IMPLIED : KC_CONTROL_NONE;
  const Kc_Drf *drf = tol->geo.upper.drf;
  // Without datums, or without a feature to map them to, the zone can hold nothing but the form,
  // so location, orientation and surface keep the zeros set at the top.
  if (!drf || !f) {
    *form = KC_CONTROL_EXPLICIT;
    return 0;
  }
  *form = KC_CONTROL_IMPLIED;
  Kc_DofMask set{0};
  // The DRF states its degrees of freedom in its own frame, so they have to be carried into the
  // feature's frame before they can be combined with the feature's mask.
  if (kc_dof_map_to_frame_general(&drf->dof, &drf->frame, &f->frame, kFreeCarryAngle, &set)) return 1;
  // A degree of freedom counts only if the DRF, the feature and the tolerance all have it. If TZ
  // and RX survive, location is explicit and orientation implied; if only RX survives, orientation
  // is explicit; if nothing survives, form is.
  set.word &= f->dof.word & tol->controlled_dof.word & KC_DOF_ALL;
  if (set.word & KC_DOF_TRANSLATIONS) {
    *location = KC_CONTROL_EXPLICIT;
    *orientation = KC_CONTROL_IMPLIED;
    *surface = 1;
  } else if (set.word & KC_DOF_ROTATIONS) {
    *orientation = KC_CONTROL_EXPLICIT;
  } else {
    *form = KC_CONTROL_EXPLICIT;
  }
  return 0;
}

int kc_sfprf_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask) {
  // Either everything or nothing: the presence of a DRF decides, not which datums it names. The
  // narrowing to what the datums and the feature really share happens in the classification.
  return tol->geo.upper.drf ? kc_dof_set_all(mask) : kc_dof_set_none(mask);
}

int kc_sfprf_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return run(tol, kAnsi82, fired); }
int kc_sfprf_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return run(tol, kAnsi94, fired); }
int kc_sfprf_run_rules_iso(Kc_Tolerance *tol, int *fired) { return run(tol, kIso, fired); }

// All rules share one convention: the return value is nonzero only when a call fails, while a
// broken rule is reported through *fired with the message filled in. The number passed on
// identifies the rule and must match the function's own.
int kc_sfprf_rule_6002(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_tertiary_gap(tol, message, 6002, fired);
}

int kc_sfprf_rule_6003(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_other_datums(tol, message, 6003, fired);
}

int kc_sfprf_rule_6004(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int repeated = 0;
  *fired = 0;
  // *fired is cleared before this call, so that an early error return does not leave the caller
  // with an old value.
  if (kc_tolmod_drf_repeated_datum(tol->geo.upper.drf, &repeated)) return 1;
  return kc_tolmod_decide(repeated, message, 6004, fired);
}

int kc_sfprf_rule_6005(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int has = 0;
  *fired = 0;
  // A tolerance without a DRF needs no check here, because reference_carries answers 0 for a null
  // frame.
  if (reference_carries(tol->geo.upper.drf, KC_MOD_LMC, &has)) return 1;
  return kc_tolmod_decide(has, message, 6005, fired);
}

int kc_sfprf_rule_6006(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int has = 0;
  *fired = 0;
  if (reference_carries(tol->geo.upper.drf, KC_MOD_RFS, &has)) return 1;
  return kc_tolmod_decide(has, message, 6006, fired);
}

int kc_sfprf_rule_6008(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  // Rules 6008 and 6009 use the same helper and differ only in the condition constant, which has
  // to be kept in step with the message number.
  return kc_tolmod_rule_datum_feature(tol, KC_DFT_MODIFIED_NOT_SIZE, message, 6008, fired);
}

int kc_sfprf_rule_6009(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_datum_feature(tol, KC_DFT_MATERIAL_NO_SIZE_TOL, message, 6009, fired);
}

int kc_sfprf_rule_6010(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_bad_label(tol, message, 6010, fired);
}

int kc_sfprf_rule_6013(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  const Kc_Drf *drf = tol->geo.upper.drf;
  // Either flag is enough to fire. Without a DRF the condition is false, so a profile with no
  // datums passes; rule 6014 makes the same test on the tertiary level.
  return kc_tolmod_decide(drf && (drf->secondary.unresolved || drf->secondary.redundant), message, 6013, fired);
}

int kc_sfprf_rule_6014(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  const Kc_Drf *drf = tol->geo.upper.drf;
  return kc_tolmod_decide(drf && (drf->tertiary.unresolved || drf->tertiary.redundant), message, 6014, fired);
}

// The lower segment's zone must be smaller than the upper one's.
int kc_sfprf_rule_6026(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  Kc_Tolerance *partner = nullptr;
  *fired = 0;
  if (find_partner(tol, &partner)) return 1;
  if (!partner) return 0;
  double mine = 0.0, theirs = 0.0;
  if (kc_gdtol_get_upper_size(tol, &mine) || kc_gdtol_get_upper_size(partner, &theirs)) return 1;
  // Written as a negation so that equal zones fire too: 0.1 under 0.2 passes, 0.2 under 0.2 does
  // not. A size that is not a number would fire as well.
  return kc_tolmod_decide(!(mine < theirs), message, 6026, fired);
}

int kc_sfprf_rule_6028(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  Kc_Tolerance *partner = nullptr;
  *fired = 0;
  if (find_partner(tol, &partner)) return 1;
  // Modifiers can only be compared when both segments have a frame; otherwise the rule stays
  // silent.
  if (!partner || !tol->geo.upper.drf || !partner->geo.upper.drf) return 0;
  const Kc_Drf &r = *tol->geo.upper.drf, &p = *partner->geo.upper.drf;
  int equal = 0, differ = 0;
  if (level_modifiers_differ(r.primary, p.primary, &equal, &differ)) return 1;
  // The secondary level is reached only if the primary counts agree and their modifiers match. A
  // count mismatch leaves differ at 0 and so does not fire here, and the tertiary level is not
  // compared.
  if (equal && !differ && level_modifiers_differ(r.secondary, p.secondary, &equal, &differ)) return 1;
  return kc_tolmod_decide(differ, message, 6028, fired);
}

// The lower segment's datums must follow the upper one's: its primary among
// the partner's primary, its secondary among the partner's secondary, and
// no tertiary.
int kc_sfprf_rule_6029(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  Kc_Tolerance *partner = nullptr;
  *fired = 0;
  if (find_partner(tol, &partner)) return 1;
  if (!partner || !tol->geo.upper.drf || !partner->geo.upper.drf) return 0;
  const Kc_Drf &r = *tol->geo.upper.drf, &p = *partner->geo.upper.drf;
  int rp = 0, rs = 0, rt = 0, ro = 0, pp = 0, ps = 0, pt = 0, po = 0, res = 0;
  if (kc_tolmod_drf_counts(&r, &rp, &rs, &rt, &ro) || kc_tolmod_drf_counts(&p, &pp, &ps, &pt, &po)) return 1;
  // The order of these two tests matters: an upper segment with an empty primary level fires at
  // once, even if the lower one is empty too. Only after that does an empty lower primary end the
  // rule quietly.
  if (pp == 0) return kc_tolmod_decide(1, message, 6029, fired);
  if (rp == 0) return 0;
  if (level_not_within(r.primary, p.primary, &res)) return 1;
  if (!res) {
    if (ps == 0) {
      res = 1;
    } else if (level_not_within(r.secondary, p.secondary, &res)) {
      return 1;
    }
  }
  if (!res) res = rt > 0;
  return kc_tolmod_decide(res, message, 6029, fired);
}

int kc_sfprf_rule_6040(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_negative_size(tol, message, 6040, fired);
}

int kc_sfprf_rule_6050(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  // Any modifier on the zone itself fires, whichever it is; modifiers on the datum references are
  // the business of rules 6005 and 6006.
  return kc_tolmod_decide(kc_tmhelp2_upper_modifier(tol) != KC_MOD_NONE, message, 6050, fired);
}

int kc_sfprf_rule_6100(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  // Rules 6100 and 6102 read the same shape field, so at most one of them can fire for a
  // tolerance.
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_DIAMETRAL, message, 6100, fired);
}

int kc_sfprf_rule_6102(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_SPHERICAL, message, 6102, fired);
}

int kc_sfprf_rule_6110(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.has_direction, message, 6110, fired);
}

int kc_sfprf_rule_6130(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.has_projected, message, 6130, fired);
}

int kc_sfprf_rule_6522(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_self_datum(tol, message, 6522, fired);
}

int kc_sfprf_rule_6523(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_member_datum(tol, message, 6523, fired);
}

// A translation of the feature that the frame leaves free.
int kc_sfprf_rule_6525(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  const Kc_Drf *drf = tol->geo.upper.drf;
  Kc_Feature *f = tol->feature;
  // If the feature's own degrees of freedom are incomplete, a missing translation could not be
  // told from one that does not exist, so the rule gives no verdict.
  if (!drf || !f || f->dof_incomplete) return 0;
  Kc_DofMask held{0}, free{0}, translations{0}, both{0};
  if (kc_dof_map_free_to_frame(&drf->dof, &drf->frame, &f->frame, kFreeCarryAngle, &held)) return 1;
  // The complement also contains rotations, which the intersection with the feature's translations
  // removes. If the frame holds TX and TY and the feature has TX, TY and TZ, then TZ remains and
  // the rule fires; a feature with only TX and TY leaves nothing. Unlike the classification, this
  // ignores the tolerance's controlled mask.
  kc_dof_not(&held, &free);
  kc_dof_translations_only(&f->dof, &translations);
  kc_dof_and(&translations, &free, &both);
  int any = 0;
  kc_dof_is_any(&both, &any);
  return kc_tolmod_decide(any, message, 6525, fired);
}

int kc_sfprf_rule_6536(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_primary_holds_nothing(tol, message, 6536, fired);
}

int kc_sfprf_rule_6537(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_secondary_adds_nothing(tol, message, 6537, fired);
}

// The DRF's primary contacts lie on one line or coincide.
int kc_sfprf_rule_6530(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_primary_contacts(tol, 0, message, 6530, fired);
}

// On a primary plane, all secondary contacts coincide.
int kc_sfprf_rule_6531(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_secondary_contacts(tol, 0, message, 6531, fired);
}

// A plane level on more targets than it takes: primary, secondary, tertiary.
int kc_sfprf_rule_6532(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_too_many_targets(tol, 1, 0, message, 6532, fired);
}

int kc_sfprf_rule_6533(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_too_many_targets(tol, 2, 0, message, 6533, fired);
}

int kc_sfprf_rule_6534(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  // The level argument counts from 1, so 3 is the tertiary level; rules 6532 to 6534 differ only
  // in it and in the message number.
  return kc_tmhelp2_rule_too_many_targets(tol, 3, 0, message, 6534, fired);
}

int kc_sfprf_rule_6538(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_tertiary_adds_nothing(tol, message, 6538, fired);
}
