// Sizing of the fixture features of a frame's datum features of size at the
// virtual condition their modifiers ask for.
#include "kc_datum.h"
#include "kc_drf.h"
#include "kc_dtrgt.h"
#include "kc_feat.h"
#include "kc_fncft.h"
#include "kc_fpair.h"
#include "kc_ftype.h"
#include "kc_gdtol.h"
#include "kc_tol.h"
#include "kc_tolmod.h"

// Returns 1 from the enclosing function, so it must not be used while a local list still has to be
// freed.
#define CK(x)        \
  do {               \
    if (x) return 1; \
  } while (0)

namespace {

template <class T>
int At(const Kc_PtrList *l, int i, T **out) {
  void *p = nullptr;
  CK(kc_ptrls_get(l, i, &p));
  *out = static_cast<T *>(p);
  return 0;
}

int Count(const Kc_PtrList *l) {
  int n = 0;
  kc_ptrls_get_count(l, &n);
  return n;
}

// The datum of the level a pair came from, or null.
int PairDatum(Kc_DrfLevel *l, Kc_Feature *F, Kc_Feature *X, Kc_Datum **datum, int *index) {
  *datum = nullptr;
  const int n = Count(&l->datums);
  for (int i = 0; i < n; ++i) {
    Kc_Datum *d = nullptr;
    CK(At(&l->datums, i, &d));
    int found = 0;
    if (d->kind == KC_DATUM_FEATURES) {
      CK(kc_ptrls_find(&d->features, F, &found));
    } else if (d->kind == KC_DATUM_TARGETS && X->type != KC_FT_BALL) {
      const int nt = Count(&d->targets);
      for (int k = 0; k < nt && !found; ++k) {
        Kc_DatumTarget *t = nullptr;
        CK(At(&d->targets, k, &t));
        found = t->feature == F;
      }
    }
    if (found) {
      *datum = d;
      *index = i;
      return 0;
    }
  }
  return 0;
}

// 1 when the two lists share a datum.
int Share(const Kc_PtrList *a, const Kc_PtrList *b, int *res) {
  *res = 0;
  Kc_PtrList common{};
  CK(kc_ptrls_init(&common, 1));
  int n = 0;
  const int r = kc_ptrls_intersect(a, b, &common, &n);
  // The scratch list is freed before the status is looked at, so a failed intersection does not
  // leak it.
  kc_ptrls_free(&common);
  *res = n > 0;
  return r;
}

// Smallest upper zone of F's applied tolerances with the control asked for
// whose frame shares the needed levels with d; found 0 when none.
int SmallestZone(Kc_Drf *d, Kc_Feature *F, int level, int location, double *zone, int *found) {
  *found = 0;
  Kc_PtrList *tols = nullptr;
  int n = 0;
  CK(kc_fncft_get_applied_tols(F, &tols, &n));
  for (int i = 0; i < n; ++i) {
    Kc_Tolerance *t = nullptr;
    CK(At(tols, i, &t));
    int loc = 0, ori = 0, form = 0, size = 0, surface = 0, thin = 0;
    CK(kc_tol_get_controls(t, &loc, &ori, &form, &size, &surface, &thin));
    // The flag tested is the location one or the orientation one, as the caller asked; tolerances
    // without it are passed over.
    if ((location ? loc : ori) != 1) continue;
    Kc_Drf *other = nullptr;
    int has = 0;
    CK(kc_tol_get_drf(t, &other, &has));
    if (!has || !other) continue;
    int shares = 0;
    CK(Share(&other->primary.datums, &d->primary.datums, &shares));
    // Level 2 compares just the primary datums, level 3 the secondary ones as well. One common
    // datum per level is enough, but an empty secondary shares nothing and rules the tolerance
    // out.
    if (shares && level == 3) CK(Share(&other->secondary.datums, &d->secondary.datums, &shares));
    if (!shares) continue;
    double z = 0.0;
    CK(kc_gdtol_get_upper_size(t, &z));
    // The first hit is taken unconditionally, because the caller starts *zone at 0 and no positive
    // zone would be smaller. Zones of 0.3 and 0.1 give 0.1.
    if (!*found || z < *zone) *zone = z;
    *found = 1;
  }
  return 0;
}

// Finds the zone to combine with the size limit. The primary level has no earlier datums to refer
// to, so it uses the first straightness tolerance that applies to the axis; without one the zone
// is 0.
int GeometricZone(Kc_Drf *d, Kc_Feature *F, int level, double *zone) {
  *zone = 0.0;
  if (level == 1) {
    Kc_PtrList *tols = nullptr;
    int n = 0;
    CK(kc_fncft_get_applied_tols(F, &tols, &n));
    for (int i = 0; i < n; ++i) {
      Kc_Tolerance *t = nullptr;
      int type = 0, axis = 0;
      CK(At(tols, i, &t));
      CK(kc_tol_get_type(t, &type));
      if (type != KC_TT_STRAIGHTNESS) continue;
      CK(kc_strgt_applies_to_axis(t, &axis));
      if (axis) return kc_gdtol_get_upper_size(t, zone);
    }
    return 0;
  }
  int found = 0;
  CK(SmallestZone(d, F, level, 1, zone, &found));
  // Orientation is consulted only if no location tolerance qualified. A location zone of 0.4 is
  // used even when an orientation zone of 0.1 exists.
  if (!found) CK(SmallestZone(d, F, level, 0, zone, &found));
  if (!found) *zone = 0.0;
  return 0;
}

// Resizes the fixture of each pair whose datum carries MMC or LMC. The pairs must have been built
// beforehand; only the first object and first target of a pair are looked at.
int SizeLevel(Kc_Drf *d, Kc_DrfLevel *l, int level) {
  const int n = Count(&l->pairs);
  for (int i = 0; i < n; ++i) {
    Kc_FeaturePair *pair = nullptr;
    CK(At(&l->pairs, i, &pair));
    if (pair->object_count < 1 || pair->target_count < 1) continue;
    Kc_Feature *F = pair->object[0], *X = pair->target[0];
    Kc_Datum *datum = nullptr;
    int index = 0;
    CK(PairDatum(l, F, X, &datum, &index));
    if (!datum) continue;
    const int mod = l->modifiers ? l->modifiers[index].value : KC_MOD_NONE;
    // A datum at RFS (or without modifier) is simulated at its actual size;
    // the co-datums after it are still sized at their virtual condition.
    if (mod != KC_MOD_MMC && mod != KC_MOD_LMC) continue;
    int is_size = 0;
    CK(kc_szfet_is_size_feature(F, &is_size));
    if (!is_size) continue;
    Kc_Tolerance *size_tol = nullptr;
    int found = 0;
    CK(kc_fncft_find_size_tol(F, &size_tol, &found));
    if (!found) return 0;
    double lmc = 0.0, mmc = 0.0, z = 0.0;
    int external = 0;
    CK(kc_szfet_get_size(F, size_tol, &lmc, &mmc));
    CK(kc_szfet_is_external(F, &external));
    CK(GeometricZone(d, F, level, &z));
    double s = 0.0;
    // At MMC an external feature with limit 10.0 and zone 0.2 gets a fixture of 10.2, an internal
    // one with limit 9.8 gets 9.6. At LMC the signs turn round: 9.8 becomes 9.6 for external, 10.2
    // becomes 10.4 for internal.
    if (mod == KC_MOD_MMC)
      s = external ? mmc + z : mmc - z;
    else
      s = external ? lmc - z : lmc + z;
    CK(kc_szfet_set_size(X, s));
  }
  return 0;
}

}  // namespace

// The level number decides which datums a tolerance's frame must share. A failure stops the
// sequence, leaving fixtures already resized at their new size.
int kc_drf_size_fixtures(Kc_Drf *drf) {
  CK(SizeLevel(drf, &drf->primary, 1));
  CK(SizeLevel(drf, &drf->secondary, 2));
  return SizeLevel(drf, &drf->tertiary, 3);
}

