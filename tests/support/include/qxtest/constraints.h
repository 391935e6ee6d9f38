#pragma once
// What a test can ask of a document after every command: no feature lists
// as its dependent a constraint that no operation holds. Read through the
// model's interfaces only, as any caller sees it.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <unordered_set>
#include <vector>

#include "com/creation.h"
#include "qxtest/procmodel.h"

namespace qxtest {

// "" when every constraint among the dependents of a feature of the process
// (or of a node given, such as one waiting in the clipboard) is held: its
// operation lists it and is itself in the process or below a node given.
// Otherwise a line for each constraint that breaks it.
inline std::string LooseConstraints(IAPDocument* document, std::initializer_list<IAPNode*> alsoInside = {}) {
  std::string found;
  if (!document) return "no document\n";
  auto identity = [](IUnknown* p) { return As<IUnknown>(p).p; };  // the document keeps every element alive
  // Every node of the process and of the nodes given.
  std::vector<CComPtr<IAPNode>> held;
  std::unordered_set<IUnknown*> inside;
  std::vector<CComPtr<IAPNode>> stack;
  CComPtr<IAPPointerList> roots;
  QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                      reinterpret_cast<void**>(&roots));
  int length = 0;
  if (!roots || FAILED(document->GetRoots(roots)) || FAILED(roots->GetLength(&length))) return "no roots\n";
  for (int i = 0; i < length; ++i) {
    CComPtr<IAPNode> root;
    if (SUCCEEDED(roots->GetElement(i, IID_IAPNode, reinterpret_cast<void**>(&root))) && root) stack.push_back(root);
  }
  for (IAPNode* n : alsoInside)
    if (n) stack.emplace_back(n);
  while (!stack.empty()) {
    CComPtr<IAPNode> node = stack.back();
    stack.pop_back();
    if (!inside.insert(identity(node)).second) continue;
    held.push_back(node);
    int count = 0;
    node->GetNumChildren(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> child;
      if (SUCCEEDED(node->GetChild(i, &child)) && child) stack.push_back(child);
    }
  }
  for (IAPNode* node : held) {
    CComPtr<IAPElement> feature = As<IAPFeature>(node) ? As<IAPElement>(node) : nullptr;
    if (!feature) continue;
    int dependents = 0;
    feature->GetNumDependents(&dependents);
    for (int i = 0; i < dependents; ++i) {
      CComPtr<IAPElement> dependent;
      feature->GetDependent(i, &dependent);
      CComPtr<IAPConstraint> constraint = As<IAPConstraint>(dependent.p);
      if (!constraint) continue;
      const std::string where = "a constraint on " + NameOf(feature) + ": ";
      CComPtr<IAPOperation> operation;
      if (FAILED(constraint->GetOperation(&operation)) || !operation) {
        found += where + "no operation\n";
        continue;
      }
      int constraints = 0;
      operation->GetNumConstraints(&constraints);
      bool listed = false;
      for (int c = 0; c < constraints && !listed; ++c) {
        CComPtr<IAPConstraint> other;
        listed = SUCCEEDED(operation->GetConstraint(c, &other)) && identity(other) == identity(constraint);
      }
      if (!listed) found += where + NameOf(operation) + " does not hold it\n";
      if (!inside.count(identity(operation))) found += where + NameOf(operation) + " is not in the process\n";
    }
  }
  return found;
}

}  // namespace qxtest
