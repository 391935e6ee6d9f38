// Functional-feature rules 20000 to 20150: location and DOF coverage of a
// feature, refinements tighter than what they refine, size control of
// features of size, and datum-use consistency. Each fired rule initialises
// the shared message with its id of kc_rules.msg; the runner queues it.
#include <cmath>

#include "kc_core.h"
#include "kc_datum.h"
#include "kc_drf.h"
#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_fncft.h"
#include "kc_ftype.h"
#include "kc_gdtol.h"
#include "kc_line.h"
#include "kc_mes.h"
#include "kc_mesqu.h"
#include "kc_part.h"
#include "kc_pmtol.h"
#include "kc_tol.h"
#include "kc_tolmod.h"

namespace {

// The six motions a second, independent rotation control fixes.
constexpr unsigned int kSecondRotation = KC_DOF_TX | KC_DOF_TY | KC_DOF_RZ;
constexpr int kBoundaryModifier = 2;  // third standard-modifier flag

using kcptrls::At;
using kcptrls::Count;

// *fired is set only once the message is ready, so a rule that returns 1 from here still reports
// 0.
int Fire(Kc_Message *m, long id, int *fired) {
  char *path = nullptr;
  if (kc_core_get_rules_msg_file(&path) || kc_mes_init(m, id, path)) return 1;
  *fired = 1;
  return 0;
}

// Filled through GetControls, whose argument order has to follow that of kc_tol_get_controls: all
// six are plain ints, so a mix-up would still compile.
struct Controls {
  int loc = 0, ort = 0, form = 0, size = 0, surf = 0, thin = 0;
};

int GetControls(const Kc_Tolerance *t, Controls *c) {
  return kc_tol_get_controls(t, &c->loc, &c->ort, &c->form, &c->size, &c->surf, &c->thin);
}

int Eps(double *e) { return kc_eps_get_zero(e); }

bool HasDrf(const Kc_Tolerance *t) {
  Kc_Drf *d = nullptr;
  int has = 0;
  kc_tol_get_drf(t, &d, &has);
  return has != 0;
}

// The modifier is read only for geometric tolerances; any other kind counts as having none.
bool IsMmcOrLmc(const Kc_Tolerance *t) {
  if (t->kind != KC_TOLKIND_GEOMETRIC) return false;
  const int m = t->geo.upper.modifier.value;
  return m == KC_MOD_MMC || m == KC_MOD_LMC;
}

// Common exemption: the first top-level feature of the sorted part and its members.
int Exempt(Kc_Feature *f, bool *exempt) {
  *exempt = false;
  Kc_PtrList *features = nullptr;
  int n = 0;
  // Two outcomes share this return: a feature without a part is simply not exempt, while a failed
  // query is an error.
  if (!f->part || kc_part_get_functional_features(f->part, &features, &n)) return f->part ? 1 : 0;
  if (n == 0) return 0;
  // Entry 0 is the right feature only if the part has been sorted before the rules run.
  Kc_Feature *p0 = At<Kc_Feature>(features, 0);
  int ancestor = 0;
  if (kc_feat_has_ancestor(f, p0, &ancestor)) return 1;
  *exempt = f == p0 || ancestor;
  return 0;
}

// Rotation-axis merging: the first rotation control records its axis; a
// later one about another axis counts as a second control.
struct AxisMerge {
  bool recorded = false;
  bool second = false;
  Kc_Line axis{};
  // *independent: this tolerance is a further, non-collinear rotation control.
  int Add(const Kc_Line &line, bool *independent) {
    *independent = false;
    // The first axis is kept for good and each later one is compared with it alone. For axes about
    // Z, Z and X, the first is recorded, the second is collinear and adds nothing, and the third
    // is independent.
    if (!recorded) {
      recorded = true;
      axis = line;
      return 0;
    }
    int collinear = 0;
    if (kc_line_is_collinear(&axis, &line, &collinear)) return 1;
    *independent = !collinear;
    return 0;
  }
};

// Visits ordered pairs, both (i, j) and (j, i), so a predicate may give its two arguments
// different roles. Three tolerances make up to 6 calls. The walk ends at the first hit, and a
// predicate returns nonzero only for a failure.
template <class Pred>
int OverPairs(Kc_Feature *f, Pred pred, int *hit) {
  *hit = 0;
  const int n = Count(&f->applied_tolerances);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      if (i == j) continue;
      if (pred(At<Kc_Tolerance>(&f->applied_tolerances, i), At<Kc_Tolerance>(&f->applied_tolerances, j), hit))
        return 1;
      if (*hit) return 0;
    }
  return 0;
}

int Zone(const Kc_Tolerance *t, Kc_Feature *f, double *z) { return kc_tol_get_total_zone(t, f, z); }
// Used by 20061 and 20071 for the MMC or LMC tolerance of a pair, where the plain rules use the
// total zone.
int Bonus(const Kc_Tolerance *t, Kc_Feature *f, double *z) { return kc_tol_get_size_bounds(t, f, z); }

// Shared by 20010 (translations) and 20011 (rotations). It collects the DOF that the applied
// tolerances control and fires when a DOF of the feature in the chosen group is left over.
int DofCoverage(Kc_Feature *f, Kc_Message *m, int *fired, bool translations, long id) {
  *fired = 0;
  bool exempt = false;
  if (Exempt(f, &exempt)) return 1;
  if (exempt) return 0;
  // This is 1 when 20000 fires, that is, when no applied tolerance has a DRF. That rule already
  // reports the case, so coverage is not reported on top of it. Any message it set up in m is
  // ignored, because *fired stays 0.
  int located = 0;
  if (kc_fncft_rule_20000(f, m, &located)) return 1;
  if (located) return 0;
  Kc_DofMask acc;
  kc_dof_clear(&acc);
  AxisMerge merge;
  bool merged_second = false;
  const int n = Count(&f->applied_tolerances);
  for (int i = 0; i < n; ++i) {
    Kc_Tolerance *t = At<Kc_Tolerance>(&f->applied_tolerances, i);
    Kc_DofMask d;
    int rotation = 0;
    Kc_Line axis;
    if (kc_fncft_get_tol_dof(f, t, &d) || kc_tol_drf_controls_rotation(t, &rotation, &axis)) return 1;
    if (rotation) {
      Controls c;
      if (GetControls(t, &c)) return 1;
      // For the translation rule, a locating tolerance on a feature marked dof_incomplete is
      // credited at once, without comparing axes.
      if (translations && f->dof_incomplete && (c.loc == 1 || c.loc == 2)) {
        acc.word |= kSecondRotation;
      } else {
        bool independent = false;
        if (merge.Add(axis, &independent)) return 1;
        // The tolerance's own mask comes without TX and TY when its DRF controls rotation. Two
        // rotation controls about different axes together do fix them, so they are added back here
        // along with RZ.
        if (independent && !merged_second) {
          acc.word |= kSecondRotation;
          merged_second = true;
        }
      }
    }
    acc.word |= d.word;
  }
  // One rotation axis plus a translation from another tolerance also counts as a second control.
  // If one tolerance gives the rotation and another gives TX, the total gains TX, TY and RZ.
  if (merge.recorded && !merged_second && (acc.word & (KC_DOF_TX | KC_DOF_TY))) acc.word |= kSecondRotation;
  // Keeps only the group under test. For a feature with TX, TY, RX in the translation rule, this
  // is TX, TY; if the tolerances cover TX and RX, TY is left and the rule fires.
  const unsigned int fm = f->dof.word & (translations ? ~KC_DOF_ROTATIONS : ~KC_DOF_TRANSLATIONS) & KC_DOF_ALL;
  return (fm & ~acc.word) ? Fire(m, id, fired) : 0;
}

// Size counts of a feature of size: total, or along the length and across
// the width of an elongated hole.
int SizeCounts(Kc_Feature *f, bool implied_too, int *total, int *length, int *width) {
  *total = *length = *width = 0;
  const int n = Count(&f->applied_tolerances);
  for (int i = 0; i < n; ++i) {
    Kc_Tolerance *t = At<Kc_Tolerance>(&f->applied_tolerances, i);
    Controls c;
    if (GetControls(t, &c)) return 1;
    // Implied size control counts only when the caller asks for it, which SizeRuleOn does for
    // kMissingAny alone.
    if (!(c.size == KC_CONTROL_EXPLICIT || (implied_too && c.size == KC_CONTROL_IMPLIED))) continue;
    ++*total;
    // One tolerance may count along both axes of an elongated hole. The thresholds for that type
    // use these two counts and not the total.
    if (f->type == KC_FT_ELONGATED_HOLE) {
      int along_length = 0, along_width = 0;
      if (kc_elhol_get_zone_axes(f, t, &along_length, &along_width)) return 1;
      *length += along_length ? 1 : 0;
      *width += along_width ? 1 : 0;
    }
  }
  return 0;
}

// Pattern recursion, feature-of-size test and thresholds shared by 20120 to 20122.
enum class SizeRule { kMissingExplicit, kMissingAny, kTooMany };

// A pattern is judged through its subfeatures and hits as soon as one of them does; a pattern
// without subfeatures does not hit. Features that are not features of size never hit.
int SizeRuleOn(Kc_Feature *f, SizeRule rule, int *hit) {
  *hit = 0;
  int pattern = 0;
  if (kc_feat_is_pattern(f, &pattern)) return 1;
  if (pattern) {
    const int ns = Count(&f->subfeatures);
    for (int i = 0; i < ns && !*hit; ++i)
      if (SizeRuleOn(At<Kc_Feature>(&f->subfeatures, i), rule, hit)) return 1;
    return 0;
  }
  // The expected number of sizes starts at 1 and is replaced by the feature's own size kind for
  // all types but the elongated hole.
  int is_size = 0, kind = 1;
  if (kc_szfet_is_size_feature(f, &is_size)) return 1;
  if (!is_size) return 0;
  int total = 0, length = 0, width = 0;
  if (SizeCounts(f, rule == SizeRule::kMissingAny, &total, &length, &width)) return 1;
  // Applies to kMissingAny alone, so the explicit-size rule 20120 does not take such a location
  // for a size.
  if (rule == SizeRule::kMissingAny && (f->type == KC_FT_SLOT || f->type == KC_FT_TAB)) {
    // A side located by a (+/-) Location from the other side counts as a size.
    Kc_PtrList scratch;
    if (kc_ptrls_init(&scratch, 1)) return 1;
    int r = 0;
    const int ns = Count(&f->subfeatures);
    for (int s = 0; s < ns && !r; ++s) {
      Kc_Feature *sub = At<Kc_Feature>(&f->subfeatures, s);
      const int nt = Count(&sub->tolerances);
      for (int k = 0; k < nt && !r; ++k) {
        Kc_Tolerance *t = At<Kc_Tolerance>(&sub->tolerances, k);
        if (t->type != KC_TT_PM_LOCATION) continue;
        Kc_Datum *d = nullptr;
        Kc_PtrList *features = nullptr;
        int nf = 0, ni = 0;
        r = kc_pmtol_get_datum(t, &d);
        if (!r && d) r = kc_datum_get_features(d, &features, &nf);
        if (!r && d) r = kc_ptrls_intersect(features, &f->subfeatures, &scratch, &ni);
        if (!r && Count(&scratch) > 1) ++total;
      }
    }
    kc_ptrls_free(&scratch);
    if (r) return 1;
  }
  if (f->type != KC_FT_ELONGATED_HOLE && kc_szfet_get_size_kind(f, &kind)) return 1;
  // A feature of kind 2 is missing a size at total 1 and has too many at total 3. An elongated
  // hole needs one along the length and one across the width: 1 and 0 is missing, 2 and 1 is too
  // many.
  if (rule == SizeRule::kTooMany)
    *hit = f->type == KC_FT_ELONGATED_HOLE ? (length > 1 || width > 1) : total > kind;
  else
    *hit = f->type == KC_FT_ELONGATED_HOLE ? (length < 1 || width < 1) : total < kind;
  return 0;
}

// A tolerance without a zone direction, or a failed query, gives false, so such a pair is not
// called a duplicate on the strength of its direction.
bool Parallel(const Kc_Tolerance *a, const Kc_Tolerance *b, Kc_Feature *f) {
  if (a->kind != KC_TOLKIND_GEOMETRIC || b->kind != KC_TOLKIND_GEOMETRIC) return false;
  int ha = 0, hb = 0, par = 0;
  Kc_Vector va, vb;
  if (kc_gdtol_get_zone_direction(a, f, &ha, &va) || kc_gdtol_get_zone_direction(b, f, &hb, &vb)) return false;
  if (!ha || !hb || kc_vec_is_parallel(&va, &vb, &par)) return false;
  return par != 0;
}

// Only straightness can apply to an axis; every other type answers false without a query.
int AppliesToAxis(const Kc_Tolerance *t, bool *res) {
  int axis = 0;
  *res = false;
  if (t->type != KC_TT_STRAIGHTNESS) return 0;
  if (kc_strgt_applies_to_axis(t, &axis)) return 1;
  *res = axis != 0;
  return 0;
}

// The table reads the same both ways round: flatness against surface profile is listed under both
// types. Rule 20111 looks at each pair once and relies on this, so a new combination has to be
// entered under both of its types.
int DuplicateForm(const Kc_Tolerance *a, const Kc_Tolerance *b, Kc_Feature *f, bool *dup) {
  const int ti = a->type, tj = b->type;
  *dup = false;
  switch (ti) {
    case KC_TT_STRAIGHTNESS:
      if (tj == KC_TT_STRAIGHTNESS) {
        bool xa = false, xb = false;
        // If either straightness applies to the axis, the two are duplicates whatever their
        // directions; otherwise they clash only when their zones are parallel.
        if (AppliesToAxis(a, &xa) || AppliesToAxis(b, &xb)) return 1;
        *dup = xa || xb || Parallel(a, b, f);
      } else if (tj == KC_TT_LINE_PROFILE) {
        *dup = Parallel(a, b, f);
      }
      break;
    case KC_TT_FLATNESS: *dup = tj == KC_TT_FLATNESS || tj == KC_TT_SURFACE_PROFILE; break;
    case KC_TT_CIRCULARITY:
      *dup = tj == KC_TT_CIRCULARITY || (tj == KC_TT_LINE_PROFILE && Parallel(a, b, f));
      break;
    case KC_TT_CYLINDRICITY: *dup = tj == KC_TT_CYLINDRICITY || tj == KC_TT_SURFACE_PROFILE; break;
    case KC_TT_LINE_PROFILE:
      *dup = (tj == KC_TT_LINE_PROFILE || tj == KC_TT_STRAIGHTNESS || tj == KC_TT_CIRCULARITY) && Parallel(a, b, f);
      break;
    case KC_TT_SURFACE_PROFILE:
      *dup = tj == KC_TT_SURFACE_PROFILE || tj == KC_TT_FLATNESS || tj == KC_TT_CYLINDRICITY;
      break;
    default: break;
  }
  return 0;
}

// 20110 and 20111 test the leaves of a feature tree.
template <class Leaf>
int OverLeaves(Kc_Feature *f, Leaf leaf, int *hit) {
  *hit = 0;
  // A feature without subfeatures is its own leaf; otherwise only the bottom level is tested, not
  // the features in between.
  const int ns = Count(&f->subfeatures);
  if (ns == 0) return leaf(f, hit);
  for (int i = 0; i < ns && !*hit; ++i)
    if (OverLeaves(At<Kc_Feature>(&f->subfeatures, i), leaf, hit)) return 1;
  return 0;
}

}  // namespace

// Fires when no applied tolerance has a DRF, which includes a feature with no applied tolerances
// at all.
int kc_fncft_rule_20000(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  bool exempt = false;
  if (Exempt(f, &exempt)) return 1;
  if (exempt) return 0;
  const int n = Count(&f->applied_tolerances);
  for (int i = 0; i < n; ++i)
    if (HasDrf(At<Kc_Tolerance>(&f->applied_tolerances, i))) return 0;
  return Fire(m, 20000, fired);
}

int kc_fncft_rule_20010(Kc_Feature *f, Kc_Message *m, int *fired) { return DofCoverage(f, m, fired, true, 20010); }
int kc_fncft_rule_20011(Kc_Feature *f, Kc_Message *m, int *fired) { return DofCoverage(f, m, fired, false, 20011); }

int kc_fncft_rule_20020(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  int thin = 0;
  if (kc_fncft_has_thin_tolerance(f, &thin)) return 1;
  const int n = Count(&f->applied_tolerances);
  // Exactly two geometric tolerances that are both marked as a profile pair may overlap without
  // firing.
  if (n == 2 && At<Kc_Tolerance>(&f->applied_tolerances, 0)->geo.profile_pair &&
      At<Kc_Tolerance>(&f->applied_tolerances, 1)->geo.profile_pair &&
      At<Kc_Tolerance>(&f->applied_tolerances, 0)->kind == KC_TOLKIND_GEOMETRIC &&
      At<Kc_Tolerance>(&f->applied_tolerances, 1)->kind == KC_TOLKIND_GEOMETRIC)
    return 0;
  // b gathers every DOF seen so far and a those seen at least twice. Masks TX, TY and then TY, RZ
  // leave a = TY.
  unsigned int a = 0, b = 0;
  AxisMerge merge;
  for (int i = 0; i < n; ++i) {
    Kc_Tolerance *t = At<Kc_Tolerance>(&f->applied_tolerances, i);
    Controls c;
    if (GetControls(t, &c)) return 1;
    if (c.loc != KC_CONTROL_EXPLICIT) continue;
    // A line profile or circular runout is left out as soon as any applied tolerance of the
    // feature is thin.
    if ((t->type == KC_TT_LINE_PROFILE || t->type == KC_TT_CIRCULAR_RUNOUT) && thin) continue;
    Kc_DofMask d;
    int rotation = 0;
    Kc_Line axis;
    if (kc_fncft_get_tol_dof(f, t, &d) || kc_tol_drf_controls_rotation(t, &rotation, &axis)) return 1;
    if (rotation) {
      bool independent = false;
      if (merge.Add(axis, &independent)) return 1;
      // A rotation control about a further axis is charged with TX, TY and RZ, so it can clash
      // with another tolerance on those.
      if (independent) d.word |= kSecondRotation;
    }
    // Has to run before b is extended, or every tolerance would overlap with itself.
    a |= d.word & b;
    b |= d.word;
  }
  // An overlap matters only in DOF the feature itself has.
  return (a & f->dof.word & KC_DOF_ALL) ? Fire(m, 20020, fired) : 0;
}

int kc_fncft_rule_20030(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  unsigned int a = 0, b = 0;
  const int n = Count(&f->applied_tolerances);
  for (int i = 0; i < n; ++i) {
    Kc_Tolerance *t = At<Kc_Tolerance>(&f->applied_tolerances, i);
    Controls c;
    if (GetControls(t, &c)) return 1;
    if (c.ort != KC_CONTROL_EXPLICIT) continue;
    Kc_DofMask d;
    if (kc_fncft_get_tol_dof(f, t, &d)) return 1;
    // The same twice-seen scheme as in 20020, here for explicit orientation controls. Only an
    // overlap in rotations fires.
    a |= d.word & b;
    b |= d.word;
  }
  return (a & f->dof.word & KC_DOF_ROTATIONS) ? Fire(m, 20030, fired) : 0;
}

int kc_fncft_rule_20040(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  Kc_PtrList path;
  int found = 0, count = 0;
  if (kc_ptrls_init(&path, 1)) return 1;
  // Searches for a chain that leaves the feature and returns to it. A feature that merely lists
  // itself does not fire, because the search ignores a self-reference at the start of the path.
  const int r = kc_fncft_references_step(f, f, &found, &path, &count);
  kc_ptrls_free(&path);
  if (r) return 1;
  return found ? Fire(m, 20040, fired) : 0;
}

int kc_fncft_rule_20050(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  int hit = 0;
  if (OverPairs(f, [](Kc_Tolerance *ti, Kc_Tolerance *tj, int *h) {
        Controls ci, cj;
        if (GetControls(ti, &ci) || GetControls(tj, &cj)) return 1;
        if (ci.loc != KC_CONTROL_EXPLICIT || cj.ort != KC_CONTROL_EXPLICIT) return 0;
        // The two tolerances are compared only if they control a DOF in common.
        if (!(ti->controlled_dof.word & tj->controlled_dof.word)) return 0;
        Kc_Drf *di = nullptr, *dj = nullptr;
        int hi = 0, hj = 0, sub_ij = 0, sub_ji = 0;
        kc_tol_get_drf(ti, &di, &hi);
        kc_tol_get_drf(tj, &dj, &hj);
        if (!hi || !hj) return 0;
        // A subset in either direction is accepted, so a refinement may use fewer or more datums
        // than the location it refines. The rule fires when neither DRF contains the other.
        if (kc_drf_is_subset(di, dj, &sub_ij) || kc_drf_is_subset(dj, di, &sub_ji)) return 1;
        *h = !sub_ij && !sub_ji;
        return 0;
      }, &hit))
    return 1;
  return hit ? Fire(m, 20050, fired) : 0;
}

int kc_fncft_rule_20060(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  double e = 0.0;
  int hit = 0;
  if (Eps(&e) || OverPairs(f, [f, e](Kc_Tolerance *ti, Kc_Tolerance *tj, int *h) {
        Controls ci, cj;
        if (GetControls(ti, &ci) || GetControls(tj, &cj)) return 1;
        if (ci.loc != KC_CONTROL_EXPLICIT || tj->kind == KC_TOLKIND_PLUSMINUS || cj.ort != KC_CONTROL_EXPLICIT) return 0;
        if (!(ti->controlled_dof.word & tj->controlled_dof.word)) return 0;
        // The orientation zone has to be smaller than the location zone. Adding e makes equal
        // zones fire: 0.5 against 0.5 does, 0.3 against 0.5 does not.
        double zi = 0.0, zj = 0.0;
        if (Zone(ti, f, &zi) || Zone(tj, f, &zj)) return 1;
        *h = zj + e > zi;
        return 0;
      }, &hit))
    return 1;
  return hit ? Fire(m, 20060, fired) : 0;
}

int kc_fncft_rule_20061(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  int first = 0;
  // The plain comparison is run first, and this one adds nothing when that has fired. Each rule
  // makes such calls itself instead of relying on the runner, so it can be used alone.
  if (kc_fncft_rule_20060(f, m, &first)) return 1;
  if (first) return 0;
  double e = 0.0;
  int hit = 0;
  if (Eps(&e) || OverPairs(f, [f, e](Kc_Tolerance *ti, Kc_Tolerance *tj, int *h) {
        if (ti->kind == KC_TOLKIND_PLUSMINUS || tj->kind == KC_TOLKIND_PLUSMINUS) return 0;
        Controls ci, cj;
        if (GetControls(ti, &ci) || GetControls(tj, &cj)) return 1;
        // Only a location without MMC or LMC paired with an orientation that has one is of
        // interest; the orientation's value then comes from Bonus instead of Zone.
        if (ci.loc != KC_CONTROL_EXPLICIT || IsMmcOrLmc(ti)) return 0;
        if (cj.ort != KC_CONTROL_EXPLICIT || !IsMmcOrLmc(tj)) return 0;
        if (!((ti->controlled_dof.word | tj->controlled_dof.word) & KC_DOF_ALL)) return 0;
        double zi = 0.0, zj = 0.0;
        if (Zone(ti, f, &zi) || Bonus(tj, f, &zj)) return 1;
        *h = zj + e > zi;
        return 0;
      }, &hit))
    return 1;
  return hit ? Fire(m, 20061, fired) : 0;
}

int kc_fncft_rule_20070(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  double e = 0.0;
  int hit = 0;
  if (Eps(&e) || OverPairs(f, [f, e](Kc_Tolerance *ti, Kc_Tolerance *tj, int *h) {
        // Size tolerances are left out here; explicit form against explicit size is the subject of
        // 20080.
        if (ti->kind == KC_TOLKIND_SIZE || tj->kind == KC_TOLKIND_SIZE) return 0;
        Controls ci, cj;
        if (GetControls(ti, &ci) || GetControls(tj, &cj)) return 1;
        if (ci.form != KC_CONTROL_EXPLICIT || cj.form != KC_CONTROL_IMPLIED) return 0;
        // An explicit form tolerance has to be tighter than the form another tolerance already
        // implies, so 0.1 against an implied 0.1 fires.
        double zi = 0.0, zj = 0.0;
        if (Zone(ti, f, &zi) || Zone(tj, f, &zj)) return 1;
        *h = zi + e > zj;
        return 0;
      }, &hit))
    return 1;
  return hit ? Fire(m, 20070, fired) : 0;
}

int kc_fncft_rule_20071(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  int first = 0;
  if (kc_fncft_rule_20070(f, m, &first)) return 1;
  if (first) return 0;
  double e = 0.0;
  int hit = 0;
  if (Eps(&e) || OverPairs(f, [f, e](Kc_Tolerance *ti, Kc_Tolerance *tj, int *h) {
        // The form tolerance must carry MMC or LMC, since its value is taken from Bonus. A pair
        // without one has been compared by 20070 already.
        if (ti->kind != KC_TOLKIND_GEOMETRIC || !IsMmcOrLmc(ti) || tj->kind == KC_TOLKIND_SIZE) return 0;
        Controls ci, cj;
        if (GetControls(ti, &ci) || GetControls(tj, &cj)) return 1;
        if (ci.form != KC_CONTROL_EXPLICIT || cj.form != KC_CONTROL_IMPLIED) return 0;
        double zi = 0.0, zj = 0.0;
        if (Bonus(ti, f, &zi) || Zone(tj, f, &zj)) return 1;
        *h = zi + e > zj;
        return 0;
      }, &hit))
    return 1;
  return hit ? Fire(m, 20071, fired) : 0;
}

int kc_fncft_rule_20080(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  double e = 0.0;
  int hit = 0;
  if (Eps(&e) || OverPairs(f, [f, e](Kc_Tolerance *ti, Kc_Tolerance *tj, int *h) {
        Controls ci, cj;
        if (GetControls(ti, &ci) || GetControls(tj, &cj)) return 1;
        if (ci.form != KC_CONTROL_EXPLICIT || cj.size != KC_CONTROL_EXPLICIT) return 0;
        bool axis = false;
        // Straightness of an axis is not held to the size zone, so it leaves before the
        // comparison.
        if (AppliesToAxis(ti, &axis)) return 1;
        if (axis) return 0;
        double zi = 0.0, zj = 0.0;
        if (Zone(ti, f, &zi) || Zone(tj, f, &zj)) return 1;
        *h = zi + e > zj;
        return 0;
      }, &hit))
    return 1;
  return hit ? Fire(m, 20080, fired) : 0;
}

int kc_fncft_rule_20090(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  double e = 0.0;
  int hit = 0;
  if (Eps(&e) || OverPairs(f, [f, e](Kc_Tolerance *ti, Kc_Tolerance *tj, int *h) {
        Controls ci, cj;
        if (GetControls(ti, &ci) || GetControls(tj, &cj)) return 1;
        if (ci.size != KC_CONTROL_EXPLICIT || cj.size != KC_CONTROL_IMPLIED) return 0;
        // A size together with a surface profile is reported by 20095, whatever the zones.
        if (ti->type == KC_TT_SIZE && tj->type == KC_TT_SURFACE_PROFILE) return 0;
        // Half of the explicit size zone is compared with the implied one. A size zone of 0.4
        // gives 0.2, which passes against 0.3 and fires against 0.2.
        double zi = 0.0, zj = 0.0;
        if (Zone(ti, f, &zi) || Zone(tj, f, &zj)) return 1;
        *h = 0.5 * zi + e > zj;
        return 0;
      }, &hit))
    return 1;
  return hit ? Fire(m, 20090, fired) : 0;
}

int kc_fncft_rule_20095(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  // The mere presence of both types is enough; order, controls and zone values play no part.
  bool size = false, profile = false;
  const int n = Count(&f->applied_tolerances);
  for (int i = 0; i < n; ++i) {
    const int t = At<Kc_Tolerance>(&f->applied_tolerances, i)->type;
    size = size || t == KC_TT_SIZE;
    profile = profile || t == KC_TT_SURFACE_PROFILE;
  }
  return size && profile ? Fire(m, 20095, fired) : 0;
}

int kc_fncft_rule_20100(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  double e = 0.0;
  int hit = 0;
  if (Eps(&e) || OverPairs(f, [f, e](Kc_Tolerance *ti, Kc_Tolerance *tj, int *h) {
        auto profile_or_runout = [](int t) { return t == KC_TT_LINE_PROFILE || t == KC_TT_CIRCULAR_RUNOUT; };
        // The first must be a line profile or circular runout and the second neither of them, so
        // two tolerances of this group are not compared with each other.
        if (!profile_or_runout(ti->type) || profile_or_runout(tj->type)) return 0;
        Controls cj;
        if (GetControls(tj, &cj)) return 1;
        if (cj.loc != KC_CONTROL_EXPLICIT) return 0;
        double zi = 0.0, zj = 0.0;
        if (Zone(ti, f, &zi) || Zone(tj, f, &zj)) return 1;
        *h = zi + e > zj;
        return 0;
      }, &hit))
    return 1;
  return hit ? Fire(m, 20100, fired) : 0;
}

int kc_fncft_rule_20110(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  int hit = 0;
  if (OverLeaves(f, [](Kc_Feature *leaf, int *h) {
        const int n = Count(&leaf->applied_tolerances);
        for (int i = 0; i < n; ++i) {
          Controls c;
          if (GetControls(At<Kc_Tolerance>(&leaf->applied_tolerances, i), &c)) return 1;
          // One tolerance with explicit or implied form control is enough to clear the leaf. A
          // leaf without applied tolerances falls through and hits.
          if (c.form == KC_CONTROL_EXPLICIT || c.form == KC_CONTROL_IMPLIED) return 0;
        }
        *h = 1;
        return 0;
      }, &hit))
    return 1;
  return hit ? Fire(m, 20110, fired) : 0;
}

int kc_fncft_rule_20111(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  int hit = 0;
  if (OverLeaves(f, [](Kc_Feature *leaf, int *h) {
        const int n = Count(&leaf->applied_tolerances);
        for (int i = 0; i < n && !*h; ++i) {
          Kc_Tolerance *ti = At<Kc_Tolerance>(&leaf->applied_tolerances, i);
          Controls ci;
          if (GetControls(ti, &ci)) return 1;
          if (ci.form != KC_CONTROL_EXPLICIT) continue;
          // Starts after i, so each pair is tested once.
          for (int j = i + 1; j < n && !*h; ++j) {
            Kc_Tolerance *tj = At<Kc_Tolerance>(&leaf->applied_tolerances, j);
            Controls cj;
            if (GetControls(tj, &cj)) return 1;
            if (cj.form != KC_CONTROL_EXPLICIT) continue;
            bool dup = false;
            if (DuplicateForm(ti, tj, leaf, &dup)) return 1;
            *h = dup;
          }
        }
        return 0;
      }, &hit))
    return 1;
  return hit ? Fire(m, 20111, fired) : 0;
}

int kc_fncft_rule_20120(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  int first = 0, hit = 0;
  // 20121 goes first because a size missing altogether is the stronger finding. This rule is left
  // with features whose size is implied, or set through a located side, but not explicit.
  if (kc_fncft_rule_20121(f, m, &first)) return 1;
  if (first) return 0;
  if (SizeRuleOn(f, SizeRule::kMissingExplicit, &hit)) return 1;
  return hit ? Fire(m, 20120, fired) : 0;
}

int kc_fncft_rule_20121(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  int hit = 0;
  if (SizeRuleOn(f, SizeRule::kMissingAny, &hit)) return 1;
  return hit ? Fire(m, 20121, fired) : 0;
}

int kc_fncft_rule_20122(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  int hit = 0;
  // Only explicit size controls are counted here, so an implied size does not push a feature over
  // its limit.
  if (SizeRuleOn(f, SizeRule::kTooMany, &hit)) return 1;
  return hit ? Fire(m, 20122, fired) : 0;
}

int kc_fncft_rule_20130(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  int hit = 0;
  if (OverPairs(f, [](Kc_Tolerance *ti, Kc_Tolerance *tj, int *h) {
        // Fires for an explicit location combined with a separate PM_ANGLE tolerance whose
        // orientation control is explicit.
        if (tj->type != KC_TT_PM_ANGLE) return 0;
        Controls ci, cj;
        if (GetControls(ti, &ci) || GetControls(tj, &cj)) return 1;
        if (ci.loc != KC_CONTROL_EXPLICIT || cj.ort != KC_CONTROL_EXPLICIT) return 0;
        *h = ((ti->controlled_dof.word | tj->controlled_dof.word) & KC_DOF_ALL) != 0;
        return 0;
      }, &hit))
    return 1;
  return hit ? Fire(m, 20130, fired) : 0;
}

int kc_fncft_rule_20140(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  // Only a feature with members can fire, and does so when one of them is itself a datum feature
  // of the part.
  if (!f->part || Count(&f->members) == 0) return 0;
  Kc_PtrList datum_features;
  int n = 0;
  if (kc_ptrls_init(&datum_features, 1)) return 1;
  int r = kc_part_collect_datum_features(f->part, &datum_features, &n);
  bool hit = false;
  const int nm = Count(&f->members);
  for (int i = 0; i < nm && !r && !hit; ++i) {
    int found = 0;
    r = kc_ptrls_find(&datum_features, At<Kc_Feature>(&f->members, i), &found);
    hit = found != 0;
  }
  kc_ptrls_free(&datum_features);
  if (r) return 1;
  return hit ? Fire(m, 20140, fired) : 0;
}

int kc_fncft_rule_20150(Kc_Feature *f, Kc_Message *m, int *fired) {
  *fired = 0;
  int is_size = 0, pattern = 0;
  if (kc_szfet_is_size_feature(f, &is_size) || kc_feat_is_pattern(f, &pattern)) return 1;
  if (is_size || pattern) return 0;
  const int n = Count(&f->applied_tolerances);
  Kc_Tolerance *position = nullptr;
  bool profile_with_drf = false;
  for (int i = 0; i < n; ++i) {
    Kc_Tolerance *t = At<Kc_Tolerance>(&f->applied_tolerances, i);
    // Only the first position tolerance is judged; a profile counts wherever it stands in the
    // list.
    if (t->type == KC_TT_POSITION && !position) position = t;
    if (t->type == KC_TT_SURFACE_PROFILE && HasDrf(t)) profile_with_drf = true;
  }
  if (!position) return 0;
  int mode = 0;
  kc_tol_get_standard(&mode);
  // A position on something that is neither a feature of size nor a pattern is accepted in one
  // combination only: the modifier is set, the feature is a general surface, the standard is
  // ANSI94 and a surface profile with a DRF is applied too.
  const bool allowed = position->geo.standard_modifiers[kBoundaryModifier] && f->type == KC_FT_GENERAL_SURFACE &&
                       mode == KC_STANDARD_ANSI94 && profile_with_drf;
  return allowed ? 0 : Fire(m, 20150, fired);
}

int kc_fncft_run_rules(Kc_Feature *f, int *fired) {
  using Rule = int (*)(Kc_Feature *, Kc_Message *, int *);
  // The order of this table is the order in which messages are queued.
  static const Rule kRules[] = {
      kc_fncft_rule_20000, kc_fncft_rule_20010, kc_fncft_rule_20011, kc_fncft_rule_20020, kc_fncft_rule_20030,
      kc_fncft_rule_20040, kc_fncft_rule_20050, kc_fncft_rule_20060, kc_fncft_rule_20061, kc_fncft_rule_20070,
      kc_fncft_rule_20071, kc_fncft_rule_20080, kc_fncft_rule_20090, kc_fncft_rule_20095, kc_fncft_rule_20100,
      kc_fncft_rule_20110, kc_fncft_rule_20111, kc_fncft_rule_20120, kc_fncft_rule_20121, kc_fncft_rule_20122,
      kc_fncft_rule_20130, kc_fncft_rule_20140, kc_fncft_rule_20150};
  *fired = 0;
  // One message record serves all rules in turn, and its content counts only when the rule that
  // filled it reports a hit.
  auto *m = static_cast<Kc_Message *>(kc_malloc(sizeof(Kc_Message)));
  if (!m) {
    kc_errqu_post(KC_ERR_NO_MEMORY, "kc_fncft", __LINE__, "");
    return 1;
  }
  int r = 0;
  for (Rule rule : kRules) {
    int hit = 0;
    // The first failure ends the run. Messages of earlier rules are then already queued, and
    // *fired holds their number.
    if (rule(f, m, &hit) || (hit && kc_mesqu_push(m))) {
      r = 1;
      break;
    }
    *fired += hit;
  }
  kc_free(m);
  return r;
}
