// Position: zone preparation, controlled degrees of freedom, classification
// and rules.
#include "kc_posit.h"

#include "kc_datum.h"
#include "kc_drf.h"
#include "kc_eps.h"
#include "kc_feat.h"
#include "kc_fncft.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_line.h"
#include "kc_mes.h"
#include "kc_plane.h"
#include "kc_point.h"
#include "kc_reffr.h"
#include "kc_tol.h"
#include "kc_vec.h"

#include <cmath>

namespace {

// Angle within which zone and frame axes are taken for feature-frame axes.
constexpr double kFrameAngle = 20.0;
// Angle within which the datum levels' masks are carried onto feature axes.
constexpr double kLevelAngle = 44.9;

// A tolerance without a feature counts as KC_FT_NONE, so the rules can compare types without a
// null test of their own.
int feature_type(const Kc_Tolerance *tol) { return tol->feature ? tol->feature->type : KC_FT_NONE; }

// Hole, Pin, the tapered and complex ones, and the three axial patterns.
int is_axial_type(int type) {
  // Both tests are ranges over the enumerators, so a type inserted between the end points joins
  // the class.
  return (type >= KC_FT_HOLE && type <= KC_FT_COMPLEX_PIN) ||
         (type >= KC_FT_COAXIAL_PATTERN && type <= KC_FT_SPOKE_PATTERN);
}
int is_planar_pattern_type(int type) {
  return type == KC_FT_SLOT || type == KC_FT_TAB ||
         (type >= KC_FT_PARALLEL_PLANE_PATTERN && type <= KC_FT_ELONGATED_HOLE_PATTERN);
}
int is_ball_or_socket(int type) { return type == KC_FT_BALL || type == KC_FT_SOCKET; }

// The segments a per-segment rule examines: the upper one, and the lower
// one of a composite frame.
int segment_count(const Kc_Tolerance *tol) { return tol->geo.composite ? 2 : 1; }
// Index 0 is the upper segment and another index the lower one. Callers stay below segment_count,
// so the lower segment is read this way for a composite frame only.
const Kc_GdTolSegment &segment(const Kc_Tolerance *tol, int i) { return i ? tol->geo.lower : tol->geo.upper; }

// Direction a level gives, or none (see kc_posit_zone_from_axis).
int level_direction(const Kc_DrfLevel &level, const Kc_Line &axis, const Kc_Point &p1, Kc_Vector *dir, int *has) {
  *has = 0;
  int res = 0;
  switch (level.kind) {
    case KC_VG_POINT: {
      // A datum point on the axis leaves no side to measure towards. Otherwise the direction runs
      // from the foot of the perpendicular to the point: for an axis along z through the origin
      // and a point at (3, 0, 5), the foot is (0, 0, 5) and the direction is along x.
      if (kc_point_is_on_line(&level.point, &axis, &res)) return 1;
      if (res) return 0;
      Kc_Point foot;
      if (kc_point_project_to_line(&level.point, &axis, &foot)) return 1;
      if (kc_vec_from_points(dir, &foot, &level.point)) return 1;
      *has = 1;
      return 0;
    }
    case KC_VG_AXIS: {
      int collinear = 0, through = 0;
      // Only a datum axis parallel to the toleranced one has a single perpendicular direction to
      // it, so a crossing or skew axis gives none.
      if (kc_line_is_parallel(&level.line, &axis, &res)) return 1;
      if (!res) return 0;
      if (kc_line_is_collinear(&level.line, &axis, &collinear)) return 1;
      // A datum axis through P1 but tilted within the angle epsilon is no
      // collinear one, and leaves no direction from P1 to it.
      if (kc_point_is_on_line(&p1, &level.line, &through)) return 1;
      if (collinear || through) return 0;
      Kc_Point foot;
      // For a toleranced axis along z with P1 at the origin and a datum axis parallel to it
      // through (0, 4, 0), the foot is (0, 4, 0) and the direction is along y.
      if (kc_point_project_to_line(&p1, &level.line, &foot)) return 1;
      if (kc_vec_from_points(dir, &p1, &foot)) return 1;
      *has = 1;
      return 0;
    }
    case KC_VG_PLANE: {
      int in_plane = 0;
      // The axis has to run parallel to the datum plane; a plane square to it does not locate it
      // sideways and gives no direction.
      if (kc_line_is_parallel_to_plane(&axis, &level.plane, &res)) return 1;
      if (!res) return 0;
      // An axis in the datum plane, or tilted within the angle epsilon
      // through it at P1, has no direction towards it.
      if (kc_point_is_on_plane(&p1, &level.plane, &in_plane)) return 1;
      if (in_plane) return 0;
      Kc_Point foot;
      // The foot lies straight across from P1, so the direction is along the plane's normal. With
      // P1 at (5, 2, 0) and the plane x = 0 the foot is (0, 2, 0), and the direction points
      // towards negative x.
      if (kc_point_project_to_plane(&p1, &level.plane, &foot)) return 1;
      if (kc_vec_from_points(dir, &p1, &foot)) return 1;
      *has = 1;
      return 0;
    }
    // Levels of another kind, an empty one included, are no error; has is still 0 here.
    default:
      return 0;
  }
}

}  // namespace

// Looks for the one direction in which the datums locate the axis. Primary and secondary are asked
// in turn, and the result stands only if exactly one of them gives a direction. A missing
// reference frame is a success without a direction. The caller must go by has_direction, since
// direction may hold the primary's value even when the flag is 0.
int kc_posit_zone_from_axis(const Kc_Line *axis, const Kc_Drf *drf, Kc_Vector *direction, int *has_direction) {
  *has_direction = 0;
  if (!drf) return 0;
  // A tertiary level with point, axis or plane geometry rules out a derived direction before the
  // other levels are looked at.
  if (drf->tertiary.kind != KC_VG_NONE && drf->tertiary.kind != KC_VG_OTHER) return 0;
  Kc_Point p1;
  // This point stands for the whole axis when distances to datum axes and planes are taken.
  if (kc_line_get_point1(axis, &p1)) return 1;
  Kc_Vector dir;
  int has = 0;
  if (level_direction(drf->primary, *axis, p1, &dir, &has)) return 1;
  if (has) {
    *direction = dir;
    *has_direction = 1;
  }
  if (level_direction(drf->secondary, *axis, p1, &dir, &has)) return 1;
  // Here has speaks for the secondary and *has_direction for the primary. For an axis along z,
  // datum planes x = 0 and y = 0 would each give a direction, so the zone is left without one.
  if (has && *has_direction) {
    // Located from two directions: the zone has no single one.
    *has_direction = 0;
    return 0;
  }
  if (has) {
    *direction = dir;
    *has_direction = 1;
  }
  return 0;
}

// Derives a direction for a non-diametral upper zone. The feature's own plane direction comes
// first; only without one are its axis and the datums used. Other shapes, or a tolerance without a
// feature, succeed with the flag at 0.
int kc_posit_prepare_zone(Kc_Tolerance *tol, Kc_Vector *direction, int *has_direction) {
  *has_direction = 0;
  if (tol->geo.upper.shape != KC_ZONE_NON_DIAMETRAL || !tol->feature) return 0;
  const int patterns[] = {KC_FT_COAXIAL_PATTERN, KC_FT_PARALLEL_AXIAL_PATTERN, KC_FT_PARALLEL_PLANE_PATTERN,
                          KC_FT_ELONGATED_HOLE_PATTERN};
  Kc_Feature *f = nullptr;
  // The feature to work on comes back in f and can differ from tol->feature, so the steps below
  // must use f. The 4 is the length of the patterns array and has to follow it.
  if (kc_tolmod_zone_feature(tol->feature, patterns, 4, &f)) return 1;
  // An elongated hole gets no derived direction, even when tol->feature is the pattern.
  if (f->type == KC_FT_ELONGATED_HOLE) return 0;
  int has = 0;
  // The answer goes to a local flag, so the caller's has_direction is raised only for a direction
  // that was found.
  if (kc_tolmod_plane_direction(f, direction, &has)) return 1;
  if (has) {
    *has_direction = 1;
    return 0;
  }
  if (kc_axfet_has_axis(f, &has)) return 1;
  const Kc_Drf *drf = tol->geo.upper.drf;
  if (!has || !drf) return 0;
  // kc_posit_zone_from_axis makes the same test; made here, it spares fetching an axis that could
  // not be used.
  if (drf->tertiary.kind != KC_VG_NONE && drf->tertiary.kind != KC_VG_OTHER) return 0;
  Kc_Line axis;
  if (kc_axfet_get_axis(f, &axis)) return 1;
  return kc_posit_zone_from_axis(&axis, drf, direction, has_direction);
}

// Works out which degrees of freedom the upper zone controls, as a mask in the feature's frame.
// The mask is cleared first, so a shape or type without a case below returns success with an empty
// mask.
int kc_posit_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask) {
  kc_dof_clear(mask);
  const Kc_GdTolSegment &up = tol->geo.upper;
  const int type = feature_type(tol);
  switch (up.shape) {
    case KC_ZONE_DIAMETRAL:
      // A ball or socket has no axis to tilt, so only its translations count. The listed patterns
      // take the mask stored with the feature. For the rest the zone axis is z: shifts in x and y
      // and tilts about x and y are controlled, while sliding along z and turning about it stay
      // free.
      if (is_ball_or_socket(type))
        mask->word = KC_DOF_TRANSLATIONS;
      else if ((type >= KC_FT_COAXIAL_PATTERN && type <= KC_FT_PERP_PLANE_PATTERN) ||
               type == KC_FT_ELONGATED_HOLE_PATTERN)
        *mask = tol->feature->dof;
      else
        mask->word = KC_DOF_TX | KC_DOF_TY | KC_DOF_RX | KC_DOF_RY;
      return 0;
    case KC_ZONE_NON_DIAMETRAL: {
      // With a direction the zone is a slab across it, and its mask is built in a frame of its own
      // before being carried over to the feature.
      if (up.has_direction && tol->feature) {
        Kc_RefFrame zone_frame;
        kc_reffr_init(&zone_frame);
        if (kc_reffr_set_axes_z(&zone_frame, &up.direction)) return 1;
        // With z along the zone direction, a slab holds the shift along z and the tilts about x
        // and y. If that direction is the feature's x axis, the mapped mask becomes the shift in x
        // and the rotations about y and z.
        const Kc_DofMask across{KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY};
        return kc_dof_map_to_frame(&across, &zone_frame, &tol->feature->frame, kFrameAngle, mask);
      }
      // Without a direction only these types have a fixed mask; for the elongated holes it leaves
      // out the shift in y. Other types keep the empty mask.
      if (type == KC_FT_ELONGATED_HOLE || type == KC_FT_ELONGATED_HOLE_PATTERN)
        mask->word = KC_DOF_TX | KC_DOF_TZ | KC_DOF_ROTATIONS;
      else if (type == KC_FT_GENERAL_SURFACE)
        mask->word = KC_DOF_ALL;
      return 0;
    }
    case KC_ZONE_SPHERICAL:
      // A sphere limits where the centre lies but not how the feature is turned.
      mask->word = KC_DOF_TRANSLATIONS;
      return 0;
    default:
      return 0;
  }
}

// Sorts the tolerance into location, orientation or form control by what the datums, the feature
// and the tolerance have in common. tol->controlled_dof must be filled beforehand. Size control
// stays at none on each path, and surface is set only together with location.
int kc_posit_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) {
  *location = *orientation = *form = *size = KC_CONTROL_NONE;
  *surface = 0;
  const Kc_Drf *drf = tol->geo.upper.drf;
  // Without datums or a feature nothing can be located or oriented, so only form is left.
  if (!drf || !tol->feature) {
    *form = KC_CONTROL_EXPLICIT;
    return 0;
  }
  // The datums' mask is first carried into the feature's frame, since the bits of two masks can be
  // compared only in the same axes. Then it is cut down to what the feature has and what the
  // tolerance controls; c is both input and output of the second step.
  Kc_DofMask carried{0}, c{0};
  if (kc_dof_map_to_frame_general(&drf->dof, &drf->frame, &tol->feature->frame, kFrameAngle, &carried)) return 1;
  kc_dof_and(&carried, &tol->feature->dof, &c);
  kc_dof_and(&c, &tol->controlled_dof, &c);
  // Translations outrank rotations. If c holds a shift in x and a tilt about x, location is
  // explicit and orientation implied. With the tilt alone, orientation is explicit, and with
  // nothing left, form is.
  if (c.word & KC_DOF_TRANSLATIONS) {
    *location = KC_CONTROL_EXPLICIT;
    *orientation = KC_CONTROL_IMPLIED;
    *surface = 1;
  } else if (c.word & KC_DOF_ROTATIONS) {
    *orientation = KC_CONTROL_EXPLICIT;
  } else {
    *form = KC_CONTROL_EXPLICIT;
  }
  return 0;
}

namespace {

// One table for each standard, handed to the rule runner in this order. A rule runs only for the
// standards whose table lists it, so a new one has to be entered in each table it applies to. This
// table has 10012 and 10752 where the next one has 10011 and 10751.
const Kc_TolRule kAnsi82[] = {
    kc_posit_rule_10000, kc_posit_rule_10002, kc_posit_rule_10003, kc_posit_rule_10004, kc_posit_rule_10008,
    kc_posit_rule_10009, kc_posit_rule_10010, kc_posit_rule_10012, kc_posit_rule_10013, kc_posit_rule_10014,
    kc_posit_rule_10020, kc_posit_rule_10021, kc_posit_rule_10022, kc_posit_rule_10023, kc_posit_rule_10024,
    kc_posit_rule_10040, kc_posit_rule_10041, kc_posit_rule_10120, kc_posit_rule_10140, kc_posit_rule_10500,
    kc_posit_rule_10501, kc_posit_rule_10502, kc_posit_rule_10503, kc_posit_rule_10506, kc_posit_rule_10509,
    kc_posit_rule_10522, kc_posit_rule_10523, kc_posit_rule_10525, kc_posit_rule_10530, kc_posit_rule_10531,
    kc_posit_rule_10532, kc_posit_rule_10533, kc_posit_rule_10534, kc_posit_rule_10536, kc_posit_rule_10537,
    kc_posit_rule_10538, kc_posit_rule_10561, kc_posit_rule_10571, kc_posit_rule_10710, kc_posit_rule_10752,
    kc_posit_rule_10753, kc_posit_rule_10851, kc_posit_rule_10971,
};
// Unlike the other two tables, this one holds no check that a composite's lower segment references
// the primary datum only; 10020 and 10025 are both absent.
const Kc_TolRule kAnsi94[] = {
    kc_posit_rule_10000, kc_posit_rule_10002, kc_posit_rule_10003, kc_posit_rule_10004, kc_posit_rule_10008,
    kc_posit_rule_10009, kc_posit_rule_10010, kc_posit_rule_10011, kc_posit_rule_10013, kc_posit_rule_10014,
    kc_posit_rule_10021, kc_posit_rule_10022, kc_posit_rule_10023, kc_posit_rule_10024, kc_posit_rule_10040,
    kc_posit_rule_10041, kc_posit_rule_10120, kc_posit_rule_10140, kc_posit_rule_10510, kc_posit_rule_10511,
    kc_posit_rule_10503, kc_posit_rule_10504, kc_posit_rule_10506, kc_posit_rule_10509, kc_posit_rule_10522,
    kc_posit_rule_10523, kc_posit_rule_10525, kc_posit_rule_10530, kc_posit_rule_10531, kc_posit_rule_10532,
    kc_posit_rule_10533, kc_posit_rule_10534, kc_posit_rule_10536, kc_posit_rule_10537, kc_posit_rule_10538,
    kc_posit_rule_10561, kc_posit_rule_10571, kc_posit_rule_10710, kc_posit_rule_10751, kc_posit_rule_10753,
    kc_posit_rule_10851, kc_posit_rule_10971,
};
// Here the repeated-datum rule 10004 comes first, ahead of 10000. Rule 10025 makes the check that
// 10020 makes in the first table.
const Kc_TolRule kIso[] = {
    kc_posit_rule_10004, kc_posit_rule_10000, kc_posit_rule_10002, kc_posit_rule_10003, kc_posit_rule_10008,
    kc_posit_rule_10009, kc_posit_rule_10015, kc_posit_rule_10016, kc_posit_rule_10017, kc_posit_rule_10021,
    kc_posit_rule_10022, kc_posit_rule_10024, kc_posit_rule_10025, kc_posit_rule_10040, kc_posit_rule_10041,
    kc_posit_rule_10120, kc_posit_rule_10140, kc_posit_rule_10503, kc_posit_rule_10505, kc_posit_rule_10506,
    kc_posit_rule_10509, kc_posit_rule_10522, kc_posit_rule_10523, kc_posit_rule_10525, kc_posit_rule_10530,
    kc_posit_rule_10531, kc_posit_rule_10532, kc_posit_rule_10533, kc_posit_rule_10534, kc_posit_rule_10536,
    kc_posit_rule_10537, kc_posit_rule_10538, kc_posit_rule_10561, kc_posit_rule_10571, kc_posit_rule_10710,
    kc_posit_rule_10711, kc_posit_rule_10751, kc_posit_rule_10753, kc_posit_rule_10851, kc_posit_rule_10971,
};

// Takes the length from the array's type, so a table can grow without a count to keep in step. A
// plain pointer would not compile.
template <int N>
constexpr int rule_count(const Kc_TolRule (&)[N]) {
  return N;
}

// A per-segment condition: test(segment, &res) on each segment examined.
template <typename Test>
int any_segment(const Kc_Tolerance *tol, Test test, int *res) {
  *res = 0;
  // Stops at the first segment that meets the condition. The test's return value means failure
  // only; its finding goes through res.
  for (int i = 0; i < segment_count(tol) && !*res; ++i)
    if (test(segment(tol, i), res)) return 1;
  return 0;
}

// Common body of the per-segment rules. One finding is decided for the whole frame, so a composite
// with both segments at fault still fires once. A nonzero return means the check could not be made
// and fired stays 0.
template <typename Test>
int per_segment_rule(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired, Test test) {
  int res = 0;
  *fired = 0;
  if (any_segment(tol, test, &res)) return 1;
  return kc_tolmod_decide(res, message, id, fired);
}

// The lower segment of a composite frame references its primary datum only.
int lower_not_primary_only(const Kc_Tolerance *tol, int *res) {
  *res = 0;
  if (!tol->geo.composite) return 0;
  // A lower segment without a reference frame counts as a hit too, since it has no primary datum.
  if (!kc_tolmod_seg_drf(&tol->geo.lower)) {
    *res = 1;
    return 0;
  }
  // The counts are datums in the primary, secondary and tertiary levels and outside them. A lower
  // segment with one secondary datum hits; two datums sharing the primary level pass, because p
  // may be more than 1.
  int p = 0, s = 0, t = 0, o = 0;
  if (kc_tolmod_seg_counts(&tol->geo.lower, &p, &s, &t, &o)) return 1;
  *res = p == 0 || s > 0 || t > 0 || o > 0;
  return 0;
}

// Sizes in force: callout values unless the statistical ones are selected.
double size_in_force(const Kc_Tolerance *tol, const Kc_GdTolSegment &seg) {
  return tol->use_callout ? seg.size_callout : seg.size_stat;
}

// Self-reference test of one segment; done 1 ends the rule without looking
// at the lower segment.
int self_reference(const Kc_Tolerance *tol, const Kc_GdTolSegment &seg, int *res, int *done) {
  *res = 0;
  *done = 0;
  const Kc_Drf *drf = kc_tolmod_seg_drf(&seg);
  int p = 0, s = 0, t = 0, o = 0;
  if (kc_tolmod_seg_counts(&seg, &p, &s, &t, &o)) return 1;
  // A segment without datums, or with a single primary datum and nothing else, ends the check
  // here. With p = 1 and s = 1 it goes on.
  if (!drf || (p == 1 && s == 0 && t == 0 && o == 0)) {
    *done = 1;
    return 0;
  }
  Kc_PtrList self;
  if (kc_ptrls_init(&self, 0)) return 1;
  // The feature is put in a list of one because the check takes a list. The result is kept in rc
  // so that the list is freed on failure as well.
  int rc = kc_ptrls_add(&self, tol->feature) || kc_tolmod_features_establish_datum(drf, &self, res);
  kc_ptrls_free(&self);
  if (rc) return 1;
  // An elongated hole toleranced along its length only may locate from its
  // own centre plane.
  if (*res && tol->feature->type == KC_FT_ELONGATED_HOLE) {
    int along_length = 0, along_width = 0;
    // The cast is there only because kc_elhol_get_zone_axes takes a non-const tolerance.
    if (kc_elhol_get_zone_axes(tol->feature, const_cast<Kc_Tolerance *>(tol), &along_length, &along_width))
      return 1;
    // A zone that also acts across the width keeps the finding.
    if (along_length && !along_width) *res = 0;
  }
  return 0;
}

}  // namespace

// The three entry points differ only in the table they pass on.
int kc_posit_run_rules_ansi82(Kc_Tolerance *tol, int *fired) {
  return kc_tolmod_run_rules(tol, kAnsi82, rule_count(kAnsi82), fired);
}
int kc_posit_run_rules_ansi94(Kc_Tolerance *tol, int *fired) {
  return kc_tolmod_run_rules(tol, kAnsi94, rule_count(kAnsi94), fired);
}
int kc_posit_run_rules_iso(Kc_Tolerance *tol, int *fired) {
  return kc_tolmod_run_rules(tol, kIso, rule_count(kIso), fired);
}

// In a composite frame one segment without datums is enough to fire.
int kc_posit_rule_10000(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return per_segment_rule(tol, message, 10000, fired, [](const Kc_GdTolSegment &s, int *res) {
    int has = 0;
    if (kc_tolmod_seg_has_datums(&s, &has)) return 1;
    *res = !has;
    return 0;
  });
}

// Datum levels have to be filled in order: a tertiary datum with an empty secondary or primary
// level fires. Counts of 1, 0 and 1 hit, while 1, 1 and 0 pass.
int kc_posit_rule_10002(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return per_segment_rule(tol, message, 10002, fired, [](const Kc_GdTolSegment &s, int *res) {
    int p = 0, sc = 0, t = 0, o = 0;
    if (kc_tolmod_seg_counts(&s, &p, &sc, &t, &o)) return 1;
    *res = t > 0 && (sc == 0 || p == 0);
    return 0;
  });
}

// Fires on datums counted outside the primary, secondary and tertiary levels.
int kc_posit_rule_10003(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return per_segment_rule(tol, message, 10003, fired, [](const Kc_GdTolSegment &s, int *res) {
    int p = 0, sc = 0, t = 0, o = 0;
    if (kc_tolmod_seg_counts(&s, &p, &sc, &t, &o)) return 1;
    *res = o > 0;
    return 0;
  });
}

int kc_posit_rule_10004(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return per_segment_rule(tol, message, 10004, fired,
                          [](const Kc_GdTolSegment &s, int *res) { return kc_tolmod_seg_repeated_datum(&s, res); });
}

// The 2 stands for the secondary level; 10014 makes the same check with 3 for the tertiary.
int kc_posit_rule_10013(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return per_segment_rule(tol, message, 10013, fired,
                          [](const Kc_GdTolSegment &s, int *res) { return kc_tolmod_seg_level_unusable(&s, 2, res); });
}

int kc_posit_rule_10014(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return per_segment_rule(tol, message, 10014, fired,
                          [](const Kc_GdTolSegment &s, int *res) { return kc_tolmod_seg_level_unusable(&s, 3, res); });
}

// 10016 and 10017 check the same two levels for the ISO table, but pass the whole tolerance on
// instead of going through the segments here.
int kc_posit_rule_10016(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_level_unusable(tol, 2, message, 10016, fired);
}

int kc_posit_rule_10017(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_level_unusable(tol, 3, message, 10017, fired);
}

int kc_posit_rule_10020(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0;
  *fired = 0;
  if (lower_not_primary_only(tol, &res)) return 1;
  return kc_tolmod_decide(res, message, 10020, fired);
}

// Same condition as 10020 under another number, so a change in lower_not_primary_only reaches both
// rules.
int kc_posit_rule_10025(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0;
  *fired = 0;
  if (lower_not_primary_only(tol, &res)) return 1;
  return kc_tolmod_decide(res, message, 10025, fired);
}

int kc_posit_rule_10021(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  // The lower zone has to be strictly smaller than the upper one. With an upper size of 0.5, a
  // lower size of 0.5 fires and 0.2 passes. Both sizes come from the same source, callout or
  // statistical.
  const int res =
      tol->geo.composite && !(size_in_force(tol, tol->geo.lower) < size_in_force(tol, tol->geo.upper));
  return kc_tolmod_decide(res, message, 10021, fired);
}

int kc_posit_rule_10022(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_decide(tol->geo.composite && tol->geo.lower.shape != tol->geo.upper.shape, message, 10022, fired);
}

// The comparison runs for a single frame as well, but its result counts only for a composite one.
int kc_posit_rule_10023(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int equal = 1;
  kc_mod_equal(&tol->geo.upper.modifier, &tol->geo.lower.modifier, &equal);
  return kc_tolmod_decide(tol->geo.composite && !equal, message, 10023, fired);
}

// Compares the primary datums of both segments as sets, so their order does not matter: A-B
// against B-A passes. A single frame, or a segment without datums, leaves the rule silent.
int kc_posit_rule_10024(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  const Kc_Drf *up = kc_tolmod_seg_drf(&tol->geo.upper);
  const Kc_Drf *lo = kc_tolmod_seg_drf(&tol->geo.lower);
  if (!tol->geo.composite || !up || !lo) return 0;
  int nu = 0, nl = 0;
  if (kc_ptrls_get_count(&up->primary.datums, &nu) || kc_ptrls_get_count(&lo->primary.datums, &nl)) return 1;
  // Different counts settle the question without building the lists.
  int differ = nu != nl;
  if (!differ) {
    Kc_PtrList a, b;
    int na = 0, nb = 0;
    if (kc_ptrls_init(&a, 1)) return 1;
    // From here on the first list exists, so it has to be released if the second cannot be set up.
    if (kc_ptrls_init(&b, 1)) {
      kc_ptrls_free(&a);
      return 1;
    }
    // Equal counts do not prove equal datums, so what remains is looked at both ways: A against B
    // leaves one datum on either side. The status is kept until both lists are freed.
    const int rc = kc_ptrls_subtract(&up->primary.datums, &lo->primary.datums, &a, &na) ||
                   kc_ptrls_subtract(&lo->primary.datums, &up->primary.datums, &b, &nb);
    kc_ptrls_free(&a);
    kc_ptrls_free(&b);
    if (rc) return 1;
    differ = na > 0 || nb > 0;
  }
  return kc_tolmod_decide(differ, message, 10024, fired);
}

int kc_posit_rule_10040(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return per_segment_rule(tol, message, 10040, fired,
                          [](const Kc_GdTolSegment &s, int *res) { return kc_tolmod_seg_negative_size(&s, res); });
}

// A zero zone is allowed at MMC only, where the bonus gives the tolerance.
int kc_posit_rule_10041(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return per_segment_rule(tol, message, 10041, fired, [](const Kc_GdTolSegment &s, int *res) {
    double zero = 0.0;
    // Sizes are compared with the module's zero threshold rather than with 0.0. Either size,
    // callout or statistical, being that small is enough: 0.0 at RFS fires and 0.0 at MMC does
    // not.
    kc_eps_get_zero(&zero);
    int mod = 0;
    kc_mod_get(&s.modifier, &mod);
    *res = (std::fabs(s.size_callout) < zero || std::fabs(s.size_stat) < zero) && mod != KC_MOD_MMC;
    return 0;
  });
}

int kc_posit_rule_10120(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return per_segment_rule(tol, message, 10120, fired, [](const Kc_GdTolSegment &s, int *res) {
    *res = s.has_refinement;
    return 0;
  });
}

int kc_posit_rule_10140(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return per_segment_rule(tol, message, 10140, fired, [](const Kc_GdTolSegment &s, int *res) {
    *res = s.unequal;
    return 0;
  });
}

// Fires when the toleranced feature helps establish the datums it is measured from.
int kc_posit_rule_10522(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  if (!tol->feature) return 0;
  int res = 0, done = 0;
  if (self_reference(tol, tol->geo.upper, &res, &done)) return 1;
  // If the upper segment has no datums or a lone primary, the rule ends without looking at the
  // lower one. The lower segment is examined only when the upper one was checked and gave no
  // finding.
  if (done) return 0;
  if (!res && tol->geo.composite && self_reference(tol, tol->geo.lower, &res, &done)) return 1;
  return kc_tolmod_decide(res, message, 10522, fired);
}

// The same question as 10522, asked of the feature's members instead of the feature itself. A
// feature without members cannot fire it.
int kc_posit_rule_10523(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  const Kc_Drf *up = kc_tolmod_seg_drf(&tol->geo.upper);
  if (!up || !tol->feature) return 0;
  int members = 0, res = 0;
  if (kc_ptrls_get_count(&tol->feature->members, &members)) return 1;
  if (members == 0) return 0;
  if (kc_tolmod_features_establish_datum(up, &tol->feature->members, &res)) return 1;
  const Kc_Drf *lo = kc_tolmod_seg_drf(&tol->geo.lower);
  // The lower segment is asked only if the upper one gave no finding and the lower one has datums.
  if (!res && tol->geo.composite && lo && kc_tolmod_features_establish_datum(lo, &tol->feature->members, &res))
    return 1;
  return kc_tolmod_decide(res, message, 10523, fired);
}

// A translation the tolerance controls that the datums leave free.
int kc_posit_rule_10525(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  const Kc_Drf *drf = kc_tolmod_seg_drf(&tol->geo.upper);
  // Only the upper segment is judged, and a feature whose degrees of freedom are marked incomplete
  // is passed over.
  if (!tol->feature || tol->feature->dof_incomplete || !drf) return 0;
  Kc_DofMask held{0}, free_dof{0}, t{0}, both{0};
  if (kc_dof_map_free_to_frame(&drf->dof, &drf->frame, &tol->feature->frame, kFrameAngle, &held)) return 1;
  // Inverting the held mask gives what the datums leave free, rotations included, which is why the
  // tolerance's mask is first cut down to translations. If the tolerance controls shifts in x and
  // y and the datums hold only x, the shift in y remains and the rule fires.
  kc_dof_not(&held, &free_dof);
  kc_dof_translations_only(&tol->controlled_dof, &t);
  kc_dof_and(&t, &free_dof, &both);
  int any = 0;
  kc_dof_is_any(&both, &any);
  return kc_tolmod_decide(any, message, 10525, fired);
}

int kc_posit_rule_10536(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int unused = 0;
  *fired = 0;
  if (kc_tolmod_dof_primary_unused(tol, 0, &unused)) return 1;
  return kc_tolmod_decide(unused, message, 10536, fired);
}

int kc_posit_rule_10537(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int unused = 0;
  *fired = 0;
  // The angle stays just under 45 degrees, so a direction cannot match two perpendicular feature
  // axes at once.
  if (kc_tolmod_dof_secondary_unused(tol, kLevelAngle, 0, &unused)) return 1;
  return kc_tolmod_decide(unused, message, 10537, fired);
}

// On axial features 10561 and 10571 complement each other: a diametral zone must not carry a
// direction, and a zone of another shape must have one.
int kc_posit_rule_10561(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  if (!is_axial_type(feature_type(tol))) return 0;
  return per_segment_rule(tol, message, 10561, fired, [](const Kc_GdTolSegment &s, int *res) {
    *res = s.shape == KC_ZONE_DIAMETRAL && s.has_direction;
    return 0;
  });
}

int kc_posit_rule_10571(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  if (!is_axial_type(feature_type(tol))) return 0;
  return per_segment_rule(tol, message, 10571, fired, [](const Kc_GdTolSegment &s, int *res) {
    *res = s.shape != KC_ZONE_DIAMETRAL && !s.has_direction;
    return 0;
  });
}

// Slots, tabs and the planar patterns need a flat zone, so a round or spherical one fires.
int kc_posit_rule_10710(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  if (!is_planar_pattern_type(feature_type(tol))) return 0;
  return per_segment_rule(tol, message, 10710, fired, [](const Kc_GdTolSegment &s, int *res) {
    *res = s.shape == KC_ZONE_DIAMETRAL || s.shape == KC_ZONE_SPHERICAL;
    return 0;
  });
}

int kc_posit_rule_10711(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  if (feature_type(tol) != KC_FT_PLANE) return 0;
  return per_segment_rule(tol, message, 10711, fired, [](const Kc_GdTolSegment &s, int *res) {
    *res = s.shape == KC_ZONE_DIAMETRAL;
    return 0;
  });
}

// 10751 wants a spherical zone for a ball or socket, 10752 a diametral one. The two contradict
// each other, so a table may list only one of them. Both look at the upper segment alone.
int kc_posit_rule_10751(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  const int res = is_ball_or_socket(feature_type(tol)) && tol->geo.upper.shape != KC_ZONE_SPHERICAL;
  return kc_tolmod_decide(res, message, 10751, fired);
}

int kc_posit_rule_10752(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  const int res = is_ball_or_socket(feature_type(tol)) && tol->geo.upper.shape != KC_ZONE_DIAMETRAL;
  return kc_tolmod_decide(res, message, 10752, fired);
}

int kc_posit_rule_10753(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  const int res = is_ball_or_socket(feature_type(tol)) && tol->geo.upper.has_projected;
  return kc_tolmod_decide(res, message, 10753, fired);
}

namespace {

// Per segment: the first datum reference meeting the test names its datum in token 1.
int datum_feature_rule(Kc_Tolerance *tol, int test, Kc_Message *message, long id, int *fired) {
  *fired = 0;
  // The upper segment is searched first, and the first datum found ends the rule. One message
  // names one datum, even if others meet the test.
  for (int i = 0; i < segment_count(tol); ++i) {
    Kc_Drf *drf = kc_tolmod_seg_drf(&segment(tol, i));
    if (!drf) continue;
    Kc_Datum *datum = nullptr;
    if (kc_tolmod_find_datum_reference(drf, test, &datum)) return 1;
    if (!datum) continue;
    if (kc_tolmod_decide(1, message, id, fired)) return 1;
    // The token is filled in only after the rule has been decided, so the message names the datum
    // for a finding that stands.
    return kc_mes_set_token(message, 1, datum->name);
  }
  return 0;
}

int size_or_pattern(const Kc_Tolerance *tol, int *size, int *pattern) {
  *size = *pattern = 0;
  // Without a feature both flags are 0, just as for a feature that is neither size nor pattern.
  // Callers that must tell the two apart also test tol->feature.
  if (!tol->feature) return 0;
  return kc_szfet_is_size_feature(tol->feature, size) || kc_feat_is_pattern(tol->feature, pattern);
}

// The functional-feature boundary rule on the toleranced feature; its
// message is a scratch record, never queued.
int boundary_check(Kc_Tolerance *tol, int *holds) {
  *holds = 0;
  Kc_Message scratch;
  // The called rule needs a message to write to; only its fired flag is passed on, through holds.
  kc_mes_init(&scratch, 0, "");
  return kc_fncft_rule_20150(tol->feature, &scratch, holds);
}

// Fires when a size feature or pattern has the given modifier in one of its segments; other
// features are left alone.
int segment_modifier_rule(Kc_Tolerance *tol, int modifier, Kc_Message *message, long id, int *fired) {
  int size = 0, pattern = 0;
  *fired = 0;
  if (size_or_pattern(tol, &size, &pattern)) return 1;
  if (!size && !pattern) return 0;
  int res = 0;
  for (int i = 0; i < segment_count(tol) && !res; ++i) {
    int mod = 0;
    kc_mod_get(&segment(tol, i).modifier, &mod);
    res = mod == modifier;
  }
  return kc_tolmod_decide(res, message, id, fired);
}

// Composite frames are left out here; rule 10503 checks their feature type instead.
int not_applicable_rule(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired) {
  *fired = 0;
  if (tol->geo.composite) return 0;
  return kc_tolmod_rule_not_applicable(tol, message, id, fired);
}

}  // namespace

int kc_posit_rule_10008(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return datum_feature_rule(tol, KC_DFT_MODIFIED_NOT_SIZE, message, 10008, fired);
}

int kc_posit_rule_10009(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return datum_feature_rule(tol, KC_DFT_MATERIAL_NO_SIZE_TOL, message, 10009, fired);
}

int kc_posit_rule_10010(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return per_segment_rule(tol, message, 10010, fired, [](const Kc_GdTolSegment &s, int *res) {
    *res = 0;
    const Kc_Drf *drf = kc_tolmod_seg_drf(&s);
    return drf ? kc_tolmod_drf_bad_label(drf, res) : 0;
  });
}

// Same test as 10015. The number differs because each belongs to another standard's table.
int kc_posit_rule_10011(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return datum_feature_rule(tol, KC_DFT_RFS_SIZE, message, 10011, fired);
}

int kc_posit_rule_10012(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return datum_feature_rule(tol, KC_DFT_NONE_SIZE, message, 10012, fired);
}

int kc_posit_rule_10015(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return datum_feature_rule(tol, KC_DFT_RFS_SIZE, message, 10015, fired);
}

int kc_posit_rule_10500(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return not_applicable_rule(tol, message, 10500, fired);
}

// Fires only if there is a feature and it is neither of size nor a pattern. 10503 repeats the test
// for composite frames only.
int kc_posit_rule_10501(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int size = 0, pattern = 0;
  *fired = 0;
  if (size_or_pattern(tol, &size, &pattern)) return 1;
  return kc_tolmod_decide(tol->feature && !size && !pattern, message, 10501, fired);
}

int kc_posit_rule_10502(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return segment_modifier_rule(tol, KC_MOD_NONE, message, 10502, fired);
}

int kc_posit_rule_10503(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int size = 0, pattern = 0;
  *fired = 0;
  if (!tol->geo.composite) return 0;
  if (size_or_pattern(tol, &size, &pattern)) return 1;
  return kc_tolmod_decide(tol->feature && !size && !pattern, message, 10503, fired);
}

int kc_posit_rule_10504(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return segment_modifier_rule(tol, KC_MOD_RFS, message, 10504, fired);
}

int kc_posit_rule_10505(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return not_applicable_rule(tol, message, 10505, fired);
}

// Standard-modifier flag 15, "Simultaneous Requirement".
int kc_posit_rule_10506(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int size = 0, pattern = 0;
  *fired = 0;
  if (!tol->geo.composite) return 0;
  if (size_or_pattern(tol, &size, &pattern)) return 1;
  // A composite frame on a size feature fires unless that flag is set.
  return kc_tolmod_decide(size && !tol->geo.standard_modifiers[15], message, 10506, fired);
}

int kc_posit_rule_10509(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_material_without_size_tol(tol, message, 10509, fired);
}

namespace {

// res 1: the tolerance acts neither along the hole's length nor across its width.
int acts_on_no_hole_axis(Kc_Feature *hole, Kc_Tolerance *tol, int *res) {
  int along_length = 0, along_width = 0;
  *res = 0;
  if (kc_elhol_get_zone_axes(hole, tol, &along_length, &along_width)) return 1;
  *res = !along_length && !along_width;
  return 0;
}

}  // namespace

// Fires when the given zone direction fits neither axis of the elongated hole. Without a direction
// in the upper segment there is nothing to compare.
int kc_posit_rule_10851(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0;
  *fired = 0;
  if (feature_type(tol) != KC_FT_ELONGATED_HOLE || !tol->geo.upper.has_direction) return 0;
  if (acts_on_no_hole_axis(tol->feature, tol, &res)) return 1;
  return kc_tolmod_decide(res, message, 10851, fired);
}

int kc_posit_rule_10971(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0;
  *fired = 0;
  if (feature_type(tol) != KC_FT_ELONGATED_HOLE_PATTERN || !tol->geo.upper.has_direction) return 0;
  void *first = nullptr;
  // The first hole stands for the whole pattern, so its axes alone decide.
  if (kc_ptrls_get(&tol->feature->subfeatures, 0, &first)) return 1;
  if (acts_on_no_hole_axis(static_cast<Kc_Feature *>(first), tol, &res)) return 1;
  return kc_tolmod_decide(res, message, 10971, fired);
}

// Fires only if both conditions hold: the characteristic does not apply to the feature, and the
// boundary rule holds for it. The boundary check is skipped when the first condition already
// fails.
int kc_posit_rule_10510(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int res = 0, boundary = 0;
  *fired = 0;
  if (tol->geo.composite) return 0;
  if (kc_tolmod_not_applicable(tol, &res)) return 1;
  if (res && boundary_check(tol, &boundary)) return 1;
  return kc_tolmod_decide(res && boundary, message, 10510, fired);
}

// Narrows 10510's idea to features that are neither of size nor a pattern, and takes composite
// frames as well.
int kc_posit_rule_10511(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int size = 0, pattern = 0, boundary = 0;
  *fired = 0;
  if (!tol->feature) return 0;
  if (size_or_pattern(tol, &size, &pattern)) return 1;
  if (size || pattern) return 0;
  if (boundary_check(tol, &boundary)) return 1;
  return kc_tolmod_decide(boundary, message, 10511, fired);
}



// 10532, 10533 and 10534 differ only in the level they pass: 1 primary, 2 secondary, 3 tertiary.
// The reference frame is handed on without a null test, so the callee has to accept a segment that
// has none.
int kc_posit_rule_10532(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return per_segment_rule(tol, message, 10532, fired, [](const Kc_GdTolSegment &s, int *res) {
    return kc_tolmod_drf_too_many_targets(kc_tolmod_seg_drf(&s), 1, res);
  });
}

int kc_posit_rule_10533(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return per_segment_rule(tol, message, 10533, fired, [](const Kc_GdTolSegment &s, int *res) {
    return kc_tolmod_drf_too_many_targets(kc_tolmod_seg_drf(&s), 2, res);
  });
}

int kc_posit_rule_10534(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return per_segment_rule(tol, message, 10534, fired, [](const Kc_GdTolSegment &s, int *res) {
    return kc_tolmod_drf_too_many_targets(kc_tolmod_seg_drf(&s), 3, res);
  });
}

int kc_posit_rule_10538(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  int unused = 0;
  *fired = 0;
  // Uses the same angle as the secondary check in 10537, so both levels are matched to the
  // feature's axes alike.
  if (kc_tolmod_dof_tertiary_unused(tol, kLevelAngle, 0, 1, &unused)) return 1;
  return kc_tolmod_decide(unused, message, 10538, fired);
}

// Checks the primary level's contacts, and 10531 those of the secondary. As with the target rules,
// a null reference frame is passed through to the callee.
int kc_posit_rule_10530(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return per_segment_rule(tol, message, 10530, fired, [](const Kc_GdTolSegment &s, int *res) {
    return kc_tolmod_drf_primary_contacts_degenerate(kc_tolmod_seg_drf(&s), res);
  });
}

int kc_posit_rule_10531(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return per_segment_rule(tol, message, 10531, fired, [](const Kc_GdTolSegment &s, int *res) {
    return kc_tolmod_drf_secondary_contacts_degenerate(kc_tolmod_seg_drf(&s), res);
  });
}
