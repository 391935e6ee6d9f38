// Tolerance records: build from the host, link to their datum reference
// frames, preparation (zone, controlled DOF, classification), thin flags,
// the drafting-standard mode, the orientation control angle and the shared
// describe frame of the three kinds.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "kc_cfmt.h"
#include "kc_core.h"
#include "kc_drf.h"
#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_fncft.h"
#include "kc_ftype.h"
#include "kc_gdtol.h"
#include "kc_hwrap.h"
#include "kc_mes.h"
#include "kc_pmtol.h"
#include "kc_rpt.h"
#include "kc_size.h"
#include "kc_str.h"
#include "kc_tol.h"
#include "kc_tolmod.h"

namespace {

// The macro keeps __LINE__ at the place of use, so the posted error carries the line of the
// failing check. A helper function would report its own line for each caller.
#define KC_TOL_POST(code) kc_errqu_post((code), "kc_tol", __LINE__, "")

// Both settings are shared by every tolerance in the process. A change of g_ort_control_angle does
// not touch thin flags already stored in records; they keep the old result until
// kc_tol_compute_thin_flags runs again.
int g_standard = KC_STANDARD_ANSI82;
double g_ort_control_angle = 15.0;

// Must equal the initial value of g_ort_control_angle above, or a reset would give another angle
// than a fresh start.
constexpr double kDefaultOrtControlAngle = 15.0;
constexpr double kMaxOrtControlAngle = 90.0;

using ClassifyFn = int (*)(Kc_Tolerance *, int *, int *, int *, int *, int *);
using DofFn = int (*)(Kc_Tolerance *, Kc_DofMask *);

// One row ties a tolerance type to its texts and to the two module functions that decide its
// controls and degrees of freedom. The row holds no type number: its position in kTypes is the
// key, so rows must stay in enum order and the unused number 15 needs its empty row.
struct TypeEntry {
  const char *name;
  const char *describe_line;
  ClassifyFn classify;
  DofFn dof;
};

// Indexed by Kc_TolType; entries without a name have no module.
const TypeEntry kTypes[] = {
    {nullptr, nullptr, nullptr, nullptr},
    {"Angularity", "Type: Angularity", kc_angul_classify, kc_angul_get_dof_mask},
    {"Circularity", "Type: Circularity", kc_circl_classify, kc_circl_get_dof_mask},
    {"Circular Runout", "Type: Circular Runout", kc_crrun_classify, kc_crrun_get_dof_mask},
    {"Concentricity", "Type: Concentricity", kc_concn_classify, kc_concn_get_dof_mask},
    {"Cylindricity", "Type: Cylindricity", kc_cylin_classify, kc_cylin_get_dof_mask},
    {"Flatness", "Type: Flatness", kc_flatn_classify, kc_flatn_get_dof_mask},
    {"Line Profile", "Type: Line Profile", kc_lnprf_classify, kc_lnprf_get_dof_mask},
    {"Parallelism", "Type: Parallelism", kc_parll_classify, kc_parll_get_dof_mask},
    {"Perpendicularity", "Type: Perpendicularity", kc_perpn_classify, kc_perpn_get_dof_mask},
    {"Position", "Type: Position", kc_posit_classify, kc_posit_get_dof_mask},
    {"Straightness", "Type: Straightness", kc_strgt_classify, kc_strgt_get_dof_mask},
    {"Surface Profile", "Type: Surface Profile", kc_sfprf_classify, kc_sfprf_get_dof_mask},
    {"Total Runout", "Type: Total Runout", kc_totro_classify, kc_totro_get_dof_mask},
    {"Symmetry", "Type: Symmetry", kc_symtr_classify, kc_symtr_get_dof_mask},
    {nullptr, nullptr, nullptr, nullptr},
    {"Size", "Type: Size", kc_size_classify, kc_size_get_dof_mask},
    {"(+/-) Angle", "Type: Plus/Minus Angle", kc_pmang_classify, kc_pmang_get_dof_mask},
    {"(+/-) Location", "Type: Plus/Minus Location", kc_pmloc_classify, kc_pmloc_get_dof_mask},
    {"(+/-) Gage", "Type: Plus/Minus Gage", kc_pmgag_classify, kc_pmgag_get_dof_mask},
};
// Taken from the table itself, 20 rows for types 0 to 19, so a row appended at the end is in range
// for FindType without further edits.
constexpr int kTypeCount = static_cast<int>(sizeof(kTypes) / sizeof(kTypes[0]));

// Gives null for a negative type, for one past the table and for the nameless rows 0 and 15.
// Callers must test the result before they use the function pointers, which are null in those
// rows.
const TypeEntry *FindType(int type) {
  if (type < 0 || type >= kTypeCount || !kTypes[type].name) return nullptr;
  return &kTypes[type];
}

// The zero fill is what lets a half-built record be released: owned pointers start null and counts
// start at 0. It also makes the kind, the control levels and the thin flags start at their "none"
// values. A failed allocation is only returned as null; the caller posts the error.
Kc_Tolerance *NewRecord() {
  auto *t = static_cast<Kc_Tolerance *>(kc_malloc(sizeof(Kc_Tolerance)));
  if (t) std::memset(t, 0, sizeof(Kc_Tolerance));
  return t;
}

// Frees just what the record owns, the description and the statistics array. The feature and the
// datum reference frames belong to others and must not be freed here.
void ReleaseRecord(Kc_Tolerance *t) {
  if (!t) return;
  kc_free(t->description);
  kc_free(t->stats_values);
  kc_free(t);
}

// Statistics of one record, copied out of the host buffer.
int ReadStats(Kc_Tolerance *t, const Kc_Handle *h) {
  // Called once per record, so that each has its own array and can be released alone. The host
  // buffer is given back with kc_hwrap_free on the failing path as well as on the normal one.
  int source = 0, count = 0;
  double *values = nullptr;
  if (kc_hwrap_get_tolerance_stat_source(h, &source, &count, &values)) return 1;
  t->stats_source = source;
  // A negative count from the host is stored as 0, which keeps the size computed for the copy from
  // wrapping to a huge unsigned number.
  t->stats_count = count > 0 ? count : 0;
  if (t->stats_count > 0) {
    t->stats_values = static_cast<double *>(kc_malloc(sizeof(double) * static_cast<size_t>(t->stats_count)));
    if (!t->stats_values) {
      kc_hwrap_free(values);
      // The count goes back to 0 together with the missing array, so a count above 0 implies that
      // stats_values is present.
      t->stats_count = 0;
      KC_TOL_POST(KC_ERR_NO_MEMORY);
      return 1;
    }
    std::memcpy(t->stats_values, values, sizeof(double) * static_cast<size_t>(t->stats_count));
  }
  kc_hwrap_free(values);
  t->use_callout = 1;
  return 0;
}

// Falls back to 1.0, the neutral factor, when the host gave no values, so scaled sizes then equal
// the callout sizes.
double StatScalar(const Kc_Tolerance *t) {
  return t->stats_count > 0 && t->stats_values ? t->stats_values[0] : 1.0;
}

// Callout size of an unequal zone is its width; statistical values scale
// with the scalar only under source 1.
void DeriveSegment(const Kc_Tolerance *t, Kc_GdTolSegment *s) {
  // The width has to be set before the scaling below reads it. With limits -0.1 and 0.3 the
  // callout size becomes 0.4; under source 1 with scalar 1.5 the statistical size is 0.6 and its
  // limits are -0.15 and 0.45. Under another source the factor is 1.0 and both sets are equal.
  if (s->unequal) s->size_callout = s->unequal_high_callout - s->unequal_low_callout;
  const double k = t->stats_source == 1 ? StatScalar(t) : 1.0;
  s->size_stat = k * s->size_callout;
  s->unequal_low_stat = k * s->unequal_low_callout;
  s->unequal_high_stat = k * s->unequal_high_callout;
}

// Fills one segment from the host's main or lower zone query, then derives the statistical values.
// ReadStats must already have run on the record, because DeriveSegment takes source and scalar
// from it. The two calls pass the same outputs in the same order and have to be changed together.
int ReadZone(Kc_Tolerance *t, const Kc_Handle *h, bool lower, Kc_GdTolSegment *s) {
  const int r = lower ? kc_hwrap_get_lower_zone(h, &s->size_callout, &s->shape, &s->modifier, &s->has_direction,
                                                &s->direction, &s->has_refinement, &s->refinement_rate,
                                                &s->has_projected, &s->projected_distance, &s->unequal,
                                                &s->unequal_low_callout, &s->unequal_high_callout)
                      : kc_hwrap_get_geotol_zone(h, &s->size_callout, &s->shape, &s->modifier, &s->has_direction,
                                                 &s->direction, &s->has_refinement, &s->refinement_rate,
                                                 &s->has_projected, &s->projected_distance, &s->unequal,
                                                 &s->unequal_low_callout, &s->unequal_high_callout);
  if (r) return 1;
  DeriveSegment(t, s);
  return 0;
}

// The range test counts on the pattern types being consecutive in their enum; the elongated hole
// pattern lies outside that range and is named separately. Types accepted here are examined
// through their members rather than by their own extent.
bool IsPatternOrComplex(int type) {
  return (type >= KC_FT_COAXIAL_PATTERN && type <= KC_FT_PERP_PLANE_PATTERN) ||
         type == KC_FT_ELONGATED_HOLE_PATTERN || type == KC_FT_COMPLEX;
}

// The thin test of one feature that is not a pattern, for one value set.
int ThinOnFeature(const Kc_Tolerance *t, Kc_Feature *f, bool stat, int *thin) {
  // Compares the zone with the feature's extent as an angle: the tilt that a zone of this width
  // allows over this length. A composite tolerance is judged by its lower segment, other
  // tolerances by the size bounds for the chosen value set.
  double extent = 0.0, zone = 0.0, zero = 0.0;
  if (kc_feat_get_extent(f, &extent) || kc_eps_get_zero(&zero)) return 1;
  if (t->kind == KC_TOLKIND_GEOMETRIC && t->geo.composite) {
    zone = stat ? t->geo.lower.size_stat : t->geo.lower.size_callout;
    const int mod = t->geo.lower.modifier.value;
    int is_size = 0;
    if (kc_szfet_is_size_feature(f, &is_size)) return 1;
    // At MMC or LMC the size range is added to the lower zone as extra room. A zone of 0.2 on a
    // hole with sizes 10.0 and 10.3 counts as 0.5. Without a size tolerance on the feature the
    // zone stays as it is.
    if (is_size && (mod == KC_MOD_MMC || mod == KC_MOD_LMC)) {
      Kc_Tolerance *size_tol = nullptr;
      int found = 0;
      if (kc_fncft_find_size_tol(f, &size_tol, &found)) return 1;
      if (found) {
        double mmc = 0.0, lmc = 0.0;
        if (kc_szfet_get_size(f, size_tol, &lmc, &mmc)) return 1;
        zone += std::fabs(lmc - mmc);
      }
    }
  } else if (stat ? kc_tol_get_size_bounds_stat(t, f, &zone) : kc_tol_get_size_bounds_callout(t, f, &zone)) {
    return 1;
  }
  // Catches the cases the arcsine cannot take: an extent of about zero would be a division by
  // zero, and a zone larger than the extent gives a ratio above 1, for which asin returns NaN.
  // Both count as thin.
  if (extent <= zero || zone > extent) {
    *thin = 1;
    return 0;
  }
  // A zone of 0.5 over an extent of 1.0 gives 30 degrees, thin at the default 15; over an extent
  // of 10 it gives about 2.9 degrees, not thin. At 15 degrees the limit is a zone of about 0.26 of
  // the extent. With the control angle at 90 this comparison cannot succeed, so only the check
  // above can report thin.
  const double angle = std::fabs(std::asin(zone / extent)) * 180.0 / M_PI;
  *thin = angle > g_ort_control_angle ? 1 : 0;
  return 0;
}

int ThinPass(const Kc_Tolerance *t, Kc_Feature *f, bool stat, int *thin) {
  *thin = 0;
  if (!IsPatternOrComplex(f->type)) return ThinOnFeature(t, f, stat, thin);
  Kc_PtrList *members = nullptr;
  int n = 0;
  if (kc_feat_get_members(f, &members, &n)) return 1;
  // The loop ends at the first thin member, since one is enough to make the whole feature thin. A
  // pattern with no members comes out as not thin.
  for (int i = 0; i < n && !*thin; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(members, i, &p)) return 1;
    Kc_Feature *m = static_cast<Kc_Feature *>(p);
    // Members that are themselves patterns are covered by their own members.
    if (IsPatternOrComplex(m->type)) continue;
    if (ThinOnFeature(t, m, stat, thin)) return 1;
  }
  return 0;
}

}  // namespace

// Fills two records side by side, because whether the callout needs both is known only after the
// type and the composite flag have been read. The second is handed out just for a composite
// Surface Profile and released otherwise. Errors inside the body collect in r, so cleanup happens
// in one place near the end.
int kc_tol_build(Kc_Tolerance **first, Kc_Tolerance **second, int *count, const Kc_Handle *handle,
                 Kc_Feature *feature) {
  *first = nullptr;
  *second = nullptr;
  *count = 1;
  Kc_Tolerance *a = NewRecord();
  Kc_Tolerance *b = NewRecord();
  if (!a || !b) {
    ReleaseRecord(a);
    ReleaseRecord(b);
    KC_TOL_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  a->handle = *handle;
  b->handle = *handle;
  // The negated id tells the lower record from the upper one, which share the same host callout.
  // The host queries below keep using the caller's handle, not this one.
  b->handle.element_id = -handle->element_id;
  a->feature = feature;
  b->feature = feature;
  int r = 0;
  char name[KC_HWRAP_NAME_MAX + 1] = "";
  char *text = nullptr;
  if (kc_hwrap_get_tolerance_name(handle, name)) r = 1;
  if (!r) {
    kc_str_ncopy(a->name, name, KC_TOL_NAME_MAX);
    // The lower record keeps the "L" even when the name fills the field; an
    // unnamed one stays unnamed and is labelled as such.
    if (!kc_str_is_blank(a->name) && kc_str_fit_columns(a->name, "L", "", KC_TOL_NAME_MAX, 0, b->name)) r = 1;
  }
  if (!r && kc_hwrap_get_tolerance_description(handle, &text)) r = 1;
  if (!r) {
    // Each record gets its own copy because each frees its description. A null description is
    // valid when the host has no text, which is why the memory check below also looks at text.
    a->description = text ? kc_str_dup(text) : nullptr;
    b->description = text ? kc_str_dup(text) : nullptr;
    kc_hwrap_free(text);
    if (text && (!a->description || !b->description)) {
      KC_TOL_POST(KC_ERR_NO_MEMORY);
      r = 1;
    }
  }
  // Must come before the zones are read, since the statistical sizes are scaled by the values
  // stored here.
  if (!r && (ReadStats(a, handle) || ReadStats(b, handle))) r = 1;
  int type = 0;
  if (!r && kc_hwrap_get_tolerance_type(handle, &type)) r = 1;
  if (!r) {
    a->type = type;
    b->type = type;
    // An unknown type still builds successfully, with kind none. It is turned down later by
    // kc_tol_link, which answers with message 123 and leaves valid at 0.
    if (type == KC_TT_UNKNOWN) {
      a->kind = b->kind = KC_TOLKIND_NONE;
    } else if (type == KC_TT_SURFACE_PROFILE) {
      a->kind = b->kind = KC_TOLKIND_GEOMETRIC;
      // Set for a Surface Profile whether composite or not; lower_segment is what marks the second
      // record. The lower zone goes into the upper slot of b, so geo.composite stays 0 in both
      // records and neither uses geo.lower.
      a->geo.profile_pair = b->geo.profile_pair = 1;
      b->geo.lower_segment = 1;
      int composite = 0;
      r = ReadZone(a, handle, false, &a->geo.upper) || kc_hwrap_is_composite(handle, &composite);
      if (!r && composite) {
        *count = 2;
        r = ReadZone(b, handle, true, &b->geo.upper);
      }
      if (!r) {
        r = kc_hwrap_get_standard_modifiers(handle, a->geo.standard_modifiers) ||
            kc_hwrap_get_standard_modifiers(handle, b->geo.standard_modifiers);
      }
    } else if (type >= KC_TT_ANGULARITY && type <= KC_TT_SYMMETRY) {
      a->kind = b->kind = KC_TOLKIND_GEOMETRIC;
      // Here a composite callout stays in one record, with its second zone in geo.lower. Surface
      // Profile also lies within this number range, so its own branch has to be tested first.
      r = ReadZone(a, handle, false, &a->geo.upper) || kc_hwrap_is_composite(handle, &a->geo.composite);
      if (!r && a->geo.composite) r = ReadZone(a, handle, true, &a->geo.lower);
      if (!r) r = kc_hwrap_get_standard_modifiers(handle, a->geo.standard_modifiers);
      if (!r && type == KC_TT_STRAIGHTNESS) r = kc_hwrap_get_straightness_axis_flag(handle, &a->geo.straightness_axis);
    } else if (type == KC_TT_SIZE) {
      a->kind = b->kind = KC_TOLKIND_SIZE;
      Kc_SizeTolPart *s = &a->sz;
      r = kc_hwrap_get_size_values(handle, &s->low, &s->high, &s->relative, &s->has_nominal, &s->nominal,
                                   &s->has_direction, &s->direction, &s->point);
    } else if (type >= KC_TT_PM_ANGLE && type <= KC_TT_PM_GAGE) {
      a->kind = b->kind = KC_TOLKIND_PLUSMINUS;
      // Only the gage size is read at build time. The rest of the plus/minus part is left to
      // kc_pmtol_build, called from kc_tol_prepare.
      if (type == KC_TT_PM_GAGE) r = kc_hwrap_get_gage_size(handle, &a->pm.gage_size);
    } else {
      KC_TOL_POST(KC_ERR_UNEXPECTED);
      r = 1;
    }
  }
  // A failed build leaves no records behind.
  if (r) {
    ReleaseRecord(a);
    ReleaseRecord(b);
    *count = 0;
    return 1;
  }
  *first = a;
  if (*count == 2) {
    *second = b;
  } else {
    ReleaseRecord(b);
  }
  return 0;
}

// Takes null as well. Whoever calls it must first drop the record from lists that still point to
// it, since nothing is unlinked here.
int kc_tol_free(Kc_Tolerance *tol) {
  ReleaseRecord(tol);
  return 0;
}

// Separates two outcomes: a return of 1 means the work itself failed, while 0 with valid at 0
// means the tolerance was turned down, with message as the place for the reason. Callers have to
// check both.
int kc_tol_link(Kc_Tolerance *tol, int *valid, Kc_Message **message) {
  *valid = 0;
  *message = nullptr;
  Kc_Part *part = nullptr;
  switch (tol->kind) {
    case KC_TOLKIND_GEOMETRIC: {
      // A segment without a zone shape is turned down with message 124 before a frame is built.
      // The lower segment is checked only for a composite, because otherwise its shape is just the
      // zero from NewRecord.
      if (tol->geo.upper.shape == KC_ZONE_NONE || (tol->geo.composite && tol->geo.lower.shape == KC_ZONE_NONE))
        return kc_tol_new_message(124, tol, nullptr, message);
      if (kc_fncft_get_part(tol->feature, &part)) return 1;
      int ok = 0;
      Kc_Drf *upper = nullptr, *lower = nullptr;
      if (kc_drf_build_for_tol(&upper, &lower, tol, part, &ok, message)) return 1;
      // The frames are stored only when the builder accepts the references, so a rejected
      // tolerance keeps null frame pointers. They are references; the part owns the frames.
      if (ok) {
        tol->geo.upper.drf = upper;
        if (tol->geo.composite) tol->geo.lower.drf = lower;
        *valid = 1;
      }
      return 0;
    }
    // Size tolerances carry no datum frame, so there is nothing to resolve and they are accepted
    // at once.
    case KC_TOLKIND_SIZE:
      *valid = 1;
      return 0;
    case KC_TOLKIND_PLUSMINUS: {
      if (kc_fncft_get_part(tol->feature, &part)) return 1;
      int ok = 0;
      Kc_Drf *drf = nullptr;
      if (kc_drf_build_for_pmtol(&drf, tol, part, &ok, message)) return 1;
      if (ok) {
        Kc_PtrList *datums = nullptr;
        Kc_Modifier *mods = nullptr;
        int n = 0;
        void *d = nullptr;
        tol->pm.drf = drf;
        if (kc_drf_get_primary(drf, &datums, &mods, &n)) return 1;
        // With no primary datum d stays null, and so does measured_from, while the tolerance still
        // counts as valid. Users of measured_from have to allow for null.
        if (n > 0 && kc_ptrls_get(datums, 0, &d)) return 1;
        tol->pm.measured_from = static_cast<Kc_Datum *>(d);
        *valid = 1;
      }
      return 0;
    }
    default:
      return kc_tol_new_message(123, tol, nullptr, message);
  }
}

// Builds the kind's own values first, then the degrees of freedom, then the controls. The local
// outputs are dropped because both later calls also store their results in the record. A record of
// kind none fails at the second step, since type 0 has no entry in kTypes.
int kc_tol_prepare(Kc_Tolerance *tol) {
  if (tol->kind == KC_TOLKIND_GEOMETRIC && kc_gdtol_prepare_zone(tol)) return 1;
  if (tol->kind == KC_TOLKIND_PLUSMINUS && kc_pmtol_build(tol)) return 1;
  Kc_DofMask mask;
  if (kc_tol_get_dof_by_type(tol, &mask)) return 1;
  int loc = 0, ort = 0, form = 0, size = 0, surf = 0;
  return kc_tol_classify(tol, &loc, &ort, &form, &size, &surf);
}

// Besides returning the mask it stores it in controlled_dof, which kc_tol_get_dof_mask and the
// report read later. When the module function fails, the stored mask keeps its former value.
int kc_tol_get_dof_by_type(Kc_Tolerance *tol, Kc_DofMask *mask) {
  const TypeEntry *e = FindType(tol->type);
  if (!e) {
    KC_TOL_POST(KC_ERR_INVALID);
    return 1;
  }
  if (e->dof(tol, mask)) return 1;
  tol->controlled_dof = *mask;
  return 0;
}

// Asks the type's module for the control levels, then corrects orientation for spherical features.
// The record is written only at the end, so a failure on the way leaves its stored levels
// unchanged, though the outputs may already be altered.
int kc_tol_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface) {
  const TypeEntry *e = FindType(tol->type);
  if (!e) {
    KC_TOL_POST(KC_ERR_INVALID);
    return 1;
  }
  if (e->classify(tol, location, orientation, form, size, surface)) return 1;
  // Orientation means nothing on a sphere.
  Kc_Feature *f = tol->feature;
  if (f) {
    if (f->type == KC_FT_BALL || f->type == KC_FT_SOCKET) {
      *orientation = KC_CONTROL_NONE;
    } else if (f->type == KC_FT_COMPLEX) {
      Kc_PtrList *members = nullptr;
      int n = 0;
      if (kc_feat_get_members(f, &members, &n)) return 1;
      // One ball or socket among the members of a complex feature is enough to remove orientation
      // for the whole tolerance.
      for (int i = 0; i < n; ++i) {
        void *p = nullptr;
        if (kc_ptrls_get(members, i, &p)) return 1;
        const int t = static_cast<Kc_Feature *>(p)->type;
        if (t == KC_FT_BALL || t == KC_FT_SOCKET) {
          *orientation = KC_CONTROL_NONE;
          break;
        }
      }
    }
  }
  tol->location = *location;
  // Callout and statistical orientation start out equal here but are kept apart, because
  // kc_tol_compute_thin_flags checks each one before its own pass.
  tol->orientation_callout = *orientation;
  tol->orientation_stat = *orientation;
  tol->form = *form;
  tol->size = *size;
  tol->surface = *surface;
  return 0;
}

// Needs kc_tol_classify to have run: on an unclassified record both orientation levels are still
// none, and the flags would simply stay 0. They are cleared first so that results of an earlier
// run cannot survive a skipped pass.
int kc_tol_compute_thin_flags(Kc_Tolerance *tol, Kc_Feature *feature) {
  tol->thin_callout = 0;
  tol->thin_stat = 0;
  if (tol->type == KC_TT_PM_ANGLE) return 0;
  if (tol->orientation_callout != KC_CONTROL_NONE && ThinPass(tol, feature, false, &tol->thin_callout)) return 1;
  if (tol->orientation_stat != KC_CONTROL_NONE && ThinPass(tol, feature, true, &tol->thin_stat)) return 1;
  return 0;
}

// Accessors.

int kc_tol_get_name(const Kc_Tolerance *tol, char name[KC_TOL_NAME_MAX + 1]) {
  kc_str_ncopy(name, tol->name, KC_TOL_NAME_MAX);
  return 0;
}
// For an unnamed lower record on a feature called Cover the parts add up to "Surface Profile of
// Cover, lower segment". A type without a table entry is called "tolerance", and the "of" part is
// left out when there is no feature name.
int kc_tol_get_label(const Kc_Tolerance *tol, std::string *label) {
  if (!kc_str_is_blank(tol->name)) {
    *label = tol->name;
    return 0;
  }
  const TypeEntry *e = FindType(tol->type);
  char feature[KC_FEATURE_NAME_MAX + 1] = "";
  if (tol->feature) kc_feat_get_name(tol->feature, feature);
  *label = e ? e->name : "tolerance";
  if (*feature) *label += std::string(" of ") + feature;
  if (tol->geo.profile_pair && tol->geo.lower_segment) *label += ", lower segment";
  return 0;
}

// The output stays null until the message is complete, so a failed call never hands out a
// half-filled one. On success the caller receives the message.
int kc_tol_new_message(long id, const Kc_Tolerance *tol, const char *token2, Kc_Message **out) {
  *out = nullptr;
  auto *m = static_cast<Kc_Message *>(kc_malloc(sizeof(Kc_Message)));
  if (!m) {
    KC_TOL_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  char *path = nullptr;
  std::string label;
  if (kc_core_get_error_msg_file(&path) || kc_mes_init(m, id, path) || kc_tol_get_label(tol, &label) ||
      kc_mes_set_token(m, 1, label.c_str()) || (token2 && kc_mes_set_token(m, 2, token2))) {
    kc_free(m);
    return 1;
  }
  *out = m;
  return 0;
}

// Hands out the record's own string, possibly null. It must not be freed by the caller and ends
// with the record.
int kc_tol_get_description(const Kc_Tolerance *tol, char **text) { *text = tol->description; return 0; }
int kc_tol_get_handle(const Kc_Tolerance *tol, Kc_Handle *handle) { *handle = tol->handle; return 0; }
int kc_tol_get_kind(const Kc_Tolerance *tol, int *kind) { *kind = tol->kind; return 0; }
int kc_tol_get_type(const Kc_Tolerance *tol, int *type) { *type = tol->type; return 0; }
int kc_tol_get_feature(const Kc_Tolerance *tol, Kc_Feature **feature) { *feature = tol->feature; return 0; }
int kc_tol_get_dof_mask(const Kc_Tolerance *tol, Kc_DofMask *mask) { *mask = tol->controlled_dof; return 0; }

int kc_tol_get_type_name(const Kc_Tolerance *tol, char name[KC_TOL_NAME_MAX + 1]) {
  const TypeEntry *e = FindType(tol->type);
  kc_str_ncopy(name, e ? e->name : "Unknown", KC_TOL_NAME_MAX);
  return 0;
}

const char *kc_tol_type_describe_line(int type) {
  const TypeEntry *e = FindType(type);
  return e ? e->describe_line : nullptr;
}

// The values pointer is the record's own array, valid until kc_tol_free, and null when the count
// is 0.
int kc_tol_get_stats(const Kc_Tolerance *tol, int *source, int *count, double **values) {
  *source = tol->stats_source;
  *count = tol->stats_count;
  *values = tol->stats_values;
  return 0;
}

// For a composite tolerance this is the upper segment's frame only; the lower one has to be read
// from geo.lower. Size tolerances, and records not yet linked, report has as 0.
int kc_tol_get_drf(const Kc_Tolerance *tol, Kc_Drf **drf, int *has) {
  *drf = nullptr;
  if (tol->kind == KC_TOLKIND_GEOMETRIC) *drf = tol->geo.upper.drf;
  if (tol->kind == KC_TOLKIND_PLUSMINUS) *drf = tol->pm.drf;
  *has = *drf != nullptr;
  return 0;
}

// Follows the value set in use, so the answer can change after a switch between callout and
// statistical values without a new computation.
int kc_tol_get_thin_flag(const Kc_Tolerance *tol, int *flag) {
  *flag = tol->use_callout ? tol->thin_callout : tol->thin_stat;
  return 0;
}
int kc_tol_get_surface_flag(const Kc_Tolerance *tol, int *flag) { *flag = tol->surface; return 0; }
int kc_tol_is_statistical(const Kc_Tolerance *tol, int *flag) { *flag = tol->use_callout ? 0 : 1; return 0; }
// Switching only turns this flag. Both value sets sit side by side in the record, so nothing is
// recalculated or lost.
int kc_tol_use_callout_values(Kc_Tolerance *tol) { tol->use_callout = 1; return 0; }
int kc_tol_use_statistical_values(Kc_Tolerance *tol) { tol->use_callout = 0; return 0; }

// Standard and orientation control angle.

int kc_tol_get_standard(int *mode) { *mode = g_standard; return 0; }

int kc_tol_set_standard(int mode) {
  // The range check relies on the standards being numbered without gaps from ANSI82 to ISO. A
  // rejected value leaves the current mode in force.
  if (mode < KC_STANDARD_ANSI82 || mode > KC_STANDARD_ISO) {
    KC_TOL_POST(KC_ERR_INVALID);
    return 1;
  }
  g_standard = mode;
  return 0;
}

// Returns 0 for a null or unknown name too, so a caller who must know whether the name was
// accepted has to read the mode back.
int kc_tol_set_standard_by_name(const char *name) {
  static const struct {
    const char *name;
    int mode;
  } kNames[] = {{"ANSI82", KC_STANDARD_ANSI82}, {"ANSI94", KC_STANDARD_ANSI94}, {"ISO", KC_STANDARD_ISO},
                {"GDT82", KC_STANDARD_ANSI82},  {"GDT94", KC_STANDARD_ANSI94},  {"GDTISO", KC_STANDARD_ISO}};
  if (!name) return 0;
  for (const auto &n : kNames) {
    if (kc_str_casecmp(name, n.name) == 0) {
      g_standard = n.mode;
      break;
    }
  }
  return 0;
}

int kc_tol_reset_standard(void) { g_standard = KC_STANDARD_ANSI82; return 0; }

int kc_tol_get_ort_control_angle(double *degrees) { *degrees = g_ort_control_angle; return 0; }

int kc_tol_set_ort_control_angle(double degrees) {
  const double a = std::fabs(degrees);
  // The NaN test is needed because a comparison with NaN is false and would let it through to be
  // stored. For example, -20 is stored as 20, while 120, infinity and NaN become 90.
  g_ort_control_angle = (std::isnan(a) || a >= kMaxOrtControlAngle) ? kMaxOrtControlAngle : a;
  return 0;
}

int kc_tol_reset_ort_control_angle(void) { g_ort_control_angle = kDefaultOrtControlAngle; return 0; }

// Describe.

int kc_tol_describe(const Kc_Tolerance *tol, Kc_Report *rpt) {
  switch (tol->kind) {
    case KC_TOLKIND_GEOMETRIC: return kc_gdtol_describe(tol, rpt);
    case KC_TOLKIND_SIZE: return kc_size_describe(tol, rpt);
    case KC_TOLKIND_PLUSMINUS: return kc_pmtol_describe(tol, rpt);
    default: KC_TOL_POST(KC_ERR_UNEXPECTED); return 1;
  }
}

int kc_tol_print(const Kc_Tolerance *tol) { return kcrpt::PrintOnConsoleAfterBlank(tol, kc_tol_describe); }

// The header is printed at the current indent, and only then is the indent moved 4 columns in for
// the body. The caller must keep saved_indent and pass it to kc_tol_describe_end, which sets it
// again.
int kc_tol_describe_begin(const Kc_Tolerance *tol, Kc_Report *rpt, int *saved_indent) {
  std::string label;
  if (kc_tol_get_label(tol, &label)) return 1;
  const std::string line = "Tolerance " + label;
  if (kc_rpt_get_indent(rpt, saved_indent) || kc_rpt_print_underlined(rpt, line.c_str(), '-')) return 1;
  return kc_rpt_set_indent(rpt, *saved_indent + 4);
}

int kc_tol_describe_stats(const Kc_Tolerance *tol, Kc_Report *rpt) {
  if (tol->use_callout) return kc_rpt_print_line(rpt, "(Using specified callout values)");
  // Source 1 without values prints 1.00, matching the factor used in DeriveSegment.
  if (tol->stats_source == 1) {
    char line[64];
    kc_cfmt_snprintf(line, sizeof line, "(Using statistical scalar: %.2f)", StatScalar(tol));
    return kc_rpt_print_line(rpt, line);
  }
  return kc_rpt_print_line(rpt, "(Using default statistical information)");
}

int kc_tol_describe_end(const Kc_Tolerance *tol, Kc_Report *rpt, int saved_indent) {
  int loc = 0, ort = 0, form = 0, size = 0, surf = 0, thin = 0;
  if (kc_tol_get_controls(tol, &loc, &ort, &form, &size, &surf, &thin)) return 1;
  // The longest possible line, with every level, the surface word and the thin note, is 76
  // characters, so 160 is enough for the unchecked strcat calls. Recount when adding words.
  char line[160] = "Controls:";
  // Appends one word with its level, giving for instance "Controls: Location(E) Orientation(I)". A
  // control at level none is left out of the line.
  auto level = [&line](int v, const char *what) {
    if (v == KC_CONTROL_EXPLICIT || v == KC_CONTROL_IMPLIED) {
      std::strcat(line, " ");
      std::strcat(line, what);
      std::strcat(line, v == KC_CONTROL_EXPLICIT ? "(E)" : "(I)");
    }
  };
  level(loc, "Location");
  level(ort, "Orientation");
  level(form, "Form");
  level(size, "Size");
  if (surf) std::strcat(line, " Surface");
  if (thin) std::strcat(line, " (Thin feature!)");
  if (kc_rpt_print_line(rpt, line) || kc_dof_describe(&tol->controlled_dof, rpt)) return 1;
  return kc_rpt_set_indent(rpt, saved_indent);
}
