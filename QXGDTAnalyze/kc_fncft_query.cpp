// Feature analysis queries: ordering, references through datum features,
// the size tolerance, the primary frame, controlled DOF, tolerance
// applicability and lookups.
#include <cstring>

#include "kc_core.h"
#include "kc_datum.h"
#include "kc_drf.h"
#include "kc_errqu.h"
#include "kc_fncft.h"
#include "kc_ftype.h"
#include "kc_intls.h"
#include "kc_part.h"
#include "kc_tol.h"

namespace {

// A macro rather than a function, so that __LINE__ is the line of the check that failed.
#define KC_FNCQ_POST(code) kc_errqu_post((code), "kc_fncft", __LINE__, "")

constexpr double kDofMapAngle = 20.0;

using kcptrls::At;
using kcptrls::Count;

// Both ends count: Between(9, 1, 9) is true.
bool Between(int t, int lo, int hi) { return t >= lo && t <= hi; }
// The range test relies on the numeric order of the KC_FT_ codes, so a new type placed between the
// two ends becomes a pattern here and in the applicability table below.
bool IsPattern(int t) { return Between(t, KC_FT_COAXIAL_PATTERN, KC_FT_PERP_PLANE_PATTERN) || t == KC_FT_ELONGATED_HOLE_PATTERN; }
bool IsSize(int t) {
  return t == KC_FT_HOLE || t == KC_FT_PIN || t == KC_FT_SLOT || t == KC_FT_TAB || t == KC_FT_BALL ||
         t == KC_FT_SOCKET || t == KC_FT_ELONGATED_HOLE;
}

// Datum count and smallest datum name of a feature.
int DatumSummary(Kc_Feature *f, int *count, char smallest[KC_DATUM_NAME_MAX + 1]) {
  Kc_PtrList datums;
  // Set before anything can fail, so the caller has a terminated string even for a feature without
  // datums.
  smallest[0] = '\0';
  if (kc_ptrls_init(&datums, 1)) return 1;
  int r = kc_fncft_get_datums_of_feature(f, &datums, count);
  for (int i = 0; i < *count && !r; ++i) {
    const char *name = At<Kc_Datum>(&datums, i)->name;
    // The first name is taken unconditionally, because the empty start string would sort before
    // any real name. For datums C, A, B the buffer holds C, then A, and B does not replace it.
    if (i == 0 || std::strcmp(name, smallest) < 0) std::strncpy(smallest, name, KC_DATUM_NAME_MAX + 1);
  }
  kc_ptrls_free(&datums);
  return r;
}

// 1 in *swap when b must come before a.
int ShouldSwap(Kc_Feature *a, Kc_Feature *b, int *swap) {
  *swap = 0;
  // References decide before any name does: when a depends on a datum feature b, b has to come
  // first. If the two reference each other, this first test wins and they swap.
  int found = 0;
  if (kc_fncft_references_feature(a, b, &found)) return 1;
  if (found) {
    *swap = 1;
    return 0;
  }
  // The pair is already in dependency order. Without this exit the name comparison below could put
  // b ahead of the feature it refers to.
  if (kc_fncft_references_feature(b, a, &found)) return 1;
  if (found) return 0;
  // With no reference either way, features that carry datums go before those without, then the
  // smallest datum name decides, then the feature name. If a has datum B and b has datums A and D,
  // "B" sorts after "A" and they swap. With datums on a alone, *swap stays 0.
  int na = 0, nb = 0;
  char sa[KC_DATUM_NAME_MAX + 1], sb[KC_DATUM_NAME_MAX + 1];
  if (DatumSummary(a, &na, sa) || DatumSummary(b, &nb, sb)) return 1;
  if (nb > 0 && na == 0)
    *swap = 1;
  else if (na > 0 && nb > 0)
    *swap = std::strcmp(sa, sb) > 0;
  else if (na == 0 && nb == 0)
    *swap = std::strcmp(a->name, b->name) > 0;
  return 0;
}

// A position, or a surface profile with a DRF, counts as locating whatever its location control
// says; any other tolerance needs that control to be explicit.
bool IsLocating(Kc_Tolerance *t) {
  Kc_Drf *drf = nullptr;
  int has = 0;
  kc_tol_get_drf(t, &drf, &has);
  if (t->type == KC_TT_POSITION || (t->type == KC_TT_SURFACE_PROFILE && has)) return true;
  return t->location == KC_CONTROL_EXPLICIT;
}

// Works out which DOF of f the tolerance controls, expressed in f's frame. A tolerance that
// belongs to another feature is evaluated on its owner first and the result is mapped across. The
// recursion is one level deep, since in the inner call t->feature is the feature passed. A
// tolerance with no feature is treated as f's own.
int TolDofOn(Kc_Feature *f, Kc_Tolerance *t, Kc_DofMask *mask) {
  kc_dof_clear(mask);
  if (t->feature != f && t->feature) {
    Kc_DofMask owner_mask;
    if (TolDofOn(t->feature, t, &owner_mask)) return 1;
    return kc_dof_map_free_to_frame(&owner_mask, &t->feature->frame, &f->frame, kDofMapAngle, mask);
  }
  Kc_Drf *drf = nullptr;
  int has = 0;
  if (kc_tol_get_drf(t, &drf, &has)) return 1;
  // The mask was cleared on entry, so a tolerance without a DRF succeeds and controls nothing.
  if (!has) return 0;
  // Only DOF that both the DRF fixes and the tolerance itself controls survive. If the mapped DRF
  // mask is TX, TY, RZ and the tolerance's own is TX, TY, RX, the result is TX, TY.
  Kc_DofMask drf_dof, mapped, own;
  Kc_RefFrame drf_frame;
  if (kc_drf_get_dof(drf, &drf_dof, &drf_frame) ||
      kc_dof_map_free_to_frame(&drf_dof, &drf_frame, &f->frame, kDofMapAngle, &mapped) ||
      kc_tol_get_dof_mask(t, &own) || kc_dof_and(&mapped, &own, mask))
    return 1;
  int rotation = 0;
  Kc_Line axis;
  if (kc_tol_drf_controls_rotation(t, &rotation, &axis)) return 1;
  // When the DRF controls rotation, TX and TY are not credited to this tolerance alone. The
  // coverage and overlap rules add them back once they find a second, independent rotation
  // control.
  if (rotation) mask->word &= ~(KC_DOF_TX | KC_DOF_TY);
  return 0;
}

// Walks the parts in order and each part's all_features in order, and stops at the first match, so
// of several matching features the earliest is returned. No match is not an error: the result is 0
// with *found 0, and *out is left untouched.
template <class Match>
int FindFeature(Kc_Feature **out, int *found, Match match) {
  *found = 0;
  Kc_PtrList *parts = nullptr;
  int np = 0;
  if (kc_core_get_parts(&parts, &np)) return 1;
  for (int i = 0; i < np; ++i) {
    Kc_Part *p = At<Kc_Part>(parts, i);
    const int n = Count(&p->all_features);
    for (int j = 0; j < n; ++j) {
      Kc_Feature *f = At<Kc_Feature>(&p->all_features, j);
      if (match(f)) {
        *out = f;
        *found = 1;
        return 0;
      }
    }
  }
  return 0;
}

}  // namespace

// Sorts in place, subfeature lists before the list that holds them. Each list is ordered among its
// own entries, so a feature never moves to another parent.
int kc_fncft_sort_features(Kc_PtrList *features) {
  const int n = Count(features);
  for (int i = 0; i < n; ++i) {
    Kc_Feature *f = At<Kc_Feature>(features, i);
    if (Count(&f->subfeatures) > 0 && kc_fncft_sort_features(&f->subfeatures)) return 1;
  }
  for (int i = 0; i + 1 < n; ++i) {
    // An exchange sort over all pairs: 4 features take 6 comparisons. Entry i is read again for
    // every j because a swap has put another feature there; a pointer kept from before the inner
    // loop would be out of date.
    for (int j = i + 1; j < n; ++j) {
      int swap = 0;
      if (ShouldSwap(At<Kc_Feature>(features, i), At<Kc_Feature>(features, j), &swap)) return 1;
      if (swap && kc_ptrls_swap(features, i, j)) return 1;
    }
  }
  return 0;
}

// Adds to the list without clearing it, so *count is the size of the whole list, including entries
// the caller already had in it. *count is not written when a step fails, so callers start it at 0.
int kc_fncft_get_datums_of_feature(Kc_Feature *f, Kc_PtrList *list, int *count) {
  Kc_Part *part = f->part;
  // A feature without a part has no datums, which is not an error.
  const int nd = part ? Count(&part->datums) : 0;
  Kc_PtrList common;
  if (kc_ptrls_init(&common, 1)) return 1;
  int r = 0;
  for (int i = 0; i < nd && !r; ++i) {
    Kc_Datum *d = At<Kc_Datum>(&part->datums, i);
    if (d->kind != KC_DATUM_FEATURES) continue;
    int found = 0, n = 0;
    r = kc_ptrls_find(&d->features, f, &found);
    // A datum also belongs to f when it is placed on one of f's members. With members m1 and m2
    // and a datum on m2, the direct lookup misses, the intersection gives n = 1 and the datum is
    // added.
    if (!r && !found && Count(&f->members) > 0) {
      // The scratch list is emptied after each datum so that one datum's matches are not carried
      // into the next; n keeps the number found before the clear.
      r = kc_ptrls_intersect(&d->features, &f->members, &common, &n) || kc_ptrls_clear(&common);
      found = n > 0;
    }
    if (!r && found) r = kc_ptrls_add(list, d);
  }
  kc_ptrls_free(&common);
  return r || kc_ptrls_get_count(list, count);
}

// Picks the explicit size tolerance with the largest total zone on f. Without one, *tol is left as
// it was.
int kc_fncft_find_size_tol(Kc_Feature *f, Kc_Tolerance **tol, int *found) {
  *found = 0;
  double best = 0.0;
  const int n = Count(&f->applied_tolerances);
  for (int i = 0; i < n; ++i) {
    Kc_Tolerance *t = At<Kc_Tolerance>(&f->applied_tolerances, i);
    int loc = 0, ort = 0, form = 0, size = 0, surf = 0, thin = 0;
    if (kc_tol_get_controls(t, &loc, &ort, &form, &size, &surf, &thin)) return 1;
    if (size != KC_CONTROL_EXPLICIT) continue;
    double zone = 0.0;
    if (kc_tol_get_total_zone(t, f, &zone)) return 1;
    // The first candidate is taken even when its zone is 0, which a plain comparison with the
    // starting best would reject. Equal zones keep the earlier one: for 0.2, 0.5, 0.5 the second
    // tolerance is returned.
    if (!*found || zone > best) {
      *tol = t;
      best = zone;
      *found = 1;
    }
  }
  return 0;
}

int kc_fncft_has_thin_tolerance(Kc_Feature *f, int *found) {
  *found = 0;
  const int n = Count(&f->applied_tolerances);
  for (int i = 0; i < n && !*found; ++i) {
    int loc = 0, ort = 0, form = 0, size = 0, surf = 0, thin = 0;
    if (kc_tol_get_controls(At<Kc_Tolerance>(&f->applied_tolerances, i), &loc, &ort, &form, &size, &surf, &thin))
      return 1;
    *found = thin ? 1 : 0;
  }
  return 0;
}

// One pass keeps the best tolerance so far and ranks by having a DRF, then by the DRF's second
// count being nonzero, then its third, then by being locating. On a full tie the earlier tolerance
// stays. If tolerance 0 has no DRF, 1 has second count 0 and 2 has second count 1, then 1 replaces
// 0 and 2 replaces 1.
int kc_fncft_get_primary_frame(Kc_Feature *f, Kc_RefFrame *frame, int *found) {
  *found = 0;
  const int n = Count(&f->applied_tolerances);
  if (n == 0) return 0;
  Kc_Tolerance *best = At<Kc_Tolerance>(&f->applied_tolerances, 0);
  for (int i = 1; i < n; ++i) {
    Kc_Tolerance *c = At<Kc_Tolerance>(&f->applied_tolerances, i);
    Kc_Drf *db = nullptr, *dc = nullptr;
    int hb = 0, hc = 0;
    kc_tol_get_drf(best, &db, &hb);
    kc_tol_get_drf(c, &dc, &hc);
    if (hc != hb) {
      if (hc) best = c;
      continue;
    }
    if (hc && hb) {
      int bp = 0, bs = 0, bt = 0, bo = 0, cp = 0, cs = 0, ct = 0, co = 0;
      if (kc_drf_get_counts(db, &bp, &bs, &bt, &bo) || kc_drf_get_counts(dc, &cp, &cs, &ct, &co)) return 1;
      // Only presence is compared, not the number: counts of 1 and 2 tie here and go on to the
      // next test.
      if ((cs > 0) != (bs > 0)) {
        if (cs > 0) best = c;
        continue;
      }
      if ((ct > 0) != (bt > 0)) {
        if (ct > 0) best = c;
        continue;
      }
    }
    if (IsLocating(c) && !IsLocating(best)) best = c;
  }
  Kc_Drf *drf = nullptr;
  int has = 0;
  kc_tol_get_drf(best, &drf, &has);
  // A tolerance with a DRF beats one without, so this exit means that no applied tolerance has
  // one. The frame is then left untouched.
  if (!has) return 0;
  if (kc_drf_get_frame(drf, frame)) return 1;
  *found = 1;
  return 0;
}

// Hands out the feature's dof mask as stored. *second is 1 for every feature.
int kc_fncft_get_dof_base(Kc_Feature *f, Kc_DofMask *mask, int *size_or_pattern, int *second) {
  *mask = f->dof;
  *size_or_pattern = IsSize(f->type) || IsPattern(f->type);
  *second = 1;
  return 0;
}

int kc_fncft_get_tol_dof(Kc_Feature *f, Kc_Tolerance *tol, Kc_DofMask *mask) { return TolDofOn(f, tol, mask); }

// The result is the part of f's own dof mask that the tolerance controls: base TX, TY, RX and
// controlled TY, RZ give TY. The two flags from the base query are not used here.
int kc_fncft_get_free_dof(Kc_Feature *f, Kc_Tolerance *tol, Kc_DofMask *mask) {
  Kc_DofMask base, controlled;
  int size_or_pattern = 0, second = 0;
  return kc_fncft_get_dof_base(f, &base, &size_or_pattern, &second) || kc_fncft_get_tol_dof(f, tol, &controlled) ||
         kc_dof_and(&base, &controlled, mask);
}

int kc_fncft_tol_applies(Kc_Feature *f, int characteristic, int *applies) {
  *applies = 0;
  if (characteristic < 0 || characteristic > 19) {
    KC_FNCQ_POST(KC_ERR_UNEXPECTED);
    return 1;
  }
  int mode = 0;
  kc_tol_get_standard(&mode);
  const bool standard_matters = characteristic == KC_TT_LINE_PROFILE || characteristic == KC_TT_POSITION ||
                                characteristic == KC_TT_SYMMETRY;
  // An unknown standard is an error only for the three characteristics whose cases below read the
  // mode. A new case that depends on the standard has to be added to standard_matters as well.
  if (standard_matters && (mode < KC_STANDARD_ANSI82 || mode > KC_STANDARD_ISO)) {
    KC_FNCQ_POST(KC_ERR_UNEXPECTED);
    return 1;
  }
  const bool iso = mode == KC_STANDARD_ISO;
  // The cases compare against bare KC_FT_ numbers, so renumbering the feature types changes these
  // answers without any compile error.
  const int t = f->type;
  bool a = false;
  switch (characteristic) {
    case KC_TT_ANGULARITY:
    case KC_TT_PARALLELISM:
    case KC_TT_PERPENDICULARITY: a = Between(t, 1, 9) || t == 13 || t == 14; break;
    case KC_TT_CIRCULARITY: a = Between(t, 2, 7) || Between(t, 11, 15); break;
    case KC_TT_CIRCULAR_RUNOUT: a = Between(t, 1, 7) || Between(t, 11, 13); break;
    case KC_TT_CONCENTRICITY: a = Between(t, 2, 7) || t == 13; break;
    case KC_TT_CYLINDRICITY: a = t == 2 || t == 3 || Between(t, 13, 15); break;
    case KC_TT_FLATNESS: a = t == 1; break;
    case KC_TT_LINE_PROFILE: a = iso || !IsPattern(t); break;
    // Type 1 is accepted only under ISO, and type 10 under no standard.
    case KC_TT_POSITION: a = Between(t, iso ? 1 : 2, 9) || Between(t, 11, 19); break;
    case KC_TT_STRAIGHTNESS: a = Between(t, 1, 5) || t == 8 || t == 9; break;
    case KC_TT_SURFACE_PROFILE: a = true; break;
    case KC_TT_TOTAL_RUNOUT: a = Between(t, 1, 7) || t == 13; break;
    // Under ISO every type qualifies, under ANSI94 only types 8 and 9, and under the other
    // standards none.
    case KC_TT_SYMMETRY: a = iso || (mode == KC_STANDARD_ANSI94 && (t == 8 || t == 9)); break;
    case KC_TT_SIZE: a = IsSize(t) || IsPattern(t); break;
    case KC_TT_PM_ANGLE: a = Between(t, 1, 9); break;
    case KC_TT_PM_LOCATION: a = Between(t, 1, 9) || t == 11 || t == 12 || t == 18; break;
    case KC_TT_PM_GAGE: a = t == 4 || t == 5; break;
    // A code inside 0 to 19 that has no case above applies to no feature.
    default: a = false;
  }
  *applies = a ? 1 : 0;
  return 0;
}

// Tries the characteristics in ascending order and adds those that apply. An unsupported standard
// fails the whole query, because the loop reaches the characteristics that depend on it; entries
// added before that stay in the list.
int kc_fncft_applicable_tol_types(Kc_Feature *f, Kc_IntList *list, int *count) {
  for (int t = 0; t <= 19; ++t) {
    int applies = 0;
    if (kc_fncft_tol_applies(f, t, &applies)) return 1;
    if (applies && kc_intls_add(list, t)) return 1;
  }
  return kc_intls_get_count(list, count);
}

// Depth-first search for a chain of datum references from a to b. The path holds the features from
// the start to the one being examined. On success it is left in place and ends with b; *count is
// set only then.
int kc_fncft_references_step(Kc_Feature *a, Kc_Feature *b, int *found, Kc_PtrList *path, int *count) {
  *found = 0;
  if (kc_ptrls_add(path, a)) return 1;
  int direct = 0;
  if (kc_ptrls_find(&a->ref_datum_features, b, &direct)) return 1;
  // For f referencing g and g referencing f, a search from f to f reaches g with two features on
  // the path, finds f there and ends with *count 3.
  if (direct) {
    if (kc_ptrls_get_count(path, count)) return 1;
    // A feature naming itself is no reference unless the chain came back.
    if (!(a == b && *count == 1)) {
      *found = 1;
      if (kc_ptrls_add(path, b)) return 1;
      *count += 1;
      return 0;
    }
  }
  const int n = Count(&a->ref_datum_features);
  for (int i = 0; i < n; ++i) {
    Kc_Feature *r = At<Kc_Feature>(&a->ref_datum_features, i);
    int on_path = 0;
    // Features already on the path are skipped; otherwise two features that reference each other
    // would recurse without end.
    if (kc_ptrls_find(path, r, &on_path)) return 1;
    if (on_path) continue;
    if (kc_fncft_references_step(r, b, found, path, count)) return 1;
    if (*found) return 0;
  }
  // A dead end takes itself off again, so the path shows only the live chain.
  return kc_ptrls_remove(path, a);
}

// True for a direct reference and for one through any number of intermediate datum features. The
// path is needed only by the search and is dropped here.
int kc_fncft_references_feature(Kc_Feature *a, Kc_Feature *b, int *found) {
  Kc_PtrList path;
  int count = 0;
  if (kc_ptrls_init(&path, 1)) return 1;
  const int r = kc_fncft_references_step(a, b, found, &path, &count);
  kc_ptrls_free(&path);
  return r;
}

// Looks only at direct references, without following chains. Index -1 stands for a itself, so a
// and its members share one loop; a hit is b or one of b's members.
int kc_fncft_references_members(Kc_Feature *a, Kc_Feature *b, int *found) {
  *found = 0;
  const int na = Count(&a->members);
  for (int i = -1; i < na && !*found; ++i) {
    Kc_Feature *x = i < 0 ? a : At<Kc_Feature>(&a->members, i);
    const int nr = Count(&x->ref_datum_features);
    for (int j = 0; j < nr && !*found; ++j) {
      Kc_Feature *r = At<Kc_Feature>(&x->ref_datum_features, j);
      int member = 0;
      if (r != b && kc_ptrls_find(&b->members, r, &member)) return 1;
      *found = r == b || member;
    }
  }
  return 0;
}

// Both ids must match, as an element id alone is not compared across documents.
int kc_fncft_find_by_handle(Kc_Feature **out, const Kc_Handle *handle, int *found) {
  return FindFeature(out, found, [handle](const Kc_Feature *f) {
    return f->handle.document_id == handle->document_id && f->handle.element_id == handle->element_id;
  });
}

// The comparison is exact and case-sensitive. When several features share the name, the first in
// part order is returned.
int kc_fncft_find_by_name(Kc_Feature **out, const char *name, int *found) {
  return FindFeature(out, found, [name](const Kc_Feature *f) { return std::strcmp(f->name, name) == 0; });
}

namespace {

// The DRF's lead datum feature: of the features of its first datum (level
// order) that has any, the one that comes first in the part's feature trees.
// None when no datum of the DRF has features.
int DrfLeadFeature(Kc_Drf *drf, Kc_Part *part, Kc_Feature **lead) {
  *lead = nullptr;
  Kc_PtrList datums;
  if (kc_ptrls_init(&datums, 1)) return 1;
  int nd = 0;
  int r = kc_drf_collect_datums(drf, &datums, &nd);
  // Stops at the first datum that yields a lead; the features of later datums are not looked at.
  for (int i = 0; i < nd && !r && !*lead; ++i) {
    Kc_PtrList *features = nullptr;
    int nf = 0;
    r = kc_datum_get_features(At<Kc_Datum>(&datums, i), &features, &nf);
    for (int j = 0; j < nf && !r; ++j) {
      Kc_Feature *candidate = At<Kc_Feature>(features, j);
      if (!*lead) {
        *lead = candidate;
      } else if (candidate != *lead) {
        // The pair owner is the one of the two not met first.
        Kc_Feature *later = nullptr;
        r = kc_part_find_feature_pair_owner(part, *lead, candidate, &later);
        // If the current lead is the later of the two, the candidate comes earlier and replaces
        // it. With tree order F1, F2, F3 and a datum listing F3, F1, F2, the lead goes from F3 to
        // F1 and stays there.
        if (!r && later == *lead) *lead = candidate;
      }
    }
  }
  kc_ptrls_free(&datums);
  return r;
}

}  // namespace

int kc_fncft_precedes_drf_lead(Kc_Feature *f, Kc_Drf *drf, int *res) {
  *res = 0;
  Kc_Feature *lead = nullptr;
  if (DrfLeadFeature(drf, f->part, &lead)) return 1;
  // With no lead there is nothing to precede, and the lead does not precede itself; both answer 0.
  if (!lead || lead == f) return 0;
  Kc_Feature *later = nullptr;
  if (kc_part_find_feature_pair_owner(f->part, f, lead, &later)) return 1;
  *res = later == lead;
  return 0;
}
