// (+/-) Location: classification, controlled degrees of freedom, zone geometry and rules.
#include "kc_pmloc.h"

#include "kc_drf.h"
#include "kc_feat.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_plane.h"
#include "kc_tmhelp2.h"
#include "kc_tol.h"
#include "kc_vec.h"

namespace {

// The rules this module offers to the runner. A rule function left out of this table is not run
// through the three entry points below, which share it. The count is taken from the table's size,
// so adding an entry needs no other change in run.
const Kc_TolRule kRules[] = {
    kc_pmloc_rule_18010, kc_pmloc_rule_18075, kc_pmloc_rule_18510, kc_pmloc_rule_18520, kc_pmloc_rule_18525,
    kc_pmloc_rule_18529, kc_pmloc_rule_18530, kc_pmloc_rule_18531, kc_pmloc_rule_18532, kc_pmloc_rule_18540,
    kc_pmloc_rule_18550, kc_pmloc_rule_18555, kc_pmloc_rule_18560, kc_pmloc_rule_18561,
};

int run(Kc_Tolerance *tol, int *count) {
  return kc_tolmod_run_rules(tol, kRules, static_cast<int>(sizeof kRules / sizeof kRules[0]), count);
}

// Angle within which the zone frame's axes are taken for the feature's.
constexpr double kCarryAngle = 20.0;

enum Shape { kNone, kPlanar, kAxial, kPoint };

// A tagged result: shape tells which one of the three geometry members has been filled in, and the
// others must not be read.
struct FeatureGeometry {
  int shape;
  Kc_Plane plane;  // kPlanar
  Kc_Line axis;    // kAxial
  Kc_Point point;  // kPoint
};

// The axis is the line where the hole's two planes cross, so it needs both of them, whereas
// kc_plfet_get_plane keeps just the first.
int elongated_axis(Kc_Feature *f, Kc_Line *axis) {
  Kc_Plane mid, cross;
  double width = 0.0, length = 0.0;
  return kc_elhol_get_geometry(f, &mid, &width, &cross, &length) || kc_plane_intersect_plane(&mid, &cross, axis);
}

// Reduces the feature to a plane, an axis or a point. An elongated hole counts as axial here,
// although kc_plfet_get_plane could also give a plane for it. A type without usable geometry
// leaves kNone and still returns 0, so callers must look at shape as well as the return code.
int feature_geometry(Kc_Tolerance *tol, FeatureGeometry *g) {
  g->shape = kNone;
  Kc_Feature *f = tol->feature;
  const int type = kc_tmhelp2_feature_type(tol);
  int has = 0;
  double radius = 0.0;
  switch (type) {
    case KC_FT_PLANE:
    case KC_FT_SLOT:
    case KC_FT_TAB:
      if (kc_plfet_get_plane(f, &g->plane)) return 1;
      g->shape = kPlanar;
      return 0;
    case KC_FT_COAXIAL_PATTERN: {
      Kc_Feature *first = nullptr;
      // A coaxial pattern is represented by the axis of its first member.
      if (kc_feat_get_first_subfeature(f, &first) || kc_tmhelp2_axis_of(first, &g->axis, &has)) return 1;
      break;
    }
    case KC_FT_ELONGATED_HOLE:
      if (elongated_axis(f, &g->axis)) return 1;
      has = 1;
      break;
    case KC_FT_BALL:
    case KC_FT_SOCKET:
      if (kc_balsk_get_sphere(f, &g->point, &radius)) return 1;
      g->shape = kPoint;
      return 0;
    default:
      if (kc_tmhelp2_feature_axis(tol, &g->axis, &has)) return 1;
      break;
  }
  // Reached only by the cases that look for an axis. The planar and point cases have already
  // returned.
  if (has) g->shape = kAxial;
  return 0;
}

double dot(const Kc_Vector &a, const Kc_Vector &b) { return a.i * b.i + a.j * b.j + a.k * b.k; }
Kc_Vector neg(const Kc_Vector &v) { return Kc_Vector{-v.i, -v.j, -v.k}; }

// Sign of the distance from p to the plane along its normal: below 0 when
// the plane lies behind p.
double ahead(const Kc_Point &p, const Kc_Plane &plane) {
  const Kc_Vector to{plane.point.x - p.x, plane.point.y - p.y, plane.point.z - p.z};
  return dot(plane.normal, to);
}

// Distance from p to the plane through q with normal v.
int distance_across(const Kc_Point &p, const Kc_Point &q, const Kc_Vector &v, double *d) {
  // The plane is built only to measure along v: the part of p - q across v does not count. With q
  // at the origin, p at (3, 4, 0) and v along x, the distance is 3, not 5.
  Kc_Plane plane;
  return kc_plane_set(&plane, &q, &v) || kc_point_distance_to_plane(&p, &plane, d);
}

// The direction from `from` to `to`, where a derived direction points.
int from_to(const Kc_Point &from, const Kc_Point &to, Kc_Vector *v) { return kc_vec_from_points(v, &from, &to); }

// res 1: the feature's plane (plane != null) or axis is not parallel to the
// primary datum plane or axis; 0 for another primary kind.
int not_parallel(const Kc_Drf *drf, const Kc_Plane *plane, const Kc_Line *axis, int *res) {
  *res = 0;
  // Starts at 1 so that a primary that is neither a plane nor an axis gives res 0. The rules
  // calling this then stay silent.
  int parallel = 1;
  if (!drf) return 0;
  const Kc_DrfLevel &p = drf->primary;
  if (p.kind == KC_VG_PLANE) {
    if (plane ? kc_plane_is_parallel(plane, &p.plane, &parallel) : kc_line_is_parallel_to_plane(axis, &p.plane, &parallel))
      return 1;
  } else if (p.kind == KC_VG_AXIS) {
    if (plane ? kc_line_is_parallel_to_plane(&p.line, plane, &parallel) : kc_line_is_parallel(axis, &p.line, &parallel))
      return 1;
  }
  *res = !parallel;
  return 0;
}

}  // namespace

int kc_pmloc_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) {
  *location = KC_CONTROL_EXPLICIT;
  *orientation = KC_CONTROL_IMPLIED;
  *form = kc_tmhelp2_feature_type(tol) == KC_FT_PLANE ? KC_CONTROL_IMPLIED : KC_CONTROL_NONE;
  *size = KC_CONTROL_NONE;
  *surface = 1;
  return 0;
}

// Without a stated direction the tolerance takes all translations. With one, a frame whose z runs
// along that direction is mapped onto the feature's frame. A stated direction without a feature
// leaves the mask empty, since there is no frame to map onto.
int kc_pmloc_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask) {
  kc_dof_clear(mask);
  if (!tol->pm.has_direction) {
    mask->word = KC_DOF_TRANSLATIONS;
    return 0;
  }
  if (!tol->feature) return 0;
  Kc_RefFrame zone;
  kc_reffr_init(&zone);
  if (kc_reffr_set_axes_z(&zone, &tol->pm.direction)) return 1;
  const Kc_DofMask along{KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY};
  if (kc_dof_map_free_to_frame(&along, &zone, &tol->feature->frame, kCarryAngle, mask)) return 1;
  mask->word &= KC_DOF_ALL;  // the complement inside the mapping sets the unused bits
  return 0;
}

// Finds the nominal distance from the datum to the feature, and the zone direction when the
// tolerance states none. Where no nominal can be formed, the function still returns 0 with nominal
// 0, so the return code alone does not show that a distance was found. A derived direction goes
// out through the parameters only and is not stored in the tolerance.
int kc_pmloc_get_zone_geometry(Kc_Tolerance *tol, double *nominal, Kc_Vector *direction, int *has_direction) {
  *nominal = 0.0;
  *has_direction = 0;
  // A stated direction takes precedence. It also skips the parallel and coincidence tests below,
  // which serve only to derive a direction.
  const int own = tol->pm.has_direction;
  if (own) {
    *direction = tol->pm.direction;
    *has_direction = 1;
  }
  FeatureGeometry g;
  if (feature_geometry(tol, &g)) return 1;
  if (g.shape == kNone) return 0;
  const Kc_Drf *drf = tol->pm.drf;
  if (!drf) return 0;
  const Kc_DrfLevel &p = drf->primary;
  if (p.kind != KC_VG_POINT && p.kind != KC_VG_AXIS && p.kind != KC_VG_PLANE) return 0;
  Kc_Vector derived{0, 0, 0};
  // The feature's reference point: the plane's point, the axis's first point, the centre.
  const Kc_Point fp = g.shape == kPlanar ? g.plane.point : g.shape == kAxial ? g.axis.Pt1 : g.point;
  // As soon as either side is a plane, the distance is taken along that plane's normal, even when
  // the tolerance states its own direction. A datum plane is preferred over the feature's when
  // both are planes.
  if (g.shape == kPlanar || p.kind == KC_VG_PLANE) {
    // Measured along a plane's normal: the datum plane's, else the feature's.
    const Kc_Plane &across = p.kind == KC_VG_PLANE ? p.plane : g.plane;
    const Kc_Point datum_point = p.kind == KC_VG_POINT ? p.point : p.kind == KC_VG_AXIS ? p.line.Pt1 : p.plane.point;
    // The point that is measured comes from the side that did not supply the plane.
    const Kc_Point &from = p.kind == KC_VG_PLANE ? fp : datum_point;
    if (!own) {
      // A point feature from a datum plane, or a planar feature from a datum point, has no
      // orientation to compare, so ok stays 1.
      int ok = 1;  // the row's precondition holds
      if (p.kind == KC_VG_PLANE && g.shape == kPlanar) {
        if (kc_plane_is_parallel(&g.plane, &p.plane, &ok)) return 1;
      } else if (p.kind == KC_VG_PLANE && g.shape == kAxial) {
        if (kc_line_is_parallel_to_plane(&g.axis, &p.plane, &ok)) return 1;
      } else if (p.kind == KC_VG_AXIS) {
        if (kc_line_is_parallel_to_plane(&p.line, &g.plane, &ok)) return 1;
      }
      // Without parallelism the distance would depend on which point is taken, so neither nominal
      // nor direction is given.
      if (!ok) return 0;
      // From the datum toward the feature: a datum plane's normal turned
      // when the feature lies behind it, the feature plane's when the datum
      // lies in front of it.
      const double s = ahead(from, across);
      // The test flips because from is the feature in one case and the datum in the other. Datum
      // plane z = 0 with normal +z and a feature at z = -5: s is 5, so the direction becomes -z.
      // Datum point at the origin and a feature plane at z = 5 with normal -z: s is -5, so it
      // becomes +z. Both point at the feature.
      const int reverse = p.kind == KC_VG_PLANE ? s > 0 : s < 0;
      *direction = reverse ? neg(across.normal) : across.normal;
      *has_direction = 1;
    }
    return kc_point_distance_to_plane(&from, &across, nominal);
  }
  // Axis or point feature from a datum axis or point.
  const Kc_Point datum_point = p.kind == KC_VG_POINT ? p.point : p.line.Pt1;
  if (!own) {
    Kc_Point foot;
    if (p.kind == KC_VG_AXIS) {
      int on = 0, collinear = 0, parallel = 0;
      if (g.shape == kAxial) {
        if (kc_line_is_collinear(&p.line, &g.axis, &collinear) || kc_line_is_parallel(&g.axis, &p.line, &parallel))
          return 1;
        // Collinear axes have no offset to give a direction, and axes that are not parallel have
        // no single distance.
        if (collinear || !parallel) return 0;
      } else {
        if (kc_point_is_on_line(&g.point, &p.line, &on)) return 1;
        // A point on the datum axis would be its own foot, leaving a zero-length direction. The
        // tests for a datum point below guard against the same thing.
        if (on) return 0;
      }
      // The vector from the foot to the feature is perpendicular to the datum axis, so any point
      // on that axis gives the same nominal later.
      if (kc_point_project_to_line(&fp, &p.line, &foot) || from_to(foot, fp, &derived)) return 1;
    } else if (g.shape == kAxial) {
      int on = 0;
      if (kc_point_is_on_line(&p.point, &g.axis, &on)) return 1;
      if (on) return 0;
      // Here the datum point is projected onto the feature's axis, so the foot is on the feature
      // and the vector runs toward it.
      if (kc_point_project_to_line(&p.point, &g.axis, &foot) || from_to(p.point, foot, &derived)) return 1;
    } else {
      int same = 0;
      if (kc_point_is_coincident(&g.point, &p.point, &same)) return 1;
      if (same) return 0;
      if (from_to(p.point, g.point, &derived)) return 1;
    }
    *direction = derived;
    *has_direction = 1;
  }
  // Unlike the planar branch, this measures along the direction in use, stated or derived. For a
  // datum point at the origin and an axis parallel to z with its first point at (3, 0, 10), the
  // derived direction is x and the nominal is 3. The height of 10 drops out.
  return distance_across(fp, datum_point, *direction, nominal);
}

int kc_pmloc_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }
int kc_pmloc_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }
int kc_pmloc_run_rules_iso(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }

int kc_pmloc_rule_18010(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_pm_limits_crossed(tol, message, 18010, fired);
}

int kc_pmloc_rule_18075(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_pm_nominal_outside(tol, message, 18075, fired);
}

int kc_pmloc_rule_18510(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_not_applicable(tol, message, 18510, fired);
}

int kc_pmloc_rule_18520(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  const int kind = kc_tmhelp2_pm_primary_kind(tol);
  return kc_tolmod_decide(kind != KC_VG_POINT && kind != KC_VG_AXIS && kind != KC_VG_PLANE, message, 18520, fired);
}

// A translation the tolerance controls that the measured-from frame leaves free.
int kc_pmloc_rule_18525(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  const Kc_Drf *drf = tol->pm.drf;
  if (!drf || !tol->feature) return 0;
  Kc_DofMask held{0}, free{0}, controlled{0}, both{0};
  // The frame's mask is first carried into the feature's axes, because tol->controlled_dof can be
  // compared with it only in the same frame.
  if (kc_dof_map_free_to_frame(&drf->dof, &drf->frame, &tol->feature->frame, kCarryAngle, &held)) return 1;
  kc_dof_not(&held, &free);
  kc_dof_translations_only(&tol->controlled_dof, &controlled);
  // Controlled holds translations only, so rotations left free by the datum frame cannot fire the
  // rule. If x and z are controlled and only x is free, x remains and the rule fires.
  kc_dof_and(&controlled, &free, &both);
  int any = 0;
  kc_dof_is_any(&both, &any);
  return kc_tolmod_decide(any, message, 18525, fired);
}

int kc_pmloc_rule_18529(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  // Tests the direction stated in the tolerance. One that kc_pmloc_get_zone_geometry could derive
  // does not keep this rule from firing.
  return kc_tolmod_decide(!tol->pm.has_direction, message, 18529, fired);
}

int kc_pmloc_rule_18530(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  // Slots and tabs are left to rule 18550, which makes the same parallel check under its own
  // number.
  if (kc_tmhelp2_feature_type(tol) != KC_FT_PLANE) return 0;
  Kc_Plane plane;
  int off = 0;
  if (kc_plnft_get_plane(tol->feature, &plane) || not_parallel(tol->pm.drf, &plane, nullptr, &off)) return 1;
  return kc_tolmod_decide(off, message, 18530, fired);
}

int kc_pmloc_rule_18540(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  FeatureGeometry g;
  const int type = kc_tmhelp2_feature_type(tol);
  // The range test depends on the order of the feature type values: a type inserted between these
  // two would be checked as well.
  if (!(type >= KC_FT_HOLE && type <= KC_FT_COMPLEX_PIN) && type != KC_FT_COAXIAL_PATTERN) return 0;
  int off = 0;
  if (feature_geometry(tol, &g) || not_parallel(tol->pm.drf, nullptr, &g.axis, &off)) return 1;
  return kc_tolmod_decide(off, message, 18540, fired);
}

int kc_pmloc_rule_18550(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  const int type = kc_tmhelp2_feature_type(tol);
  if (type != KC_FT_SLOT && type != KC_FT_TAB) return 0;
  Kc_Plane plane;
  int off = 0;
  if (kc_plfet_get_plane(tol->feature, &plane) || not_parallel(tol->pm.drf, &plane, nullptr, &off)) return 1;
  return kc_tolmod_decide(off, message, 18550, fired);
}

int kc_pmloc_rule_18555(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  if (kc_tmhelp2_feature_type(tol) != KC_FT_ELONGATED_HOLE) return 0;
  Kc_Line axis;
  int off = 0;
  // Checks the hole's axis, the same geometry the nominal is measured from, rather than its plane.
  if (elongated_axis(tol->feature, &axis) || not_parallel(tol->pm.drf, nullptr, &axis, &off)) return 1;
  return kc_tolmod_decide(off, message, 18555, fired);
}

int kc_pmloc_rule_18560(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_pm_feature_is_datum(tol, 0, message, 18560, fired);
}

int kc_pmloc_rule_18561(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_pm_feature_is_datum(tol, 1, message, 18561, fired);
}

// The measured-from DRF's primary contacts lie on one line or coincide.
int kc_pmloc_rule_18531(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_pm_primary_contacts(tol, message, 18531, fired);
}

// Its primary plane rests on more than three target contacts.
int kc_pmloc_rule_18532(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_pm_too_many_targets(tol, message, 18532, fired);
}
