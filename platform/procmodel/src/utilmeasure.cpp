// The utilities' measurement calls: elements under a node and the nominal
// values of the measurement types, with the formulas the simulation uses.
#include <algorithm>
#include <vector>

#include "document.h"
#include "elements.h"
#include "objects.h"
#include "procmodel/measure.h"
#include "procmodel/zones.h"

namespace qx::procmodel {
namespace {

// Gives null for a null AsElement result and for an element whose kind is no feature. The kind
// test must come before the cast, since static_cast checks nothing at run time. Callers tell a
// wrong argument by the null.
FeatureElement* FeatureOf(IUnknown* p) {
  ElementBase* e = AsElement(p);
  return e && IsFeatureKind(e->kind()) ? static_cast<FeatureElement*>(e) : nullptr;
}

// The kinds whose direction() DirectionOf takes as an axis. GetVirtualClearance does not use this
// test: it wants exactly Pin and Hole, so the tapered kinds are refused there.
bool IsAxisKind(Kind k) {
  return k == Kind::Pin || k == Kind::Hole || k == Kind::TaperedPin || k == Kind::TaperedHole;
}

// The features of a list, in order; false for a member that is none.
bool FeaturesOf(IAPPointerList* list, std::vector<FeatureElement*>* out) {
  int n = 0;
  // An empty list passes and leaves out empty, so each caller has to check the size before it
  // indexes.
  if (!list || FAILED(list->GetLength(&n))) return false;
  for (int i = 0; i < n; ++i) {
    CComPtr<IUnknown> member;
    // A failure here or below leaves the earlier members in out; callers drop the vector when the
    // result is false.
    if (FAILED(list->GetElement(i, IID_IUnknown, reinterpret_cast<void**>(&member)))) return false;
    FeatureElement* f = FeatureOf(member);
    if (!f) return false;
    // The stored pointer holds no reference of its own, as member releases its one at the end of
    // each pass. It is meant for use while the caller's list lives.
    out->push_back(f);
  }
  return true;
}

MeasureVec Minus(const MeasureVec& a, const MeasureVec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// A direction from one axis or plane, or from two points.
bool DirectionOf(const std::vector<FeatureElement*>& f, MeasureVec* out) {
  // For a plane the direction is its normal, not a line within it, which is why
  // GetPointToLineDistance rules planes out before it asks.
  if (f.size() == 1 && (IsAxisKind(f[0]->kind()) || f[0]->kind() == Kind::Plane)) {
    *out = f[0]->direction();
    return true;
  }
  // The vector runs from the first point to the second and is not normalised: (1,0,0) and (4,0,0)
  // give (3,0,0), and swapping them turns the sign. Coincident points give a zero vector and still
  // return true, which leaves the outcome to the measuring formula.
  if (f.size() == 2 && f[0]->kind() == Kind::Point && f[1]->kind() == Kind::Point) {
    *out = Minus(f[1]->location(), f[0]->location());
    return true;
  }
  return false;
}

// The location zone a clearance's nominal takes: the one the run takes.
double LocationZone(FeatureElement* f) {
  CComPtr<IAPFeature> feature;
  // A feature without the interface counts as having a zone of 0, so the clearance is still
  // computed.
  if (FAILED(f->QueryInterface(IID_IAPFeature, reinterpret_cast<void**>(&feature)))) return 0;
  // ZoneOf turns to the pattern only when the feature has no location tolerance of its own at all;
  // one without a usable zone does not open that fallback.
  return ZoneOf(feature, AP_TOL_CAT_LOC).zone;
}

// Sets *out even when it fails, to null or to a feature of another kind, so *out may be used only
// after S_OK.
HRESULT PointOf(IUnknown* p, FeatureElement** out) {
  *out = FeatureOf(p);
  return *out && (*out)->kind() == Kind::Point ? S_OK : E_INVALIDARG;
}

}  // namespace

// Walks depth first in document order with an explicit stack, and lists a node with several
// parents once, where it is first met. With children A and B, and C under A, a recursive call
// appends A, C, B; otherwise it appends A, B. If an append fails, the entries made so far stay in
// the list.
HRESULT Utilities::GetElementsUnderNode(IAPNode* node, IAPPointerList* list, long includeNode, long recursive) {
  QX_PM_CALL("IAPUtilities::GetElementsUnderNode", node, includeNode, recursive);
  ElementBase* n = AsElement(node);
  if (!n || !list) return E_INVALIDARG;
  // Starting with the node itself keeps it from being appended again if the walk comes back to it,
  // and also ends any cycle. The search through seen is linear, so the cost grows with the square
  // of the nodes visited.
  std::vector<ElementBase*> seen{n};
  if (includeNode) list->AppendElement(static_cast<IUnknown*>(n->FindInterface(IID_IAPNode)));
  // Children go on in reverse because the stack is taken from its back: the first child must be
  // pushed last to come out first.
  std::vector<ElementBase*> stack(n->children().rbegin(), n->children().rend());
  while (!stack.empty()) {
    ElementBase* e = stack.back();
    stack.pop_back();
    if (std::find(seen.begin(), seen.end(), e) != seen.end()) continue;
    seen.push_back(e);
    if (HRESULT hr = list->AppendElement(static_cast<IUnknown*>(e->FindInterface(IID_IAPNode))); FAILED(hr))
      return hr;
    if (recursive)
      for (auto it = e->children().rbegin(); it != e->children().rend(); ++it) stack.push_back(*it);
  }
  return S_OK;
}

HRESULT Utilities::GetPointToPointDistance(IAPPointFeature* from, IAPPointFeature* to, double* value) {
  QX_PM_CALL("IAPUtilities::GetPointToPointDistance", from, to);
  if (!value) return E_POINTER;
  FeatureElement *a = nullptr, *b = nullptr;
  if (FAILED(PointOf(from, &a)) || FAILED(PointOf(to, &b))) return E_INVALIDARG;
  // The shared formula also yields a gradient, which this call has no use for and drops.
  MeasureVec gradient{};
  const MeasureVec to3 = b->location();
  return MeasureBetweenPoints(AP_MEASURE_ABSDISTANCE, a->location(), &to3, {0, 0, 0}, value, &gradient) ? S_OK
                                                                                                         : E_FAIL;
}

// Measures along the caller's direction, which must point to three doubles and is passed on
// without being normalised here. A null value or direction gives E_POINTER, an argument that is no
// point E_INVALIDARG, and a refusal by the formula E_FAIL.
HRESULT Utilities::GetGapFlush(IAPPointFeature* from, IAPPointFeature* to, const double* direction, double* value) {
  QX_PM_CALL("IAPUtilities::GetGapFlush", from, to);
  if (!value || !direction) return E_POINTER;
  FeatureElement *a = nullptr, *b = nullptr;
  if (FAILED(PointOf(from, &a)) || FAILED(PointOf(to, &b))) return E_INVALIDARG;
  MeasureVec gradient{};
  const MeasureVec to3 = b->location();
  return MeasureBetweenPoints(AP_MEASURE_GAPFLUSH, a->location(), &to3, {direction[0], direction[1], direction[2]},
                              value, &gradient)
             ? S_OK
             : E_FAIL;
}

HRESULT Utilities::GetAngle(IAPPointerList* from, IAPPointerList* to, const double*, double* value) {
  QX_PM_CALL("IAPUtilities::GetAngle", from, to);
  if (!value) return E_POINTER;
  std::vector<FeatureElement*> f, t;
  MeasureVec u{}, v{};
  // Each side may be one axis, one plane or two points, in any mix. The lists are read first
  // because DirectionOf needs them complete.
  if (!FeaturesOf(from, &f) || !FeaturesOf(to, &t) || !DirectionOf(f, &u) || !DirectionOf(t, &v))
    return E_INVALIDARG;
  return MeasureAngle(u, v, value) ? S_OK : E_FAIL;
}

HRESULT Utilities::GetPointToLineDistance(IAPPointFeature* point, IAPPointerList* line, double* value) {
  QX_PM_CALL("IAPUtilities::GetPointToLineDistance", point, line);
  if (!value) return E_POINTER;
  FeatureElement* p = nullptr;
  std::vector<FeatureElement*> l;
  MeasureVec u{};
  // The empty check must stand before l[0] is read. After it, DirectionOf accepts just a single
  // axis feature or two points, and in both cases l[0]'s location lies on the line.
  if (FAILED(PointOf(point, &p)) || !FeaturesOf(line, &l) || l.empty() || l[0]->kind() == Kind::Plane ||
      !DirectionOf(l, &u))
    return E_INVALIDARG;
  return MeasurePointToLine(p->location(), l[0]->location(), u, value) ? S_OK : E_FAIL;
}

HRESULT Utilities::GetPointToPlaneDistance(IAPPointFeature* point, IAPPointerList* plane, double* value) {
  QX_PM_CALL("IAPUtilities::GetPointToPlaneDistance", point, plane);
  if (!value) return E_POINTER;
  FeatureElement* p = nullptr;
  std::vector<FeatureElement*> f;
  if (FAILED(PointOf(point, &p)) || !FeaturesOf(plane, &f)) return E_INVALIDARG;
  MeasureVec q{}, normal{};
  // The plane is either one plane feature or three points; any other list is an invalid argument.
  if (f.size() == 1 && f[0]->kind() == Kind::Plane) {
    q = f[0]->location();
    normal = f[0]->direction();
  } else if (f.size() == 3 && std::all_of(f.begin(), f.end(), [](FeatureElement* e) { return e->kind() == Kind::Point; })) {
    q = f[0]->location();
    const MeasureVec a = Minus(f[1]->location(), q), b = Minus(f[2]->location(), q);
    // The cross product of the two edges from the first point. Points (0,0,0), (1,0,0), (0,1,0)
    // give (0,0,1), and swapping the last two gives (0,0,-1), so the order sets the side the
    // normal faces. It is not of unit length, and points on one line make it zero.
    normal = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  } else {
    return E_INVALIDARG;
  }
  MeasureVec gradient{};
  return MeasurePointToPlane(p->location(), q, normal, value, &gradient) ? S_OK : E_FAIL;
}

HRESULT Utilities::GetVirtualClearance(IAPPinFeature* pin, IAPHoleFeature* hole, const double*, double* minimum,
                                       double* maximum) {
  QX_PM_CALL("IAPUtilities::GetVirtualClearance", pin, hole);
  if (!minimum || !maximum) return E_POINTER;
  FeatureElement* p = FeatureOf(pin);
  FeatureElement* h = FeatureOf(hole);
  if (!p || !h || p->kind() != Kind::Pin || h->kind() != Kind::Hole) return E_INVALIDARG;
  // The clearance formula takes diameters, while the features carry radii.
  const double holeSize = 2 * h->radius(), pinSize = 2 * p->radius();
  const double holeZone = LocationZone(h), pinZone = LocationZone(p);
  // Both results are worked out in locals first, so a failure of either leaves the caller's
  // minimum and maximum untouched.
  double low = 0, high = 0;
  if (!MeasureClearance(AP_MEASURE_MIN_VIRTCLEARANCE, holeSize, pinSize, holeZone, pinZone, &low) ||
      !MeasureClearance(AP_MEASURE_MAX_VIRTCLEARANCE, holeSize, pinSize, holeZone, pinZone, &high))
    return E_FAIL;
  *minimum = low;
  *maximum = high;
  return S_OK;
}

}  // namespace qx::procmodel
