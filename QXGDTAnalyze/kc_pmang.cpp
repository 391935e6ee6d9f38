// (+/-) Angle: classification, controlled degrees of freedom, angle geometry and rules.
#include "kc_pmang.h"

#include <cmath>

#include "kc_drf.h"
#include "kc_feat.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_plane.h"
#include "kc_tmhelp2.h"
#include "kc_tol.h"
#include "kc_vec.h"

namespace {

const Kc_TolRule kRules[] = {
    kc_pmang_rule_17010, kc_pmang_rule_17075, kc_pmang_rule_17510, kc_pmang_rule_17520, kc_pmang_rule_17530,
    kc_pmang_rule_17531, kc_pmang_rule_17532, kc_pmang_rule_17540, kc_pmang_rule_17541,
};

int run(Kc_Tolerance *tol, int *count) {
  return kc_tolmod_run_rules(tol, kRules, static_cast<int>(sizeof kRules / sizeof kRules[0]), count);
}

constexpr double kDegrees = 180.0 / 3.14159265358979323846;

double dot(const Kc_Vector &a, const Kc_Vector &b) { return a.i * b.i + a.j * b.j + a.k * b.k; }
Kc_Vector dir_of(const Kc_Line &l) { return Kc_Vector{l.Pt2.x - l.Pt1.x, l.Pt2.y - l.Pt1.y, l.Pt2.z - l.Pt1.z}; }

// Folded angle (0 to 90 degrees) between a line of direction d and a plane of
// normal n, i.e. between the line and its projection; 0 for a line in the plane.
int line_plane_angle(const Kc_Vector &d, const Kc_Vector &n, double *degrees) {
  Kc_Vector du, nu;
  if (kc_vec_normalize(&d, &du) || kc_vec_normalize(&n, &nu)) return 1;
  double s = std::fabs(dot(du, nu));
  if (s > 1.0) s = 1.0;
  *degrees = std::asin(s) * kDegrees;
  return 0;
}

// The part of v across the unit direction of d: perpendicular to d, in the
// plane of d and v. Stands for the normal of that plane turned about d,
// and needs no plane, so a line lying in the other element is no failure.
int across(const Kc_Vector &v, const Kc_Vector &d, Kc_Vector *out) {
  Kc_Vector du;
  if (kc_vec_normalize(&d, &du)) return 1;
  const double c = dot(v, du);
  *out = Kc_Vector{v.i - c * du.i, v.j - c * du.j, v.k - c * du.k};
  return 0;
}

double fold(double degrees) { return degrees > 90.0 ? 180.0 - degrees : degrees; }

// coplanar 1 when the axes a and l are parallel or meet; built from their
// directions, so an axis starting on the other is no failure.
int axes_coplanar(const Kc_Line &a, const Kc_Line &l, int *coplanar) {
  int parallel = 0;
  if (kc_line_is_parallel(&a, &l, &parallel)) return 1;
  if (parallel) {
    *coplanar = 1;
    return 0;
  }
  const Kc_Vector da = dir_of(a), dl = dir_of(l);
  Kc_Vector m;
  Kc_Plane plane;
  if (kc_vec_cross(&da, &dl, &m) || kc_plane_set(&plane, &l.Pt1, &m)) return 1;
  return kc_point_is_on_plane(&a.Pt1, &plane, coplanar);
}

// The toleranced feature's plane (planar 1) or axis (axial 1); neither for other types.
int feature_geometry(Kc_Tolerance *tol, Kc_Plane *plane, Kc_Line *axis, int *planar, int *axial) {
  *planar = *axial = 0;
  const int type = kc_tmhelp2_feature_type(tol);
  if (type == KC_FT_PLANE || type == KC_FT_SLOT || type == KC_FT_TAB) {
    if (kc_plfet_get_plane(tol->feature, plane)) return 1;
    *planar = 1;
    return 0;
  }
  if (type == KC_FT_COAXIAL_PATTERN) {
    Kc_Feature *first = nullptr;
    if (kc_feat_get_first_subfeature(tol->feature, &first)) return 1;
    return kc_tmhelp2_axis_of(first, axis, axial);
  }
  return kc_tmhelp2_feature_axis(tol, axis, axial);
}

}  // namespace

int kc_pmang_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) {
  *location = KC_CONTROL_NONE;
  *orientation = KC_CONTROL_EXPLICIT;
  *form = kc_tmhelp2_feature_type(tol) == KC_FT_PLANE ? KC_CONTROL_IMPLIED : KC_CONTROL_NONE;
  *size = KC_CONTROL_NONE;
  *surface = 0;
  return 0;
}

int kc_pmang_get_dof_mask(Kc_Tolerance *, Kc_DofMask *mask) {
  mask->word = KC_DOF_ROTATIONS;
  return 0;
}

int kc_pmang_get_zone_geometry(Kc_Tolerance *tol, double *nominal, Kc_Vector *direction, int *has_direction) {
  *nominal = 0.0;
  *has_direction = 0;
  if (tol->pm.has_direction) {
    *direction = tol->pm.direction;
    *has_direction = 1;
  }
  const int own = *has_direction;
  Kc_Plane fplane;
  Kc_Line faxis;
  int planar = 0, axial = 0;
  if (feature_geometry(tol, &fplane, &faxis, &planar, &axial)) return 1;
  if (!planar && !axial) return 0;
  const Kc_Drf *drf = tol->pm.drf;
  if (!drf) return 0;
  const Kc_DrfLevel &p = drf->primary;
  if (p.kind != KC_VG_PLANE && p.kind != KC_VG_AXIS) return 0;
  int normal = 0;
  if (planar && p.kind == KC_VG_PLANE) {
    if (!own) {
      *direction = fplane.normal;
      *has_direction = 1;
    }
    return kc_plane_get_angle(&fplane, &p.plane, nominal);
  }
  if (planar || p.kind == KC_VG_PLANE) {
    // A line against a plane: the datum axis against the feature's plane, or
    // the feature's axis against the datum plane.
    const Kc_Line &line = planar ? p.line : faxis;
    const Kc_Plane &plane = planar ? fplane : p.plane;
    if (kc_line_is_normal_to_plane(&line, &plane, &normal)) return 1;
    if (normal) {
      *nominal = 90.0;
      return 0;
    }
    const Kc_Vector d = dir_of(line);
    if (!own) {
      if (across(plane.normal, d, direction)) return 1;
      *has_direction = 1;
    }
    return line_plane_angle(d, plane.normal, nominal);
  }
  // Two axes.
  const Kc_Vector da = dir_of(faxis), dl = dir_of(p.line);
  if (!own) {
    int collinear = 0, parallel = 0, coplanar = 0;
    if (kc_line_is_collinear(&p.line, &faxis, &collinear)) return 1;
    if (collinear) return 0;
    if (kc_line_is_parallel(&faxis, &p.line, &parallel)) return 1;
    if (parallel) {
      Kc_Point foot;
      if (kc_point_project_to_line(&faxis.Pt1, &p.line, &foot) ||
          kc_vec_from_points(direction, &faxis.Pt1, &foot))
        return 1;
    } else {
      if (axes_coplanar(faxis, p.line, &coplanar)) return 1;
      if (!coplanar) return 0;  // skew axes
      if (across(dl, da, direction)) return 1;
    }
    *has_direction = 1;
  }
  double degrees = 0.0;
  if (kc_vec_angle(&da, &dl, &degrees)) return 1;
  *nominal = fold(degrees);
  return 0;
}

int kc_pmang_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }
int kc_pmang_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }
int kc_pmang_run_rules_iso(Kc_Tolerance *tol, int *fired) { return run(tol, fired); }

int kc_pmang_rule_17010(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_pm_limits_crossed(tol, message, 17010, fired);
}

int kc_pmang_rule_17075(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_pm_nominal_outside(tol, message, 17075, fired);
}

int kc_pmang_rule_17510(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tolmod_rule_not_applicable(tol, message, 17510, fired);
}

int kc_pmang_rule_17520(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  const int kind = kc_tmhelp2_pm_primary_kind(tol);
  return kc_tolmod_decide(kind != KC_VG_AXIS && kind != KC_VG_PLANE, message, 17520, fired);
}

// Skew axes.
int kc_pmang_rule_17530(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  if (kc_tmhelp2_pm_primary_kind(tol) != KC_VG_AXIS || !tol->feature) return 0;
  int has = 0;
  if (kc_axfet_has_axis(tol->feature, &has)) return 1;
  if (!has) return 0;
  Kc_Plane plane;
  Kc_Line axis;
  int planar = 0, axial = 0, coplanar = 0;
  if (feature_geometry(tol, &plane, &axis, &planar, &axial)) return 1;
  if (!axial) return 0;
  if (axes_coplanar(axis, tol->pm.drf->primary.line, &coplanar)) return 1;
  return kc_tolmod_decide(!coplanar, message, 17530, fired);
}

int kc_pmang_rule_17540(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_pm_feature_is_datum(tol, 0, message, 17540, fired);
}

int kc_pmang_rule_17541(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_pm_feature_is_datum(tol, 1, message, 17541, fired);
}

// The measured-from DRF's primary contacts lie on one line or coincide.
int kc_pmang_rule_17531(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_pm_primary_contacts(tol, message, 17531, fired);
}

// Its primary plane rests on more than three target contacts.
int kc_pmang_rule_17532(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  return kc_tmhelp2_rule_pm_too_many_targets(tol, message, 17532, fired);
}
