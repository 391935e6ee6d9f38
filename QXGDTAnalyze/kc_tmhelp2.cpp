// Conditions shared by the second group of tolerance modules.
#include "kc_tmhelp2.h"

#include "kc_datum.h"
#include "kc_drf.h"
#include "kc_feat.h"
#include "kc_fncft.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_mod.h"
#include "kc_pmtol.h"
#include "kc_ptrls.h"
#include "kc_errqu.h"
#include "kc_mes.h"
#include "kc_tol.h"
#include "kc_tolmod.h"

#include <initializer_list>

namespace {
// Degrees within which the levels' masks are carried for the secondary and
// tertiary level tests.
constexpr double kCarryAngle = 49.5;
}  // namespace

// mod is preset, so KC_MOD_NONE is returned if kc_mod_get writes nothing.
int kc_tmhelp2_upper_modifier(const Kc_Tolerance *tol) {
  int mod = KC_MOD_NONE;
  kc_mod_get(&tol->geo.upper.modifier, &mod);
  return mod;
}

int kc_tmhelp2_feature_type(const Kc_Tolerance *tol) { return tol->feature ? tol->feature->type : KC_FT_NONE; }

namespace {

// Only KC_TMH2_MMC_LMC narrows the choice; any other filter value accepts every modifier except
// KC_MOD_NONE.
int accepts(int filter, int mod) {
  if (filter == KC_TMH2_MMC_LMC) return mod == KC_MOD_MMC || mod == KC_MOD_LMC;
  return mod != KC_MOD_NONE;
}

// res 1: a datum feature of the datum is a feature of size without a size tolerance.
int unsized_size_feature(Kc_Datum *datum, int *res) {
  *res = 0;
  // Only a datum defined by features has its list searched; other kinds leave res at 0.
  if (datum->kind != KC_DATUM_FEATURES) return 0;
  int n = 0;
  if (kc_ptrls_get_count(&datum->features, &n)) return 1;
  // One unsized feature settles the answer and ends the loop. With a toleranced hole followed by
  // an untoleranced pin, the hole leaves res at 0 and the pin sets it to 1.
  for (int i = 0; i < n && !*res; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(&datum->features, i, &p)) return 1;
    Kc_Feature *f = static_cast<Kc_Feature *>(p);
    int size_feature = 0, found = 0;
    Kc_Tolerance *size_tol = nullptr;
    if (kc_szfet_is_size_feature(f, &size_feature)) return 1;
    // A feature without a size, such as a plane, must be passed over before the lookup, or its
    // lack of a size tolerance would count as a finding.
    if (!size_feature) continue;
    if (kc_fncft_find_size_tol(f, &size_tol, &found)) return 1;
    *res = !found;
  }
  return 0;
}

// What a datum must have besides an accepted modifier.
enum DatumTest { kAnyDatum = 0, kUnsizedDatum = 1 };

// Walks the references of the levels in order; stops at the first whose
// modifier the filter accepts and whose datum passes the test.
int first_reference(const Kc_Drf *drf, int levels, int filter, int test, const char **name, int *found) {
  *found = 0;
  // Without a DRF there is no reference to find, which is a normal result. On a find, name refers
  // to the datum's own string, so it must not outlive the datum.
  if (!drf) return 0;
  // The order of this array is the search order, and levels limits how far the search goes: 1
  // looks at the primary level alone, 3 at all of them.
  const Kc_DrfLevel *all[3] = {&drf->primary, &drf->secondary, &drf->tertiary};
  for (int l = 0; l < levels; ++l) {
    const Kc_DrfLevel *level = all[l];
    int n = 0;
    if (kc_ptrls_get_count(&level->datums, &n)) return 1;
    // Modifiers and datums run in parallel, so index i must mean the same reference in both. A
    // level with no modifier array is passed over.
    for (int i = 0; i < n && level->modifiers; ++i) {
      int mod = KC_MOD_NONE;
      kc_mod_get(&level->modifiers[i], &mod);
      // The modifier is tested before the datum is fetched, so the search through datum features
      // runs only for references that could still match.
      if (!accepts(filter, mod)) continue;
      void *p = nullptr;
      if (kc_ptrls_get(&level->datums, i, &p)) return 1;
      Kc_Datum *datum = static_cast<Kc_Datum *>(p);
      if (test != kAnyDatum) {
        int passes = 0;
        if (unsized_size_feature(datum, &passes)) return 1;
        if (!passes) continue;
      }
      *name = datum->name;
      *found = 1;
      return 0;
    }
  }
  return 0;
}

}  // namespace

int kc_tmhelp2_first_modified_datum(const Kc_Drf *drf, int all_levels, int filter, const char **name, int *found) {
  return first_reference(drf, all_levels ? 3 : 1, filter, kAnyDatum, name, found);
}

int kc_tmhelp2_first_unsized_datum(const Kc_Drf *drf, int filter, const char **name, int *found) {
  return first_reference(drf, 3, filter, kUnsizedDatum, name, found);
}

// An axis found here is what the geometry rules 610 and 710 measure against, while rules 11 and 12
// react to its absence. Not finding one is a normal result; 1 is returned only when a query fails.
int kc_tmhelp2_runout_axis(const Kc_Tolerance *tol, Kc_Line *axis, int *found) {
  *found = 0;
  const Kc_Drf *drf = tol->geo.upper.drf;
  if (!drf) return 0;
  int p = 0, s = 0, t = 0, o = 0;
  if (kc_drf_get_counts(drf, &p, &s, &t, &o)) return 1;
  if (t != 0 || o != 0) return 0;
  const Kc_DrfLevel &pri = drf->primary;
  const Kc_DrfLevel &sec = drf->secondary;
  int normal = 0;
  // With an axis as primary, the secondary must be absent or a plane normal to that axis. A second
  // axis, or a plane at a slant, leaves found at 0.
  if (pri.kind == KC_VG_AXIS) {
    if (sec.kind == KC_VG_NONE) {
      *axis = pri.line;
      *found = 1;
    } else if (sec.kind == KC_VG_PLANE) {
      if (kc_line_is_normal_to_plane(&pri.line, &sec.plane, &normal)) return 1;
      if (normal) {
        *axis = pri.line;
        *found = 1;
      }
    }
  } else if (pri.kind == KC_VG_PLANE && sec.kind == KC_VG_AXIS) {
    // In the reversed order the axis comes from the secondary level, and the same normality test
    // applies with the roles exchanged.
    if (kc_line_is_normal_to_plane(&sec.line, &pri.plane, &normal)) return 1;
    if (normal) {
      *axis = sec.line;
      *found = 1;
    }
  }
  return 0;
}

// The radii are needed only as arguments and are dropped. has turns 1 only after the end points
// were read successfully; a null feature takes the default branch and yields has 0.
int kc_tmhelp2_axis_of(Kc_Feature *f, Kc_Line *axis, int *has) {
  *has = 0;
  double r1 = 0.0, r2 = 0.0;
  // The end points are read directly: a line built point by point refuses a
  // first point that happens to equal the stale second one.
  switch (f ? f->type : KC_FT_NONE) {
    case KC_FT_HOLE:
    case KC_FT_PIN:
      if (kc_hlpin_get_cylinder(f, &axis->Pt1, &axis->Pt2, &r1)) return 1;
      break;
    case KC_FT_TAPERED_HOLE:
    case KC_FT_TAPERED_PIN:
      if (kc_taper_get_axis_points(f, &axis->Pt1, &r1, &axis->Pt2, &r2)) return 1;
      break;
    case KC_FT_COMPLEX_HOLE:
    case KC_FT_COMPLEX_PIN:
      if (kc_cxhpn_get_axis(f, &axis->Pt1, &axis->Pt2)) return 1;
      break;
    case KC_FT_COAXIAL_PATTERN:
      if (kc_coxpt_get_axis(f, axis)) return 1;
      break;
    default:
      return 0;
  }
  *has = 1;
  return 0;
}

int kc_tmhelp2_feature_axis(const Kc_Tolerance *tol, Kc_Line *axis, int *has) {
  return kc_tmhelp2_axis_of(tol->feature, axis, has);
}

namespace {

// Offset 610 asks whether a planar feature is normal to the datum axis, offset 710 whether a hole,
// pin or coaxial pattern is collinear with it. res 1 means that the relation does not hold.
int runout_geometry_rule(Kc_Tolerance *tol, long offset, int *res) {
  *res = 0;
  const int type = kc_tmhelp2_feature_type(tol);
  Kc_Line datum_axis;
  int found = 0;
  // The type tests come first, so features to which the rule does not apply cost no axis query and
  // cannot fail in one.
  if (offset == 610 && type != KC_FT_PLANE) return 0;
  if (offset == 710 && type != KC_FT_HOLE && type != KC_FT_PIN && type != KC_FT_COAXIAL_PATTERN) return 0;
  if (kc_tmhelp2_runout_axis(tol, &datum_axis, &found)) return 1;
  // Without a datum axis there is nothing to compare with, so this rule stays silent; rule 11
  // reports that case.
  if (!found) return 0;
  if (offset == 610) {
    Kc_Plane plane;
    int normal = 0;
    if (kc_plnft_get_plane(tol->feature, &plane) || kc_line_is_normal_to_plane(&datum_axis, &plane, &normal))
      return 1;
    *res = !normal;
    return 0;
  }
  Kc_Line feature_axis;
  int has = 0, collinear = 0;
  if (kc_tmhelp2_feature_axis(tol, &feature_axis, &has)) return 1;
  if (!has) return 0;
  // Both points of the datum axis on the feature's axis line.
  if (kc_line_is_collinear(&feature_axis, &datum_axis, &collinear)) return 1;
  *res = !collinear;
  return 0;
}

}  // namespace

int kc_tmhelp2_runout_rule(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  *fired = 0;
  // The remainder strips the module's block, which lets both runout modules share one switch: with
  // a block at 5000, id 5610 gives offset 610. This relies on blocks being multiples of 1000.
  const long offset = id % 1000;
  const Kc_GdTolSegment &up = tol->geo.upper;
  const Kc_Drf *drf = up.drf;
  int p = 0, s = 0, t = 0, o = 0, res = 0;
  if (kc_tolmod_drf_counts(drf, &p, &s, &t, &o)) return 1;
  switch (offset) {
    // One datum at any level is enough to keep this rule quiet; it fires only when all four counts
    // are 0.
    case 0: res = p + s + t + o < 1; break;
    case 2: res = t >= 1; break;
    case 3: res = o >= 1; break;
    case 4:
      if (kc_tolmod_drf_repeated_datum(drf, &res)) return 1;
      break;
    // This case returns by itself instead of going through kc_tolmod_decide, because its message
    // also needs the datum's name as token 1.
    case 8: {
      const char *name = nullptr;
      if (kc_tmhelp2_first_modified_datum(drf, 1, KC_TMH2_ANY_MODIFIER, &name, &res)) return 1;
      if (!res) return 0;
      *fired = 1;
      return kc_tolmod_fire(message, id) || kc_mes_set_token(message, 1, name);
    }
    case 10:
      if (kc_tolmod_drf_bad_label(drf, &res)) return 1;
      break;
    case 11:
    case 12: {
      Kc_Line line;
      int found = 0;
      if (kc_tmhelp2_runout_axis(tol, &line, &found)) return 1;
      // Both rules need a missing axis. Rule 12 further wants a primary axis built from more than
      // two datums, so p = 3 can fire and p = 2 cannot. Whenever rule 12 fires, the condition of
      // rule 11 holds as well.
      res = !found && (offset == 11 || (drf && drf->primary.kind == KC_VG_AXIS && p > 2));
      break;
    }
    case 40:
      if (kc_tolmod_seg_negative_size(&up, &res)) return 1;
      break;
    case 50: res = kc_tmhelp2_upper_modifier(tol) != KC_MOD_NONE; break;
    case 100: res = up.shape == KC_ZONE_DIAMETRAL; break;
    case 102: res = up.shape == KC_ZONE_SPHERICAL; break;
    case 110: res = up.has_direction; break;
    case 120: res = up.has_refinement; break;
    case 130: res = up.has_projected; break;
    case 140: res = up.unequal; break;
    case 150: res = tol->geo.composite; break;
    case 500:
      if (kc_tolmod_not_applicable(tol, &res)) return 1;
      break;
    case 536:
      // Needs a DRF and a controlled mask with a flag: a runout that
      // controls nothing (on a Plane) leaves nothing for a datum to constrain.
      if (!drf) return 0;
      if (kc_tolmod_dof_primary_unused(tol, 0, &res)) return 1;
      break;
    case 537:
      // Both levels must hold a datum before the secondary can be judged, and this test also comes
      // before drf is dereferenced on the next line.
      if (p < 1 || s < 1) return 0;
      // A planar feature on a primary plane is exempt from the secondary test.
      if (kc_tmhelp2_feature_type(tol) == KC_FT_PLANE && drf->primary.kind == KC_VG_PLANE) return 0;
      if (kc_tolmod_dof_secondary_unused(tol, kCarryAngle, 0, &res)) return 1;
      break;
    case 610:
    case 710:
      if (runout_geometry_rule(tol, offset, &res)) return 1;
      break;
    default:
      kc_errqu_post(KC_ERR_UNEXPECTED, "kc_tmhelp2", __LINE__, "");
      return 1;
  }
  // Every case that only sets res ends here, so firing and the value of *fired are settled in one
  // place.
  return kc_tolmod_decide(res, message, id, fired);
}

namespace {

// fired is set before the message calls, so a failure while filling in the message returns 1 with
// fired already 1. The token follows the firing, as in offset 8 of the runout rules.
int fire_named(int found, const char *name, Kc_Message *message, long id, int *fired) {
  *fired = found ? 1 : 0;
  if (!found) return 0;
  return kc_tolmod_fire(message, id) || kc_mes_set_token(message, 1, name);
}

}  // namespace

int kc_tmhelp2_rule_primary_datum_modifier(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  const char *name = nullptr;
  int found = 0;
  *fired = 0;
  // The 0 confines the search to the primary level, so a modifier on a secondary or tertiary
  // reference does not fire this rule.
  if (kc_tmhelp2_first_modified_datum(tol->geo.upper.drf, 0, KC_TMH2_ANY_MODIFIER, &name, &found)) return 1;
  return fire_named(found, name, message, id, fired);
}

int kc_tmhelp2_rule_unsized_datum(Kc_Tolerance *tol, int filter, Kc_Message *message, long id, int *fired) {
  const char *name = nullptr;
  int found = 0;
  *fired = 0;
  if (kc_tmhelp2_first_unsized_datum(tol->geo.upper.drf, filter, &name, &found)) return 1;
  return fire_named(found, name, message, id, fired);
}

int kc_tmhelp2_rule_negative_size(Kc_Tolerance *tol, int lower, Kc_Message *message, long id, int *fired) {
  int up = 0, lo = 0;
  *fired = 0;
  if (kc_tolmod_seg_negative_size(&tol->geo.upper, &up)) return 1;
  // The lower segment is read only for a composite tolerance, and only if the caller asks for it.
  if (lower && tol->geo.composite && kc_tolmod_seg_negative_size(&tol->geo.lower, &lo)) return 1;
  return kc_tolmod_decide(up || lo, message, id, fired);
}

int kc_tmhelp2_rule_unsized_feature(Kc_Tolerance *tol, int filter, Kc_Message *message, long id, int *fired) {
  *fired = 0;
  // The feature's modifier goes through the same filter as the datum references do, so both kinds
  // of rule agree on which modifiers count. A tolerance without a feature is no finding.
  if (!tol->feature || !accepts(filter, kc_tmhelp2_upper_modifier(tol))) return 0;
  int size_feature = 0, found = 0;
  Kc_Tolerance *size_tol = nullptr;
  if (kc_szfet_is_size_feature(tol->feature, &size_feature)) return 1;
  if (!size_feature) return 0;
  if (kc_fncft_find_size_tol(tol->feature, &size_tol, &found)) return 1;
  return kc_tolmod_decide(!found, message, id, fired);
}

// Equal limits fire too: low 10.0 and high 10.0 is a finding, 9.9 and 10.1 is not. The negated
// comparison also fires if either limit is not a number.
int kc_tmhelp2_rule_pm_limits_crossed(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  double low = 0.0, high = 0.0, nominal = 0.0;
  int has = 0;
  Kc_Vector direction;
  *fired = 0;
  if (kc_pmtol_get_limits_by_mode(tol, 0, &low, &high, &nominal, &has, &direction)) return 1;
  return kc_tolmod_decide(!(high > low), message, id, fired);
}

int kc_tmhelp2_rule_pm_nominal_outside(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  double low = 0.0, high = 0.0, nominal = 0.0;
  int has = 0;
  Kc_Vector direction;
  *fired = 0;
  if (kc_pmtol_get_limits_by_mode(tol, 0, &low, &high, &nominal, &has, &direction)) return 1;
  return kc_tolmod_decide(nominal < low || nominal > high, message, id, fired);
}

// With members 0 the feature itself is looked up in the datum's collected features; otherwise its
// member list is intersected with them. A missing datum or feature, or an empty member list, is no
// finding.
int kc_tmhelp2_rule_pm_feature_is_datum(Kc_Tolerance *tol, int members, Kc_Message *message, long id, int *fired) {
  *fired = 0;
  Kc_Datum *datum = tol->pm.measured_from;
  Kc_Feature *f = tol->feature;
  if (!datum || !f) return 0;
  int found = 0;
  if (!members) {
    if (kc_ptrls_find(&datum->collected, f, &found)) return 1;
  } else {
    int n = 0;
    if (kc_ptrls_get_count(&f->members, &n)) return 1;
    if (n == 0) return 0;
    Kc_PtrList common;
    if (kc_ptrls_init(&common, 1)) return 1;
    // n held the member count and now receives the number of shared entries. The common list is
    // only scratch space and is freed before rc is checked, so a failure does not leak it.
    const int rc = kc_ptrls_intersect(&f->members, &datum->collected, &common, &n);
    kc_ptrls_free(&common);
    if (rc) return 1;
    found = n > 0;
  }
  return kc_tolmod_decide(found, message, id, fired);
}

int kc_tmhelp2_rule_pm_primary_contacts(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  int res = 0;
  *fired = 0;
  // Plus/minus rules take the DRF from tol->pm, not from the upper geometric segment that the
  // other rules read.
  if (kc_tolmod_drf_primary_contacts_degenerate(tol->pm.drf, &res)) return 1;
  return kc_tolmod_decide(res, message, id, fired);
}

int kc_tmhelp2_rule_pm_too_many_targets(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  int res = 0;
  *fired = 0;
  if (kc_tolmod_drf_too_many_targets(tol->pm.drf, 1, &res)) return 1;
  return kc_tolmod_decide(res, message, id, fired);
}

int kc_tmhelp2_pm_primary_kind(const Kc_Tolerance *tol) { return tol->pm.drf ? tol->pm.drf->primary.kind : KC_VG_NONE; }

// A feature with no degrees of freedom to constrain is no finding.
int kc_tmhelp2_rule_primary_holds_nothing(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  int res = 0;
  *fired = 0;
  if (!tol->feature) return 0;
  // The feature's own dof mask is passed in here, whereas the runout rules 536 and 537 call
  // variants that take no mask.
  if (kc_tolmod_dof_primary_unused_of(tol, &tol->feature->dof, 0, &res)) return 1;
  return kc_tolmod_decide(res, message, id, fired);
}

int kc_tmhelp2_rule_secondary_adds_nothing(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  int res = 0;
  *fired = 0;
  if (!tol->feature) return 0;
  // The secondary is judged by what it adds to the primary, so the carry angle must be the one
  // used in the tertiary test for both to see the same secondary mask.
  if (kc_tolmod_dof_secondary_unused_of(tol, &tol->feature->dof, kCarryAngle, 0, &res)) return 1;
  return kc_tolmod_decide(res, message, id, fired);
}

int kc_tmhelp2_rule_tertiary_adds_nothing(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  int res = 0;
  *fired = 0;
  if (!tol->feature) return 0;
  if (kc_tolmod_dof_tertiary_unused_of(tol, &tol->feature->dof, kCarryAngle, 0, 1, &res)) return 1;
  return kc_tolmod_decide(res, message, id, fired);
}

namespace {

// Gives nullptr unless the caller wants the lower segment and the tolerance is composite, so the
// rules below can pass the result straight on as an absent DRF.
Kc_Drf *lower_drf(const Kc_Tolerance *tol, int lower) {
  return lower && tol->geo.composite ? tol->geo.lower.drf : nullptr;
}

}  // namespace

int kc_tmhelp2_rule_primary_contacts(Kc_Tolerance *tol, int lower, Kc_Message *message, long id, int *fired) {
  int up = 0, lo = 0;
  *fired = 0;
  if (kc_tolmod_drf_primary_contacts_degenerate(tol->geo.upper.drf, &up)) return 1;
  // One degenerate level is enough to fire, so the lower DRF is tested only when the upper one
  // gave no finding.
  if (!up && kc_tolmod_drf_primary_contacts_degenerate(lower_drf(tol, lower), &lo)) return 1;
  return kc_tolmod_decide(up || lo, message, id, fired);
}

int kc_tmhelp2_rule_secondary_contacts(Kc_Tolerance *tol, int lower, Kc_Message *message, long id, int *fired) {
  int up = 0, lo = 0;
  *fired = 0;
  if (kc_tolmod_drf_secondary_contacts_degenerate(tol->geo.upper.drf, &up)) return 1;
  // The lower segment is consulted in the same way as for the primary contacts: only after the
  // upper one has passed.
  if (!up && kc_tolmod_drf_secondary_contacts_degenerate(lower_drf(tol, lower), &lo)) return 1;
  return kc_tolmod_decide(up || lo, message, id, fired);
}

int kc_tmhelp2_rule_too_many_targets(Kc_Tolerance *tol, int level, int lower, Kc_Message *message, long id,
                                     int *fired) {
  int up = 0, lo = 0;
  *fired = 0;
  Kc_Drf *drf = tol->geo.upper.drf;
  if (kc_tolmod_drf_too_many_targets(drf, level, &up)) return 1;
  // The range check keeps level - 1 within the three entries of the array; other levels get only
  // the upper test.
  if (!up && level >= 1 && level <= 3) {
    // An upper level that is no plane ends the test; a plane within its
    // count, or no upper DRF, passes it on to the lower segment.
    const Kc_DrfLevel *levels[3] = {drf ? &drf->primary : nullptr, drf ? &drf->secondary : nullptr,
                                    drf ? &drf->tertiary : nullptr};
    // The null test must come first, since without an upper DRF all the entries are null. For
    // level 2, an upper secondary plane that passed moves on to the lower DRF, while an upper
    // secondary axis ends the test with no finding.
    const int go_on = !drf || levels[level - 1]->kind == KC_VG_PLANE;
    if (go_on && kc_tolmod_drf_too_many_targets(lower_drf(tol, lower), level, &lo)) return 1;
  }
  return kc_tolmod_decide(up || lo, message, id, fired);
}
