// The host adapter's tolerance queries: characteristic, zones, datum
// references, size and plus/minus values.
#include <cstring>

#include "kc_errqu.h"
#include "kc_hostadapter.h"
#include "kc_hostadapter_impl.h"

using namespace kc_host;

namespace {

// Host zone shapes 3 circular and 4 spherical; every other code non-diametral.
int MapShape(int host) {
  // Only two codes have a result of their own: host 3 gives 1 and host 4 gives 3. Any other code,
  // known or not, gives 2, so a shape alone cannot make a zone query fail.
  if (host == 3) return 1;
  if (host == 4) return 3;
  return 2;
}

// Codes outside 1 to 3 become 0, so an unknown host modifier reads as none instead of being
// refused later by ConvertModifier in the entry table: 2 stays 2, 7 becomes 0.
int KeepModifier(int host) { return (host >= 1 && host <= 3) ? host : 0; }

// The zone bodies leave their direction, rate, distance and unequal-limit parameters unwritten;
// these zeros tell the caller not to use them.
void ClearZoneFlags(int *has_direction, int *has_refinement, int *has_projected, int *unequal) {
  *has_direction = 0;
  *has_refinement = 0;
  *has_projected = 0;
  *unequal = 0;
}

}  // namespace

int CKcHostAdapter::GetToleranceName(const Kc_Handle *h, char *name) { return GetElementName(h, name); }

int CKcHostAdapter::GetToleranceDescription(const Kc_Handle *h, char **text) { return GetElementDescription(h, text); }

int CKcHostAdapter::GetToleranceType(const Kc_Handle *h, int *characteristic) {
  *characteristic = 0;
  IAPElement *e = Lookup(h->element_id);
  CComQIPtr<IAPTolerance> t(e);
  if (!t) return 1;
  // Size is tested before the geometric interface, so an element offering both is reported as 16
  // and its own code is not read.
  if (CComQIPtr<IAPSizeTolerance>(e)) {
    *characteristic = 16;
    return 0;
  }
  CComQIPtr<IAPGdtTolerance> g(e);
  if (!g) return 0;
  int code = 0;
  if (FAILED(g->GetGdtType(&code))) return 1;
  // Codes 1 to 14 pass unchanged. Host 16 becomes 18 because 16 already stands for a size
  // tolerance here; 15 and the remaining codes keep the 0 set at the start.
  if (code >= 1 && code <= 14)
    *characteristic = code;
  else if (code == 16)
    *characteristic = 18;
  return 0;
}

int CKcHostAdapter::GetToleranceStatSource(const Kc_Handle *, int *source, int *count, double **) {
  *source = 0;
  *count = 0;
  return 0;
}

int CKcHostAdapter::GetGeoTolZone(const Kc_Handle *h, double *size, int *shape, int *modifier, int *has_direction,
                                  double *, int *has_refinement, double *, int *has_projected, double *,
                                  int *unequal, double *, double *) {
  CComQIPtr<IAPGdtTolerance> g(Lookup(h->element_id));
  if (!g) return 1;
  int host_shape = 0, host_mod = 0;
  if (FAILED(g->GetZoneSize(size))) return 1;
  if (FAILED(g->GetZoneShape(&host_shape))) return 1;
  if (FAILED(g->GetMaterialModifier(&host_mod))) return 1;
  *shape = MapShape(host_shape);
  *modifier = KeepModifier(host_mod);
  ClearZoneFlags(has_direction, has_refinement, has_projected, unequal);
  return 0;
}

int CKcHostAdapter::GetStandardModifiers(const Kc_Handle *, int flags[17]) {
  for (int i = 0; i < 17; ++i) flags[i] = 0;
  return 0;
}

// Fills three parallel arrays, where entry i of each describes the same datum, in the order
// primary, secondary, tertiary. The callers clear the outputs first and count is set only at the
// end, so a failure part way leaves count at 0 with the arrays still reachable through the
// outputs.
int CKcHostAdapter::ReadDrf(IAPDrf *drf, const Kc_Handle *h, int *count, Kc_Handle **datums, int **levels,
                            int **modifiers) {
  int np = 0, ns = 0, nt = 0;
  if (FAILED(drf->GetNumPrimaryDatums(&np)) || FAILED(drf->GetNumSecondaryDatums(&ns)) ||
      FAILED(drf->GetNumTertiaryDatums(&nt)))
    return 1;
  const int total = np + ns + nt;
  if (total < 1) return 0;
  const size_t n = static_cast<size_t>(total);
  // The pointers go into the outputs before the null check, so that if one allocation fails the
  // others are not lost.
  Kc_Handle *d = static_cast<Kc_Handle *>(kc_malloc(sizeof(Kc_Handle) * n));
  int *l = static_cast<int *>(kc_malloc(sizeof(int) * n));
  int *m = static_cast<int *>(kc_malloc(sizeof(int) * n));
  *datums = d;
  *levels = l;
  *modifiers = m;
  if (!d || !l || !m) return 1;
  const int counts[3] = {np, ns, nt};
  int appended = 0;
  for (int level = 1; level <= 3; ++level) {
    // At most two datums per level are read, whatever the host counts. With counts 3, 1, 0 four
    // slots are allocated and at most three are filled, so the write position stays inside the
    // arrays.
    for (int index = 0; index < 2 && index < counts[level - 1]; ++index) {
      CComPtr<IAPDatum> datum;
      int host_mod = 0;
      HRESULT hr = level == 1   ? drf->GetPrimaryDatum(index, &datum, &host_mod)
                   : level == 2 ? drf->GetSecondaryDatum(index, &datum, &host_mod)
                                : drf->GetTertiaryDatum(index, &datum, &host_mod);
      if (FAILED(hr)) return 1;
      if (!datum) continue;
      int id = 0, mod = 0, found = 0;
      if (RegisterElement(datum, host_mod, &id, &mod, &found)) return 1;
      if (!found) {
        // A datum no part listed yet (another part's, built later, or none's):
        // registered now, so that the frame builder meets it, and reports it,
        // whatever the order of the parts.
        CComQIPtr<IAPElement> e(datum);
        Kc_Handle fresh{};
        Register(e, &fresh);
        id = fresh.element_id;
        mod = KeepModifier(host_mod);
      }
      // The position is appended, not index, because a null datum is skipped without leaving a
      // gap. The document id is that of the tolerance's own handle, even for a datum of another
      // part.
      d[appended] = Kc_Handle{h->document_id, id};
      l[appended] = level;
      m[appended] = mod;
      ++appended;
    }
  }
  *count = appended;
  return 0;
}

// Runs before any check in the two datum reference queries, so that each early return leaves count
// 0 and null arrays instead of stale pointers.
static void ClearDrfOutputs(int *count, Kc_Handle **datums, int **levels, int **modifiers, int present[3],
                            int kinds[3]) {
  *count = 0;
  *datums = nullptr;
  *levels = nullptr;
  *modifiers = nullptr;
  for (int i = 0; i < 3; ++i) {
    present[i] = 0;
    kinds[i] = 0;
  }
}

int CKcHostAdapter::GetToleranceDrf(const Kc_Handle *h, int *count, Kc_Handle **datums, int **levels,
                                    int **modifiers, int present[3], int[3][6], int kinds[3], double[3][12]) {
  ClearDrfOutputs(count, datums, levels, modifiers, present, kinds);
  if (!document_ || !node_) return 1;
  CComQIPtr<IAPGdtTolerance> g(Lookup(h->element_id));
  if (!g) return 1;
  CComPtr<IAPDrf> drf;
  // No DRF is no datum; a failing call is no answer at all.
  if (FAILED(g->GetDrf(&drf))) return 1;
  if (!drf) return 0;
  return ReadDrf(drf, h, count, datums, levels, modifiers);
}

int CKcHostAdapter::IsComposite(const Kc_Handle *h, int *composite) {
  *composite = 0;
  CComQIPtr<IAPGdtTolerance2> g2(Lookup(h->element_id));
  // An element without the second interface is simply not composite; only a handle that finds no
  // element is a failure.
  if (!g2) return Lookup(h->element_id) ? 0 : 1;
  int kind = 0;
  if (FAILED(g2->GetFrameKind(&kind))) return 1;
  *composite = (kind == 2 || kind == 3) ? 1 : 0;
  return 0;
}

// Only the size is particular to the lower zone. Shape and modifier come from GetZoneShape and
// GetMaterialModifier, as in GetGeoTolZone.
int CKcHostAdapter::GetLowerZone(const Kc_Handle *h, double *size, int *shape, int *modifier, int *has_direction,
                                 double *, int *has_refinement, double *, int *has_projected, double *, int *unequal,
                                 double *, double *) {
  IAPElement *e = Lookup(h->element_id);
  if (!e) return 1;
  CComQIPtr<IAPGdtTolerance2> g2(e);
  if (!g2) return 0;
  int kind = 0;
  if (FAILED(g2->GetFrameKind(&kind))) return 1;
  if (kind != 2 && kind != 3) return 0;
  int host_shape = 0, host_mod = 0;
  if (FAILED(g2->GetLowerZoneSize(size))) return 1;
  if (FAILED(g2->GetZoneShape(&host_shape))) return 1;
  if (FAILED(g2->GetMaterialModifier(&host_mod))) return 1;
  *shape = MapShape(host_shape);
  *modifier = KeepModifier(host_mod);
  ClearZoneFlags(has_direction, has_refinement, has_projected, unequal);
  return 0;
}

int CKcHostAdapter::GetLowerDrf(const Kc_Handle *h, int *count, Kc_Handle **datums, int **levels, int **modifiers,
                                int present[3], int[3][6], int kinds[3], double[3][12]) {
  ClearDrfOutputs(count, datums, levels, modifiers, present, kinds);
  if (!document_ || !node_) return 1;
  CComQIPtr<IAPGdtTolerance2> g2(Lookup(h->element_id));
  if (!g2) return 1;
  int composite = 0;
  // Asking for the lower references of a frame that is not composite is a failure, and so is a
  // null DRF below. GetToleranceDrf differs: there a null DRF means no datums and succeeds.
  if (IsComposite(h, &composite) || !composite) return 1;
  CComPtr<IAPDrf> drf;
  if (FAILED(g2->GetLowerDrf(&drf)) || !drf) return 1;
  return ReadDrf(drf, h, count, datums, levels, modifiers);
}

int CKcHostAdapter::GetStraightnessAxisFlag(const Kc_Handle *, int *flag) {
  *flag = 0;
  return 0;
}

int CKcHostAdapter::GetSizeTolValues(const Kc_Handle *h, double *low, double *high, int *relative, int *has_nominal,
                                     double *, int *has_direction, double *, double *) {
  CComQIPtr<IAPSizeTolerance> s(Lookup(h->element_id));
  if (!s) return 1;
  int type = 0;
  double mn = 0.0, mx = 0.0;
  if (FAILED(s->GetSizeType(&type)) || FAILED(s->GetMinValue(&mn)) || FAILED(s->GetMaxValue(&mx))) return 1;
  // Type 1 is symmetric and uses the maximum alone: 0.2 gives -0.2 to 0.2, relative. Type 3 gives
  // both limits as absolute sizes, such as 9.8 to 10.2 with relative 0. Other types pass both
  // values on as relative deviations.
  if (type == 1) {
    *low = -mx;
    *high = mx;
    *relative = 1;
  } else if (type == 3) {
    *low = mn;
    *high = mx;
    *relative = 0;
  } else {
    *low = mn;
    *high = mx;
    *relative = 1;
  }
  *has_nominal = 0;
  *has_direction = 0;
  return 0;
}

int CKcHostAdapter::GetPlusMinusValues(const Kc_Handle *h, double *low, double *high, int *has_direction, double *,
                                       int *relative) {
  CComQIPtr<IAPGdtTolerance> g(Lookup(h->element_id));
  if (!g) return 1;
  double z = 0.0;
  if (FAILED(g->GetZoneSize(&z))) return 1;
  *low = -z;
  *high = z;
  *relative = 1;
  *has_direction = 0;
  return 0;
}

int CKcHostAdapter::GetGageSize(const Kc_Handle *, double *size) {
  *size = 0.0;
  return 0;
}

int CKcHostAdapter::GetPlusMinusDrf(const Kc_Handle *h, Kc_Handle *datum, int *present, int[6], int *kind,
                                    double[12]) {
  if (!document_ || !node_) return 1;
  CComQIPtr<IAPGdtTolerance> g(Lookup(h->element_id));
  if (!g) return 1;
  CComPtr<IAPDrf> drf;
  // A null DRF fails here, unlike in GetToleranceDrf, but a DRF with no primary datum succeeds
  // below.
  if (FAILED(g->GetDrf(&drf)) || !drf) return 1;
  int n = 0;
  if (FAILED(drf->GetNumPrimaryDatums(&n))) return 1;
  if (n < 1) return 0;
  CComPtr<IAPDatum> d;
  int host_mod = 0;
  // Only the first primary datum counts. The host modifier is read because the call delivers it,
  // but this query has no output to return it in.
  if (FAILED(drf->GetPrimaryDatum(0, &d, &host_mod))) return 1;
  if (d) {
    int id = 0, mod = 0, found = 0;
    if (RegisterElement(d, host_mod, &id, &mod, &found)) return 1;
    if (!found) {
      // As for the datum references: every measured-from datum is resolved.
      CComQIPtr<IAPElement> e(d);
      Kc_Handle fresh{};
      Register(e, &fresh);
      id = fresh.element_id;
    }
    *datum = Kc_Handle{h->document_id, id};
  }
  *present = 0;
  *kind = 0;
  return 0;
}
