#include "procmodel/zones.h"

namespace qx::procmodel {
namespace {

// Visits a feature's tolerances that can be read, in order, until visit
// returns true.
template <class Visit>
void EachTolerance(IAPFeature* f, Visit visit) {
  int n = 0;
  if (!f || FAILED(f->GetNumTolerances(&n))) return;
  for (int i = 0; i < n; ++i) {
    CComPtr<IAPTolerance> t;
    if (SUCCEEDED(f->GetTolerance(i, &t)) && t && visit(t)) return;
  }
}

// The first own tolerance of the category that is a geometric one with a
// zone; false without. *any tells whether the feature has a tolerance of
// the category at all.
bool OwnZone(IAPFeature* f, APTolCategoryType category, TakenZone* out, bool* any) {
  bool found = false;
  EachTolerance(f, [&](IAPTolerance* t) {
    APTolCategoryType c = AP_TOL_CAT_UNKNOWN;
    if (FAILED(t->GetCategory(&c)) || c != category) return false;
    *any = true;
    CComQIPtr<IAPGdtTolerance> g(t);
    double zone = 0;
    if (!g || FAILED(g->GetZoneSize(&zone)) || !(zone >= 0)) return false;
    int shape = 0;
    if (FAILED(g->GetZoneShape(&shape))) shape = 0;
    out->tolerance = t;
    out->owner = f;
    out->zone = zone;
    out->shape = shape;
    found = true;
    return true;
  });
  return found;
}

CComPtr<IAPSizeTolerance> OwnSizeTolerance(IAPFeature* f) {
  CComPtr<IAPSizeTolerance> size;
  EachTolerance(f, [&](IAPTolerance* t) {
    CComQIPtr<IAPSizeTolerance> s(t);
    size = s.p;
    return size.p != nullptr;
  });
  return size;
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
  bool any = false;
  if (OwnZone(feature, category, &taken, &any) || category != AP_TOL_CAT_LOC || any) return taken;
  taken.patternLooked = PatternOf(feature);
  if (taken.patternLooked) OwnZone(taken.patternLooked, category, &taken, &any);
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
