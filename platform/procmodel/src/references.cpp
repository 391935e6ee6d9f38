#include "procmodel/references.h"

#include <unordered_set>

#include "document.h"

namespace qx::procmodel {

namespace {
IAPElement* AsItf(ElementBase* e) { return static_cast<IAPElement*>(static_cast<IAPElement6*>(e)); }
}  // namespace

std::vector<OutsideReference> FindOutsideReferences(IAPDocument* document, const std::vector<IAPNode*>& alsoInside) {
  std::vector<OutsideReference> found;
  const auto* doc = document ? dynamic_cast<const Document*>(document) : nullptr;
  if (!doc) return found;
  // Everything in the process, in document order (parents first).
  std::vector<ElementBase*> inside;
  std::unordered_set<const ElementBase*> seen;
  std::vector<ElementBase*> stack;
  auto push = [&](const std::vector<ElementBase*>& list) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) stack.push_back(*it);
  };
  push(doc->libraryDefaults());
  push(doc->defaults());
  push(doc->roots());
  // Walked after the process, so the referring elements stay in its order.
  std::vector<ElementBase*> extra;
  for (IAPNode* node : alsoInside)
    if (ElementBase* e = node ? dynamic_cast<ElementBase*>(node) : nullptr; e && doc->Owns(e)) extra.push_back(e);
  std::vector<ElementBase*> more;
  while (!stack.empty()) {
    ElementBase* e = stack.back();
    stack.pop_back();
    if (!seen.insert(e).second) continue;
    inside.push_back(e);
    more.clear();
    e->CollectOwned(more);
    push(more);
    push(e->children());
    if (stack.empty()) {
      push(extra);
      extra.clear();
    }
  }
  for (ElementBase* e : inside) {
    more.clear();
    e->CollectLinks(more);
    std::unordered_set<const ElementBase*> told;
    for (ElementBase* target : more)
      if (!seen.count(target) && told.insert(target).second) found.push_back({AsItf(e), AsItf(target)});
  }
  return found;
}

}  // namespace qx::procmodel
