#include "model/CClipboardSlot.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/ModelTexts.h"
#include "model/ModelWalk.h"
#include "model/WholeCut.h"

using qx::As;
using qx::Identity;
using qx::model::FirstParent;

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

// A copy let go of before it is placed still names features through the
// constraints and references it was given: it lets go of them, so that
// none stands against a later delete, paste or save. Taking one off needs
// no memory, so this runs as an unfinished copy is dropped too. false when
// one could not be taken off.
bool LetGoOf(const std::vector<CComPtr<IUnknown>>& holders) noexcept {
  bool whole = true;
  for (const CComPtr<IUnknown>& holder : holders) {
    try {
      if (CComPtr<IAPOperation> op = As<IAPOperation>(holder.p)) {
        int count = 0;
        if (FAILED(op->GetNumConstraints(&count))) whole = false;
        while (count-- > 0)
          if (FAILED(op->RemoveConstraintByIndex(count))) whole = false;
      }
      if (CComPtr<IAPCustomOperation> custom = As<IAPCustomOperation>(holder.p)) {
        int count = 0;
        if (FAILED(custom->GetNumReferences(&count))) whole = false;
        while (count-- > 0)
          if (FAILED(custom->RemoveReference(count))) whole = false;
      }
    } catch (...) {
      whole = false;
    }
  }
  return whole;
}

// Whether target is an ancestor of the node of origin. false with *ok
// cleared when a parent is no element.
bool IsAncestor(IUnknown* origin, IAPElement* target, bool* ok) {
  *ok = true;
  CComPtr<IAPNode> node = As<IAPNode>(origin);
  if (!node) return *ok = false;
  for (CComPtr<IAPNode> at = node;;) {
    CComPtr<IAPNode> parent;
    if (FAILED(at->GetParent(0, &parent)) || !parent) return false;
    CComPtr<IAPElement> element = As<IAPElement>(parent.p);
    if (!element) return *ok = false;
    if (element.p == target) return true;
    at = parent;
  }
}

// Sets a keyed reference of holder as the operation of origin names judged:
// through IAPCustomOperation4 when judged is an ancestor of origin; a null
// target clears the key. The target set is judged itself, or the copy's
// counterpart of it.
HRESULT SetElementReference(IUnknown* origin, IAPCustomOperation* holder, const char* key, IAPElement* judged,
                            IAPElement* target) {
  if (!holder) return E_POINTER;
  if (!target) return holder->SetReference(key, nullptr);
  bool ok = true;
  const bool ancestor = IsAncestor(origin, judged, &ok);
  if (!ok) return E_FAIL;
  if (!ancestor) return holder->SetReference(key, target);
  CComPtr<IAPCustomOperation4> holder4 = As<IAPCustomOperation4>(holder);
  if (!holder4) return E_FAIL;
  return holder4->SetReference(key, target);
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

// The fix-ups of one copy. Each operation or custom operation of the copy
// is listed among the holders before it is given anything, so that a copy
// dropped at any point lets go of all it was given. Inside a copied
// assembly every element of the copied subtree is named by its copy's
// counterpart; what lies outside the subtree stays the source's.
class CopyFixups {
 public:
  CopyFixups(IAPDocument* document, std::vector<CComPtr<IUnknown>>& holders)
      : m_document(document), m_holders(holders) {}

  HRESULT FixupCopiedAssembly(IAPNode* source, IAPNode* copy);
  static bool FixupCopiedPartDrfs(IAPPart* source, IAPPart* copy);
  HRESULT CopyOperationConstraints(IAPNode* source, IAPNode* copy);
  HRESULT CopyCustomOperationData(IAPNode* source, IAPNode* copy);

 private:
  // The copy's counterpart of a source element, as Itf; null for one
  // outside the copied subtree.
  template <class Itf>
  CComPtr<Itf> Counterpart(IUnknown* element) const {
    if (!element || m_counterparts.empty()) return nullptr;
    auto it = m_counterparts.find(Identity(element).p);
    return it == m_counterparts.end() ? nullptr : As<Itf>(it->second.p);
  }
  template <class Itf>
  CComPtr<Itf> Named(Itf* element) const {
    CComPtr<Itf> counterpart = Counterpart<Itf>(element);
    return counterpart ? counterpart : CComPtr<Itf>(element);
  }
  void Hold(IUnknown* holder) { m_holders.emplace_back(holder); }

  IAPDocument* m_document;
  std::vector<CComPtr<IUnknown>>& m_holders;
  std::unordered_map<IUnknown*, CComPtr<IAPNode>> m_counterparts;
};

HRESULT CopyFixups::FixupCopiedAssembly(IAPNode* source, IAPNode* copy) {
  if (!m_document || !As<IAPElement>(source) || !As<IAPElement>(copy)) return E_FAIL;
  // The two trees side by side (children in the same order), each node
  // paired with its counterpart; a list rather than a call a level, as
  // trees may be deep.
  std::vector<std::pair<CComPtr<IAPNode>, CComPtr<IAPNode>>> pairs{{source, copy}};
  m_counterparts.emplace(Identity(source).p, copy);
  for (std::size_t at = 0; at < pairs.size(); ++at) {
    CComPtr<IAPNode> from = pairs[at].first, to = pairs[at].second;
    int count = 0;
    if (FAILED(m_document->GetNumChildren(from, &count))) return E_FAIL;
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> fromChild, toChild;
      if (FAILED(m_document->GetChild(from, i, &fromChild)) || FAILED(m_document->GetChild(to, i, &toChild)) ||
          !fromChild || !toChild || !As<IAPElement>(fromChild.p) || !As<IAPElement>(toChild.p))
        return E_FAIL;
      // A node shared by two parents of the subtree is walked once.
      if (!m_counterparts.emplace(Identity(fromChild.p).p, toChild).second) continue;
      pairs.emplace_back(fromChild, toChild);
    }
  }
  // Parts at every depth below the assembly.
  for (const auto& [from, to] : pairs) {
    CComPtr<IAPPart> fromPart = As<IAPPart>(from.p), toPart = As<IAPPart>(to.p);
    if (fromPart && toPart && from.p != source) FixupCopiedPartDrfs(fromPart, toPart);
  }
  // Then every operation of the copy, on the copy's features. A failing
  // one leaves the others whole.
  HRESULT result = S_OK;
  for (const auto& [from, to] : pairs) {
    if (from.p == source) continue;
    for (REFIID iid : {IID_IAPAssemblyOperation, IID_IAPKinematicAssemblyOperation, IID_IAPMeasurementOperation}) {
      CComPtr<IUnknown> a, b;
      if (SUCCEEDED(from->QueryInterface(iid, reinterpret_cast<void**>(&a))) &&
          SUCCEEDED(to->QueryInterface(iid, reinterpret_cast<void**>(&b))) && FAILED(CopyOperationConstraints(from, to)))
        result = E_FAIL;
    }
    if (As<IAPCustomOperation>(from.p) && As<IAPCustomOperation>(to.p) && FAILED(CopyCustomOperationData(from, to)))
      result = E_FAIL;
  }
  return result;
}

bool CopyFixups::FixupCopiedPartDrfs(IAPPart* source, IAPPart* copy) {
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

HRESULT CopyFixups::CopyOperationConstraints(IAPNode* source, IAPNode* copy) {
  CComPtr<IAPOperation> from = As<IAPOperation>(source), to = As<IAPOperation>(copy);
  if (!m_document || !from || !to) return E_FAIL;
  int count = 0;
  if (FAILED(from->GetNumConstraints(&count))) return E_FAIL;
  if (count > 0) Hold(to);
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPConstraint> constraint;
    if (FAILED(from->GetConstraint(i, &constraint)) || !constraint) return E_FAIL;
    CComPtr<IAPFeature> object = FirstFeature(constraint, true), target = FirstFeature(constraint, false);
    if (FAILED(RebuildConstraint(m_document, constraint, to, Named(object.p), Named(target.p)))) return E_FAIL;
  }
  return S_OK;
}

HRESULT CopyFixups::CopyCustomOperationData(IAPNode* source, IAPNode* copy) {
  CComPtr<IAPCustomOperation> from = As<IAPCustomOperation>(source), to = As<IAPCustomOperation>(copy);
  if (!from || !to) return E_FAIL;
  int references = 0;
  if (FAILED(from->GetNumReferences(&references))) return E_FAIL;
  if (references > 0) Hold(to);
  for (int i = 0; i < references; ++i) {
    std::string key;
    CComPtr<IAPElement> target;
    if (FAILED(qx::model::ReadReference(from, i, key, target))) return E_FAIL;
    SetElementReference(source, to, key.c_str(), target, Named(target.p));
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
  int index = -1;
  if (FAILED(parent->FindChild(node, &index)) || index < 0) return false;
  // Detached first: a node still attached must not wait in the slot for a
  // paste that would give it a second parent. Until the slot holds it, it
  // goes back to its place.
  WholeCut back(document, parent, node, index);
  if (FAILED(document->RemoveChild(parent, node))) return false;
  if (!Release(document)) return false;
  back.Keep();
  m_node = node;
  m_parent = parent;
  m_copy = 0;
  return true;
}

bool CClipboardSlot::Copy(IAPDocument* document, IAPNode* source, IAPNode* parent) {
  if (!document || !source || !parent) return false;
  CComPtr<IAPNode> copy;
  // A copy the model could not make for want of memory is the command's
  // failure, not a quiet one.
  if (FAILED(qx::ThrowIfOutOfMemory(document->CopyNode(source, &copy, 1))) || !copy) return false;
  // Until the slot holds it, the copy lets go of what it was given however
  // the command ends: memory that runs out leaves no copy half made.
  std::vector<CComPtr<IUnknown>> holders;
  struct Unheld {
    std::vector<CComPtr<IUnknown>>& holders;
    bool held = false;
    ~Unheld() {
      if (!held) LetGoOf(holders);
    }
  } unheld{holders};

  CopyFixups fixups(document, holders);
  auto both = [&](REFIID iid) {
    CComPtr<IUnknown> a, b;
    return SUCCEEDED(source->QueryInterface(iid, reinterpret_cast<void**>(&a))) &&
           SUCCEEDED(copy->QueryInterface(iid, reinterpret_cast<void**>(&b)));
  };
  if (both(IID_IAPAssembly)) fixups.FixupCopiedAssembly(source, copy);
  if (both(IID_IAPPart)) CopyFixups::FixupCopiedPartDrfs(As<IAPPart>(source), As<IAPPart>(copy.p));
  for (REFIID iid : {IID_IAPAssemblyOperation, IID_IAPKinematicAssemblyOperation, IID_IAPMeasurementOperation})
    if (both(iid)) fixups.CopyOperationConstraints(source, copy);
  if (both(IID_IAPCustomOperation)) {
    int sourceKind = 0, copyKind = 0;
    As<IAPCustomOperation>(source)->GetKind(&sourceKind);
    As<IAPCustomOperation>(copy.p)->GetKind(&copyKind);
    if ((sourceKind == 1 || sourceKind == 2) && sourceKind == copyKind) fixups.CopyCustomOperationData(source, copy);
  }
  if (both(IID_IAPGroupNode)) {
    int count = 0;
    if (SUCCEEDED(source->GetNumChildren(&count))) {
      for (int i = 0; i < count; ++i) {
        CComPtr<IAPNode> from, to;
        if (FAILED(source->GetChild(i, &from)) || FAILED(copy->GetChild(i, &to))) break;
        if (As<IAPMeasurementOperation>(from.p) && As<IAPMeasurementOperation>(to.p))
          fixups.CopyOperationConstraints(from, to);
      }
    }
  }
  // What the slot held gives way only to a whole copy.
  if (!Release(document)) return false;
  m_node = copy;
  m_parent = parent;
  m_copy = 1;
  m_holders.swap(holders);
  unheld.held = true;
  return true;
}

bool CClipboardSlot::Release(IAPDocument* document) {
  if (m_node && !m_copy) {
    // Lost, it leaves the process as a deleted node does, and whatever
    // names it hears it. The model's delete is whole or changes nothing.
    if (!document || FAILED(document->DeleteNodeFromProcess(m_node))) return false;
  } else if (m_node && !LetGoOf(m_holders)) {
    return false;
  }
  Forget();
  return true;
}

bool CClipboardSlot::RelinkCopiedPartDrfs(IAPPart* source, IAPPart* copy) {
  return CopyFixups::FixupCopiedPartDrfs(source, copy);
}

void CClipboardSlot::Placed() {
  Forget();
  m_copy = 0;
}

void CClipboardSlot::Forget() {
  m_node = nullptr;
  m_parent = nullptr;
  m_holders.clear();
}
