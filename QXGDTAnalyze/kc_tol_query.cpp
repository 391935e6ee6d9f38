// Tolerance queries: controls under the standard in force, category text,
// zone values with and without bonus, the datum features a tolerance names,
// and the rule dispatch by standard and characteristic.
#include <cmath>
#include <cstring>

#include "kc_core.h"
#include "kc_datum.h"
#include "kc_eps.h"
#include "kc_part.h"
#include "kc_drf.h"
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_fncft.h"
#include "kc_ftype.h"
#include "kc_gdtol.h"
#include "kc_pmtol.h"
#include "kc_size.h"
#include "kc_tol.h"
#include "kc_tolmod.h"
#include "kc_line.h"
#include "kc_reffr.h"

namespace {

// Answers queries on a tolerance's controls, zone values, limits, directions and datum features,
// and sends the tolerance to the rule set for its characteristic. kc_tol_get_controls and
// kc_tol_run_rules ask for the standard in force and branch on it, while the zone queries branch
// on the tolerance kind and let use_callout choose between callout and statistical values. Results
// come back through pointers and the return value reports failure, so a result should be read only
// after a 0 return. The lookups by handle and by name share one template that hands a matcher to
// the tolerance visitor.
#define KC_TOLQ_POST(code) kc_errqu_post((code), "kc_tol", __LINE__, "")

using RunFn = int (*)(Kc_Tolerance *, int *);

// A row must fill all three members or none, because Run looks at r82 alone to decide whether the
// row is usable.
struct Runners {
  RunFn r82, r94, iso;
};

// Indexed by Kc_TolType; empty rows have no module.
const Runners kRunners[] = {
    {nullptr, nullptr, nullptr},
    {kc_angul_run_rules_ansi82, kc_angul_run_rules_ansi94, kc_angul_run_rules_iso},
    {kc_circl_run_rules_ansi82, kc_circl_run_rules_ansi94, kc_circl_run_rules_iso},
    {kc_crrun_run_rules_ansi82, kc_crrun_run_rules_ansi94, kc_crrun_run_rules_iso},
    {kc_concn_run_rules_ansi82, kc_concn_run_rules_ansi94, kc_concn_run_rules_iso},
    {kc_cylin_run_rules_ansi82, kc_cylin_run_rules_ansi94, kc_cylin_run_rules_iso},
    {kc_flatn_run_rules_ansi82, kc_flatn_run_rules_ansi94, kc_flatn_run_rules_iso},
    {kc_lnprf_run_rules_ansi82, kc_lnprf_run_rules_ansi94, kc_lnprf_run_rules_iso},
    {kc_parll_run_rules_ansi82, kc_parll_run_rules_ansi94, kc_parll_run_rules_iso},
    {kc_perpn_run_rules_ansi82, kc_perpn_run_rules_ansi94, kc_perpn_run_rules_iso},
    {kc_posit_run_rules_ansi82, kc_posit_run_rules_ansi94, kc_posit_run_rules_iso},
    {kc_strgt_run_rules_ansi82, kc_strgt_run_rules_ansi94, kc_strgt_run_rules_iso},
    {kc_sfprf_run_rules_ansi82, kc_sfprf_run_rules_ansi94, kc_sfprf_run_rules_iso},
    {kc_totro_run_rules_ansi82, kc_totro_run_rules_ansi94, kc_totro_run_rules_iso},
    {kc_symtr_run_rules_ansi82, kc_symtr_run_rules_ansi94, kc_symtr_run_rules_iso},
    {nullptr, nullptr, nullptr},
    {kc_size_run_rules_ansi82, kc_size_run_rules_ansi94, kc_size_run_rules_iso},
    {kc_pmang_run_rules_ansi82, kc_pmang_run_rules_ansi94, kc_pmang_run_rules_iso},
    {kc_pmloc_run_rules_ansi82, kc_pmloc_run_rules_ansi94, kc_pmloc_run_rules_iso},
    {kc_pmgag_run_rules_ansi82, kc_pmgag_run_rules_ansi94, kc_pmgag_run_rules_iso},
};
// Derived from the table, so adding a row widens the accepted range by itself. A new row must
// still sit at the index of its Kc_TolType value.
constexpr int kRunnerCount = static_cast<int>(sizeof(kRunners) / sizeof(kRunners[0]));

// Clears the fired count before anything can fail, so a rejected type reports 0 rules together
// with the error.
int Run(Kc_Tolerance *tol, int standard, int *fired) {
  *fired = 0;
  // The range is tested before the table is indexed. With 20 rows, type 20 is rejected by the
  // bound, while types 0 and 15 pass the bound and are rejected by their null r82.
  if (tol->type < 0 || tol->type >= kRunnerCount || !kRunners[tol->type].r82) {
    KC_TOLQ_POST(KC_ERR_INVALID);
    return 1;
  }
  const Runners &r = kRunners[tol->type];
  // A value other than the two ANSI constants selects the ISO runner, so the check for an unknown
  // standard has to happen in kc_tol_run_rules.
  return (standard == KC_STANDARD_ANSI82 ? r.r82 : standard == KC_STANDARD_ANSI94 ? r.r94 : r.iso)(tol, fired);
}

// The zone value plus the material-condition bonus of a feature of size.
int SizeBounds(const Kc_Tolerance *tol, Kc_Feature *feature, bool stat, double *out) {
  // The plain zone goes to the output first. The early returns of 0 below therefore leave a
  // complete answer without bonus.
  if (stat ? kc_tol_get_zone_statistical(tol, feature, out) : kc_tol_get_zone_callout(tol, feature, out)) return 1;
  if (tol->kind != KC_TOLKIND_GEOMETRIC || !feature) return 0;
  // The modifier of the upper segment decides the bonus; the lower segment of a composite
  // tolerance is not consulted.
  const int mod = tol->geo.upper.modifier.value;
  if (mod != KC_MOD_MMC && mod != KC_MOD_LMC) return 0;
  int is_size = 0;
  if (kc_szfet_is_size_feature(feature, &is_size)) return 1;
  if (!is_size) return 0;
  Kc_Tolerance *size_tol = nullptr;
  int found = 0;
  if (kc_fncft_find_size_tol(feature, &size_tol, &found)) return 1;
  // Without a size tolerance there is no size range to take a bonus from, which counts as success
  // and not as an error.
  if (!found) return 0;
  double lmc = 0.0, mmc = 0.0;
  // The bonus is the full spread between the two material limits. A zone of 0.1 on a hole with
  // limits 10.2 and 9.8 gives 0.1 + 0.4 = 0.5. The absolute value is needed because LMC is the
  // larger size on a hole and the smaller one on a pin.
  if (kc_szfet_get_size(feature, size_tol, &lmc, &mmc)) return 1;
  *out += std::fabs(lmc - mmc);
  return 0;
}

// Adds to what the list already holds. A failure part way leaves the features added so far in
// place.
int AppendFeaturesOf(Kc_Datum *d, Kc_PtrList *list) {
  Kc_PtrList *features = nullptr;
  int n = 0;
  if (kc_datum_get_features(d, &features, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(features, i, &p) || kc_ptrls_add(list, p)) return 1;
  }
  return 0;
}

}  // namespace

// The standard is read on each call, so a change of standard shows in the next query. With an
// unknown standard the outputs are left unwritten.
int kc_tol_get_controls(const Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size,
                        int *surface, int *thin) {
  int mode = 0;
  kc_tol_get_standard(&mode);
  if (mode == KC_STANDARD_ISO) return kc_tol_get_controls_iso(tol, location, orientation, form, size, surface, thin);
  if (mode == KC_STANDARD_ANSI82 || mode == KC_STANDARD_ANSI94)
    return kc_tol_get_controls_ansi(tol, location, orientation, form, size, surface, thin);
  KC_TOLQ_POST(KC_ERR_INVALID);
  return 1;
}

// Orientation and thin are stored once for the callout and once for the statistical value, and
// use_callout picks one; the other four controls have a single stored value.
int kc_tol_get_controls_ansi(const Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size,
                             int *surface, int *thin) {
  *location = tol->location;
  *orientation = tol->use_callout ? tol->orientation_callout : tol->orientation_stat;
  *form = tol->form;
  *size = tol->size;
  *surface = tol->surface;
  *thin = tol->use_callout ? tol->thin_callout : tol->thin_stat;
  return 0;
}

int kc_tol_get_controls_iso(const Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size,
                            int *surface, int *thin) {
  // Must run before the test below, which reads the ANSI answer back through the output pointers.
  // Implied form with explicit size becomes no form, but it stays implied once location or
  // orientation is also controlled.
  kc_tol_get_controls_ansi(tol, location, orientation, form, size, surface, thin);
  // ISO: a pure size tolerance does not imply form (no envelope).
  if (*form == KC_CONTROL_IMPLIED && *size == KC_CONTROL_EXPLICIT && *location == KC_CONTROL_NONE &&
      *orientation == KC_CONTROL_NONE)
    *form = KC_CONTROL_NONE;
  return 0;
}

// Goes through kc_tol_get_controls, so the same tolerance can be labelled differently when the
// standard changes.
int kc_tol_get_category_text(const Kc_Tolerance *tol, char text[32]) {
  int loc = 0, ort = 0, form = 0, size = 0, surf = 0, thin = 0;
  if (kc_tol_get_controls(tol, &loc, &ort, &form, &size, &surf, &thin)) return 1;
  // The order of the tests is the ranking: a tolerance with explicit location and explicit
  // orientation reads "[Loc ]". Implied controls do not count, so one with nothing but implied
  // form reads "[None]".
  const char *t = loc == KC_CONTROL_EXPLICIT    ? "[Loc ]"
                  : ort == KC_CONTROL_EXPLICIT  ? "[Ort ]"
                  : form == KC_CONTROL_EXPLICIT ? "[Form]"
                  : size == KC_CONTROL_EXPLICIT ? "[Size]"
                                                : "[None]";
  // The assignment happens before the comparison, so the terminating zero is copied too. A label
  // takes 7 of the 32 bytes and the rest stay untouched.
  for (int i = 0; (text[i] = t[i]) != '\0'; ++i) {
  }
  return 0;
}

// The feature matters for size tolerances alone, whose range is worked out on it. A geometric
// tolerance reports its upper segment, also when it is composite.
int kc_tol_get_zone_callout(const Kc_Tolerance *tol, Kc_Feature *feature, double *zone) {
  switch (tol->kind) {
    case KC_TOLKIND_GEOMETRIC: *zone = tol->geo.upper.size_callout; return 0;
    case KC_TOLKIND_SIZE: return kc_size_get_range_callout(tol, feature, zone);
    case KC_TOLKIND_PLUSMINUS: *zone = tol->pm.total_callout; return 0;
    default: KC_TOLQ_POST(KC_ERR_UNEXPECTED); return 1;
  }
}

// Must stay in step with kc_tol_get_zone_callout: the same kinds and the same error, with the
// statistical fields in place of the callout ones.
int kc_tol_get_zone_statistical(const Kc_Tolerance *tol, Kc_Feature *feature, double *zone) {
  switch (tol->kind) {
    case KC_TOLKIND_GEOMETRIC: *zone = tol->geo.upper.size_stat; return 0;
    case KC_TOLKIND_SIZE: return kc_size_get_range_stat(tol, feature, zone);
    case KC_TOLKIND_PLUSMINUS: *zone = tol->pm.total_stat; return 0;
    default: KC_TOLQ_POST(KC_ERR_UNEXPECTED); return 1;
  }
}

int kc_tol_get_total_zone(const Kc_Tolerance *tol, Kc_Feature *feature, double *total) {
  return tol->use_callout ? kc_tol_get_zone_callout(tol, feature, total)
                          : kc_tol_get_zone_statistical(tol, feature, total);
}

int kc_tol_get_size_bounds_callout(const Kc_Tolerance *tol, Kc_Feature *feature, double *zone) {
  return SizeBounds(tol, feature, false, zone);
}

int kc_tol_get_size_bounds_stat(const Kc_Tolerance *tol, Kc_Feature *feature, double *zone) {
  return SizeBounds(tol, feature, true, zone);
}

// Follows the same use_callout choice as kc_tol_get_total_zone, so the two differ by the bonus and
// nothing else.
int kc_tol_get_size_bounds(const Kc_Tolerance *tol, Kc_Feature *feature, double *zone) {
  return SizeBounds(tol, feature, tol->use_callout == 0, zone);
}

// Appends to the caller's list, and count is the length of the whole list, including entries that
// were there before the call.
int kc_tol_collect_datum_features(Kc_Tolerance *tol, Kc_PtrList *list, int *count) {
  if (tol->kind == KC_TOLKIND_GEOMETRIC) {
    Kc_PtrList datums;
    if (kc_ptrls_init(&datums, 0)) return 1;
    int n = 0, r = 0;
    // From here failures are kept in r instead of returning, so that control always reaches the
    // release of the local datum list.
    if (tol->geo.upper.drf) r = kc_drf_collect_datums(tol->geo.upper.drf, &datums, &n);
    if (!r && tol->geo.composite && tol->geo.lower.drf) r = kc_drf_collect_datums(tol->geo.lower.drf, &datums, &n);
    // Read again from the list itself, which gives the total over both segments, and 0 when
    // neither has a frame.
    if (!r) r = kc_ptrls_get_count(&datums, &n);
    for (int i = 0; !r && i < n; ++i) {
      void *d = nullptr;
      r = kc_ptrls_get(&datums, i, &d) || AppendFeaturesOf(static_cast<Kc_Datum *>(d), list);
    }
    kc_ptrls_free(&datums);
    if (r) return 1;
  } else if (tol->kind == KC_TOLKIND_PLUSMINUS && tol->pm.measured_from) {
    // A plus/minus tolerance names at most one datum, so its features go straight to the list
    // without the intermediate one.
    if (AppendFeaturesOf(tol->pm.measured_from, list)) return 1;
  }
  return kc_ptrls_get_count(list, count);
}

int kc_tol_run_rules(Kc_Tolerance *tol, int *fired) {
  int mode = 0;
  kc_tol_get_standard(&mode);
  // Unknown standards have to stop here, since Run would take them for ISO. In that case fired is
  // not written.
  switch (mode) {
    case KC_STANDARD_ANSI82: return kc_tol_run_rules_ansi82(tol, fired);
    case KC_STANDARD_ANSI94: return kc_tol_run_rules_ansi94(tol, fired);
    case KC_STANDARD_ISO: return kc_tol_run_rules_iso(tol, fired);
    default: KC_TOLQ_POST(KC_ERR_INVALID); return 1;
  }
}

int kc_tol_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return Run(tol, KC_STANDARD_ANSI82, fired); }
int kc_tol_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return Run(tol, KC_STANDARD_ANSI94, fired); }
int kc_tol_run_rules_iso(Kc_Tolerance *tol, int *fired) { return Run(tol, KC_STANDARD_ISO, fired); }

namespace {

// Builds the frame's z axis as a line through the origin and a point one unit along z. The chain
// stops at the first call that fails and then yields 1.
int FrameAxis(const Kc_RefFrame *frame, Kc_Line *line) {
  Kc_Point o, tip;
  Kc_Vector z;
  return kc_reffr_get_origin(frame, &o) || kc_reffr_get_z_axis(frame, &z) || kc_point_offset(&o, 1.0, &z, &tip) ||
         kc_line_from_points(line, &o, &tip);
}

int ParallelOffset(const Kc_Line *a, const Kc_Feature *f, int *res) {
  Kc_Line b;
  int parallel = 0, collinear = 0;
  if (FrameAxis(&f->frame, &b) || kc_line_is_parallel(a, &b, &parallel)) return 1;
  // Collinearity is asked for parallel lines alone. The result is 1 for an axis that runs beside
  // line a, and 0 for one that lies on it or points elsewhere.
  if (parallel && kc_line_is_collinear(a, &b, &collinear)) return 1;
  *res = parallel && !collinear;
  return 0;
}

}  // namespace

int kc_tol_drfs_related(const Kc_Tolerance *a, const Kc_Tolerance *b, int *related) {
  *related = 0;
  Kc_Drf *da = nullptr, *db = nullptr;
  int has_a = 0, has_b = 0;
  if (kc_tol_get_drf(a, &da, &has_a) || kc_tol_get_drf(b, &db, &has_b)) return 1;
  // Comes before the identity test, so a tolerance without a frame is not even related to itself.
  if (!has_a || !has_b) return 0;
  if (a == b || da == db) {
    *related = 1;
    return 0;
  }
  int equal = 0, a_leads = 0, b_leads = 0;
  // The subset test is one-sided, so it is asked both ways; either frame may be the one that
  // extends the other.
  if (kc_drf_is_equal(da, db, &equal) || kc_drf_is_subset(da, db, &a_leads) || kc_drf_is_subset(db, da, &b_leads))
    return 1;
  *related = equal || a_leads || b_leads;
  return 0;
}

// The flag becomes 1 when the feature, or one of its subfeatures, has an axis parallel to the
// frame's z axis but away from it. The axis may be written while the flag stays 0, so the flag has
// to be tested first.
int kc_tol_drf_controls_rotation(const Kc_Tolerance *tol, int *flag, Kc_Line *axis) {
  *flag = 0;
  Kc_Drf *drf = nullptr;
  int has = 0;
  if (kc_tol_get_drf(tol, &drf, &has)) return 1;
  if (!has) return 0;
  Kc_DofMask dof;
  Kc_RefFrame frame;
  if (kc_drf_get_dof(drf, &dof, &frame)) return 1;
  // Goes on only when the frame's mask lacks RZ and has TX or TY.
  if ((dof.word & KC_DOF_RZ) == KC_DOF_RZ || (dof.word & (KC_DOF_TX | KC_DOF_TY)) == 0) return 0;
  if (FrameAxis(&frame, axis)) return 1;
  Kc_Feature *f = tol->feature;
  if (!f) return 0;
  // An unallocated list counts as no subfeatures and is not queried.
  const int n = f->subfeatures.allocated ? [&] {
    int c = 0;
    kc_ptrls_get_count(&f->subfeatures, &c);
    return c;
  }() : 0;
  if (n == 0) return ParallelOffset(axis, f, flag);
  // Stops at the first member that is off the axis. For four holes on a circle around the axis the
  // first one already settles it.
  for (int i = 0; i < n && !*flag; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(&f->subfeatures, i, &p) || ParallelOffset(axis, static_cast<Kc_Feature *>(p), flag)) return 1;
  }
  return 0;
}

int kc_tol_get_zone_direction(const Kc_Tolerance *tol, Kc_Feature *feature, Kc_Vector *direction, int *has) {
  *has = 0;
  switch (tol->kind) {
    // The callee takes has before direction, the reverse of this function's own order.
    case KC_TOLKIND_GEOMETRIC: return kc_gdtol_get_zone_direction(tol, feature, has, direction);
    case KC_TOLKIND_PLUSMINUS:
      *has = tol->pm.has_direction;
      if (*has) *direction = tol->pm.direction;
      return 0;
    case KC_TOLKIND_SIZE: return 0;
    default: KC_TOLQ_POST(KC_ERR_UNEXPECTED); return 1;
  }
}

// The two limits are meant to be signed deviations around zero, which is what the symmetry test at
// the end relies on.
int kc_tol_get_limits(const Kc_Tolerance *tol, Kc_Feature *feature, double *low, double *high, int *asymmetric) {
  *asymmetric = 0;
  const bool stat = tol->use_callout == 0;
  switch (tol->kind) {
    case KC_TOLKIND_GEOMETRIC: {
      const Kc_GdTolSegment &s = tol->geo.upper;
      // An equally disposed zone returns with low and high unwritten; asymmetric is 0 then.
      if (!s.unequal) return 0;
      *low = stat ? s.unequal_low_stat : s.unequal_low_callout;
      *high = stat ? s.unequal_high_stat : s.unequal_high_callout;
      break;
    }
    case KC_TOLKIND_SIZE:
      if (stat ? kc_size_get_limits_stat(tol, feature, 1, low, high)
               : kc_size_get_limits_callout(tol, feature, 1, low, high))
        return 1;
      break;
    case KC_TOLKIND_PLUSMINUS: {
      // The callee demands these outputs, but only the limits are used here.
      double nominal = 0.0;
      int has = 0;
      Kc_Vector dir;
      if (stat ? kc_pmtol_get_limits_stat(tol, 1, low, high, &nominal, &has, &dir)
               : kc_pmtol_get_limits_callout(tol, 1, low, high, &nominal, &has, &dir))
        return 1;
      break;
    }
    default: KC_TOLQ_POST(KC_ERR_UNEXPECTED); return 1;
  }
  double e = 0.0;
  // The sum is compared with the zero tolerance, not with 0, to absorb rounding. Limits -0.1 and
  // +0.3 sum to 0.2 and are asymmetric; -0.2 and +0.2 cancel.
  if (kc_eps_get_zero(&e)) return 1;
  *asymmetric = std::fabs(*low + *high) > e;
  return 0;
}

int kc_tol_is_composite_position(const Kc_Tolerance *tol, int *res) {
  *res = tol->type == KC_TT_POSITION && tol->kind == KC_TOLKIND_GEOMETRIC && tol->geo.composite;
  return 0;
}

namespace {

template <class Match>
int FindTolerance(Kc_Tolerance **out, int *found, Match match) {
  *found = 0;
  // The visitor has a single void context, so the matcher and both outputs travel in this struct.
  // It lives on the stack, which suffices because it is used during the visit alone.
  struct Search {
    Match &match;
    Kc_Tolerance **out;
    int *found;
  } search{match, out, found};
  return kc_core_visit_tolerances(
      [](Kc_Tolerance *t, void *context) {
        auto *s = static_cast<Search *>(context);
        // A miss returns 0 and a match returns 2, which keeps a match apart from the 1 used for
        // failure in this file.
        if (!s->match(t)) return 0;
        *s->out = t;
        *s->found = 1;
        return 2;
      },
      &search);
}

}  // namespace

// Both ids must agree, as an element id alone does not tell documents apart. When nothing matches,
// found is 0 and out is left as it was.
int kc_tol_find_by_handle(Kc_Tolerance **out, const Kc_Handle *handle, int *found) {
  return FindTolerance(out, found, [handle](const Kc_Tolerance *t) {
    return t->handle.document_id == handle->document_id && t->handle.element_id == handle->element_id;
  });
}

// Compares the whole name and is case-sensitive.
int kc_tol_find_by_name(Kc_Tolerance **out, const char *name, int *found) {
  return FindTolerance(out, found, [name](const Kc_Tolerance *t) { return std::strcmp(t->name, name) == 0; });
}
