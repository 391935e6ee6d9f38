#include "model/CReferenceSearch.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/QXTreeItemTypes.h"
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

// What one walk of the process, then of the slot's node, finds: the place
// of every element read top down (a node, its tolerances (a feature) or
// datums (a part), then its children), and the node that holds each
// tolerance (its feature) and datum (its part). A node under several
// parents takes its first place.
struct DocumentIndex {
  std::unordered_map<IUnknown*, std::size_t> places;
  std::unordered_map<IUnknown*, IUnknown*> holders;
  std::vector<CComPtr<IUnknown>> held;
  // Every tolerance found, with its feature.
  std::vector<std::pair<CComPtr<IAPTolerance>, CComPtr<IUnknown>>> tolerances;

  std::size_t Place(IUnknown* e) const {
    auto found = places.find(e);
    return found == places.end() ? places.size() : found->second;
  }
  // The node that holds an element: a node itself, a tolerance's feature,
  // a datum's part; null for what the walk did not find.
  IUnknown* HolderOf(IUnknown* e) const {
    if (As<IAPNode>(e)) return e;
    auto found = holders.find(e);
    return found == holders.end() ? nullptr : found->second;
  }

  // false (why said) when the model could not be read.
  bool Build(IAPDocument* document, IAPNode* slotNode, std::string* why) {
    auto fail = Failing(why);
    auto number = [&](IUnknown* e) {
      CComPtr<IUnknown> id = Identity(e);
      if (!places.emplace(id.p, places.size()).second) return false;
      held.push_back(id);
      return true;
    };
    CComPtr<IAPPointerList> roots = NewPointerList();
    int length = 0;
    if (!document || !roots) return fail("There is no document.");
    if (HRESULT hr = document->GetRoots(roots); FAILED(hr))
      return fail(CannotRead("The roots of the document", nullptr, hr));
    if (HRESULT hr = roots->GetLength(&length); FAILED(hr))
      return fail(CannotRead("The roots of the document", nullptr, hr));
    std::vector<CComPtr<IAPNode>> stack;
    if (slotNode) stack.emplace_back(slotNode);
    for (int r = length - 1; r >= 0; --r) {
      CComPtr<IAPNode> root;
      if (HRESULT hr = roots->GetElement(r, IID_IAPNode, reinterpret_cast<void**>(&root)); FAILED(hr) || !root)
        return fail(CannotRead("A root of the document", nullptr, hr));
      stack.push_back(root);
    }
    while (!stack.empty()) {
      CComPtr<IAPNode> at = stack.back();
      stack.pop_back();
      if (!number(at)) continue;
      IUnknown* const node = held.back().p;
      int count = 0;
      if (CComPtr<IAPFeature> feature = As<IAPFeature>(at.p)) {
        if (HRESULT hr = feature->GetNumTolerances(&count); FAILED(hr))
          return fail(CannotRead("The tolerances of", at, hr));
        for (int i = 0; i < count; ++i) {
          CComPtr<IAPTolerance> tolerance;
          if (HRESULT hr = feature->GetTolerance(i, &tolerance); FAILED(hr) || !tolerance)
            return fail(CannotRead("A tolerance of", at, hr));
          if (number(tolerance)) {
            holders.emplace(held.back().p, node);
            tolerances.emplace_back(tolerance, node);
          }
        }
      }
      if (CComPtr<IAPPart> part = As<IAPPart>(at.p)) {
        if (HRESULT hr = part->GetNumDatums(&count); FAILED(hr)) return fail(CannotRead("The datums of", at, hr));
        for (int i = 0; i < count; ++i) {
          CComPtr<IAPDatum> datum;
          if (HRESULT hr = part->GetDatum(i, &datum); FAILED(hr) || !datum)
            return fail(CannotRead("A datum of", at, hr));
          if (number(datum)) holders.emplace(held.back().p, node);
        }
      }
      if (HRESULT hr = document->GetNumChildren(at, &count); FAILED(hr))
        return fail(CannotRead("The children of", at, hr));
      for (int i = count - 1; i >= 0; --i) {
        CComPtr<IAPNode> child;
        if (HRESULT hr = document->GetChild(at, i, &child); FAILED(hr) || !child)
          return fail(CannotRead("A child of", at, hr));
        stack.push_back(child);
      }
    }
    return true;
  }
};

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

// --- The searches of a delete and a paste ---

bool CReferenceSearch::FindAffectedElements(IAPElement* element, QXReferenceMap* affected, bool* nothingAffected,
                                            std::string* why) const {
  if (nothingAffected) *nothingAffected = false;
  if (!element || !affected || !nothingAffected) return Failing(why)("Nothing was given to search.");
  std::vector<bool> affects;
  if (!FindAffectedElements({CComPtr<IAPElement>(element)}, affected, &affects, why)) return false;
  *nothingAffected = affects.empty() || !affects[0];
  return true;
}

bool CReferenceSearch::FindAffectedElements(const std::vector<CComPtr<IAPElement>>& elements,
                                            QXReferenceMap* affected, std::vector<bool>* affects,
                                            std::string* why) const {
  auto fail = Failing(why);
  if (!m_document) return fail("There is no document.");
  if (!affected || !affects) return fail("Nothing was given to search.");
  affects->assign(elements.size(), false);
  // What leaves: the given nodes and what is below them only there, each
  // with the given element it leaves with.
  std::unordered_map<IUnknown*, std::size_t> gone;
  std::vector<std::pair<CComPtr<IAPNode>, std::size_t>> open;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    CComPtr<IAPNode> node = As<IAPNode>(elements[i].p);
    if (!node) return fail(CannotRead("The node interface of", elements[i], E_NOINTERFACE));
    if (gone.emplace(Identity(node.p).p, i).second) open.emplace_back(node, i);
  }
  auto allParentsGo = [&](IAPNode* node, bool* all) {
    int count = 0;
    if (HRESULT hr = node->GetNumParents(&count); FAILED(hr)) return fail(CannotRead("The parents of", node, hr));
    *all = count > 0;
    for (int p = 0; p < count && *all; ++p) {
      CComPtr<IAPNode> parent;
      if (HRESULT hr = node->GetParent(p, &parent); FAILED(hr) || !parent)
        return fail(CannotRead("A parent of", node, hr));
      *all = gone.count(Identity(parent.p).p) > 0;
    }
    return true;
  };
  for (std::size_t at = 0; at < open.size(); ++at) {
    const CComPtr<IAPNode> node = open[at].first;
    const std::size_t origin = open[at].second;
    int count = 0;
    if (HRESULT hr = m_document->GetNumChildren(node, &count); FAILED(hr))
      return fail(CannotRead("The children of", node, hr));
    for (int c = 0; c < count; ++c) {
      CComPtr<IAPNode> child;
      if (HRESULT hr = m_document->GetChild(node, c, &child); FAILED(hr) || !child)
        return fail(CannotRead("A child of", node, hr));
      if (gone.count(Identity(child.p).p)) continue;
      bool all = false;
      if (!allParentsGo(child, &all)) return false;
      if (all && gone.emplace(Identity(child.p).p, origin).second) open.emplace_back(child, origin);
    }
  }
  // Each given node below another given one only there is searched with
  // it; the others each once, and the DRFs of every part that leaves.
  QXReferenceMap found;
  std::unordered_map<IUnknown*, std::size_t> drfs;
  std::vector<CComPtr<IUnknown>> heldDrfs;
  std::unordered_set<IUnknown*> searched;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    CComPtr<IAPNode> node = As<IAPNode>(elements[i].p);
    bool below = false;
    if (!allParentsGo(node, &below)) return false;
    if (below || !searched.insert(Identity(node.p).p).second) continue;
    if (!CollectReferences(elements[i], kFeature, &found, why)) return false;
  }
  for (const auto& [node, origin] : open) {
    CComPtr<IAPPart> part = As<IAPPart>(node.p);
    if (!part) continue;
    int count = 0;
    if (HRESULT hr = part->GetNumDrfs(&count); FAILED(hr)) return fail(CannotRead("The DRFs of", node, hr));
    for (int d = 0; d < count; ++d) {
      CComPtr<IAPDrf> drf;
      if (HRESULT hr = part->GetDrf(d, &drf); FAILED(hr) || !drf) return fail(CannotRead("A DRF of", node, hr));
      heldDrfs.push_back(Identity(drf.p));
      drfs.emplace(heldDrfs.back().p, origin);
    }
  }
  DocumentIndex index;
  if (!index.Build(m_document, m_slot ? m_slot->Node() : nullptr, why)) return false;
  // Tolerances that stay (in the process or in the slot) and cite a DRF
  // of a part that leaves.
  if (!drfs.empty()) {
    for (const auto& [tolerance, feature] : index.tolerances) {
      if (gone.count(feature.p)) continue;
      CComPtr<IAPGdtTolerance> gdt = As<IAPGdtTolerance>(tolerance.p);
      if (!gdt) continue;
      CComPtr<IAPDrf> drf, lower;
      if (HRESULT hr = gdt->GetDrf(&drf); FAILED(hr)) return fail(CannotRead("The DRF of", tolerance, hr));
      if (CComPtr<IAPGdtTolerance2> gdt2 = As<IAPGdtTolerance2>(tolerance.p))
        if (HRESULT hr = gdt2->GetLowerDrf(&lower); FAILED(hr))
          return fail(CannotRead("The lower DRF of", tolerance, hr));
      for (IAPDrf* cited : {drf.p, lower.p}) {
        if (!cited) continue;
        auto into = drfs.find(Identity(cited).p);
        if (into == drfs.end()) continue;
        AddPair(affected, gdt, cited);
        (*affects)[into->second] = true;
      }
    }
  }
  // The references into what leaves, from what stays behind: a
  // constraint's operation, a custom operation, a datum's part.
  for (const auto& [key, value] : found) {
    auto into = gone.find(value.p);
    if (into == gone.end()) continue;  // a node below that stays (it has another parent)
    CComPtr<IUnknown> holder;
    if (CComPtr<IAPConstraint> constraint = As<IAPConstraint>(key.p)) {
      CComPtr<IAPOperation> operation;
      if (HRESULT hr = constraint->GetOperation(&operation); FAILED(hr))
        return fail(CannotRead("The operation of a constraint on", value, hr));
      holder = Identity(operation.p);
    } else {
      holder = index.HolderOf(key.p);
    }
    if (holder && gone.count(holder.p)) continue;
    affected->emplace_back(key, value);
    (*affects)[into->second] = true;
  }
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
  DocumentIndex index;
  if (!index.Build(m_document, m_slot ? m_slot->Node() : nullptr, why)) return false;
  std::stable_sort(shown.begin(), shown.end(), [&](const CComPtr<IUnknown>& a, const CComPtr<IUnknown>& b) {
    return index.Place(a.p) < index.Place(b.p);
  });
  // A node by its compound name; a tolerance by its feature's, then its
  // name (an unnamed one its kind); a datum by its part's, then its label.
  for (const CComPtr<IUnknown>& referrer : shown) {
    CComPtr<IAPNode> holder = As<IAPNode>(index.HolderOf(referrer.p));
    std::string line;
    if (holder && !qx::frame::ReadCompoundName(m_document, holder, line))
      return fail(CannotRead("The name of", holder, E_FAIL));
    if (!As<IAPNode>(referrer.p)) {
      std::string name;
      CComPtr<IAPElement> element = As<IAPElement>(referrer.p);
      if (element && !qx::frame::ReadElementName(element, name)) return fail(CannotRead("The name of", element, E_FAIL));
      // An unnamed tolerance by its kind, as the tree shows it.
      long type = qxitem::kInvalid;
      if (name.empty() && As<IAPTolerance>(referrer.p) && qxitem::GetItemType(element, &type))
        name = qxitem::ToleranceKindName(type);
      if (!name.empty()) line += line.empty() ? name : ":" + name;
    }
    if (m_slot && holder && m_slot->Holds(holder)) line = m_slot->Marked(line);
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
