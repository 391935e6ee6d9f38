#include "model/CClipboardSlot.h"

#include <memory>
#include <string>
#include <vector>

#include "core/QXTreeText.h"
#include "model/ModelTexts.h"
#include "model/ModelWalk.h"

using qx::As;
using qx::Identity;
using qx::model::FirstParent;
using qx::model::ForEachDescendant;

namespace {

// The constraint's first object or target feature, null when it has none.
CComPtr<IAPFeature> FirstFeature(IAPConstraint* constraint, bool object) {
  CComPtr<IAPFeature> feature;
  int count = 0;
  if (object ? FAILED(constraint->GetNumObjectFeatures(&count)) : FAILED(constraint->GetNumTargetFeatures(&count)))
    return nullptr;
  if (count < 1) return nullptr;
  if (object ? FAILED(constraint->GetObjectFeature(0, &feature)) : FAILED(constraint->GetTargetFeature(0, &feature)))
    return nullptr;
  return feature;
}

// A copy let go of before it is placed still names the document's features
// through the constraints and references its fix-ups gave it: it lets go of
// them, so that none stands against a later delete, paste or save. false
// when one could not be taken off.
bool LetGoOfOutsideNames(IAPNode* copy) {
  bool whole = true;
  auto letGo = [&whole](IAPNode* node) {
    if (CComPtr<IAPOperation> op = As<IAPOperation>(node)) {
      int count = 0;
      if (FAILED(op->GetNumConstraints(&count))) whole = false;
      while (count-- > 0)
        if (FAILED(op->RemoveConstraintByIndex(count))) whole = false;
    }
    if (CComPtr<IAPCustomOperation> custom = As<IAPCustomOperation>(node)) {
      int count = 0;
      if (FAILED(custom->GetNumReferences(&count))) whole = false;
      while (count-- > 0)
        if (FAILED(custom->RemoveReference(count))) whole = false;
    }
  };
  letGo(copy);
  ForEachDescendant(copy, letGo);
  return whole;
}

// Sets a keyed reference of holder as the operation of scope names it:
// through IAPCustomOperation4 when the target is an ancestor of scope, a
// null target clears the key.
HRESULT SetElementReference(IUnknown* scope, IAPCustomOperation* holder, const char* key, IAPElement* target) {
  if (!holder) return E_POINTER;
  if (!target) {
    holder->SetReference(key, nullptr);
    return S_OK;
  }
  CComPtr<IAPNode> node = As<IAPNode>(scope);
  if (!node) return E_FAIL;
  bool ancestor = false;
  for (CComPtr<IAPNode> at = node; !ancestor;) {
    CComPtr<IAPNode> parent;
    if (FAILED(at->GetParent(0, &parent)) || !parent) break;
    CComPtr<IAPElement> element = As<IAPElement>(parent.p);
    if (!element) return E_FAIL;
    ancestor = element.p == target;
    at = parent;
  }
  if (!ancestor) {
    holder->SetReference(key, target);
    return S_OK;
  }
  CComPtr<IAPCustomOperation4> holder4 = As<IAPCustomOperation4>(holder);
  if (!holder4) return E_FAIL;
  holder4->SetReference(key, target);
  return S_OK;
}

// A new constraint of the copied operation like the source's on the given
// features: its type (4 when unreadable), its value when set and above 0,
// and a kinematic constraint's type, dimension and weight.
HRESULT RebuildConstraint(IAPDocument* document, IAPConstraint* source, IAPOperation* copy, IAPFeature* object,
                          IAPFeature* target) {
  CComPtr<IAPConstraint> made;
  if (FAILED(document->CreateProcessElement(CLSID_APConstraint, IID_IAPConstraint, reinterpret_cast<void**>(&made))) ||
      !made)
    return E_FAIL;
  made->SetOperation(copy);
  if (object) made->AddObjectFeature(object);
  if (target) made->AddTargetFeature(target);
  int type = 4;
  if (FAILED(source->GetConstraintType(&type))) type = 4;
  if (FAILED(made->SetConstraintType(type))) return E_FAIL;
  long set = 0;
  double value = 0.0;
  if (SUCCEEDED(source->IsValueSet(&set)) && set && SUCCEEDED(source->GetValue(&value)) && value > 0.0 &&
      FAILED(made->SetValue(value)))
    return E_FAIL;
  if (CComPtr<IAPConstraint2> from = As<IAPConstraint2>(source)) {
    CComPtr<IAPConstraint2> to = As<IAPConstraint2>(made.p);
    int kinematicType = 0, weight = 100;
    double dimension = 0.0;
    if (!to || FAILED(from->GetKinematicType(&kinematicType)) || FAILED(to->SetKinematicType(kinematicType)) ||
        FAILED(from->GetDimension(&dimension)) || FAILED(to->SetDimension(dimension)) ||
        FAILED(from->GetWeight(&weight)) || FAILED(to->SetWeight(weight)))
      return E_FAIL;
  }
  // One left unappended is no dependent of its features (the model lists
  // only a held constraint there): it stands against no later search.
  return copy->AddConstraint(made);
}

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

// Every constraint is rebuilt; a feature outside the scope, or one whose
// place in the copy holds no feature, stays the source's, as for a copied
// single operation.
void RelinkCopiedOperation(IAPDocument* document, IAPNode* sourceOperation, IAPNode* copyOperation) {
  CComPtr<IAPOperation> from = As<IAPOperation>(sourceOperation), to = As<IAPOperation>(copyOperation);
  if (!document || !from || !to) return;
  const ScopeMap map(document, ScopeOf(sourceOperation, true), ScopeOf(copyOperation, true));
  int count = 0;
  if (FAILED(from->GetNumConstraints(&count))) return;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPConstraint> constraint;
    if (FAILED(from->GetConstraint(i, &constraint)) || !constraint) return;
    CComPtr<IAPFeature> object = FirstFeature(constraint, true), target = FirstFeature(constraint, false);
    CComPtr<IAPFeature> mappedObject = object ? map.Map<IAPFeature>(object.p) : nullptr;
    CComPtr<IAPFeature> mappedTarget = target ? map.Map<IAPFeature>(target.p) : nullptr;
    if (FAILED(RebuildConstraint(document, constraint, to, mappedObject ? mappedObject : object,
                                  mappedTarget ? mappedTarget : target)))
      return;
  }
}

void RelinkCopiedCustomOperation(IAPDocument* document, IAPNode* sourceOperation, IAPNode* copyOperation) {
  CComPtr<IAPCustomOperation> from = As<IAPCustomOperation>(sourceOperation), to = As<IAPCustomOperation>(copyOperation);
  if (!document || !from || !to) return;
  const ScopeMap map(document, ScopeOf(sourceOperation, false), ScopeOf(copyOperation, false));
  int references = 0;
  if (SUCCEEDED(from->GetNumReferences(&references))) {
    for (int i = 0; i < references; ++i) {
      std::string key;
      CComPtr<IAPElement> target;
      if (FAILED(qx::model::ReadReference(from, i, key, target))) break;
      CComPtr<IAPElement> mapped = target ? map.Map<IAPElement>(target.p) : nullptr;
      SetElementReference(sourceOperation, to, key.c_str(), mapped ? mapped : target);
    }
  }
  int values = 0;
  if (SUCCEEDED(from->GetNumValues(&values))) {
    for (int i = 0; i < values; ++i) {
      std::string key, label, value;
      if (FAILED(qx::model::ReadValue(from, i, key, label, value))) break;
      to->AddValue(key.c_str(), label.c_str(), value.c_str());
    }
  }
}

}  // namespace

bool CClipboardSlot::Holds(IAPNode* node) const {
  if (!m_node || !node) return false;
  const CComPtr<IUnknown> held = Identity(m_node.p);
  for (CComPtr<IAPNode> at = node; at; at = FirstParent(at))
    if (Identity(at.p) == held) return true;
  return false;
}

std::string CClipboardSlot::Marked(const std::string& name) const {
  return name + (m_copy ? " (copied, not yet pasted)" : " (cut, not yet pasted)");
}

bool CClipboardSlot::Cut(IAPDocument* document, IAPNode* node, IAPNode* parent) {
  if (!document || !node || !parent) return false;
  // Detached first: a node still attached must not wait in the slot for a
  // paste that would give it a second parent.
  if (FAILED(document->RemoveChild(parent, node))) return false;
  // Should the release fail, the node held so far is only dropped.
  Release(document);
  m_node = node;
  m_parent = parent;
  m_copy = 0;
  m_sourceOperations.clear();
  return true;
}

bool CClipboardSlot::Copy(IAPDocument* document, IAPNode* source, IAPNode* parent) {
  if (!document || !source || !parent || m_node) return false;
  m_copy = 0;
  CComPtr<IAPNode> copy;
  // A copy the model could not make for want of memory is the command's
  // failure, not a quiet one.
  if (FAILED(qx::ThrowIfOutOfMemory(document->CopyNode(source, &copy, 1))) || !copy) return false;
  m_node = copy;
  m_parent = parent;
  m_copy = 1;
  // Memory that runs out in the fix-ups leaves no copy half made in the
  // slot: the copy failed.
  struct Unfinished {
    CClipboardSlot& slot;
    bool finished = false;
    ~Unfinished() {
      if (!finished) slot.Forget();
    }
  } unfinished{*this};

  auto both = [&](REFIID iid) {
    CComPtr<IUnknown> a, b;
    return SUCCEEDED(source->QueryInterface(iid, reinterpret_cast<void**>(&a))) &&
           SUCCEEDED(copy->QueryInterface(iid, reinterpret_cast<void**>(&b)));
  };
  if (both(IID_IAPAssembly)) {
    FixupCopiedAssembly(document, source, copy);
    CollectSourceOperations(source);
  }
  if (both(IID_IAPPart)) FixupCopiedPartDrfs(As<IAPPart>(source), As<IAPPart>(copy.p));
  for (REFIID iid : {IID_IAPAssemblyOperation, IID_IAPKinematicAssemblyOperation, IID_IAPMeasurementOperation})
    if (both(iid)) CopyOperationConstraints(document, source, copy);
  if (both(IID_IAPCustomOperation)) {
    int sourceKind = 0, copyKind = 0;
    As<IAPCustomOperation>(source)->GetKind(&sourceKind);
    As<IAPCustomOperation>(copy.p)->GetKind(&copyKind);
    if ((sourceKind == 1 || sourceKind == 2) && sourceKind == copyKind) CopyCustomOperationData(source, copy);
  }
  if (both(IID_IAPGroupNode)) {
    int count = 0;
    if (SUCCEEDED(source->GetNumChildren(&count))) {
      for (int i = 0; i < count; ++i) {
        CComPtr<IAPNode> from, to;
        if (FAILED(source->GetChild(i, &from)) || FAILED(copy->GetChild(i, &to))) break;
        if (As<IAPMeasurementOperation>(from.p) && As<IAPMeasurementOperation>(to.p))
          CopyOperationConstraints(document, from, to);
      }
    }
  }
  unfinished.finished = true;
  return true;
}

bool CClipboardSlot::Release(IAPDocument* document) {
  if (m_node && !m_copy) {
    // Lost, it leaves the process as a deleted node does, and whatever
    // names it hears it.
    if (!document || FAILED(document->DeleteNodeFromProcess(m_node))) return false;
  } else if (m_node && !LetGoOfOutsideNames(m_node)) {
    return false;
  }
  Forget();
  return true;
}

void CClipboardSlot::Placed() {
  Forget();
  m_copy = 0;
}

void CClipboardSlot::Forget() {
  m_node = nullptr;
  m_parent = nullptr;
  m_sourceOperations.clear();
}

HRESULT CClipboardSlot::FixupCopiedAssembly(IAPDocument* document, IAPNode* source, IAPNode* copy) {
  if (!document || !As<IAPElement>(source) || !As<IAPElement>(copy)) return E_FAIL;
  // The two trees side by side, each pair of nodes begun with the next
  // child to take; a list rather than a call a level, as trees may be deep.
  struct Open {
    CComPtr<IAPNode> from, to;
    int count;
    int next;
  };
  std::vector<Open> open;
  const auto begin = [&](IAPNode* from, IAPNode* to) {
    int count = 0;
    if (FAILED(document->GetNumChildren(from, &count))) return false;
    open.push_back({from, to, count, 0});
    return true;
  };
  if (!begin(source, copy)) return E_FAIL;
  while (!open.empty()) {
    Open& at = open.back();
    if (at.next == at.count) {
      open.pop_back();
      continue;
    }
    const int i = at.next++;
    CComPtr<IAPNode> from, to;
    if (FAILED(document->GetChild(at.from, i, &from)) || FAILED(document->GetChild(at.to, i, &to)) || !from || !to)
      return E_FAIL;
    CComPtr<IAPPart> fromPart = As<IAPPart>(from.p), toPart = As<IAPPart>(to.p);
    if (fromPart && toPart) {
      FixupCopiedPartDrfs(fromPart, toPart);
    } else if (!As<IAPElement>(from.p) || !As<IAPElement>(to.p) || !begin(from, to)) {
      return E_FAIL;
    }
  }
  return S_OK;
}

bool CClipboardSlot::FixupCopiedPartDrfs(IAPPart* source, IAPPart* copy) {
  CComPtr<IAPNode> sourceNode = As<IAPNode>(source), copyNode = As<IAPNode>(copy);
  if (!sourceNode || !copyNode) return false;
  // The source part's DRFs by identity, read once.
  std::vector<CComPtr<IUnknown>> sourceDrfs;
  int drfs = 0;
  if (SUCCEEDED(source->GetNumDrfs(&drfs)))
    for (int i = 0; i < drfs; ++i) {
      CComPtr<IAPDrf> drf;
      source->GetDrf(i, &drf);
      sourceDrfs.push_back(Identity(drf.p));
    }
  // Every index holding the source DRF moves the copy to the copy's DRF there.
  auto move = [&](IAPDrf* held, auto&& set) {
    if (!held) return;
    const CComPtr<IUnknown> id = Identity(held);
    for (size_t i = 0; i < sourceDrfs.size(); ++i) {
      if (sourceDrfs[i] != id) continue;
      CComPtr<IAPDrf> target;
      if (SUCCEEDED(copy->GetDrf(static_cast<int>(i), &target)) && target) set(target.p);
    }
  };
  int children = 0;
  if (FAILED(sourceNode->GetNumChildren(&children))) return false;
  for (int c = 0; c < children; ++c) {
    CComPtr<IAPNode> from, to;
    if (FAILED(sourceNode->GetChild(c, &from)) || FAILED(copyNode->GetChild(c, &to))) return false;
    CComPtr<IAPFeature> fromFeature = As<IAPFeature>(from.p), toFeature = As<IAPFeature>(to.p);
    if (!fromFeature || !toFeature) continue;
    int tolerances = 0;
    if (FAILED(fromFeature->GetNumTolerances(&tolerances))) continue;
    for (int t = 0; t < tolerances; ++t) {
      CComPtr<IAPTolerance> fromTol, toTol;
      if (FAILED(fromFeature->GetTolerance(t, &fromTol)) || FAILED(toFeature->GetTolerance(t, &toTol))) continue;
      CComPtr<IAPGdtTolerance> fromGdt = As<IAPGdtTolerance>(fromTol.p), toGdt = As<IAPGdtTolerance>(toTol.p);
      if (!fromGdt || !toGdt) continue;
      CComPtr<IAPDrf> drf;
      if (SUCCEEDED(fromGdt->GetDrf(&drf))) move(drf, [&](IAPDrf* d) { toGdt->SetDrf(d); });
      CComPtr<IAPGdtTolerance2> fromGdt2 = As<IAPGdtTolerance2>(fromGdt.p);
      int composite = 0;
      if (!fromGdt2 || FAILED(fromGdt2->GetCompositeType(&composite))) return false;
      if (composite == 2 || composite == 3) {
        CComPtr<IAPGdtTolerance2> toGdt2 = As<IAPGdtTolerance2>(toGdt.p);
        if (!toGdt2) return false;
        CComPtr<IAPDrf> lower;
        if (SUCCEEDED(fromGdt2->GetLowerDrf(&lower))) move(lower, [&](IAPDrf* d) { toGdt2->SetLowerDrf(d); });
      }
    }
  }
  return true;
}

HRESULT CClipboardSlot::CopyOperationConstraints(IAPDocument* document, IAPNode* source, IAPNode* copy) {
  CComPtr<IAPOperation> from = As<IAPOperation>(source), to = As<IAPOperation>(copy);
  if (!document || !from || !to) return E_FAIL;
  int count = 0;
  if (FAILED(from->GetNumConstraints(&count))) return E_FAIL;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPConstraint> constraint;
    if (FAILED(from->GetConstraint(i, &constraint)) || !constraint) return E_FAIL;
    if (FAILED(RebuildConstraint(document, constraint, to, FirstFeature(constraint, true),
                                 FirstFeature(constraint, false))))
      return E_FAIL;
  }
  return S_OK;
}

HRESULT CClipboardSlot::CopyCustomOperationData(IAPNode* source, IAPNode* copy) {
  CComPtr<IAPCustomOperation> from = As<IAPCustomOperation>(source), to = As<IAPCustomOperation>(copy);
  if (!from || !to) return E_FAIL;
  int references = 0;
  if (FAILED(from->GetNumReferences(&references))) return E_FAIL;
  for (int i = 0; i < references; ++i) {
    std::string key;
    CComPtr<IAPElement> target;
    if (FAILED(qx::model::ReadReference(from, i, key, target))) return E_FAIL;
    SetElementReference(source, to, key.c_str(), target);
  }
  int values = 0;
  if (FAILED(from->GetNumValues(&values))) return E_FAIL;
  for (int i = 0; i < values; ++i) {
    std::string key, label, value;
    if (FAILED(qx::model::ReadValue(from, i, key, label, value)) ||
        FAILED(to->AddValue(key.c_str(), label.c_str(), value.c_str())))
      return E_FAIL;
  }
  return S_OK;
}

void CClipboardSlot::CollectSourceOperations(IAPNode* node) {
  ForEachDescendant(node, [this](IAPNode* child) {
    for (REFIID iid : {IID_IAPAssemblyOperation, IID_IAPKinematicAssemblyOperation, IID_IAPMeasurementOperation,
                       IID_IAPCustomOperation}) {
      CComPtr<IUnknown> answer;
      if (SUCCEEDED(child->QueryInterface(iid, reinterpret_cast<void**>(&answer)))) m_sourceOperations.push_back(child);
    }
  });
}

void CClipboardSlot::RelinkCopiedOperations(IAPDocument* document, IAPNode* copy) const {
  if (!copy) return;
  // A copy holding more operations than were recorded pairs no further.
  std::size_t index = 0;
  auto source = [&]() -> IAPNode* { return index < m_sourceOperations.size() ? m_sourceOperations[index].p : nullptr; };
  ForEachDescendant(copy, [&](IAPNode* child) {
    for (REFIID iid : {IID_IAPAssemblyOperation, IID_IAPKinematicAssemblyOperation, IID_IAPMeasurementOperation}) {
      CComPtr<IUnknown> answer;
      if (FAILED(child->QueryInterface(iid, reinterpret_cast<void**>(&answer)))) continue;
      if (IAPNode* from = source()) RelinkCopiedOperation(document, from, child);
      ++index;
    }
    if (As<IAPCustomOperation>(child)) {
      if (IAPNode* from = source()) RelinkCopiedCustomOperation(document, from, child);
      ++index;
    }
  });
}

std::function<void()> CClipboardSlot::RelinkTakeBack(IAPNode* copy) {
  struct Counts {
    CComPtr<IAPOperation> operation;
    CComPtr<IAPCustomOperation> custom;
    int constraints = 0, references = 0, values = 0;
  };
  auto held = std::make_shared<std::vector<Counts>>();
  ForEachDescendant(copy, [&](IAPNode* child) {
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
