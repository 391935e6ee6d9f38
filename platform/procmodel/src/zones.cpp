#include "procmodel/zones.h"

namespace qx::procmodel {
namespace {

// The first own tolerance of the category that is a geometric one with a
// zone; false without.
bool OwnZone(IAPFeature* f, APTolCategoryType category, TakenZone* out) {
  int n = 0;
  if (!f || FAILED(f->GetNumTolerances(&n))) return false;
  for (int i = 0; i < n; ++i) {
    CComPtr<IAPTolerance> t;
    APTolCategoryType c = AP_TOL_CAT_UNKNOWN;
    if (FAILED(f->GetTolerance(i, &t)) || !t || FAILED(t->GetCategory(&c)) || c != category) continue;
    CComQIPtr<IAPGdtTolerance> g(t.p);
    double zone = 0;
    if (!g || FAILED(g->GetZoneSize(&zone)) || !(zone >= 0)) continue;
    int shape = 0;
    if (FAILED(g->GetZoneShape(&shape))) shape = 0;
    out->tolerance = t;
    out->owner = f;
    out->zone = zone;
    out->shape = shape;
    return true;
  }
  return false;
}

bool HasTolerance(IAPFeature* f, APTolCategoryType category) {
  int n = 0;
  if (!f || FAILED(f->GetNumTolerances(&n))) return false;
  for (int i = 0; i < n; ++i) {
    CComPtr<IAPTolerance> t;
    APTolCategoryType c = AP_TOL_CAT_UNKNOWN;
    if (SUCCEEDED(f->GetTolerance(i, &t)) && t && SUCCEEDED(t->GetCategory(&c)) && c == category) return true;
  }
  return false;
}

CComPtr<IAPSizeTolerance> OwnSizeTolerance(IAPFeature* f) {
  int n = 0;
  if (f && SUCCEEDED(f->GetNumTolerances(&n)))
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPTolerance> t;
      if (SUCCEEDED(f->GetTolerance(i, &t)) && t)
        if (CComQIPtr<IAPSizeTolerance> s(t.p); s) return CComPtr<IAPSizeTolerance>(s.p);
    }
  return nullptr;
}

}  // namespace

CComPtr<IAPFeature> PatternOf(IAPFeature* feature) {
  CComQIPtr<IAPNode> node(feature);
  CComPtr<IAPNode> parent;
  int parents = 0;
  if (!node || FAILED(node->GetNumParents(&parents)) || parents < 1 || FAILED(node->GetParent(0, &parent)) ||
      !parent || !CComQIPtr<IAPPatternFeature>(parent.p))
    return nullptr;
  CComQIPtr<IAPFeature> pattern(parent.p);
  return CComPtr<IAPFeature>(pattern.p);
}

TakenZone ZoneOf(IAPFeature* feature, APTolCategoryType category) {
  TakenZone taken;
  if (OwnZone(feature, category, &taken) || category != AP_TOL_CAT_LOC || HasTolerance(feature, category))
    return taken;
  taken.patternLooked = PatternOf(feature);
  if (taken.patternLooked) OwnZone(taken.patternLooked, category, &taken);
  return taken;
}

TakenSize SizeToleranceOf(IAPFeature* feature) {
  TakenSize taken;
  taken.owner = feature;
  taken.tolerance = OwnSizeTolerance(feature);
  if (!taken.tolerance) {
    taken.owner = PatternOf(feature);
    taken.tolerance = OwnSizeTolerance(taken.owner);
  }
  if (!taken.tolerance) taken.owner.Release();
  return taken;
}

}  // namespace qx::procmodel
