// The small objects: pointer lists, property keys and string properties, the
// utilities object.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "com/object.h"
#include "document.h"
#include "elements.h"
#include "objects.h"

namespace qx::procmodel {

// ---- pointer list -------------------------------------------------------------------

HRESULT PointerList::GetLength(int* length) {
  // The count is narrowed from size_t to int, which is the type the index arguments of this list
  // use as well.
  QX_PM_CALL("IAPPointerList::GetLength");
  if (!length) return E_POINTER;
  *length = static_cast<int>(items_.size());
  return S_OK;
}

// Gives out an element through the interface the caller names, by QueryInterface on the stored
// IUnknown. The out pointer is nulled before the index is tested, so a bad index leaves it null.
// Valid indexes run from 0 to the length minus 1, and an empty list refuses every index.
HRESULT PointerList::GetElement(int index, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  QX_PM_CALL("IAPPointerList::GetElement", index, iid);
  if (index < 0 || index >= static_cast<int>(items_.size())) return E_INVALIDARG;
  return items_[index]->QueryInterface(iid, out);
}

// The list holds its own reference through CComPtr, so the element stays alive until it is removed
// or the list goes. Duplicates are accepted, and the new element takes the index that equalled the
// length before the call.
HRESULT PointerList::AppendElement(IUnknown* element) {
  QX_PM_CALL("IAPPointerList::AppendElement", element);
  if (!element) return E_POINTER;
  items_.emplace_back(element);
  return S_OK;
}

// Erasing the CComPtr releases the list's reference and moves later elements down by one: after
// removing index 0 of a, b, c, b is at 0 and c at 1. A caller that removes several should work
// from the highest index down.
HRESULT PointerList::RemoveElement(int index) {
  QX_PM_CALL("IAPPointerList::RemoveElement", index);
  if (index < 0 || index >= static_cast<int>(items_.size())) return E_INVALIDARG;
  items_.erase(items_.begin() + index);
  return S_OK;
}

// ---- properties ---------------------------------------------------------------------

HRESULT PropertyKey::SetKey(const char* key) {
  QX_PM_CALL("IAPPropertyKey::SetKey", key);
  // Null is refused and the old key stays. The text is copied into the string, so the caller keeps
  // its own buffer.
  if (!key) return E_POINTER;
  key_ = key;
  return S_OK;
}

HRESULT PropertyKey::GetKey(char* buffer, long size) {
  QX_PM_CALL("IAPPropertyKey::GetKey");
  return CopyText(key_, buffer, size);
}

HRESULT StringProperty::SetPersistanceFlag(long persistent) {
  QX_PM_CALL("IAPProperty::SetPersistanceFlag", persistent);
  // Normalised to 1 or 0, so a flag set as 5 reads back as 1.
  persistent_ = persistent ? 1 : 0;
  return S_OK;
}

HRESULT StringProperty::GetPersistanceFlag(long* persistent) {
  QX_PM_CALL("IAPProperty::GetPersistanceFlag");
  if (!persistent) return E_POINTER;
  *persistent = persistent_;
  return S_OK;
}

// The size is that of the std::string, with no terminating null counted: a value of three
// characters such as abc gives 3.
HRESULT StringProperty::GetValueSize(long* size) {
  QX_PM_CALL("IAPStringProperty::GetValueSize");
  if (!size) return E_POINTER;
  *size = static_cast<long>(value_.size());
  return S_OK;
}

HRESULT StringProperty::GetValue(char* buffer, long size) {
  QX_PM_CALL("IAPStringProperty::GetValue");
  return CopyText(value_, buffer, size);
}

// Unlike SetKey, this does not turn null away itself; whatever TextOf makes of the pointer becomes
// the value.
HRESULT StringProperty::SetValue(const char* value) {
  QX_PM_CALL("IAPStringProperty::SetValue", value);
  value_ = TextOf(value);
  return S_OK;
}

// The value and flag are in place before the object is handed out. The caller's reference comes
// from QueryInterface, while p drops its own on return, so a failed query also ends the object.
HRESULT MakeStringProperty(const std::string& value, long persistent, IAPProperty** out) {
  CComPtr<StringProperty> p = qx::MakeObject<StringProperty>();
  if (!p) return E_OUTOFMEMORY;
  p->Assign(value, persistent);
  return p->QueryInterface(out);
}

// ---- utilities ----------------------------------------------------------------------

namespace {

using Vec = std::array<double, 3>;

// Null stands for both "not one of our elements" and "an element, but no feature". The kind test
// is what makes the static_cast valid, so a kind accepted by IsFeatureKind has to be built as a
// FeatureElement.
FeatureElement* AsFeature(IAPFeature* f) {
  ElementBase* e = AsElement(f);
  return e && IsFeatureKind(e->kind()) ? static_cast<FeatureElement*>(e) : nullptr;
}

// The kinds whose direction is an axis. Tapered ones count too; slots and tabs do not, although
// GetFeatureSize measures them by radius as well.
bool IsCylinder(Kind k) { return k == Kind::Pin || k == Kind::Hole || k == Kind::TaperedPin || k == Kind::TaperedHole; }

// Divides by the length, so (3, 0, 4) with length 5 gives (0.6, 0, 0.8). On failure out is left
// untouched, which callers rely on when they pass their own caller's buffer straight in.
bool UnitOf(const Vec& v, double* out) {
  double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero vector has no direction. Components so large that their squares overflow give an
  // infinite length and are refused here too, as is NaN.
  if (n == 0 || !std::isfinite(n)) return false;
  for (int c = 0; c < 3; ++c) out[c] = v[c] / n;
  return true;
}

// A borrowed pointer: no AddRef is done here, so a caller that hands it out must add the reference
// itself, as HandOutPart does.
IUnknown* Itf(ElementBase* e, REFIID iid) { return static_cast<IUnknown*>(e->FindInterface(iid)); }

// Settings of the process root (any element of ours keeps them).
ElementBase* Root(IAPNode* root) { return AsElement(root); }

// Appends n and its descendants depth first, a parent before its children. With a holding b and c,
// and b holding d, the list gets a, b, d, c. The explicit stack keeps deep trees off the call
// stack.
void AppendSubtree(ElementBase* n, IAPPointerList* list, std::vector<ElementBase*>& seen) {
  std::vector<ElementBase*> stack{n};
  while (!stack.empty()) {
    ElementBase* e = stack.back();
    stack.pop_back();
    // An element can be reached along more than one path; the first visit wins and its subtree is
    // not walked again. Since seen belongs to the caller, this also holds across several calls,
    // and it ends the walk on a cycle.
    if (std::find(seen.begin(), seen.end(), e) != seen.end()) continue;
    seen.push_back(e);
    list->AppendElement(Itf(e, IID_IAPNode));
    // Pushed last child first, because the stack gives back the latest entry first; this restores
    // document order.
    for (auto it = e->children().rbegin(); it != e->children().rend(); ++it) stack.push_back(*it);
  }
}

}  // namespace

// The out value is set to unknown before the feature is checked, so it is defined even when
// E_INVALIDARG comes back. A feature kind without a case keeps the unknown type and still
// succeeds.
HRESULT Utilities::GetFeatureType(IAPFeature* feature, int* type) {
  QX_PM_CALL("IAPUtilities::GetFeatureType", feature);
  if (!type) return E_POINTER;
  *type = AP_FEATURE_UNKNOWN;
  FeatureElement* f = AsFeature(feature);
  if (!f) return E_INVALIDARG;
  switch (f->kind()) {
    case Kind::Pin: *type = AP_FEATURE_PIN; break;
    case Kind::Hole: *type = AP_FEATURE_HOLE; break;
    case Kind::Tab: *type = AP_FEATURE_TAB; break;
    case Kind::Slot: *type = AP_FEATURE_SLOT; break;
    case Kind::Plane: *type = AP_FEATURE_PLANE; break;
    case Kind::Point: *type = AP_FEATURE_POINT; break;
    case Kind::GeneralSurface: *type = AP_FEATURE_GENERAL_SURFACE; break;
    case Kind::Pattern: *type = AP_FEATURE_PATTERN; break;
    case Kind::TaperedPin: *type = AP_FEATURE_TAPERED_PIN; break;
    case Kind::TaperedHole: *type = AP_FEATURE_TAPERED_HOLE; break;
    default: break;
  }
  return S_OK;
}

// Walks everything below the node in the same parent-first order as AppendSubtree, but lists just
// the elements that answer to the interface. On a failing append the walk stops, and what was
// added before stays in the list.
HRESULT Utilities::GetElementsByInterface(IAPNode* node, REFIID iid, IAPPointerList* list) {
  QX_PM_CALL("IAPUtilities::GetElementsByInterface", node, iid);
  ElementBase* n = AsElement(node);
  if (!n || !list) return E_INVALIDARG;
  std::unordered_set<ElementBase*> seen;
  // The walk starts from the children, so the node itself is not put on the stack here.
  std::vector<ElementBase*> stack(n->children().rbegin(), n->children().rend());
  while (!stack.empty()) {
    ElementBase* e = stack.back();
    stack.pop_back();
    if (!seen.insert(e).second) continue;
    // An element without the interface is left out, yet its children are still visited below,
    // since they may have it.
    if (IUnknown* p = Itf(e, iid))
      if (HRESULT hr = list->AppendElement(p); FAILED(hr)) return hr;
    for (auto it = e->children().rbegin(); it != e->children().rend(); ++it) stack.push_back(*it);
  }
  return S_OK;
}

// Looks one level down only: a feature under a child that is itself no feature is not found. The
// order of the children is kept.
HRESULT Utilities::GetChildFeatures(IAPNode* node, IAPPointerList* list) {
  QX_PM_CALL("IAPUtilities::GetChildFeatures", node);
  ElementBase* n = AsElement(node);
  if (!n || !list) return E_INVALIDARG;
  for (ElementBase* c : n->children())
    if (IsFeatureKind(c->kind()))
      if (HRESULT hr = list->AppendElement(Itf(c, IID_IAPFeature)); FAILED(hr)) return hr;
  return S_OK;
}

HRESULT Utilities::GetFeaturesOfDatum(IAPDatum* datum, IAPPointerList* list) {
  QX_PM_CALL("IAPUtilities::GetFeaturesOfDatum", datum);
  ElementBase* d = AsElement(datum);
  // The kind is tested before the cast to DatumElement below, as AsElement alone says nothing
  // about which class the element is.
  if (!d || d->kind() != Kind::Datum || !list) return E_INVALIDARG;
  for (ElementBase* f : static_cast<DatumElement*>(d)->features())
    if (HRESULT hr = list->AppendElement(Itf(f, IID_IAPFeature)); FAILED(hr)) return hr;
  return S_OK;
}

// Not finding the element is a success with found 0 and index -1. With duplicates in the list, the
// lowest index is reported.
HRESULT Utilities::FindElementInList(IAPPointerList* list, IUnknown* element, long* found, int* index) {
  QX_PM_CALL("IAPUtilities::FindElementInList", element);
  if (!found || !index) return E_POINTER;
  *found = 0;
  *index = -1;
  if (!list || !element) return E_INVALIDARG;
  // COM promises one IUnknown pointer per object, while pointers to its other interfaces may
  // differ. Both sides are therefore brought to IUnknown before the pointers are compared.
  CComPtr<IUnknown> wanted;
  if (FAILED(element->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&wanted)))) return E_FAIL;
  int n = 0;
  if (HRESULT hr = list->GetLength(&n); FAILED(hr)) return hr;
  for (int i = 0; i < n; ++i) {
    CComPtr<IUnknown> member;
    // An entry that cannot be fetched counts as no match and does not end the search.
    if (FAILED(list->GetElement(i, IID_IUnknown, reinterpret_cast<void**>(&member)))) continue;
    if (member.p == wanted.p) {
      *found = 1;
      *index = i;
      return S_OK;
    }
  }
  return S_OK;
}

// Lists what comes before the node in document order: each ancestor, then its children up to the
// one that leads to the node. With root R holding A, B, C and B holding X, Y, asking for Y gives
// R, A, B, X. With recursive set, the descendants of A and X follow them directly.
HRESULT Utilities::GetPrecedingElements(IAPNode* node, IAPPointerList* list, long includeNode, long recursive) {
  QX_PM_CALL("IAPUtilities::GetPrecedingElements", node, includeNode, recursive);
  ElementBase* n = AsElement(node);
  if (!n || !list) return E_INVALIDARG;
  // The path from the root along first parents, root first.
  std::vector<ElementBase*> path{n};
  while (!path.back()->parents().empty()) {
    ElementBase* p = path.back()->parents()[0];
    // Parents that form a loop would keep this climb going for ever; the path ends at the first
    // repeat.
    if (std::find(path.begin(), path.end(), p) != path.end()) break;
    path.push_back(p);
  }
  std::reverse(path.begin(), path.end());
  std::vector<ElementBase*> seen;
  // The last entry of the path is the node itself and has no level of its own. For a root the path
  // has one entry and the loop does not run, so the list gets at most the node.
  for (std::size_t level = 0; level + 1 < path.size(); ++level) {
    ElementBase* a = path[level];
    if (std::find(seen.begin(), seen.end(), a) == seen.end()) {
      seen.push_back(a);
      list->AppendElement(Itf(a, IID_IAPNode));
    }
    for (ElementBase* c : a->children()) {
      // Later siblings do not precede the node. The child on the path is added at the next level,
      // as the ancestor there.
      if (c == path[level + 1]) break;
      if (recursive)
        AppendSubtree(c, list, seen);
      else if (std::find(seen.begin(), seen.end(), c) == seen.end()) {
        seen.push_back(c);
        list->AppendElement(Itf(c, IID_IAPNode));
      }
    }
  }
  if (includeNode) list->AppendElement(Itf(n, IID_IAPNode));
  return S_OK;
}

namespace {
// The part or assembly a feature belongs to: its nearest geometry node along
// first parents.
ElementBase* OwningPart(ElementBase* e) {
  // The search begins at the first parent, so a part given as e yields the node it sits under and
  // not itself. A null e, a root or a loop of parents ends in null.
  std::vector<ElementBase*> path;
  while (e && !e->parents().empty()) {
    e = e->parents()[0];
    if (std::find(path.begin(), path.end(), e) != path.end()) return nullptr;
    path.push_back(e);
    if (e->kind() == Kind::Part || e->kind() == Kind::Assembly || e->kind() == Kind::Geometry) return e;
  }
  return nullptr;
}

// Null from OwningPart, whether from a missing feature or a feature outside any part, becomes
// E_FAIL. The out pointer is written on success only, so callers null it beforehand.
HRESULT HandOutPart(ElementBase* constraintFeature, IAPGeometryNode** out) {
  ElementBase* part = OwningPart(constraintFeature);
  if (!part) return E_FAIL;
  auto* p = static_cast<IAPGeometryNode*>(Itf(part, IID_IAPGeometryNode));
  if (!p) return E_FAIL;
  // Itf gives a borrowed pointer; this is the reference the caller will own and release.
  p->AddRef();
  *out = p;
  return S_OK;
}

// The first object feature when object is true, else the first target feature. A null or foreign
// constraint and an empty list both give null, which OwningPart passes on, so callers need no test
// in between.
ElementBase* FirstOf(ElementBase* constraint, bool object) {
  if (!constraint || constraint->kind() != Kind::Constraint) return nullptr;
  auto* c = static_cast<ConstraintElement*>(constraint);
  CComPtr<IAPFeature> f;
  if (FAILED(object ? c->GetObjectFeature(0, &f) : c->GetTargetFeature(0, &f))) return nullptr;
  return AsElement(f.p);
}
}  // namespace

HRESULT Utilities::GetMovedObject(IAPAssemblyOperation* operation, IAPGeometryNode** moved) {
  if (!moved) return E_POINTER;
  *moved = nullptr;
  QX_PM_CALL("IAPUtilities::GetMovedObject", operation);
  ElementBase* op = AsElement(operation);
  if (!op || op->kind() != Kind::AssemblyOperation) return E_INVALIDARG;
  const auto& constraints = static_cast<OperationElement*>(op)->constraints();
  if (constraints.empty()) return E_FAIL;
  // The moved part is read from the first constraint alone: the part that owns its first object
  // feature. Later constraints are not consulted.
  return HandOutPart(FirstOf(constraints[0], true), moved);
}

// Sorts the parts of a kinematic operation by the side of the constraints they stand on. With
// constraints from A to B and from B to C, A and B are dynamic and C is static. Each part is
// listed once, in the order first met.
HRESULT Utilities::GetKinematicParts(IAPKinematicAssemblyOperation* operation, IAPPointerList* dynamicParts,
                                     IAPPointerList* staticParts) {
  QX_PM_CALL("IAPUtilities4::GetKinematicParts", operation);
  if (!dynamicParts || !staticParts) return E_POINTER;
  ElementBase* op = AsElement(operation);
  if (!op || op->kind() != Kind::KinematicOperation) return E_INVALIDARG;
  const auto& constraints = static_cast<OperationElement*>(op)->constraints();
  std::vector<ElementBase*> moving, fixed;
  auto collect = [](std::vector<ElementBase*>& into, ElementBase* feature) {
    ElementBase* part = OwningPart(feature);
    if (part && std::find(into.begin(), into.end(), part) == into.end()) into.push_back(part);
  };
  for (ElementBase* c : constraints) collect(moving, FirstOf(c, true));
  // This needs the finished list of moving parts: B in the example is a target of the first
  // constraint, and just the second one shows that it moves. Merging both loops would make it
  // static as well.
  for (ElementBase* c : constraints) {
    ElementBase* part = OwningPart(FirstOf(c, false));
    if (part && std::find(moving.begin(), moving.end(), part) == moving.end()) collect(fixed, FirstOf(c, false));
  }
  for (ElementBase* part : moving)
    if (HRESULT hr = dynamicParts->AppendElement(static_cast<IUnknown*>(Itf(part, IID_IAPNode))); FAILED(hr))
      return hr;
  for (ElementBase* part : fixed)
    if (HRESULT hr = staticParts->AppendElement(static_cast<IUnknown*>(Itf(part, IID_IAPNode))); FAILED(hr))
      return hr;
  return S_OK;
}

HRESULT Utilities::GetPairObjects(IAPOperation* operation, IAPConstraint* constraint, IAPGeometryNode** object,
                                  IAPGeometryNode** target) {
  if (!object || !target) return E_POINTER;
  *object = nullptr;
  *target = nullptr;
  QX_PM_CALL("IAPUtilities::GetPairObjects", operation, constraint);
  ElementBase* op = AsElement(operation);
  ElementBase* c = AsElement(constraint);
  if (!op || !c) return E_INVALIDARG;
  const auto& list = static_cast<OperationElement*>(op)->constraints();
  if (std::find(list.begin(), list.end(), c) == list.end()) return E_INVALIDARG;
  // Both parts are found before either out pointer is set, so the caller gets the pair or two
  // nulls. Should the target fail, o releases the object's reference by itself.
  CComPtr<IAPGeometryNode> o, t;
  if (HRESULT hr = HandOutPart(FirstOf(c, true), &o); FAILED(hr)) return hr;
  if (HRESULT hr = HandOutPart(FirstOf(c, false), &t); FAILED(hr)) return hr;
  *object = o.Detach();
  *target = t.Detach();
  return S_OK;
}

// Gives a full width and not a radius: a pin of radius 4 has size 8. Features of other kinds, such
// as planes and points, have no size here and get E_FAIL.
HRESULT Utilities::GetFeatureSize(IAPFeature* feature, double* size) {
  QX_PM_CALL("IAPUtilities::GetFeatureSize", feature);
  if (!size) return E_POINTER;
  FeatureElement* f = AsFeature(feature);
  if (!f) return E_INVALIDARG;
  switch (f->kind()) {
    case Kind::Pin: case Kind::Hole: case Kind::TaperedPin: case Kind::TaperedHole:
    case Kind::Slot: case Kind::Tab:
      // A slot's or tab's width is twice its end radius.
      *size = 2 * f->radius();
      return S_OK;
    default:
      return E_FAIL;
  }
}

// The scope is the node's first parent, and its children are listed, the node itself among them.
// The parent comes first if withParent is set.
HRESULT Utilities::GetElementsInScope(IAPNode* node, IAPPointerList* list, long withParent, long recursive) {
  QX_PM_CALL("IAPUtilities::GetElementsInScope", node, withParent, recursive);
  ElementBase* n = AsElement(node);
  if (!n || !list) return E_INVALIDARG;
  // A root has no parent and therefore no scope to list.
  if (n->parents().empty()) return E_FAIL;
  ElementBase* scope = n->parents()[0];
  // The scope counts as seen from the start, so a recursive walk that comes back to it does not
  // list it when the caller asked for no parent.
  std::vector<ElementBase*> seen{scope};
  if (withParent) list->AppendElement(Itf(scope, IID_IAPNode));
  for (ElementBase* c : scope->children()) {
    if (recursive)
      AppendSubtree(c, list, seen);
    else if (std::find(seen.begin(), seen.end(), c) == seen.end()) {
      seen.push_back(c);
      list->AppendElement(Itf(c, IID_IAPNode));
    }
  }
  return S_OK;
}

HRESULT Utilities::GetCylinderRadius(IAPFeature* feature, double* radius) {
  QX_PM_CALL("IAPUtilities::GetCylinderRadius", feature);
  if (!radius) return E_POINTER;
  FeatureElement* f = AsFeature(feature);
  if (!f || !IsCylinder(f->kind())) return E_INVALIDARG;
  *radius = f->radius();
  return S_OK;
}

HRESULT Utilities::GetPlaneNormal(IAPFeature* feature, double* ijk) {
  QX_PM_CALL("IAPUtilities::GetPlaneNormal", feature);
  if (!ijk) return E_POINTER;
  FeatureElement* f = AsFeature(feature);
  // Points are accepted beside planes, since they carry a direction too; GetPlaneGeometry takes
  // planes only.
  if (!f || (f->kind() != Kind::Plane && f->kind() != Kind::Point)) return E_INVALIDARG;
  return UnitOf(f->direction(), ijk) ? S_OK : E_FAIL;
}

HRESULT Utilities::GetAxisDirection(IAPFeature* feature, double* ijk) {
  QX_PM_CALL("IAPUtilities3::GetAxisDirection", feature);
  if (!ijk) return E_POINTER;
  FeatureElement* f = AsFeature(feature);
  if (!f || !IsCylinder(f->kind())) return E_INVALIDARG;
  // The stored direction may have any length; the caller gets a unit vector, or E_FAIL if there is
  // no direction to scale.
  return UnitOf(f->direction(), ijk) ? S_OK : E_FAIL;
}

HRESULT Utilities::GetAxisEndPoints(IAPFeature* feature, double* start, double* end) {
  QX_PM_CALL("IAPUtilities3::GetAxisEndPoints", feature);
  if (!start || !end) return E_POINTER;
  FeatureElement* f = AsFeature(feature);
  if (!f || !IsCylinder(f->kind())) return E_INVALIDARG;
  double d[3];
  if (!UnitOf(f->direction(), d)) return E_FAIL;
  // The location is the start, and the end lies the height further along the unit axis. Location
  // (0, 0, 1), direction (0, 0, 2) and height 5 give the end (0, 0, 6). Using the raw direction
  // would count its length twice over.
  for (int c = 0; c < 3; ++c) {
    start[c] = f->location()[c];
    end[c] = f->location()[c] + f->height() * d[c];
  }
  return S_OK;
}

HRESULT Utilities::GetPlaneGeometry(IAPFeature* feature, double* point, double* normal) {
  QX_PM_CALL("IAPUtilities3::GetPlaneGeometry", feature);
  if (!point || !normal) return E_POINTER;
  FeatureElement* f = AsFeature(feature);
  if (!f || f->kind() != Kind::Plane) return E_INVALIDARG;
  // The normal is computed first because it can fail; the point is then written only when the
  // whole answer is good.
  if (!UnitOf(f->direction(), normal)) return E_FAIL;
  std::copy(f->location().begin(), f->location().end(), point);
  return S_OK;
}

// The document settings kept on a root, stored as its preferences are
// (see element.cpp): storing one tells no sink.
#define QX_PM_SETTING(Itf, Name, Type, field)                         \
  HRESULT Utilities::Get##Name(IAPNode* root, Type* value) {          \
    QX_PM_CALL(#Itf "::Get" #Name, root);                             \
    if (!value) return E_POINTER;                                     \
    ElementBase* r = Root(root);                                      \
    if (!r) return E_INVALIDARG;                                      \
    *value = r->prefsIfAny() ? r->prefsIfAny()->field : Prefs{}.field; \
    return S_OK;                                                      \
  }                                                                   \
  HRESULT Utilities::Set##Name(IAPNode* root, Type value) {           \
    QX_PM_CALL(#Itf "::Set" #Name, root, value);                      \
    ElementBase* r = Root(root);                                      \
    if (!r || !Storable(value)) return E_INVALIDARG;                  \
    r->prefs().field = value;                                         \
    return S_OK;                                                      \
  }

// Each line makes one getter and one setter over a field of Prefs. A getter on a root that has no
// preferences yet answers with the default of a fresh Prefs and does not create any. The type
// given here must suit the field and the interface method.
QX_PM_SETTING(IAPUtilities, ReportDecimalPlaces, int, reportDecimalPlaces)
QX_PM_SETTING(IAPUtilities2, AcceptInterferenceBuilds, long, acceptInterferenceBuilds)
QX_PM_SETTING(IAPUtilities3, HlmCutoffPercent, double, hlmCutoffPercent)
QX_PM_SETTING(IAPUtilities4, MscShownCount, double, mscShownCount)
#undef QX_PM_SETTING

HRESULT Utilities::GetAssemblyOffsetParams(IAPNode* root, double* maxOffset, double* maxAngle) {
  QX_PM_CALL("IAPUtilities::GetAssemblyOffsetParams", root);
  if (!maxOffset || !maxAngle) return E_POINTER;
  ElementBase* r = Root(root);
  if (!r) return E_INVALIDARG;
  // The fallback has to be a named object in this scope, because p may refer to it until both
  // values are copied out.
  Prefs d;
  const Prefs& p = r->prefsIfAny() ? *r->prefsIfAny() : d;
  *maxOffset = p.maxOffset;
  *maxAngle = p.maxAngle;
  return S_OK;
}

HRESULT Utilities::SetAssemblyOffsetParams(IAPNode* root, double maxOffset, double maxAngle) {
  QX_PM_CALL("IAPUtilities::SetAssemblyOffsetParams", root, maxOffset, maxAngle);
  // Both numbers are checked before either is stored, so a refused call leaves the old pair whole.
  if (!Storable({maxOffset, maxAngle})) return E_INVALIDARG;
  ElementBase* r = Root(root);
  if (!r) return E_INVALIDARG;
  r->prefs().maxOffset = maxOffset;
  r->prefs().maxAngle = maxAngle;
  return S_OK;
}

// ---- direct creation -------------------------------------------------------------------

CComPtr<IAPDocument> NewDocument() {
  // The result code is dropped here, as in the two functions below, so callers have to test the
  // returned pointer for null before using it.
  CComPtr<IAPDocument> d;
  qx::CreateObject<Document>(nullptr, IID_IAPDocument, reinterpret_cast<void**>(&d));
  return d;
}

CComPtr<IAPPointerList> NewPointerList() {
  CComPtr<IAPPointerList> l;
  qx::CreateObject<PointerList>(nullptr, IID_IAPPointerList, reinterpret_cast<void**>(&l));
  return l;
}

CComPtr<IAPUtilities> NewUtilities() {
  CComPtr<IAPUtilities> u;
  qx::CreateObject<Utilities>(nullptr, IID_IAPUtilities, reinterpret_cast<void**>(&u));
  return u;
}

}  // namespace qx::procmodel

namespace qx::procmodel {

// Looks for a file first under the name as given, then by its bare file name in up to two folders.
// Finding nothing is still S_OK with both flags 0. A path comes back only with foundElsewhere, and
// the caller frees it with SysFreeString.
HRESULT Utilities::LocateFile(IAPDocument* document, const char* name, long* foundAtName, long* foundElsewhere,
                              BSTR* path) {
  QX_PM_CALL("IAPUtilities3::LocateFile", document, name);
  if (!foundAtName || !foundElsewhere || !path) return E_POINTER;
  *foundAtName = 0;
  *foundElsewhere = 0;
  *path = nullptr;
  // No name means nothing to look for, which is an answer and not an error.
  if (!name || !*name) return S_OK;
  namespace fs = std::filesystem;
  std::error_code ec;
  // A relative name is resolved against the current directory of the process. The error_code
  // overload reports an unreachable path as false where the other one would throw; directories do
  // not count as found.
  if (fs::is_regular_file(fs::u8path(name), ec)) {
    *foundAtName = 1;
    return S_OK;
  }
  // A name stored on another machine may use either separator.
  std::string stored(name);
  // Turning backslashes into slashes lets filename() cut off the folders on any platform:
  // parts\left\door.xml becomes door.xml.
  std::replace(stored.begin(), stored.end(), '\\', '/');
  fs::path base = fs::u8path(stored).filename();
  // A name that ends in a separator has no file part, and joining it to a folder would give just
  // the folder.
  if (base.empty()) return S_OK;
  std::vector<fs::path> folders;
  if (Document* doc = document ? dynamic_cast<Document*>(document) : nullptr) {
    // The document's own folder is tried before the assembly directory, so a file beside the
    // document wins.
    if (!doc->path_.empty()) folders.push_back(fs::u8path(doc->path_).parent_path());
    const std::string& dirs = doc->assemblyDirectory_;
    // The directories are separated by semicolons and only the first is used: a;b gives a. Without
    // a semicolon find returns npos and substr takes the whole text.
    std::string first = dirs.substr(0, dirs.find(';'));
    if (!first.empty()) folders.push_back(fs::u8path(first));
  }
  for (const fs::path& folder : folders) {
    fs::path candidate = folder / base;
    if (!fs::is_regular_file(candidate, ec)) continue;
    *foundElsewhere = 1;
    *path = SysAllocString(ToWide(candidate.string()).c_str());
    return S_OK;
  }
  return S_OK;
}

}  // namespace qx::procmodel
