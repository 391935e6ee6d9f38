#include "model/CReferenceSearch.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/QXTreeText.h"
#include "model/CClipboardSlot.h"
#include "model/ModelWalk.h"
#include "model/QXDocumentOrder.h"

using qx::As;
using qx::Identity;
using qx::frame::CannotRead;
using qx::model::FirstParent;
using qx::model::NewPointerList;
using qx::model::NewUtilities;

namespace {

// A failed search: why says what could not be read.
auto Failing(std::string* why) {
  return [why](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
}

void AddPair(QXReferenceMap* map, IUnknown* key, IUnknown* value) {
  map->emplace_back(Identity(key), Identity(value));
}

// The first part above a feature (features may sit under features).
CComPtr<IAPPart> PartAbove(IAPNode* node) {
  for (CComPtr<IAPNode> at = node; at; at = FirstParent(at))
    if (CComPtr<IAPPart> part = As<IAPPart>(at.p)) return part;
  return nullptr;
}

bool IsEmptyDrf(IAPDrf* drf, bool* empty) {
  int primary = 0, secondary = 0, tertiary = 0;
  if (FAILED(drf->GetNumPrimaryDatums(&primary)) || FAILED(drf->GetNumSecondaryDatums(&secondary)) ||
      FAILED(drf->GetNumTertiaryDatums(&tertiary)))
    return false;
  *empty = primary + secondary + tertiary == 0;
  return true;
}

// The identities of the operations below element (the document keeps
// them alive), for a look-up each; false (why said) when they cannot be
// read.
bool OperationsBelow(IAPElement* element, std::unordered_set<IUnknown*>* out, std::string* why) {
  auto fail = Failing(why);
  CComPtr<IAPNode> node = As<IAPNode>(element);
  CComPtr<IAPUtilities> utilities = NewUtilities();
  CComPtr<IAPPointerList> list = NewPointerList();
  if (!node || !utilities || !list) return fail("No utilities object or pointer list could be made.");
  int length = 0;
  HRESULT hr = utilities->GetElementsByInterface(node, IID_IAPOperation, list);
  if (SUCCEEDED(hr)) hr = list->GetLength(&length);
  out->reserve(static_cast<std::size_t>(std::max(length, 0)));
  for (int i = 0; SUCCEEDED(hr) && i < length; ++i) {
    CComPtr<IUnknown> member;
    hr = list->GetElement(i, IID_IUnknown, reinterpret_cast<void**>(&member));
    if (SUCCEEDED(hr) && member) out->insert(member.p);
  }
  return SUCCEEDED(hr) || fail(CannotRead("The operations below", element, hr));
}

// The place of every element in the document read top down: a node, its
// tolerances (a feature) or datums (a part), then its children. What cannot
// be read is left out; a node under several parents takes its first place.
std::unordered_map<IUnknown*, std::size_t> DocumentOrder(IAPDocument* document,
                                                         std::vector<CComPtr<IUnknown>>* held) {
  std::unordered_map<IUnknown*, std::size_t> places;
  auto number = [&](IUnknown* e) {
    if (!e) return false;
    CComPtr<IUnknown> id = Identity(e);
    if (!places.emplace(id.p, places.size()).second) return false;
    held->push_back(id);
    return true;
  };
  CComPtr<IAPPointerList> roots = NewPointerList();
  int length = 0;
  if (!document || !roots || FAILED(document->GetRoots(roots)) || FAILED(roots->GetLength(&length))) return places;
  std::vector<CComPtr<IAPNode>> stack;
  for (int r = length - 1; r >= 0; --r) {
    CComPtr<IAPNode> root;
    if (SUCCEEDED(roots->GetElement(r, IID_IAPNode, reinterpret_cast<void**>(&root))) && root) stack.push_back(root);
  }
  while (!stack.empty()) {
    CComPtr<IAPNode> at = stack.back();
    stack.pop_back();
    if (!number(at)) continue;
    int count = 0;
    if (CComPtr<IAPFeature> feature = As<IAPFeature>(at.p); feature && SUCCEEDED(feature->GetNumTolerances(&count))) {
      for (int i = 0; i < count; ++i) {
        CComPtr<IAPTolerance> tolerance;
        if (SUCCEEDED(feature->GetTolerance(i, &tolerance))) number(tolerance);
      }
    }
    if (CComPtr<IAPPart> part = As<IAPPart>(at.p); part && SUCCEEDED(part->GetNumDatums(&count))) {
      for (int i = 0; i < count; ++i) {
        CComPtr<IAPDatum> datum;
        if (SUCCEEDED(part->GetDatum(i, &datum))) number(datum);
      }
    }
    if (FAILED(document->GetNumChildren(at, &count))) continue;
    for (int i = count - 1; i >= 0; --i) {
      CComPtr<IAPNode> child;
      if (SUCCEEDED(document->GetChild(at, i, &child)) && child) stack.push_back(child);
    }
  }
  return places;
}

}  // namespace

// --- Collection ---

bool CReferenceSearch::CollectReferences(IAPElement* element, long category, QXReferenceMap* out,
                                         std::string* why) const {
  auto fail = Failing(why);
  if (!m_document) return fail("There is no document.");
  if (!element || !out) return fail("Nothing was given to search.");
  // Depth first, each node's children before the node, on a list rather
  // than the call stack: trees may be deep.
  struct Open {
    CComPtr<IAPElement> element;
    CComPtr<IAPNode> node;
    int count;
    int next;
  };
  std::vector<Open> open;
  auto begin = [&](IAPElement* e) {
    CComPtr<IAPNode> node = As<IAPNode>(e);
    if (!node) return fail(CannotRead("The node interface of", e, E_NOINTERFACE));
    int count = 0;
    if (HRESULT hr = m_document->GetNumChildren(node, &count); FAILED(hr))
      return fail(CannotRead("The children of", e, hr));
    open.push_back({e, node, count, 0});
    return true;
  };
  if (!begin(element)) return false;
  while (!open.empty()) {
    if (open.back().next < open.back().count) {
      Open& at = open.back();
      CComPtr<IAPNode> child;
      if (HRESULT hr = m_document->GetChild(at.node, at.next++, &child); FAILED(hr) || !child)
        return fail(CannotRead("A child of", at.element, hr));
      CComPtr<IAPElement> childElement = As<IAPElement>(child.p);
      if (!childElement) return fail(CannotRead("A child of", at.element, E_NOINTERFACE));
      if (!begin(childElement)) return false;
      continue;
    }
    const CComPtr<IAPElement> at = open.back().element;
    open.pop_back();
    if (category == kAssembly || category == kFeature) {
      const bool isFeature = As<IAPFeature>(at.p) != nullptr;
      int dependents = 0;
      if (HRESULT hr = at->GetNumDependents(&dependents); FAILED(hr))
        return fail(CannotRead("The dependents of", at, hr));
      for (int i = 0; i < dependents; ++i) {
        CComPtr<IAPElement> dependent;
        if (HRESULT hr = at->GetDependent(i, &dependent); FAILED(hr) || !dependent)
          return fail(CannotRead("A dependent of", at, hr));
        if (isFeature) {
          if (CComPtr<IAPConstraint> c = As<IAPConstraint>(dependent.p)) {
            // A constraint no operation holds refers to nothing.
            CComPtr<IAPOperation> operation;
            if (HRESULT hr = c->GetOperation(&operation); FAILED(hr))
              return fail(CannotRead("The operation of a constraint on", at, hr));
            if (operation) AddPair(out, c, at);
          }
          if (CComPtr<IAPCustomOperation> c = As<IAPCustomOperation>(dependent.p)) AddPair(out, c, at);
          if (category == kFeature)
            if (CComPtr<IAPDatum> d = As<IAPDatum>(dependent.p)) AddPair(out, d, at);
        } else if (CComPtr<IAPCustomOperation> c = As<IAPCustomOperation>(dependent.p)) {
          AddPair(out, c, at);
        }
      }
    } else if (category == kOperation) {
      CComPtr<IAPOperation> operation = As<IAPOperation>(at.p);
      if (!operation) continue;
      int constraints = 0;
      if (FAILED(operation->GetNumConstraints(&constraints))) constraints = 0;
      for (int i = 0; i < constraints; ++i) {
        CComPtr<IAPConstraint> constraint;
        if (HRESULT hr = operation->GetConstraint(i, &constraint); FAILED(hr) || !constraint)
          return fail(CannotRead("A constraint of", at, hr));
        if (!As<IAPElement>(constraint.p)) return fail(CannotRead("A constraint of", at, E_NOINTERFACE));
        for (bool objects : {true, false}) {
          int features = 0;
          if (FAILED(objects ? constraint->GetNumObjectFeatures(&features) : constraint->GetNumTargetFeatures(&features)))
            features = 0;
          for (int f = 0; f < features; ++f) {
            CComPtr<IAPFeature> feature;
            HRESULT hr = objects ? constraint->GetObjectFeature(f, &feature) : constraint->GetTargetFeature(f, &feature);
            if (FAILED(hr) || !feature || !As<IAPElement>(feature.p))
              return fail(CannotRead("A feature of a constraint of", at, FAILED(hr) ? hr : E_NOINTERFACE));
            AddPair(out, feature, constraint);
          }
        }
      }
    }
  }
  return true;
}

bool CReferenceSearch::CollectDrfReferences(IAPElement* element, QXReferenceMap* out, std::string* why) const {
  auto fail = Failing(why);
  if (!m_document) return fail("There is no document.");
  if (!element || !out) return fail("Nothing was given to search.");
  CComPtr<IAPNode> node = As<IAPNode>(element);
  if (!node) return fail(CannotRead("The node interface of", element, E_NOINTERFACE));
  // The DRFs of every part of the subtree, the element itself included.
  std::unordered_set<IUnknown*> drfs;
  std::vector<CComPtr<IUnknown>> held;
  std::vector<CComPtr<IAPNode>> stack{node};
  auto readChildren = [&](IAPNode* at, bool reversed) {
    int count = 0;
    if (HRESULT hr = m_document->GetNumChildren(at, &count); FAILED(hr))
      return fail(CannotRead("The children of", at, hr));
    for (int n = 0; n < count; ++n) {
      const int i = reversed ? count - 1 - n : n;
      CComPtr<IAPNode> child;
      if (HRESULT hr = m_document->GetChild(at, i, &child); FAILED(hr) || !child)
        return fail(CannotRead("A child of", at, hr));
      stack.push_back(child);
    }
    return true;
  };
  while (!stack.empty()) {
    CComPtr<IAPNode> at = stack.back();
    stack.pop_back();
    if (CComPtr<IAPPart> part = As<IAPPart>(at.p)) {
      int count = 0;
      if (HRESULT hr = part->GetNumDrfs(&count); FAILED(hr)) return fail(CannotRead("The DRFs of", at, hr));
      for (int i = 0; i < count; ++i) {
        CComPtr<IAPDrf> drf;
        if (HRESULT hr = part->GetDrf(i, &drf); FAILED(hr) || !drf) return fail(CannotRead("A DRF of", at, hr));
        held.push_back(Identity(drf.p));
        drfs.insert(held.back().p);
      }
    }
    if (!readChildren(at, false)) return false;
  }
  if (drfs.empty()) return true;
  // Tolerances outside the subtree that cite one of them: in the process,
  // then in the slot.
  CComPtr<IAPPointerList> roots = NewPointerList();
  if (!roots) return fail("No pointer list could be made.");
  int length = 0;
  if (HRESULT hr = m_document->GetRoots(roots); FAILED(hr))
    return fail(CannotRead("The roots of the document", nullptr, hr));
  if (HRESULT hr = roots->GetLength(&length); FAILED(hr))
    return fail(CannotRead("The roots of the document", nullptr, hr));
  const CComPtr<IUnknown> self = Identity(element);
  if (m_slot && m_slot->Node() && !m_slot->Holds(node)) stack.emplace_back(m_slot->Node());
  for (int r = length - 1; r >= 0; --r) {
    CComPtr<IAPNode> root;
    if (HRESULT hr = roots->GetElement(r, IID_IAPNode, reinterpret_cast<void**>(&root)); FAILED(hr) || !root)
      return fail(CannotRead("A root of the document", nullptr, hr));
    stack.push_back(root);
  }
  while (!stack.empty()) {
    CComPtr<IAPNode> at = stack.back();
    stack.pop_back();
    if (Identity(at.p) == self) continue;
    if (CComPtr<IAPFeature> feature = As<IAPFeature>(at.p)) {
      int count = 0;
      if (HRESULT hr = feature->GetNumTolerances(&count); FAILED(hr))
        return fail(CannotRead("The tolerances of", at, hr));
      for (int i = 0; i < count; ++i) {
        CComPtr<IAPTolerance> tolerance;
        if (HRESULT hr = feature->GetTolerance(i, &tolerance); FAILED(hr) || !tolerance)
          return fail(CannotRead("A tolerance of", at, hr));
        CComPtr<IAPGdtTolerance> gdt = As<IAPGdtTolerance>(tolerance.p);
        if (!gdt) continue;
        CComPtr<IAPDrf> drf, lower;
        if (HRESULT hr = gdt->GetDrf(&drf); FAILED(hr)) return fail(CannotRead("The DRF of", tolerance, hr));
        if (CComPtr<IAPGdtTolerance2> gdt2 = As<IAPGdtTolerance2>(tolerance.p))
          if (HRESULT hr = gdt2->GetLowerDrf(&lower); FAILED(hr))
            return fail(CannotRead("The lower DRF of", tolerance, hr));
        for (IAPDrf* cited : {drf.p, lower.p})
          if (cited && drfs.count(Identity(cited).p)) AddPair(out, gdt, cited);
      }
    }
    if (!readChildren(at, true)) return false;
  }
  return true;
}

// --- The searches of a delete and a paste ---

bool CReferenceSearch::FindAffectedElements(IAPElement* element, QXReferenceMap* affected, bool* nothingAffected,
                                            std::string* why) const {
  auto fail = Failing(why);
  if (nothingAffected) *nothingAffected = false;
  if (!m_document) return fail("There is no document.");
  if (!element || !affected || !nothingAffected) return fail("Nothing was given to search.");
  bool none = true;
  QXReferenceMap found;
  // A collection that failed part-way would let the delete go on without
  // showing what it breaks: it counts as a failed search.
  if (!CollectReferences(element, As<IAPFeature>(element) ? kFeature : kAssembly, &found, why)) return false;
  // Tolerances elsewhere that cite a DRF of a part that goes.
  if (!As<IAPFeature>(element)) {
    QXReferenceMap drfs;
    if (!CollectDrfReferences(element, &drfs, why)) return false;
    affected->insert(affected->end(), drfs.begin(), drfs.end());
    if (!drfs.empty()) none = false;
  }
  if (As<IAPAssembly>(element)) {
    // References held by operations inside the assembly go with it: the
    // operations below it, looked up in a set, each pair once.
    std::unordered_set<IUnknown*> operations;
    if (!OperationsBelow(element, &operations, why)) return false;
    for (const auto& [key, value] : found) {
      CComPtr<IUnknown> holder;
      if (CComPtr<IAPConstraint> constraint = As<IAPConstraint>(key.p)) {
        CComPtr<IAPOperation> operation;
        if (HRESULT hr = constraint->GetOperation(&operation); FAILED(hr))
          return fail(CannotRead("The operation of a constraint on", value, hr));
        holder = Identity(operation.p);
      } else if (As<IAPCustomOperation>(key.p)) {
        holder = key;
      }
      if (!holder || !operations.count(holder.p)) {
        affected->emplace_back(key, value);
        none = false;
      }
    }
  } else {
    affected->insert(affected->end(), found.begin(), found.end());
    if (!found.empty()) none = false;
  }
  *nothingAffected = none;
  return true;
}

bool CReferenceSearch::FindPasteAffectedElements(IAPElement* pasted, IAPElement* reference, bool inside, bool after,
                                                 QXReferenceMap* affected, bool* nothingAffected,
                                                 std::string* why) const {
  auto fail = Failing(why);
  if (nothingAffected) *nothingAffected = false;
  if (!m_document) return fail("There is no document.");
  if (!pasted || !reference || !affected || !nothingAffected) return fail("Nothing was given to search.");
  QXReferenceMap found;
  if (As<IAPOperation>(pasted)) {
    if (!CollectReferences(pasted, kOperation, &found, why)) return false;
  } else if (As<IAPFeature>(pasted)) {
    if (!CollectReferences(pasted, kFeature, &found, why)) return false;
  } else if (CComPtr<IAPNode> group = As<IAPGroupNode>(pasted) ? As<IAPNode>(pasted) : nullptr) {
    int count = 0;
    if (HRESULT hr = group->GetNumChildren(&count); FAILED(hr)) return fail(CannotRead("The children of", pasted, hr));
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> child;
      if (HRESULT hr = group->GetChild(i, &child); FAILED(hr) || !child)
        return fail(CannotRead("A child of", pasted, hr));
      CComPtr<IAPElement> element = As<IAPElement>(child.p);
      if (As<IAPMeasurementOperation>(child.p) && element && !CollectReferences(element, kOperation, &found, why))
        return false;
    }
  } else if (!CollectReferences(pasted, kAssembly, &found, why)) {
    return false;
  }
  if (found.empty()) {
    *nothingAffected = true;
    return true;
  }

  // What every pair is judged against, worked out once.
  QXDocumentOrder order;
  if (!order.Build(m_document)) return fail("The order of the process tree cannot be read.");
  CComPtr<IAPNode> referenceNode = As<IAPNode>(reference);
  if (!referenceNode) return fail(CannotRead("The node interface of", reference, E_NOINTERFACE));
  // The operations that travel with the pasted node.
  std::unordered_set<IUnknown*> travellingIds;
  if (!OperationsBelow(pasted, &travellingIds, why)) return false;
  // The new parent, for the datum rule.
  CComPtr<IUnknown> newParent = inside ? Identity(reference) : Identity(FirstParent(referenceNode).p);
  if (!newParent) return fail(CannotRead("The parent of", reference, E_FAIL));
  const CComPtr<IUnknown> oldParent = Identity(m_slot ? m_slot->Parent() : nullptr);

  bool none = true;
  for (const auto& [key, value] : found) {
    bool broken = false;
    if (CComPtr<IAPConstraint> constraint = As<IAPConstraint>(key.p)) {
      CComPtr<IAPOperation> operation;
      if (HRESULT hr = constraint->GetOperation(&operation); FAILED(hr))
        return fail(CannotRead("The operation of a constraint on", value, hr));
      // A constraint no operation holds refers to nothing.
      if (!operation) continue;
      const CComPtr<IUnknown> op = Identity(operation.p);
      // Broken when the operation would come before the node it uses:
      // after a sibling (or inside an empty parent) the sibling's subtree
      // precedes the node too; before a sibling only what precedes it.
      const bool opFirst = (inside || after) ? order.PrecedesEnd(op, reference) : order.Precedes(op, reference);
      broken = opFirst && !travellingIds.count(op.p);
    } else if (As<IAPDatum>(key.p)) {
      broken = newParent != oldParent;
    } else if (As<IAPFeature>(key.p)) {
      // Inside an empty parent, or after a sibling, the parent or the
      // sibling's subtree comes before the new position too.
      broken = (inside || after) ? !order.PrecedesEnd(key, reference) : !order.Precedes(key, reference);
    }
    if (broken) {
      affected->emplace_back(key, value);
      none = false;
    }
  }
  *nothingAffected = none;
  return true;
}

// --- What a confirmation shows ---

bool CReferenceSearch::ReferrerLines(const QXReferenceMap& pairs, std::vector<std::string>* lines,
                                     std::string* why) const {
  auto fail = Failing(why);
  if (!m_document) return fail("There is no document.");
  if (!lines) return fail("Nothing was given to list.");
  // A constraint is shown as its operation (one no operation holds refers
  // to nothing), and every referring element once however many pairs it
  // has.
  std::vector<CComPtr<IUnknown>> shown;
  std::unordered_set<IUnknown*> listed;
  for (const auto& [key, value] : pairs) {
    CComPtr<IUnknown> referrer = key;
    if (CComPtr<IAPConstraint> constraint = As<IAPConstraint>(key.p)) {
      CComPtr<IAPOperation> operation;
      if (HRESULT hr = constraint->GetOperation(&operation); FAILED(hr))
        return fail(CannotRead("The operation of a constraint on", value, hr));
      if (!operation) continue;
      CComPtr<IAPElement> element = As<IAPElement>(operation.p);
      if (!element) return fail(CannotRead("The operation of a constraint on", value, E_NOINTERFACE));
      referrer = Identity(element.p);
    }
    if (listed.insert(referrer.p).second) shown.push_back(referrer);
  }
  if (shown.empty()) return true;
  std::vector<CComPtr<IUnknown>> numbered;
  const std::unordered_map<IUnknown*, std::size_t> places = DocumentOrder(m_document, &numbered);
  auto place = [&](const CComPtr<IUnknown>& e) {
    auto found = places.find(e.p);
    return found == places.end() ? places.size() : found->second;
  };
  std::stable_sort(shown.begin(), shown.end(),
                   [&](const CComPtr<IUnknown>& a, const CComPtr<IUnknown>& b) { return place(a) < place(b); });
  // The node that holds a referrer outside the process: itself, or a
  // tolerance's feature.
  auto holderOf = [](IUnknown* referrer) -> CComPtr<IAPNode> {
    if (CComPtr<IAPNode> node = As<IAPNode>(referrer)) return node;
    CComPtr<IAPFeature> feature;
    if (CComPtr<IAPTolerance> tolerance = As<IAPTolerance>(referrer))
      if (SUCCEEDED(tolerance->GetToleranceFeature(&feature)) && feature) return As<IAPNode>(feature.p);
    return nullptr;
  };
  for (const CComPtr<IUnknown>& referrer : shown) {
    std::string line;
    if (CComPtr<IAPNode> node = As<IAPNode>(referrer.p)) {
      if (!qx::frame::ReadCompoundName(m_document, node, line)) line.clear();
    } else if (CComPtr<IAPElement> element = As<IAPElement>(referrer.p)) {
      if (!qx::frame::ReadElementName(element, line)) line.clear();
    }
    if (m_slot && !places.count(referrer.p) && m_slot->Holds(holderOf(referrer.p))) line = m_slot->Marked(line);
    lines->push_back(std::move(line));
  }
  return true;
}

// --- Removal ---

bool CReferenceSearch::RemoveReferences(const QXReferenceMap& pairs, std::function<void()>* takeBack) const {
  // What each operation and datum holds before anything goes: the take-back
  // gives them that again, in that order.
  struct Held {
    CComPtr<IAPOperation> operation;
    CComPtr<IAPDatum> datum;
    std::vector<CComPtr<IUnknown>> members;
  };
  auto held = std::make_shared<std::vector<Held>>();
  std::unordered_set<IUnknown*> noted;
  auto note = [&](IAPOperation* operation, IAPDatum* datum) {
    IUnknown* id = Identity(operation ? static_cast<IUnknown*>(operation) : datum).p;
    if (!noted.insert(id).second) return true;
    Held h{operation, datum, {}};
    int count = 0;
    if (operation ? FAILED(operation->GetNumConstraints(&count)) : FAILED(datum->GetNumFeatures(&count))) return false;
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPConstraint> constraint;
      CComPtr<IAPFeature> feature;
      if (operation ? FAILED(operation->GetConstraint(i, &constraint)) : FAILED(datum->GetFeature(i, &feature)))
        return false;
      h.members.push_back(operation ? Identity(constraint.p) : Identity(feature.p));
    }
    held->push_back(std::move(h));
    return true;
  };
  auto putBack = [held] {
    for (const Held& h : *held) {
      int count = 0;
      if (h.operation && SUCCEEDED(h.operation->GetNumConstraints(&count))) {
        while (count-- > 0) h.operation->RemoveConstraintByIndex(count);
        for (const CComPtr<IUnknown>& c : h.members)
          if (CComPtr<IAPConstraint> constraint = As<IAPConstraint>(c.p)) h.operation->AddConstraint(constraint);
      } else if (h.datum && SUCCEEDED(h.datum->GetNumFeatures(&count))) {
        while (count-- > 0) h.datum->RemoveFeatureByIndex(count);
        for (const CComPtr<IUnknown>& f : h.members)
          if (CComPtr<IAPFeature> feature = As<IAPFeature>(f.p)) h.datum->AddFeature(feature);
      }
    }
  };
  if (takeBack) *takeBack = putBack;
  // A constraint is removed as a whole, once, however many of its features
  // are listed; one whose operation cannot be read stops the removal, one
  // that no operation holds is no reference. Off its operation, the model
  // takes it off its features too.
  std::unordered_set<IUnknown*> removed;
  auto removeConstraint = [&](IAPConstraint* constraint) {
    const CComPtr<IUnknown> id = Identity(constraint);
    if (removed.count(id.p)) return true;
    CComPtr<IAPOperation> operation;
    if (FAILED(constraint->GetOperation(&operation))) return false;
    if (operation && (!note(operation, nullptr) || FAILED(operation->RemoveConstraint(constraint)))) return false;
    removed.insert(id.p);  // the map keeps it alive
    return true;
  };
  for (const auto& [key, value] : pairs) {
    if (CComPtr<IAPConstraint> constraint = As<IAPConstraint>(key.p)) {
      if (!removeConstraint(constraint)) return false;
    } else if (CComPtr<IAPDatum> datum = As<IAPDatum>(key.p)) {
      CComPtr<IAPFeature> feature = As<IAPFeature>(value.p);
      if (!feature || !note(nullptr, datum) || FAILED(datum->RemoveFeature(feature))) return false;
    } else if (As<IAPFeature>(key.p)) {
      CComPtr<IAPConstraint> constraint = As<IAPConstraint>(value.p);
      if (!constraint || !removeConstraint(constraint)) return false;
    }
  }
  return true;
}

bool CReferenceSearch::ClearDrfReferences(IAPDocument* document, const QXReferenceMap& pairs) {
  // The tolerance stays, without datums: the DRF it cites becomes an empty
  // one of its own part, shared by every such tolerance of that part.
  for (const auto& [key, value] : pairs) {
    CComPtr<IAPGdtTolerance> tolerance = As<IAPGdtTolerance>(key.p);
    if (!tolerance) continue;
    CComPtr<IAPTolerance> plain = As<IAPTolerance>(key.p);
    CComPtr<IAPFeature> feature;
    if (!plain || FAILED(plain->GetToleranceFeature(&feature)) || !feature) return false;
    CComPtr<IAPPart> part = PartAbove(As<IAPNode>(feature.p));
    if (!part) return false;
    CComPtr<IAPDrf> empty;
    int count = 0;
    if (FAILED(part->GetNumDrfs(&count))) return false;
    for (int i = 0; i < count && !empty; ++i) {
      CComPtr<IAPDrf> drf;
      bool none = false;
      if (FAILED(part->GetDrf(i, &drf)) || !drf || !IsEmptyDrf(drf, &none)) return false;
      if (none) empty = drf;
    }
    if (!empty) {
      if (!document ||
          FAILED(document->CreateProcessElement(CLSID_APDrf, IID_IAPDrf, reinterpret_cast<void**>(&empty))) ||
          !empty || FAILED(part->AddDrf(empty)))
        return false;
    }
    const CComPtr<IUnknown> gone = Identity(value.p);
    CComPtr<IAPDrf> drf;
    if (FAILED(tolerance->GetDrf(&drf))) return false;
    if (drf && Identity(drf.p) == gone && FAILED(tolerance->SetDrf(empty))) return false;
    if (CComPtr<IAPGdtTolerance2> tolerance2 = As<IAPGdtTolerance2>(key.p)) {
      CComPtr<IAPDrf> lower;
      if (FAILED(tolerance2->GetLowerDrf(&lower))) return false;
      if (lower && Identity(lower.p) == gone && FAILED(tolerance2->SetLowerDrf(empty))) return false;
    }
  }
  return true;
}
