/*
 * Lists the links of a process document that lead outside it, and those by which an operation uses
 * a feature whose part comes later in the document. Both searches start from WalkProcess, which
 * puts the elements in document order and notes for each its position, its holding node and its
 * nearest part. They then gather the links of the listed elements with CollectLinks and look the
 * targets up among the noted places; a target without a place is outside the process.
 */
#include "procmodel/references.h"

#include <unordered_map>
#include <unordered_set>

#include "document.h"

namespace qx::procmodel {

namespace {

// Goes by way of IAPElement6 to name the one base path by which the IAPElement pointer is reached.
IAPElement* AsItf(ElementBase* e) { return static_cast<IAPElement*>(static_cast<IAPElement6*>(e)); }
IAPNode* AsNode(ElementBase* e) { return e ? static_cast<IAPNode*>(e) : nullptr; }

bool IsUsingOperation(Kind k) {
  return k == Kind::AssemblyOperation || k == Kind::KinematicOperation || k == Kind::MeasurementOperation ||
         k == Kind::CustomOperation;
}

// Where an element of the process was met first.
struct Place {
  std::size_t order;     // its position in document order
  ElementBase* holder;   // the node holding it (itself when it is one)
  ElementBase* part;     // the nearest part at or above the holder, or null
};

struct Process {
  std::vector<ElementBase*> inside;  // document order (parents first)
  std::unordered_map<const ElementBase*, Place> places;
};

// Walks depth first with a stack of its own instead of recursion. Lists are pushed in reverse, so
// they come off in their own order, and the owned elements go on before the children, so the
// children come off first.
Process WalkProcess(const Document& doc, const std::vector<IAPNode*>& alsoInside) {
  Process p;
  struct Item {
    ElementBase* e;
    ElementBase* holder;
    ElementBase* part;
  };
  std::vector<Item> stack;
  auto push = [&](const std::vector<ElementBase*>& list, ElementBase* holder, ElementBase* part) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) stack.push_back({*it, holder, part});
  };
  // Pushed before the roots, the defaults come off after them and so take later positions.
  push(doc.defaults(), nullptr, nullptr);
  push(doc.roots(), nullptr, nullptr);
  // Walked after the process, so the referring elements stay in its order.
  std::vector<ElementBase*> extra;
  for (IAPNode* node : alsoInside)
    if (ElementBase* e = node ? dynamic_cast<ElementBase*>(node) : nullptr; e && doc.Owns(e)) extra.push_back(e);
  std::vector<ElementBase*> more;
  while (!stack.empty()) {
    const Item item = stack.back();
    stack.pop_back();
    ElementBase* e = item.e;
    ElementBase* holder = e->isNode() ? e : item.holder;
    ElementBase* part = e->kind() == Kind::Part ? e : item.part;
    // The first meeting decides the place; a later one is skipped, which also ends cycles. The
    // order equals the index in inside: the third element met gets 2.
    if (!p.places.try_emplace(e, Place{p.inside.size(), holder, part}).second) continue;
    p.inside.push_back(e);
    more.clear();
    e->CollectOwned(more);
    push(more, holder, part);
    push(e->children(), holder, part);
    if (stack.empty()) {
      push(extra, nullptr, nullptr);
      extra.clear();
    }
  }
  return p;
}

}  // namespace

std::vector<OutsideReference> FindOutsideReferences(IAPDocument* document, const std::vector<IAPNode*>& alsoInside) {
  std::vector<OutsideReference> found;
  const auto* doc = document ? dynamic_cast<const Document*>(document) : nullptr;
  if (!doc) return found;
  const Process p = WalkProcess(*doc, alsoInside);
  std::vector<ElementBase*> links;
  for (ElementBase* e : p.inside) {
    links.clear();
    e->CollectLinks(links);
    // One element's repeated links to a target count once; another element with the same target
    // gets its own entry.
    std::unordered_set<const ElementBase*> told;
    for (ElementBase* target : links)
      if (target && !p.places.count(target) && told.insert(target).second)
        found.push_back({AsItf(e), AsItf(target), AsNode(p.places.at(e).holder)});
  }
  return found;
}

std::vector<LateReference> FindLateReferences(IAPDocument* document) {
  std::vector<LateReference> found;
  const auto* doc = document ? dynamic_cast<const Document*>(document) : nullptr;
  if (!doc) return found;
  const Process p = WalkProcess(*doc, {});
  std::vector<ElementBase*> links;
  for (ElementBase* e : p.inside) {
    if (e->kind() != Kind::Constraint && e->kind() != Kind::CustomOperation) continue;
    ElementBase* operation = p.places.at(e).holder;
    // A constraint counts only when the node holding it is an operation of a using kind.
    if (!operation || !IsUsingOperation(operation->kind())) continue;
    const std::size_t at = p.places.at(operation).order;
    links.clear();
    e->CollectLinks(links);
    std::unordered_set<const ElementBase*> told;
    for (ElementBase* target : links) {
      if (!target || !IsFeatureKind(target->kind())) continue;
      auto it = p.places.find(target);
      // A feature outside the process is the other walk's finding.
      ElementBase* part = it == p.places.end() ? nullptr : it->second.part;
      // With the operation at position 4, a part at 9 is late and one at 2 is not.
      if (part && p.places.at(part).order > at && told.insert(target).second)
        found.push_back({AsItf(e), AsItf(target), AsNode(operation), AsNode(part)});
    }
  }
  return found;
}

}  // namespace qx::procmodel
