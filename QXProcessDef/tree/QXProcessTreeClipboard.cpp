// Cut and copy into the tree's clipboard slot, and the fix-ups that make a
// copy whole: its parts' tolerances on the copy's own DRFs, its operations'
// constraints, its custom operations' references and values. The copy flag
// says whether the slot holds a copy, and so follows the slot.
#include <string>

#include "frame/QXProcessTreeCtrl.h"
#include "tree/TreeModel.h"
#include "tree/TreeText.h"

using qx::tree::As;
using qx::tree::Identity;

namespace {
constexpr const char* kLosesCutItem = "Continuing with this operation will cause \nloss of the previously cut item.";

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
  qx::tree::ForEachDescendant(copy, letGo);
  return whole;
}
}  // namespace

namespace qx::tree {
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
}  // namespace qx::tree

HRESULT CQXProcessTreeCtrl::ConfirmLosingCutNode(QXReferenceMap* affected, std::string* why) {
  // Only a cut node is referred to from the document; a copy is not.
  if (!m_clipboardNode || m_clipboardState || !affected) return S_OK;
  CComPtr<IAPElement> element = As<IAPElement>(m_clipboardNode.p);
  bool nothingAffected = false;
  if (!element) {
    if (why) *why = "The cut item is no element.";
    return E_FAIL;
  }
  if (!FindAffectedElements(element, affected, &nothingAffected, why)) return E_FAIL;
  return nothingAffected ? S_OK : ConfirmAffectedElements(*affected, why);
}

// Asked before a cut node is replaced: OK and the references confirmed (or
// none) go on; a failed search is told as a delete's and stops too.
HRESULT CQXProcessTreeCtrl::MayLoseCutNode(const char* caption, QXReferenceMap* losing) {
  if (::MessageBox(nullptr, kLosesCutItem, caption, qx::tree::kBoxOkCancel) == IDCANCEL) return S_FALSE;
  std::string why;
  const HRESULT confirmed = ConfirmLosingCutNode(losing, &why);
  if (FAILED(confirmed)) TellSearchFailure("Validation failure on data to be deleted.", "Warning", why);
  return confirmed;
}

bool CQXProcessTreeCtrl::ReleaseClipboardNode(const QXReferenceMap& affected) {
  if (m_clipboardNode && !m_clipboardState) {
    // Lost, it must take the document's references to it along, as a
    // delete does: left alone they would name elements of no part.
    if (!m_document || !ClearDrfReferences(affected) || FAILED(m_document->DeleteNodeFromProcess(m_clipboardNode)))
      return false;
  } else if (m_clipboardNode && !LetGoOfOutsideNames(m_clipboardNode)) {
    return false;
  }
  m_clipboardNode = nullptr;
  m_clipboardParent = nullptr;
  m_sourceOperations.clear();
  return true;
}

BOOL CQXProcessTreeCtrl::OnCut(HTREEITEM item) {
  if (!m_document) return FALSE;
  QXReferenceMap losing;
  if (m_clipboardNode)
    if (const HRESULT may = MayLoseCutNode("Second Cut Before Paste", &losing); may != S_OK) return SUCCEEDED(may);
  QXTreeItemData* data = ItemData(item);
  CComPtr<IAPNode> node = data ? As<IAPNode>(data->element) : nullptr;
  if (!node) return FALSE;
  CComPtr<IAPNode> parent;
  if (FAILED(m_document->GetParent(node, 0, &parent)) || !parent) return FALSE;
  // Detached first: a node still attached must not wait in the slot for a
  // paste that would give it a second parent.
  if (FAILED(m_document->RemoveChild(parent, node))) return FALSE;
  // Should the release fail, the node held so far is only dropped.
  ReleaseClipboardNode(losing);
  m_clipboardNode = node;
  m_clipboardParent = parent;
  m_clipboardState = 0;
  m_sourceOperations.clear();
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnCopy(HTREEITEM item) {
  if (!item || !m_document) return FALSE;
  // Replacing a cut node loses it: asked as Cut asks.
  QXReferenceMap losing;
  if (m_clipboardNode && !m_clipboardState)
    if (const HRESULT may = MayLoseCutNode("Second Cut Before Paste", &losing); may != S_OK) return SUCCEEDED(may);
  if (!ReleaseClipboardNode(losing)) return FALSE;
  m_clipboardState = 0;
  QXTreeItemData* data = ItemData(item);
  CComPtr<IAPNode> source = data ? As<IAPNode>(data->element) : nullptr;
  if (!source) return FALSE;
  CComPtr<IAPNode> parent;
  if (FAILED(m_document->GetParent(source, 0, &parent)) || !parent) return FALSE;
  CComPtr<IAPNode> copy;
  // A copy the model could not make for want of memory is the command's
  // failure, not a quiet one.
  if (FAILED(qx::ThrowIfOutOfMemory(m_document->CopyNode(source, &copy, 1))) || !copy) return FALSE;
  m_clipboardNode = copy;
  m_clipboardParent = parent;
  m_clipboardState = 1;
  // Memory that runs out in the fix-ups leaves no copy half made in the
  // slot: the copy failed.
  struct Unfinished {
    CQXProcessTreeCtrl& tree;
    bool finished = false;
    ~Unfinished() {
      if (finished) return;
      tree.m_clipboardNode = nullptr;
      tree.m_clipboardParent = nullptr;
      tree.m_sourceOperations.clear();
    }
  } unfinished{*this};

  auto both = [&](REFIID iid) {
    CComPtr<IUnknown> a, b;
    return SUCCEEDED(source->QueryInterface(iid, reinterpret_cast<void**>(&a))) &&
           SUCCEEDED(copy->QueryInterface(iid, reinterpret_cast<void**>(&b)));
  };
  if (both(IID_IAPAssembly)) {
    FixupCopiedAssembly(source, copy);
    CollectSourceOperations(source);
  }
  if (both(IID_IAPPart)) FixupCopiedPartDrfs(As<IAPPart>(source.p), As<IAPPart>(copy.p));
  for (REFIID iid : {IID_IAPAssemblyOperation, IID_IAPKinematicAssemblyOperation, IID_IAPMeasurementOperation})
    if (both(iid)) CopyOperationConstraints(source, copy);
  if (both(IID_IAPCustomOperation)) {
    int sourceKind = 0, copyKind = 0;
    As<IAPCustomOperation>(source.p)->GetKind(&sourceKind);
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
          CopyOperationConstraints(from, to);
      }
    }
  }
  unfinished.finished = true;
  return TRUE;
}

HRESULT CQXProcessTreeCtrl::FixupCopiedAssembly(IAPNode* source, IAPNode* copy) {
  if (!m_document || !As<IAPElement>(source) || !As<IAPElement>(copy)) return E_FAIL;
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
    if (FAILED(m_document->GetNumChildren(from, &count))) return false;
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
    if (FAILED(m_document->GetChild(at.from, i, &from)) || FAILED(m_document->GetChild(at.to, i, &to)) || !from ||
        !to)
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

BOOL CQXProcessTreeCtrl::FixupCopiedPartDrfs(IAPPart* source, IAPPart* copy) {
  CComPtr<IAPNode> sourceNode = As<IAPNode>(source), copyNode = As<IAPNode>(copy);
  if (!sourceNode || !copyNode) return FALSE;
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
  if (FAILED(sourceNode->GetNumChildren(&children))) return FALSE;
  for (int c = 0; c < children; ++c) {
    CComPtr<IAPNode> from, to;
    if (FAILED(sourceNode->GetChild(c, &from)) || FAILED(copyNode->GetChild(c, &to))) return FALSE;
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
      if (!fromGdt2 || FAILED(fromGdt2->GetCompositeType(&composite))) return FALSE;
      if (composite == 2 || composite == 3) {
        CComPtr<IAPGdtTolerance2> toGdt2 = As<IAPGdtTolerance2>(toGdt.p);
        if (!toGdt2) return FALSE;
        CComPtr<IAPDrf> lower;
        if (SUCCEEDED(fromGdt2->GetLowerDrf(&lower))) move(lower, [&](IAPDrf* d) { toGdt2->SetLowerDrf(d); });
      }
    }
  }
  return TRUE;
}

HRESULT CQXProcessTreeCtrl::CopyOperationConstraints(IAPNode* source, IAPNode* copy) {
  CComPtr<IAPOperation> from = As<IAPOperation>(source), to = As<IAPOperation>(copy);
  if (!m_document || !from || !to) return E_FAIL;
  int count = 0;
  if (FAILED(from->GetNumConstraints(&count))) return E_FAIL;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPConstraint> constraint;
    if (FAILED(from->GetConstraint(i, &constraint)) || !constraint) return E_FAIL;
    if (FAILED(qx::tree::RebuildConstraint(m_document, constraint, to, FirstFeature(constraint, true),
                                           FirstFeature(constraint, false))))
      return E_FAIL;
  }
  return S_OK;
}

HRESULT CQXProcessTreeCtrl::CopyCustomOperationData(IAPNode* source, IAPNode* copy) {
  CComPtr<IAPCustomOperation> from = As<IAPCustomOperation>(source), to = As<IAPCustomOperation>(copy);
  if (!from || !to) return E_FAIL;
  int references = 0;
  if (FAILED(from->GetNumReferences(&references))) return E_FAIL;
  for (int i = 0; i < references; ++i) {
    std::string key;
    CComPtr<IAPElement> target;
    if (FAILED(qx::tree::ReadReference(from, i, key, target))) return E_FAIL;
    SetElementReference(source, to, key.c_str(), target);
  }
  int values = 0;
  if (FAILED(from->GetNumValues(&values))) return E_FAIL;
  for (int i = 0; i < values; ++i) {
    std::string key, label, value;
    if (FAILED(qx::tree::ReadValue(from, i, key, label, value)) ||
        FAILED(to->AddValue(key.c_str(), label.c_str(), value.c_str())))
      return E_FAIL;
  }
  return S_OK;
}

void CQXProcessTreeCtrl::CollectSourceOperations(IAPNode* node) {
  qx::tree::ForEachDescendant(node, [this](IAPNode* child) {
    for (REFIID iid : {IID_IAPAssemblyOperation, IID_IAPKinematicAssemblyOperation, IID_IAPMeasurementOperation,
                       IID_IAPCustomOperation}) {
      CComPtr<IUnknown> answer;
      if (SUCCEEDED(child->QueryInterface(iid, reinterpret_cast<void**>(&answer)))) m_sourceOperations.push_back(child);
    }
  });
}
