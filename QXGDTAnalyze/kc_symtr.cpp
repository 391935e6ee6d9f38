// Symmetry: classification, controlled degrees of freedom and rules.
#include "kc_symtr.h"

#include "kc_drf.h"
#include "kc_feat.h"
#include "kc_ftype.h"
#include "kc_tmhelp2.h"
#include "kc_tol.h"

namespace {

// The single rule here fires unconditionally, so every symmetry tolerance is reported under this
// standard.
const Kc_TolRule kAnsi82[] = {kc_symtr_rule_14999};

// Adding a rule function has no effect until it is listed in the table of each standard it belongs
// to.
const Kc_TolRule kAnsi94[] = {
    kc_symtr_rule_14000, kc_symtr_rule_14002, kc_symtr_rule_14004, kc_symtr_rule_14006, kc_symtr_rule_14008,
    kc_symtr_rule_14009, kc_symtr_rule_14010, kc_symtr_rule_14040, kc_symtr_rule_14050, kc_symtr_rule_14100,
    kc_symtr_rule_14102, kc_symtr_rule_14120, kc_symtr_rule_14130, kc_symtr_rule_14140, kc_symtr_rule_14150,
    kc_symtr_rule_14500, kc_symtr_rule_14509, kc_symtr_rule_14522, kc_symtr_rule_14523, kc_symtr_rule_14610,
};

// ISO reports the zone shapes under ids of its own and checks axial
// features against the datum as well.
const Kc_TolRule kIso[] = {
    kc_symtr_rule_14000, kc_symtr_rule_14002, kc_symtr_rule_14004, kc_symtr_rule_14006, kc_symtr_rule_14008,
    kc_symtr_rule_14040, kc_symtr_rule_14101, kc_symtr_rule_14103, kc_symtr_rule_14120, kc_symtr_rule_14130,
    kc_symtr_rule_14140, kc_symtr_rule_14150, kc_symtr_rule_14522, kc_symtr_rule_14523, kc_symtr_rule_14611,
};

// N is deduced from the array, so the count passed on always matches the table, even after rules
// are added or removed.
template <int N>
int run(Kc_Tolerance *tol, const Kc_TolRule (&rules)[N], int *count) {
  return kc_tolmod_run_rules(tol, rules, N, count);
}

// Wraps the datum counts of the upper segment for the rules below, which read p, s and t; o is
// filled but not used by them.
int counts(const Kc_Tolerance *tol, int *p, int *s, int *t, int *o) {
  return kc_tolmod_drf_counts(tol->geo.upper.drf, p, s, t, o);
}

// res 1: the slot's or tab's mid-plane does not carry the primary datum
// line or plane; 0 for another primary kind or without a DRF.
int midplane_off_datum(Kc_Tolerance *tol, int *res) {
  *res = 0;
  const Kc_Drf *drf = tol->geo.upper.drf;
  if (!drf) return 0;
  const int kind = drf->primary.kind;
  // Without a line or plane to compare there is nothing to decide here. Rule 14000 covers a
  // missing DRF and rule 14006 a primary datum of another kind.
  if (kind != KC_VG_AXIS && kind != KC_VG_PLANE) return 0;
  Kc_Plane mid;
  int on = 0;
  if (kc_plfet_get_plane(tol->feature, &mid)) return 1;
  // A datum axis has to lie in the mid-plane, while a datum plane has to coincide with it. For a
  // mid-plane at x = 0, a datum axis along Z through x = 5 gives on = 0 and therefore res = 1.
  if (kind == KC_VG_AXIS) {
    if (kc_line_is_in_plane(&drf->primary.line, &mid, &on)) return 1;
  } else if (kc_plane_is_coplanar(&mid, &drf->primary.plane, &on)) {
    return 1;
  }
  *res = !on;
  return 0;
}

int is_slot_tab(int type) { return type == KC_FT_SLOT || type == KC_FT_TAB; }

}  // namespace

// The answer is the same for every symmetry tolerance, so the tolerance argument is unnamed and
// unread: location is controlled explicitly, orientation follows from it, and form and size are
// not controlled.
int kc_symtr_classify(Kc_Tolerance *, int *location, int *orientation, int *form, int *size, int *surface) {
  *location = KC_CONTROL_EXPLICIT;
  *orientation = KC_CONTROL_IMPLIED;
  *form = KC_CONTROL_NONE;
  *size = KC_CONTROL_NONE;
  *surface = 0;
  return 0;
}

int kc_symtr_get_dof_mask(Kc_Tolerance *, Kc_DofMask *mask) {
  // Assigns the whole word, replacing any bits already in the mask: translation along Z plus the
  // rotations about X and Y.
  mask->word = KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY;
  return 0;
}

int kc_symtr_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return run(tol, kAnsi82, fired); }
int kc_symtr_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return run(tol, kAnsi94, fired); }
int kc_symtr_run_rules_iso(Kc_Tolerance *tol, int *fired) { return run(tol, kIso, fired); }

int kc_symtr_rule_14000(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int p = 0, s = 0, t = 0, o = 0;
  *fired = 0;
  if (counts(tol, &p, &s, &t, &o)) return 1;
  // Fires both without a DRF and with a DRF that has no primary datum.
  return kc_tolmod_decide(!tol->geo.upper.drf || p < 1, message, 14000, fired);
}

int kc_symtr_rule_14002(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int p = 0, s = 0, t = 0, o = 0;
  *fired = 0;
  if (counts(tol, &p, &s, &t, &o)) return 1;
  // Symmetry takes a primary datum only, so one secondary datum is enough to fire; rule 14004 does
  // the same for a tertiary one.
  return kc_tolmod_decide(s >= 1, message, 14002, fired);
}

int kc_symtr_rule_14004(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int p = 0, s = 0, t = 0, o = 0;
  *fired = 0;
  if (counts(tol, &p, &s, &t, &o)) return 1;
  return kc_tolmod_decide(t >= 1, message, 14004, fired);
}

int kc_symtr_rule_14006(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  const Kc_Drf *drf = tol->geo.upper.drf;
  // A missing DRF does not fire here, as rule 14000 already reports it and the user would
  // otherwise get two messages for one cause.
  const int bad = drf && drf->primary.kind != KC_VG_AXIS && drf->primary.kind != KC_VG_PLANE;
  return kc_tolmod_decide(bad, message, 14006, fired);
}

int kc_symtr_rule_14008(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_primary_datum_modifier(tol, message, 14008, fired);
}

int kc_symtr_rule_14009(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_unsized_datum(tol, KC_TMH2_ANY_MODIFIER, message, 14009, fired);
}

int kc_symtr_rule_14010(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_bad_label(tol, message, 14010, fired);
}

int kc_symtr_rule_14040(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_negative_size(tol, 1, message, 14040, fired);
}

int kc_symtr_rule_14050(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  // Fires for any modifier on the tolerance value. It is listed for ANSI 94 but not for ISO.
  return kc_tolmod_decide(kc_tmhelp2_upper_modifier(tol) != KC_MOD_NONE, message, 14050, fired);
}

int kc_symtr_rule_14100(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  // The same test as rule 14101. Only the message id differs: this one is in the ANSI 94 table,
  // the other in the ISO table, so one run never reports both.
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_DIAMETRAL, message, 14100, fired);
}

int kc_symtr_rule_14101(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_DIAMETRAL, message, 14101, fired);
}

int kc_symtr_rule_14102(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  // Paired with rule 14103 in the same way, for the spherical zone.
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_SPHERICAL, message, 14102, fired);
}

int kc_symtr_rule_14103(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_SPHERICAL, message, 14103, fired);
}

int kc_symtr_rule_14120(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  // This rule and the three after it each turn one flag of the tolerance into a message:
  // refinement, projected zone, unequal zone and composite frame. All four are in both the ANSI 94
  // and the ISO table.
  return kc_tolmod_decide(tol->geo.upper.has_refinement, message, 14120, fired);
}

int kc_symtr_rule_14130(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.has_projected, message, 14130, fired);
}

int kc_symtr_rule_14140(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.unequal, message, 14140, fired);
}

int kc_symtr_rule_14150(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.composite, message, 14150, fired);
}

int kc_symtr_rule_14500(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_not_applicable(tol, message, 14500, fired);
}

int kc_symtr_rule_14509(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_unsized_feature(tol, KC_TMH2_ANY_MODIFIER, message, 14509, fired);
}

int kc_symtr_rule_14522(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_self_datum(tol, message, 14522, fired);
}

int kc_symtr_rule_14523(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_member_datum(tol, message, 14523, fired);
}

int kc_symtr_rule_14610(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int off = 0;
  *fired = 0;
  // Only slots and tabs have the mid-plane the check needs. Other feature types return with fired
  // at 0 and no error.
  if (!is_slot_tab(kc_tmhelp2_feature_type(tol))) return 0;
  if (midplane_off_datum(tol, &off)) return 1;
  return kc_tolmod_decide(off, message, 14610, fired);
}

// Axial features against the datum too; slots and tabs as in 14610.
int kc_symtr_rule_14611(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  const Kc_Drf *drf = tol->geo.upper.drf;
  Kc_Line axis;
  int has = 0, off = 0;
  // Whether the feature has an axis decides the branch: axial features compare that axis, slots
  // and tabs their mid-plane. A feature that is neither keeps off = 0 and does not fire.
  if (kc_tmhelp2_feature_axis(tol, &axis, &has)) return 1;
  if (has) {
    // Left to rule 14000, which reports the missing DRF itself.
    if (!drf) return 0;
    int on = 0;
    if (drf->primary.kind == KC_VG_AXIS) {
      // Axis against axis must share one line, so a parallel but shifted datum axis fires. Against
      // a datum plane the feature axis only has to lie somewhere in it.
      if (kc_line_is_collinear(&drf->primary.line, &axis, &on)) return 1;
    } else if (drf->primary.kind == KC_VG_PLANE) {
      if (kc_line_is_in_plane(&axis, &drf->primary.plane, &on)) return 1;
    } else {
      // Another kind of primary datum is the concern of rule 14006, so this one stays silent.
      return 0;
    }
    off = !on;
  } else if (is_slot_tab(kc_tmhelp2_feature_type(tol))) {
    if (midplane_off_datum(tol, &off)) return 1;
  }
  return kc_tolmod_decide(off, message, 14611, fired);
}

// Symmetry is no characteristic of the 1982 standard.
int kc_symtr_rule_14999(Kc_Tolerance *, Kc_Message *message, int *fired) {
  // The constant condition makes the rule fire on every call, without looking at the tolerance.
  return kc_tolmod_decide(1, message, 14999, fired);
}
