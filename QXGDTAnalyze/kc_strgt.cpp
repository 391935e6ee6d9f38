// Straightness: classification, controlled degrees of freedom and rules.
#include "kc_strgt.h"

#include "kc_feat.h"
#include "kc_fncft.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_tmhelp2.h"
#include "kc_tol.h"
#include "kc_vec.h"

namespace {

// Rules are listed in ascending number. Up to 1150 they look at the callout alone; from 1550 on
// they depend on the feature type and on the axis flag: 15xx round features, 16xx planes, 17xx
// axes of holes and pins, 18xx slots and tabs. A new rule takes effect only once it is entered
// here.
const Kc_TolRule kRules[] = {
    kc_strgt_rule_1000, kc_strgt_rule_1040, kc_strgt_rule_1050, kc_strgt_rule_1051, kc_strgt_rule_1102,
    kc_strgt_rule_1120, kc_strgt_rule_1130, kc_strgt_rule_1140, kc_strgt_rule_1150, kc_strgt_rule_1500,
    kc_strgt_rule_1509, kc_strgt_rule_1550, kc_strgt_rule_1551, kc_strgt_rule_1555, kc_strgt_rule_1560,
    kc_strgt_rule_1650, kc_strgt_rule_1651, kc_strgt_rule_1655, kc_strgt_rule_1660, kc_strgt_rule_1751,
    kc_strgt_rule_1760, kc_strgt_rule_1850, kc_strgt_rule_1851, kc_strgt_rule_1860,
};

int run(Kc_Tolerance *tol, int *count) {
  // The length comes from the table itself, so adding a rule needs no change here.
  return kc_tolmod_run_rules(tol, kRules, static_cast<int>(sizeof kRules / sizeof kRules[0]), count);
}

int axis(const Kc_Tolerance *tol) { return tol->geo.straightness_axis; }
int type_of(const Kc_Tolerance *tol) { return kc_tmhelp2_feature_type(tol); }
// The range test relies on the round types keeping consecutive values in the enumeration.
int is_round(int type) { return type >= KC_FT_HOLE && type <= KC_FT_TAPERED_PIN; }  // 2 to 5
int is_slot_tab(int type) { return type == KC_FT_SLOT || type == KC_FT_TAB; }

}  // namespace

// The answer is the same for every tolerance: form is the only thing controlled, so the argument
// is not read.
int kc_strgt_classify(Kc_Tolerance *, int *location, int *orientation, int *form, int *size, int *surface) {
  *location = KC_CONTROL_NONE;
  *orientation = KC_CONTROL_NONE;
  *form = KC_CONTROL_EXPLICIT;
  *size = KC_CONTROL_NONE;
  *surface = 0;
  return 0;
}

int kc_strgt_get_dof_mask(Kc_Tolerance *, Kc_DofMask *mask) { return kc_dof_clear(mask); }

int kc_strgt_applies_to_axis(const Kc_Tolerance *tol, int *res) {
  *res = tol->geo.straightness_axis;
  return 0;
}

// All three standards run the same rules in the same order.
int kc_strgt_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }
int kc_strgt_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }
int kc_strgt_run_rules_iso(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }

// Fires when the upper segment refers to any datum, as a form control takes none. Like the other
// rules that can return before kc_tolmod_decide, it clears fired first.
int kc_strgt_rule_1000(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int p = 0, s = 0, t = 0, o = 0;
  *fired = 0;
  if (kc_tolmod_drf_counts(tol->geo.upper.drf, &p, &s, &t, &o)) return 1;
  return kc_tolmod_decide(p + s + t + o > 0, message, 1000, fired);
}

int kc_strgt_rule_1040(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int upper = 0, lower = 0;
  *fired = 0;
  if (kc_tolmod_seg_negative_size(&tol->geo.upper, &upper)) return 1;
  // The lower segment is examined only in a composite frame; a negative size in either segment is
  // enough to fire.
  if (tol->geo.composite && kc_tolmod_seg_negative_size(&tol->geo.lower, &lower)) return 1;
  return kc_tolmod_decide(upper || lower, message, 1040, fired);
}

// Looks at the upper segment only; LMC on the lower one is caught by 1150.
int kc_strgt_rule_1050(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(kc_tmhelp2_upper_modifier(tol) == KC_MOD_LMC, message, 1050, fired);
}

int kc_strgt_rule_1051(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(kc_tmhelp2_upper_modifier(tol) == KC_MOD_RFS, message, 1051, fired);
}

// Refuses a spherical zone on any feature. The diametral shape depends on feature and application,
// and is left to 1560, 1660, 1760 and 1860.
int kc_strgt_rule_1102(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.shape == KC_ZONE_SPHERICAL, message, 1102, fired);
}

// A composite frame's refinement is judged by 1150.
int kc_strgt_rule_1120(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(!tol->geo.composite && tol->geo.upper.has_refinement, message, 1120, fired);
}

// This rule and 1140 read the upper segment only; 1150 makes the same two checks on the lower one.
int kc_strgt_rule_1130(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.has_projected, message, 1130, fired);
}

int kc_strgt_rule_1140(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.upper.unequal, message, 1140, fired);
}

// A composite straightness passes only as a plain refinement on the lower segment.
int kc_strgt_rule_1150(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  if (!tol->geo.composite) return 0;
  const Kc_GdTolSegment &up = tol->geo.upper;
  const Kc_GdTolSegment &lo = tol->geo.lower;
  int mod = 0;
  kc_mod_get(&lo.modifier, &mod);
  // The lower segment must be a refinement and the upper must not be. A lower datum frame counts
  // by its mere presence, even with no datums in it, whereas 1000 counts the datums.
  const int bad = up.has_refinement || !lo.has_refinement || lo.drf != nullptr || mod == KC_MOD_LMC ||
                  lo.has_projected || lo.unequal;
  return kc_tolmod_decide(bad, message, 1150, fired);
}

int kc_strgt_rule_1500(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int not_applicable = 0;
  *fired = 0;
  if (kc_tolmod_not_applicable(tol, &not_applicable)) return 1;
  return kc_tolmod_decide(not_applicable, message, 1500, fired);
}

// An MMC or LMC modifier ties the allowance to the actual size, so a size feature must also carry
// a size tolerance. Without a feature, with another modifier, or on a feature that has no size,
// the rule stays silent.
int kc_strgt_rule_1509(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  const int mod = kc_tmhelp2_upper_modifier(tol);
  if (!tol->feature || (mod != KC_MOD_MMC && mod != KC_MOD_LMC)) return 0;
  int size_feature = 0, found = 0;
  Kc_Tolerance *size_tol = nullptr;
  if (kc_szfet_is_size_feature(tol->feature, &size_feature)) return 1;
  if (!size_feature) return 0;
  if (kc_fncft_find_size_tol(tol->feature, &size_tol, &found)) return 1;
  return kc_tolmod_decide(!found, message, 1509, fired);
}

// Straightness of the axis is refused on tapered features, which is why 1751 and 1760 deal only
// with plain holes and pins.
int kc_strgt_rule_1550(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  const int type = type_of(tol);
  return kc_tolmod_decide(axis(tol) && (type == KC_FT_TAPERED_HOLE || type == KC_FT_TAPERED_PIN), message, 1550,
                          fired);
}

// Surface elements of a round feature run along its axis, so a stated direction has to be parallel
// to it. Leaving the direction out is accepted here, unlike on a plane in 1651.
int kc_strgt_rule_1551(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  if (axis(tol) || !is_round(type_of(tol)) || !tol->geo.upper.has_direction) return 0;
  Kc_Line line;
  Kc_Vector along;
  int has = 0, parallel = 0;
  if (kc_tmhelp2_feature_axis(tol, &line, &has) || kc_vec_from_line(&along, &line) ||
      kc_vec_is_parallel(&tol->geo.upper.direction, &along, &parallel))
    return 1;
  return kc_tolmod_decide(!parallel, message, 1551, fired);
}

// Surface elements have no size for a material condition to act on, so any modifier fires. An LMC
// callout here meets the condition of 1050 as well.
int kc_strgt_rule_1555(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  const int bad = !axis(tol) && is_round(type_of(tol)) && kc_tmhelp2_upper_modifier(tol) != KC_MOD_NONE;
  return kc_tolmod_decide(bad, message, 1555, fired);
}

// A diametral zone surrounds an axis, so it does not suit line elements of a surface.
int kc_strgt_rule_1560(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  const int bad = !axis(tol) && is_round(type_of(tol)) && tol->geo.upper.shape == KC_ZONE_DIAMETRAL;
  return kc_tolmod_decide(bad, message, 1560, fired);
}

// A plane has no axis to control; only the surface application is open to it.
int kc_strgt_rule_1650(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(axis(tol) && type_of(tol) == KC_FT_PLANE, message, 1650, fired);
}

int kc_strgt_rule_1651(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  if (axis(tol) || type_of(tol) != KC_FT_PLANE) return 0;
  // Lines on a plane can run any way, so the direction is required: without one, across stays 0
  // and the rule fires. A given direction must lie in the plane. With normal (0,0,1), direction
  // (1,0,0) passes and (0,0,1) fires.
  int across = 0;
  if (tol->geo.upper.has_direction) {
    Kc_Plane plane;
    if (kc_plnft_get_plane(tol->feature, &plane) ||
        kc_vec_is_perpendicular(&tol->geo.upper.direction, &plane.normal, &across))
      return 1;
  }
  return kc_tolmod_decide(!across, message, 1651, fired);
}

// The counterpart of 1555 for planes; 1660 likewise mirrors 1560.
int kc_strgt_rule_1655(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  const int bad = !axis(tol) && type_of(tol) == KC_FT_PLANE && kc_tmhelp2_upper_modifier(tol) != KC_MOD_NONE;
  return kc_tolmod_decide(bad, message, 1655, fired);
}

int kc_strgt_rule_1660(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  const int bad = !axis(tol) && type_of(tol) == KC_FT_PLANE && tol->geo.upper.shape == KC_ZONE_DIAMETRAL;
  return kc_tolmod_decide(bad, message, 1660, fired);
}

// For the axis of a hole or pin a direction is optional, but if given it must run along the axis.
// The axis is built from the cylinder's two end points.
int kc_strgt_rule_1751(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  const int type = type_of(tol);
  if (!axis(tol) || (type != KC_FT_HOLE && type != KC_FT_PIN) || !tol->geo.upper.has_direction) return 0;
  Kc_Point p1, p2;
  double radius = 0.0;
  Kc_Vector along;
  int parallel = 0;
  // Two equal axis points make the vector query fail, as it should.
  if (kc_hlpin_get_cylinder(tol->feature, &p1, &p2, &radius) || kc_vec_from_points(&along, &p1, &p2) ||
      kc_vec_is_parallel(&tol->geo.upper.direction, &along, &parallel))
    return 1;
  return kc_tolmod_decide(!parallel, message, 1751, fired);
}

// An axis may deviate to any side, so its zone must be diametral. Any other shape fires, and a
// spherical one also meets the condition of 1102.
int kc_strgt_rule_1760(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  const int type = type_of(tol);
  const int bad = axis(tol) && (type == KC_FT_HOLE || type == KC_FT_PIN) && tol->geo.upper.shape != KC_ZONE_DIAMETRAL;
  return kc_tolmod_decide(bad, message, 1760, fired);
}

// Slots and tabs accept straightness only with the axis flag set, which then stands for their
// centre plane. 1851 and 1860 go on to check that case.
int kc_strgt_rule_1850(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(!axis(tol) && is_slot_tab(type_of(tol)), message, 1850, fired);
}

// Here the mere presence of a direction fires, whatever it points along, while 1751 accepts one
// along the axis.
int kc_strgt_rule_1851(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(axis(tol) && is_slot_tab(type_of(tol)) && tol->geo.upper.has_direction, message, 1851,
                          fired);
}

// The reverse of 1760: the shape demanded for the axis of a hole or pin is refused for a centre
// plane, which has no round zone about it.
int kc_strgt_rule_1860(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(axis(tol) && is_slot_tab(type_of(tol)) && tol->geo.upper.shape == KC_ZONE_DIAMETRAL,
                          message, 1860, fired);
}
