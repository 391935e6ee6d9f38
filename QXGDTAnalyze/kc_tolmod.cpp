// Rule running and the segment conditions shared by the tolerance modules.
#include "kc_tolmod.h"

#include "kc_core.h"
#include "kc_datum.h"
#include "kc_drf.h"
#include "kc_eps.h"
#include "kc_feat.h"
#include "kc_fncft.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_line.h"
#include "kc_plane.h"
#include "kc_mes.h"
#include "kc_mesqu.h"
#include "kc_reffr.h"
#include "kc_tol.h"
#include "kc_vec.h"

#include <initializer_list>

// Runs a table of rules over one tolerance and supplies the conditions those rules are built from.
// Each rule gets the shared message; when its condition holds, kc_tolmod_decide sets fired and
// fills the message through kc_tolmod_fire, and the loop here pushes it and counts it. A non-zero
// return means failure and ends the run, which is separate from fired; messages pushed before it
// stay queued. Conditions on a segment's datums reach the frame through kc_tolmod_seg_drf, and a
// null frame is a normal case. Degree-of-freedom tests map masks into the feature's own frame
// before comparing them.
int kc_tolmod_run_rules(Kc_Tolerance *tol, const Kc_TolRule *rules, int rule_count, int *count) {
  *count = 0;
  // One record for the whole run; a rule that fires re-initialises it.
  Kc_Message message;
  kc_mes_init(&message, 0, "");
  for (int i = 0; i < rule_count; ++i) {
    int fired = 0;
    if (rules[i](tol, &message, &fired)) return 1;
    if (!fired) continue;
    if (kc_mesqu_push(&message)) return 1;
    ++*count;
  }
  return 0;
}

// Initialises the record with the id and the path of the rules message file. Tokens set earlier
// belong to the old content, so they have to be set after this call.
int kc_tolmod_fire(Kc_Message *message, long id) {
  char *path = nullptr;
  if (kc_core_get_rules_msg_file(&path)) return 1;
  return kc_mes_init(message, id, path);
}

// Writes fired on both paths, so a caller need not clear it unless it can return earlier. If
// building the message fails, fired is already 1 while the return is 1; the return value must be
// looked at first, as the rule loop does.
int kc_tolmod_decide(int condition, Kc_Message *message, long id, int *fired) {
  *fired = condition ? 1 : 0;
  return condition ? kc_tolmod_fire(message, id) : 0;
}

// A frame marked drf_on_feature is treated as no frame at all. Reading seg->drf directly would
// bypass that, so the conditions here go through this function.
Kc_Drf *kc_tolmod_seg_drf(const Kc_GdTolSegment *seg) { return seg->drf_on_feature ? nullptr : seg->drf; }

int kc_tolmod_seg_counts(const Kc_GdTolSegment *seg, int *primary, int *secondary, int *tertiary, int *other) {
  return kc_tolmod_drf_counts(kc_tolmod_seg_drf(seg), primary, secondary, tertiary, other);
}

// The counts are zeroed first, so a null frame gives four zeros and success. Callers can then
// compare counts without a null test of their own.
int kc_tolmod_drf_counts(const Kc_Drf *drf, int *primary, int *secondary, int *tertiary, int *other) {
  *primary = *secondary = *tertiary = *other = 0;
  if (!drf) return 0;
  if (kc_ptrls_get_count(&drf->primary.datums, primary)) return 1;
  if (kc_ptrls_get_count(&drf->secondary.datums, secondary)) return 1;
  if (kc_ptrls_get_count(&drf->tertiary.datums, tertiary)) return 1;
  return kc_ptrls_get_count(&drf->other_datums, other);
}

// A datum at any place counts, the ones outside the three levels included.
int kc_tolmod_seg_has_datums(const Kc_GdTolSegment *seg, int *res) {
  int p = 0, s = 0, t = 0, o = 0;
  *res = 0;
  if (kc_tolmod_seg_counts(seg, &p, &s, &t, &o)) return 1;
  *res = p > 0 || s > 0 || t > 0 || o > 0;
  return 0;
}

// The zero tolerance keeps rounding noise from being taken for a negative value: with a tolerance
// of 0.001, -0.0005 passes and -0.01 does not. Either of the two stored sizes is enough to give 1.
int kc_tolmod_seg_negative_size(const Kc_GdTolSegment *seg, int *res) {
  double zero = 0.0;
  kc_eps_get_zero(&zero);
  *res = seg->size_callout < -zero || seg->size_stat < -zero;
  return 0;
}

// Relies on the enum keeping the axial types in one unbroken run from KC_FT_HOLE to
// KC_FT_COMPLEX_PIN; a type inserted between them becomes axial.
int kc_tolmod_is_axial_type(int type) { return type >= KC_FT_HOLE && type <= KC_FT_COMPLEX_PIN; }
int kc_tolmod_is_axial_pattern_type(int type) {
  return type == KC_FT_COAXIAL_PATTERN || type == KC_FT_PARALLEL_AXIAL_PATTERN;
}
// Slots and tabs count as planar along with planes, so later code asks them for a plane and not
// for an axis.
int kc_tolmod_is_planar_type(int type) { return type == KC_FT_PLANE || type == KC_FT_SLOT || type == KC_FT_TAB; }

namespace {

// A tolerance without a feature yields KC_FT_NONE, which lets the type-based rules run without a
// null test.
int feature_type(const Kc_Tolerance *tol) { return tol->feature ? tol->feature->type : KC_FT_NONE; }

// All datums of the frame: primary, secondary, tertiary, then the others,
// appended to a list the caller initialised with duplicates allowed.
int collect_datums(const Kc_Drf *drf, Kc_PtrList *list) {
  // The fourth list matters: a datum outside the three levels can also be repeated, badly labelled
  // or established by the feature.
  const Kc_PtrList *parts[4] = {&drf->primary.datums, &drf->secondary.datums, &drf->tertiary.datums,
                                &drf->other_datums};
  for (const Kc_PtrList *p : parts)
    if (kc_ptrls_append_list(list, p)) return 1;
  return 0;
}

// res 1 when some datum reference of the three levels carries the modifier.
int has_reference_modifier(const Kc_Drf *drf, int value, int *res) {
  *res = 0;
  // The other datums are left out, since modifiers are stored per level.
  for (const Kc_DrfLevel *level : {&drf->primary, &drf->secondary, &drf->tertiary}) {
    int n = 0;
    if (kc_ptrls_get_count(&level->datums, &n)) return 1;
    // Modifiers run parallel to the datums, entry i belonging to datum i. A level without a
    // modifier array is skipped.
    for (int i = 0; i < n && level->modifiers; ++i) {
      int mod = 0;
      kc_mod_get(&level->modifiers[i], &mod);
      if (mod == value) {
        *res = 1;
        return 0;
      }
    }
  }
  return 0;
}

}  // namespace

// The result is 1 as soon as one datum of the frame shares at least one feature with the given
// list. The frame must not be null.
int kc_tolmod_features_establish_datum(const Kc_Drf *drf, const Kc_PtrList *features, int *res) {
  *res = 0;
  Kc_PtrList all;
  if (kc_ptrls_init(&all, 1)) return 1;
  int n = 0;
  int rc = collect_datums(drf, &all) || kc_ptrls_get_count(&all, &n);
  for (int i = 0; !rc && i < n && !*res; ++i) {
    void *p = nullptr;
    // Leaves the loop instead of the function, so the combined list is still released below.
    if ((rc = kc_ptrls_get(&all, i, &p))) break;
    Kc_Datum *datum = static_cast<Kc_Datum *>(p);
    // Datums made from targets are passed over and cannot produce a match here.
    if (datum->kind == KC_DATUM_TARGETS) continue;
    Kc_PtrList common;
    int count = 0;
    if ((rc = kc_ptrls_init(&common, 0))) break;
    // The size of the intersection is held in count, so the temporary list can be released before
    // the result is worked out.
    rc = kc_ptrls_intersect(features, &datum->collected, &common, &count);
    kc_ptrls_free(&common);
    *res = !rc && count > 0;
  }
  kc_ptrls_free(&all);
  return rc ? 1 : 0;
}

// Because of kc_tolmod_seg_drf, a segment whose frame is marked drf_on_feature fires this rule
// like one without a frame.
int kc_tolmod_rule_no_datums(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  int has = 0;
  *fired = 0;
  if (kc_tolmod_seg_has_datums(&tol->geo.upper, &has)) return 1;
  return kc_tolmod_decide(!has, message, id, fired);
}

int kc_tolmod_rule_tertiary_gap(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  int p = 0, s = 0, t = 0, o = 0;
  *fired = 0;
  if (kc_tolmod_seg_counts(&tol->geo.upper, &p, &s, &t, &o)) return 1;
  // Fires when a tertiary datum stands without both levels before it. Counts 1, 0, 1 fire; 1, 1, 1
  // and 1, 1, 0 do not.
  return kc_tolmod_decide(t > 0 && (s == 0 || p == 0), message, id, fired);
}

int kc_tolmod_rule_other_datums(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  int p = 0, s = 0, t = 0, o = 0;
  *fired = 0;
  if (kc_tolmod_seg_counts(&tol->geo.upper, &p, &s, &t, &o)) return 1;
  return kc_tolmod_decide(o > 0, message, id, fired);
}

int kc_tolmod_seg_repeated_datum(const Kc_GdTolSegment *seg, int *res) {
  return kc_tolmod_drf_repeated_datum(kc_tolmod_seg_drf(seg), res);
}

// Looks for each datum among the ones after it, across all levels. For A, B, A the search for the
// first entry starts at index 1 and hits index 2.
int kc_tolmod_drf_repeated_datum(const Kc_Drf *drf, int *res) {
  *res = 0;
  if (!drf) return 0;
  Kc_PtrList all;
  // Duplicates have to be allowed in this list; otherwise the repetition being looked for would be
  // lost while collecting.
  if (kc_ptrls_init(&all, 1)) return 1;
  int n = 0;
  int rc = collect_datums(drf, &all) || kc_ptrls_get_count(&all, &n);
  // The last entry has nothing after it, so the loop ends one short. Lists of 0 or 1 entries never
  // enter it.
  for (int i = 0; !rc && i + 1 < n && !*res; ++i) {
    void *p = nullptr;
    int at = 0;
    rc = kc_ptrls_get(&all, i, &p) || kc_ptrls_find_from(&all, i + 1, p, &at, res);
  }
  kc_ptrls_free(&all);
  return rc ? 1 : 0;
}

int kc_tolmod_rule_repeated_datum(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  int repeated = 0;
  *fired = 0;
  if (kc_tolmod_seg_repeated_datum(&tol->geo.upper, &repeated)) return 1;
  return kc_tolmod_decide(repeated, message, id, fired);
}

int kc_tolmod_rule_datum_rfs(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  int has = 0;
  *fired = 0;
  const Kc_Drf *drf = kc_tolmod_seg_drf(&tol->geo.upper);
  // Without a frame there is no reference that could carry a modifier, so the rule stays silent.
  if (!drf) return 0;
  if (has_reference_modifier(drf, KC_MOD_RFS, &has)) return 1;
  return kc_tolmod_decide(has, message, id, fired);
}

int kc_tolmod_rule_primary_not_axis_plane(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  *fired = 0;
  const Kc_Drf *drf = kc_tolmod_seg_drf(&tol->geo.upper);
  if (!drf) return 0;
  // Reads the kind stored on the primary level, so the level must have been resolved before the
  // rule runs.
  const int kind = drf->primary.kind;
  return kc_tolmod_decide(kind != KC_VG_AXIS && kind != KC_VG_PLANE, message, id, fired);
}

int kc_tolmod_seg_level_unusable(const Kc_GdTolSegment *seg, int level, int *res) {
  *res = 0;
  const Kc_Drf *drf = kc_tolmod_seg_drf(seg);
  if (!drf) return 0;
  // Level 2 selects the secondary and every other value the tertiary. Callers must not pass 1 in
  // the hope of reaching the primary.
  const Kc_DrfLevel &l = level == 2 ? drf->secondary : drf->tertiary;
  *res = l.unresolved || l.redundant;
  return 0;
}

int kc_tolmod_rule_level_unusable(Kc_Tolerance *tol, int level, Kc_Message *message, long id, int *fired) {
  int unusable = 0;
  // fired needs no clearing beforehand, since nothing returns before kc_tolmod_decide sets it.
  kc_tolmod_seg_level_unusable(&tol->geo.upper, level, &unusable);
  return kc_tolmod_decide(unusable, message, id, fired);
}

int kc_tolmod_rule_negative_size(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  int negative = 0;
  *fired = 0;
  if (kc_tolmod_seg_negative_size(&tol->geo.upper, &negative)) return 1;
  return kc_tolmod_decide(negative, message, id, fired);
}

int kc_tolmod_rule_rfs(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  int mod = 0;
  kc_mod_get(&tol->geo.upper.modifier, &mod);
  // Fires on an explicitly stored RFS; a tolerance with no modifier has KC_MOD_NONE and stays
  // silent.
  return kc_tolmod_decide(mod == KC_MOD_RFS, message, id, fired);
}

namespace {
// The lower segment is considered only for a composite tolerance.
int refined(const Kc_Tolerance *tol) {
  return tol->geo.upper.has_refinement || (tol->geo.composite && tol->geo.lower.has_refinement);
}
}  // namespace

int kc_tolmod_rule_refinement(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  return kc_tolmod_decide(refined(tol), message, id, fired);
}

// Complements the refinement rule: a composite tolerance fires exactly one of the two conditions,
// and a single-segment tolerance never fires this one.
int kc_tolmod_rule_composite_unrefined(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  return kc_tolmod_decide(tol->geo.composite && !refined(tol), message, id, fired);
}

int kc_tolmod_rule_diametral_not_axial(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  const int type = feature_type(tol);
  // Patterns of axes are accepted beside single axial features. With no feature the type is
  // neither, so a diametral zone then fires the rule.
  const int axial = kc_tolmod_is_axial_type(type) || kc_tolmod_is_axial_pattern_type(type);
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_DIAMETRAL && !axial, message, id, fired);
}

int kc_tolmod_rule_self_datum(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  *fired = 0;
  const Kc_Drf *drf = kc_tolmod_seg_drf(&tol->geo.upper);
  if (!drf || !tol->feature) return 0;
  Kc_PtrList self;
  if (kc_ptrls_init(&self, 0)) return 1;
  int found = 0;
  // Wraps the feature in a one-entry list to reuse the list comparison. The wrapper is released
  // before rc is examined, so both outcomes free it.
  int rc = kc_ptrls_add(&self, tol->feature) || kc_tolmod_features_establish_datum(drf, &self, &found);
  kc_ptrls_free(&self);
  if (rc) return 1;
  return kc_tolmod_decide(found, message, id, fired);
}

int kc_tolmod_rule_member_datum(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  *fired = 0;
  const Kc_Drf *drf = kc_tolmod_seg_drf(&tol->geo.upper);
  if (!drf || !tol->feature) return 0;
  int members = 0, found = 0;
  if (kc_ptrls_get_count(&tol->feature->members, &members)) return 1;
  // A feature without members cannot establish a datum through them, so the comparison is skipped.
  if (members == 0) return 0;
  if (kc_tolmod_features_establish_datum(drf, &tol->feature->members, &found)) return 1;
  return kc_tolmod_decide(found, message, id, fired);
}

int kc_tolmod_rule_modifier_on_surface(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  const int type = feature_type(tol);
  // Covers planes and the types from KC_FT_TAPERED_HOLE to KC_FT_COMPLEX_PIN, which again depends
  // on the enum order. Slots and tabs are not included.
  const int surface = type == KC_FT_PLANE || (type >= KC_FT_TAPERED_HOLE && type <= KC_FT_COMPLEX_PIN);
  int mod = 0;
  kc_mod_get(&tol->geo.upper.modifier, &mod);
  return kc_tolmod_decide(surface && mod != KC_MOD_NONE, message, id, fired);
}

int kc_tolmod_rule_projected_planar(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  const int planar = kc_tolmod_is_planar_type(feature_type(tol));
  return kc_tolmod_decide(planar && tol->geo.upper.has_projected, message, id, fired);
}

// Answers from the feature type alone: orientation is always explicit, and form is implied for a
// plane but for no other type, slots and tabs included.
int kc_tolmod_orient_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size,
                              int *surface) {
  *location = KC_CONTROL_NONE;
  *orientation = KC_CONTROL_EXPLICIT;
  *form = feature_type(tol) == KC_FT_PLANE ? KC_CONTROL_IMPLIED : KC_CONTROL_NONE;
  *size = KC_CONTROL_NONE;
  *surface = 0;
  return 0;
}

namespace {
// Angle within which a zone axis is taken for a feature-frame axis.
constexpr double kZoneAxisAngle = 20.0;
}  // namespace

// First builds the mask the zone shape would control, then keeps its rotations. The output is
// cleared at the start, so a failing mapping leaves an empty mask.
int kc_tolmod_orient_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask) {
  kc_dof_clear(mask);
  const Kc_DofMask rotations{KC_DOF_ROTATIONS};
  Kc_DofMask zone{0};
  const Kc_GdTolSegment &up = tol->geo.upper;
  switch (up.shape) {
    case KC_ZONE_DIAMETRAL:
      // The two translations are dropped by the final intersection, which leaves RX and RY for a
      // diametral zone.
      zone.word = KC_DOF_TX | KC_DOF_TY | KC_DOF_RX | KC_DOF_RY;
      break;
    case KC_ZONE_NON_DIAMETRAL: {
      // Without a direction or a feature the zone cannot be placed, so its mask stays empty and
      // the result is no rotation at all.
      if (!up.has_direction || !tol->feature) break;
      Kc_RefFrame zone_frame;
      kc_reffr_init(&zone_frame);
      if (kc_reffr_set_axes_z(&zone_frame, &up.direction)) return 1;
      // In the zone's own frame z is the zone direction, so the zone between two planes holds the
      // shift along z and the tilts about x and y. The mapping restates these in the feature's
      // axes.
      const Kc_DofMask across{KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY};
      if (kc_dof_map_to_frame(&across, &zone_frame, &tol->feature->frame, kZoneAxisAngle, &zone)) return 1;
      break;
    }
    case KC_ZONE_SPHERICAL:
      // Consists of translations alone, so intersecting with the rotations gives an empty mask for
      // a spherical zone.
      zone.word = KC_DOF_TRANSLATIONS;
      break;
    default:
      break;
  }
  return kc_dof_and(&rotations, &zone, mask);
}

int kc_tolmod_dof_primary_unused(Kc_Tolerance *tol, int rotations_only, int *res) {
  return kc_tolmod_dof_primary_unused_of(tol, &tol->controlled_dof, rotations_only, res);
}

// The result is 1 when the base mask and the mapped primary mask have nothing in common. An empty
// base, no frame or no feature gives 0, meaning that nothing can be judged and not that the
// primary is used.
int kc_tolmod_dof_primary_unused_of(Kc_Tolerance *tol, const Kc_DofMask *base, int rotations_only, int *res) {
  *res = 0;
  const Kc_Drf *drf = kc_tolmod_seg_drf(&tol->geo.upper);
  int any = 0;
  kc_dof_is_any(base, &any);
  if (!any || !drf || !tol->feature) return 0;
  // t works on a copy, as the rotation filter below must not touch the caller's base mask.
  Kc_DofMask p{0}, t = *base, both{0};
  // Uses the free-mask mapping, unlike the secondary and tertiary tests; the two mappings should
  // not be swapped.
  if (kc_dof_map_free_to_frame(&drf->primary.masked_dof, &drf->frame, &tol->feature->frame, kZoneAxisAngle, &p))
    return 1;
  if (rotations_only) kc_dof_rotations_only(&t, &t);
  kc_dof_and(&t, &p, &both);
  kc_dof_is_any(&both, &any);
  *res = !any;
  return 0;
}

int kc_tolmod_dof_secondary_unused(Kc_Tolerance *tol, double angle, int rotations_only, int *res) {
  return kc_tolmod_dof_secondary_unused_of(tol, &tol->controlled_dof, angle, rotations_only, res);
}

// Tests whether the secondary adds anything to what the primary has already taken. With base RX
// and RY and a primary holding RX, RY is left: a secondary holding RY gives 0, one holding just RZ
// gives 1.
int kc_tolmod_dof_secondary_unused_of(Kc_Tolerance *tol, const Kc_DofMask *base, double angle, int rotations_only,
                                      int *res) {
  *res = 0;
  const Kc_Drf *drf = kc_tolmod_seg_drf(&tol->geo.upper);
  int any = 0;
  kc_dof_is_any(base, &any);
  if (!any || !drf || !tol->feature) return 0;
  int np = 0, ns = 0, nt = 0, no = 0;
  if (kc_tolmod_drf_counts(drf, &np, &ns, &nt, &no)) return 1;
  // An absent primary or secondary is a matter for other rules, so it gives 0 here.
  if (np < 1 || ns < 1) return 0;
  const Kc_RefFrame *to = &tol->feature->frame;
  Kc_DofMask p{0}, s{0}, t{0}, both{0};
  // The masks are stored relative to the datum frame, while base refers to the feature. They must
  // be mapped before any subtraction, or RX of one frame would be set against RX of the other.
  if (kc_dof_map_to_frame(&drf->primary.masked_dof, &drf->frame, to, angle, &p)) return 1;
  if (kc_dof_map_to_frame(&drf->secondary.masked_dof, &drf->frame, to, angle, &s)) return 1;
  // If the primary already covers the whole base, t is empty and the secondary counts as unused.
  kc_dof_subtract(base, &p, &t);
  if (rotations_only) kc_dof_rotations_only(&t, &t);
  kc_dof_and(&t, &s, &both);
  kc_dof_is_any(&both, &any);
  *res = !any;
  return 0;
}

namespace {

// Evaluates one KC_DFT test on a single feature of a datum together with the modifier of the
// reference. An unknown test gives 0 and no error.
int datum_feature_meets(Kc_Feature *f, int modifier, int test, int *res) {
  *res = 0;
  int size = 0;
  if (kc_szfet_is_size_feature(f, &size)) return 1;
  switch (test) {
    case KC_DFT_MODIFIED_NOT_SIZE:
      *res = modifier != KC_MOD_NONE && !size;
      return 0;
    case KC_DFT_MATERIAL_NO_SIZE_TOL: {
      // Only MMC and LMC on a feature of size need a size tolerance; this check also spares the
      // lookup in the other cases.
      if (!size || (modifier != KC_MOD_MMC && modifier != KC_MOD_LMC)) return 0;
      Kc_Tolerance *size_tol = nullptr;
      int found = 0;
      if (kc_fncft_find_size_tol(f, &size_tol, &found)) return 1;
      *res = !found;
      return 0;
    }
    case KC_DFT_RFS_SIZE:
      *res = modifier == KC_MOD_RFS && size;
      return 0;
    case KC_DFT_NONE_SIZE:
      *res = modifier == KC_MOD_NONE && size;
      return 0;
    default:
      return 0;
  }
}

}  // namespace

// Returns the first match in level order, primary before tertiary, and leaves datum null when
// there is none. A null datum with a 0 return is therefore the normal negative answer.
int kc_tolmod_find_datum_reference(Kc_Drf *drf, int test, Kc_Datum **datum) {
  *datum = nullptr;
  Kc_DrfLevel *levels[3] = {&drf->primary, &drf->secondary, &drf->tertiary};
  for (Kc_DrfLevel *level : levels) {
    int n = 0;
    if (kc_ptrls_get_count(&level->datums, &n)) return 1;
    for (int i = 0; i < n && level->modifiers; ++i) {
      void *p = nullptr;
      if (kc_ptrls_get(&level->datums, i, &p)) return 1;
      Kc_Datum *d = static_cast<Kc_Datum *>(p);
      int kind = 0, modifier = 0, count = 0;
      kc_datum_get_kind(d, &kind);
      // Datums of another kind are skipped before their features are requested.
      if (kind != KC_DATUM_FEATURES) continue;
      kc_mod_get(&level->modifiers[i], &modifier);
      Kc_PtrList *features = nullptr;
      if (kc_datum_get_datum_features(d, &features, &count)) return 1;
      // One matching feature is enough for a datum built from several.
      for (int j = 0; j < count; ++j) {
        void *fp = nullptr;
        int res = 0;
        if (kc_ptrls_get(features, j, &fp)) return 1;
        if (datum_feature_meets(static_cast<Kc_Feature *>(fp), modifier, test, &res)) return 1;
        if (res) {
          *datum = d;
          return 0;
        }
      }
    }
  }
  return 0;
}

// A single bad label sets the result, and later good ones do not reset it.
int kc_tolmod_drf_bad_label(const Kc_Drf *drf, int *res) {
  *res = 0;
  if (!drf) return 0;
  Kc_PtrList all;
  if (kc_ptrls_init(&all, 1)) return 1;
  int n = 0;
  int rc = collect_datums(drf, &all) || kc_ptrls_get_count(&all, &n);
  // Every label is checked; one message covers them all.
  for (int i = 0; !rc && i < n; ++i) {
    void *p = nullptr;
    int valid = 1;
    rc = kc_ptrls_get(&all, i, &p) || kc_datum_check_label(static_cast<Kc_Datum *>(p)->name, &valid);
    if (!rc && !valid) *res = 1;
  }
  kc_ptrls_free(&all);
  return rc ? 1 : 0;
}

int kc_tolmod_not_applicable(Kc_Tolerance *tol, int *res) {
  *res = 0;
  // With no feature there is nothing to compare the type with, so the tolerance is not reported.
  if (!tol->feature) return 0;
  int applies = 0;
  if (kc_fncft_tol_applies(tol->feature, tol->type, &applies)) return 1;
  *res = !applies;
  return 0;
}

// Applies the same condition as KC_DFT_MATERIAL_NO_SIZE_TOL, but to the toleranced feature and the
// upper segment's modifier instead of a datum reference.
int kc_tolmod_material_without_size_tol(Kc_Tolerance *tol, int *res) {
  *res = 0;
  if (!tol->feature) return 0;
  int size = 0, mod = 0;
  if (kc_szfet_is_size_feature(tol->feature, &size)) return 1;
  kc_mod_get(&tol->geo.upper.modifier, &mod);
  if (!size || (mod != KC_MOD_MMC && mod != KC_MOD_LMC)) return 0;
  Kc_Tolerance *size_tol = nullptr;
  int found = 0;
  if (kc_fncft_find_size_tol(tol->feature, &size_tol, &found)) return 1;
  *res = !found;
  return 0;
}

int kc_tolmod_rule_datum_feature(Kc_Tolerance *tol, int test, Kc_Message *message, long id, int *fired) {
  *fired = 0;
  if (!kc_tolmod_seg_drf(&tol->geo.upper)) return 0;
  Kc_Datum *datum = nullptr;
  if (kc_tolmod_find_datum_reference(kc_tolmod_seg_drf(&tol->geo.upper), test, &datum)) return 1;
  if (!datum) return 0;
  // Must come before the token is set, because it re-initialises the message and would wipe the
  // datum name.
  if (kc_tolmod_decide(1, message, id, fired)) return 1;
  return kc_mes_set_token(message, 1, datum->name);
}

int kc_tolmod_rule_bad_label(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  int bad = 0;
  *fired = 0;
  if (kc_tolmod_drf_bad_label(kc_tolmod_seg_drf(&tol->geo.upper), &bad)) return 1;
  return kc_tolmod_decide(bad, message, id, fired);
}

int kc_tolmod_rule_not_applicable(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  int res = 0;
  *fired = 0;
  if (kc_tolmod_not_applicable(tol, &res)) return 1;
  return kc_tolmod_decide(res, message, id, fired);
}

int kc_tolmod_rule_material_without_size_tol(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  int res = 0;
  *fired = 0;
  if (kc_tolmod_material_without_size_tol(tol, &res)) return 1;
  return kc_tolmod_decide(res, message, id, fired);
}

// Types not in pattern_types return the feature itself. For a listed type the first subfeature
// stands for the whole pattern; one level is resolved, so a pattern inside a pattern comes back as
// a pattern.
int kc_tolmod_zone_feature(Kc_Feature *f, const int *pattern_types, int type_count, Kc_Feature **out) {
  *out = f;
  for (int i = 0; i < type_count; ++i) {
    if (f->type != pattern_types[i]) continue;
    void *first = nullptr;
    if (kc_ptrls_get(&f->subfeatures, 0, &first)) return 1;
    *out = static_cast<Kc_Feature *>(first);
    return 0;
  }
  return 0;
}

// judged tells whether the other two outputs mean anything. With judged 1 and both relations 0 the
// feature is oblique to the primary; with judged 0 nothing was compared.
int kc_tolmod_primary_relation(Kc_Tolerance *tol, int *judged, int *parallel, int *perpendicular) {
  *judged = *parallel = *perpendicular = 0;
  const Kc_Drf *drf = kc_tolmod_seg_drf(&tol->geo.upper);
  if (!drf || !tol->feature) return 0;
  const Kc_DrfLevel &primary = drf->primary;
  if (primary.kind != KC_VG_PLANE && primary.kind != KC_VG_AXIS) return 0;
  const int type = tol->feature->type;
  const int patterns[2] = {KC_FT_COAXIAL_PATTERN, KC_FT_PARALLEL_AXIAL_PATTERN};
  Kc_Feature *f = nullptr;
  // Planar features are compared by their plane and axial ones by their axis, which gives four
  // pairings with the primary's plane or axis.
  if (kc_tolmod_is_planar_type(type)) {
    Kc_Plane plane;
    if (kc_plfet_get_plane(tol->feature, &plane)) return 1;
    if (primary.kind == KC_VG_PLANE) {
      if (kc_plane_is_parallel(&plane, &primary.plane, parallel)) return 1;
      if (kc_plane_is_perpendicular(&plane, &primary.plane, perpendicular)) return 1;
    } else {
      // Here the line belongs to the datum and the plane to the feature, the reverse of the axial
      // branch below.
      if (kc_line_is_parallel_to_plane(&primary.line, &plane, parallel)) return 1;
      if (kc_line_is_normal_to_plane(&primary.line, &plane, perpendicular)) return 1;
    }
    *judged = 1;
    return 0;
  }
  if (!kc_tolmod_is_axial_type(type) && !kc_tolmod_is_axial_pattern_type(type)) return 0;
  // A pattern has no single axis to ask for, so the axis of its first member is judged.
  if (kc_tolmod_zone_feature(tol->feature, patterns, 2, &f)) return 1;
  Kc_Line axis;
  if (kc_axfet_get_axis(f, &axis)) return 1;
  if (primary.kind == KC_VG_PLANE) {
    if (kc_line_is_parallel_to_plane(&axis, &primary.plane, parallel)) return 1;
    if (kc_line_is_normal_to_plane(&axis, &primary.plane, perpendicular)) return 1;
  } else {
    if (kc_line_is_parallel(&axis, &primary.line, parallel)) return 1;
    if (kc_line_is_perpendicular(&axis, &primary.line, perpendicular)) return 1;
  }
  *judged = 1;
  return 0;
}

// prepare derives the expected direction and reports through its last argument whether there is
// one. The rule stays silent if either the stated or the derived direction is absent.
int kc_tolmod_rule_direction_disagrees(Kc_Tolerance *tol, int (*prepare)(Kc_Tolerance *, Kc_Vector *, int *),
                                       Kc_Message *message, long id, int *fired) {
  *fired = 0;
  if (!tol->geo.upper.has_direction) return 0;
  Kc_Vector derived{0, 0, 0};
  int has = 0, parallel = 0;
  if (prepare(tol, &derived, &has)) return 1;
  if (!has) return 0;
  if (kc_vec_is_parallel(&tol->geo.upper.direction, &derived, &parallel)) return 1;
  return kc_tolmod_decide(!parallel, message, id, fired);
}

// has becomes 1 only after the normal was obtained, so direction may be read when it is set.
int kc_tolmod_plane_direction(Kc_Feature *f, Kc_Vector *direction, int *has) {
  *has = 0;
  int has_plane = 0;
  if (kc_plfet_has_plane(f, &has_plane)) return 1;
  if (!has_plane) return 0;
  Kc_Plane plane;
  if (kc_plfet_get_plane(f, &plane) || kc_plane_get_normal(&plane, direction)) return 1;
  *has = 1;
  return 0;
}

int kc_tolmod_drf_primary_contacts_degenerate(Kc_Drf *drf, int *res) {
  *res = 0;
  // A null frame gives 0 and success, as in the secondary test below.
  return drf ? kc_drf_test_primary_contacts(drf, res) : 0;
}

int kc_tolmod_drf_secondary_contacts_degenerate(Kc_Drf *drf, int *res) {
  *res = 0;
  return drf ? kc_drf_test_secondary_contacts(drf, res) : 0;
}

int kc_tolmod_drf_too_many_targets(Kc_Drf *drf, int level, int *res) {
  *res = 0;
  // Has to come before the array access, which uses level - 1 as its index.
  if (!drf || level < 1 || level > 3) return 0;
  const Kc_DrfLevel *levels[3] = {&drf->primary, &drf->secondary, &drf->tertiary};
  if (levels[level - 1]->kind != KC_VG_PLANE) return 0;
  int count = 0;
  if (kc_drf_count_level_targets(drf, level, &count)) return 1;
  *res = count > 4 - level;
  // The allowance follows the 3-2-1 scheme: 3 targets on a primary plane, 2 on a secondary and 1
  // on a tertiary. Three targets on level 2 exceed 4 - 2 = 2 and give 1.
  return 0;
}

int kc_tolmod_dof_tertiary_unused(Kc_Tolerance *tol, double angle, int rotations_only, int skip_axis_plane,
                                  int *res) {
  return kc_tolmod_dof_tertiary_unused_of(tol, &tol->controlled_dof, angle, rotations_only, skip_axis_plane, res);
}

// Extends the secondary test by one step: what primary and secondary leave of the base must
// overlap the tertiary's mask, otherwise the result is 1.
int kc_tolmod_dof_tertiary_unused_of(Kc_Tolerance *tol, const Kc_DofMask *base, double angle, int rotations_only,
                                     int skip_axis_plane, int *res) {
  *res = 0;
  Kc_Drf *drf = kc_tolmod_seg_drf(&tol->geo.upper);
  int any = 0;
  kc_dof_is_any(base, &any);
  if (!any || !drf || !tol->feature) return 0;
  int np = 0, ns = 0, nt = 0, no = 0;
  if (kc_tolmod_drf_counts(drf, &np, &ns, &nt, &no)) return 1;
  if (np < 1 || ns < 1 || nt < 1) return 0;
  // The caller can exempt frames in which an axis and a plane form a pair; these give 0 without
  // further comparison.
  if (skip_axis_plane) {
    int pair = 0;
    Kc_Line axis;
    if (kc_drf_axis_plane_pair(drf, &pair, &axis)) return 1;
    if (pair) return 0;
  }
  const Kc_RefFrame *to = &tol->feature->frame;
  Kc_DofMask p{0}, s{0}, t{0}, secondary = drf->secondary.masked_dof, both{0};
  int parallel_axes = 0;
  if (kc_drf_axes_parallel(drf, &parallel_axes)) return 1;
  // Two parallel axes together also fix the rotation about their direction, which the secondary's
  // own mask need not show. The bit is added to a local copy before mapping, since RZ refers to
  // the datum frame.
  if (parallel_axes) kc_dof_set_rz(&secondary, &secondary);
  if (kc_dof_map_to_frame(&drf->primary.masked_dof, &drf->frame, to, angle, &p)) return 1;
  if (kc_dof_map_to_frame(&secondary, &drf->frame, to, angle, &s)) return 1;
  kc_dof_subtract(base, &p, &t);
  // Continues from the remainder after the primary. With aligned frames, base RX, RY, RZ and a
  // primary holding RX and RY leave RZ; if the parallel-axes case gave RZ to the secondary,
  // nothing is left and the tertiary is unused.
  kc_dof_subtract(&t, &s, &t);
  Kc_DofMask tertiary{0};
  if (kc_dof_map_to_frame(&drf->tertiary.masked_dof, &drf->frame, to, angle, &tertiary)) return 1;
  // Filtering the remainder is enough, because the intersection below then drops the tertiary's
  // translations as well.
  if (rotations_only) kc_dof_rotations_only(&t, &t);
  kc_dof_and(&t, &tertiary, &both);
  kc_dof_is_any(&both, &any);
  *res = !any;
  return 0;
}
