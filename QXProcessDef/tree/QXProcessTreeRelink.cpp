// Re-linking the operations of a pasted assembly copy: each operation met
// in the copy is paired with the source operation recorded at copy time,
// and the features it uses inside its scope are mapped to their copies by
// compound name. What cannot be mapped stays as the source has it.
#include <memory>
#include <string>
#include <vector>

#include "frame/QXProcessTreeCtrl.h"
#include "core/QXTreeText.h"
#include "tree/TreeModel.h"
#include "tree/TreeText.h"

using qx::tree::As;
using qx::tree::FirstParent;

namespace qx::tree {
HRESULT RebuildConstraint(IAPDocument* document, IAPConstraint* source, IAPOperation* copy, IAPFeature* object,
                          IAPFeature* target);
}  // namespace qx::tree

namespace {
// An operation's scope: its first parent, or that parent's parent when the
// parent is a group node.
CComPtr<IAPNode> ScopeOf(IAPNode* operation, bool throughGroup) {
  CComPtr<IAPNode> parent = FirstParent(operation);
  if (throughGroup && parent && As<IAPGroupNode>(parent.p)) return FirstParent(parent);
  return parent;
}

// Maps elements of a source scope to the same places in the copy's scope.
class ScopeMap {
 public:
  ScopeMap(IAPDocument* document, IAPNode* sourceScope, IAPNode* copyScope) : m_document(document) {
    m_valid = sourceScope && copyScope && qx::frame::ReadCompoundName(document, sourceScope, m_sourcePrefix) &&
              qx::frame::ReadCompoundName(document, copyScope, m_copyPrefix);
    m_sourcePrefix += ':';
    m_copyPrefix += ':';
  }
  // The copy's node at the element's place, as Itf; null when the element
  // lies outside the source scope or its place holds nothing of that kind.
  template <class Itf>
  CComPtr<Itf> Map(IUnknown* element) const {
    CComPtr<IAPNode> node = As<IAPNode>(element);
    std::string name;
    if (!m_valid || !node || !qx::frame::ReadCompoundName(m_document, node, name) ||
        name.compare(0, m_sourcePrefix.size(), m_sourcePrefix) != 0)
      return nullptr;
    CComPtr<IAPNode> mapped;
    const std::string copyName = m_copyPrefix + name.substr(m_sourcePrefix.size());
    if (FAILED(m_document->GetNodeWithCompoundName(copyName.c_str(), &mapped)) || !mapped) return nullptr;
    return As<Itf>(mapped.p);
  }

 private:
  IAPDocument* m_document;
  std::string m_sourcePrefix, m_copyPrefix;
  bool m_valid = false;
};

CComPtr<IAPFeature> FeatureAt(IAPConstraint* constraint, bool object) {
  CComPtr<IAPFeature> feature;
  int count = 0;
  if (object ? FAILED(constraint->GetNumObjectFeatures(&count)) : FAILED(constraint->GetNumTargetFeatures(&count)))
    return nullptr;
  if (count < 1 ||
      (object ? FAILED(constraint->GetObjectFeature(0, &feature)) : FAILED(constraint->GetTargetFeature(0, &feature))))
    return nullptr;
  return feature;
}
}  // namespace

void CQXProcessTreeCtrl::RelinkCopiedOperations(IAPNode* copy, int* index) {
  if (!copy || !index) return;
  // A copy holding more operations than were recorded pairs no further.
  auto source = [&]() -> IAPNode* {
    const size_t at = static_cast<size_t>(*index);
    return *index >= 0 && at < m_sourceOperations.size() ? m_sourceOperations[at].p : nullptr;
  };
  qx::tree::ForEachDescendant(copy, [&](IAPNode* child) {
    for (REFIID iid : {IID_IAPAssemblyOperation, IID_IAPKinematicAssemblyOperation, IID_IAPMeasurementOperation}) {
      CComPtr<IUnknown> answer;
      if (FAILED(child->QueryInterface(iid, reinterpret_cast<void**>(&answer)))) continue;
      if (IAPNode* from = source()) RelinkCopiedOperation(from, child);
      ++*index;
    }
    if (As<IAPCustomOperation>(child)) {
      if (IAPNode* from = source()) RelinkCopiedCustomOperation(from, child);
      ++*index;
    }
  });
}

std::function<void()> CQXProcessTreeCtrl::RelinkTakeBack(IAPNode* copy) {
  struct Counts {
    CComPtr<IAPOperation> operation;
    CComPtr<IAPCustomOperation> custom;
    int constraints = 0, references = 0, values = 0;
  };
  auto held = std::make_shared<std::vector<Counts>>();
  qx::tree::ForEachDescendant(copy, [&](IAPNode* child) {
    Counts counts{As<IAPOperation>(child), As<IAPCustomOperation>(child)};
    if (counts.operation) counts.operation->GetNumConstraints(&counts.constraints);
    if (counts.custom) {
      counts.custom->GetNumReferences(&counts.references);
      counts.custom->GetNumValues(&counts.values);
    }
    if (counts.operation || counts.custom) held->push_back(std::move(counts));
  });
  // What came last goes first.
  return [held] {
    for (const Counts& counts : *held) {
      int now = 0;
      if (counts.operation && SUCCEEDED(counts.operation->GetNumConstraints(&now)))
        for (int i = now - 1; i >= counts.constraints; --i) counts.operation->RemoveConstraintByIndex(i);
      if (counts.custom && SUCCEEDED(counts.custom->GetNumValues(&now)))
        for (int i = now - 1; i >= counts.values; --i) counts.custom->RemoveValue(i);
      if (counts.custom && SUCCEEDED(counts.custom->GetNumReferences(&now)))
        for (int i = now - 1; i >= counts.references; --i) counts.custom->RemoveReference(i);
    }
  };
}

// Every constraint is rebuilt; a feature outside the scope, or one whose
// place in the copy holds no feature, stays the source's, as for a copied
// single operation.
bool CQXProcessTreeCtrl::RelinkCopiedOperation(IAPNode* sourceOperation, IAPNode* copyOperation) {
  CComPtr<IAPOperation> from = As<IAPOperation>(sourceOperation), to = As<IAPOperation>(copyOperation);
  if (!m_document || !from || !to) return true;
  const ScopeMap map(m_document, ScopeOf(sourceOperation, true), ScopeOf(copyOperation, true));
  int count = 0;
  if (FAILED(from->GetNumConstraints(&count))) return true;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPConstraint> constraint;
    if (FAILED(from->GetConstraint(i, &constraint)) || !constraint) return true;
    CComPtr<IAPFeature> object = FeatureAt(constraint, true), target = FeatureAt(constraint, false);
    CComPtr<IAPFeature> mappedObject = object ? map.Map<IAPFeature>(object.p) : nullptr;
    CComPtr<IAPFeature> mappedTarget = target ? map.Map<IAPFeature>(target.p) : nullptr;
    if (FAILED(qx::tree::RebuildConstraint(m_document, constraint, to, mappedObject ? mappedObject : object,
                                           mappedTarget ? mappedTarget : target)))
      return true;
  }
  return true;
}

bool CQXProcessTreeCtrl::RelinkCopiedCustomOperation(IAPNode* sourceOperation, IAPNode* copyOperation) {
  CComPtr<IAPCustomOperation> from = As<IAPCustomOperation>(sourceOperation), to = As<IAPCustomOperation>(copyOperation);
  if (!m_document || !from || !to) return true;
  const ScopeMap map(m_document, ScopeOf(sourceOperation, false), ScopeOf(copyOperation, false));
  int references = 0;
  if (SUCCEEDED(from->GetNumReferences(&references))) {
    for (int i = 0; i < references; ++i) {
      std::string key;
      CComPtr<IAPElement> target;
      if (FAILED(qx::tree::ReadReference(from, i, key, target))) break;
      CComPtr<IAPElement> mapped = target ? map.Map<IAPElement>(target.p) : nullptr;
      SetElementReference(sourceOperation, to, key.c_str(), mapped ? mapped : target);
    }
  }
  int values = 0;
  if (SUCCEEDED(from->GetNumValues(&values))) {
    for (int i = 0; i < values; ++i) {
      std::string key, label, value;
      if (FAILED(qx::tree::ReadValue(from, i, key, label, value))) break;
      to->AddValue(key.c_str(), label.c_str(), value.c_str());
    }
  }
  return true;
}
