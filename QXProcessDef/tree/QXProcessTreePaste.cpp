// Paste and insert of the clipboard node: the parent/child rule, the
// search for references the new position would break, their confirmation
// and removal, the placing, and the re-linking of a pasted assembly copy.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/QXTreeText.h"
#include "frame/QXProcessTreeCtrl.h"
#include "model/WholeImport.h"
#include "model/QXDocumentOrder.h"
#include "tree/TreeModel.h"

using qx::tree::As;
using qx::tree::FirstParent;
using qx::frame::CannotRead;
using qx::tree::Identity;
using qx::tree::NewPointerList;
using qx::tree::NewUtilities;

namespace {
constexpr long kCategoryAssembly = 1;
constexpr long kCategoryFeature = 4;
constexpr long kCategoryOperation = 5;
constexpr const char* kPasteSearchFailed = "Validation failured on paste/insert information.";
}  // namespace

BOOL CQXProcessTreeCtrl::OnPaste(HTREEITEM item) {
  if (!item) return FALSE;
  if (!m_clipboardNode) return TRUE;
  if (!m_document) return FALSE;
  QXTreeItemData* data = ItemData(item);
  CComPtr<IAPNode> target = data ? As<IAPNode>(data->element) : nullptr;
  if (!target) return FALSE;
  int count = 0;
  if (FAILED(m_document->GetNumChildren(target, &count))) return FALSE;
  CComPtr<IAPElement> reference;
  if (count > 0) {
    CComPtr<IAPNode> last;
    if (FAILED(target->GetChild(count - 1, &last)) || !(reference = As<IAPElement>(last.p))) return FALSE;
  }
  PasteInto(item, reference, TRUE);
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnInsert(HTREEITEM item, BOOL after) {
  if (!item) return FALSE;
  if (!m_clipboardNode) return TRUE;
  if (!m_document) return FALSE;
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return FALSE;
  PasteInto(GetParentItem(item), data->element, after);
  return TRUE;
}

BOOL CQXProcessTreeCtrl::FindPasteAffectedElements(IAPElement* pasted, IAPElement* reference, bool inside,
                                                   bool after, QXReferenceMap* affected, bool* nothingAffected,
                                                   std::string* why) {
  auto fail = [why](std::string text) {
    if (why) *why = std::move(text);
    return FALSE;
  };
  if (nothingAffected) *nothingAffected = false;
  IAPDocument* document = m_document;
  if (!document) return fail("The tree has no document.");
  if (!pasted || !reference || !affected || !nothingAffected) return fail("Nothing was given to search.");
  QXReferenceMap found;
  if (As<IAPOperation>(pasted)) {
    if (!CollectReferences(pasted, kCategoryOperation, &found, why)) return FALSE;
  } else if (As<IAPFeature>(pasted)) {
    if (!CollectReferences(pasted, kCategoryFeature, &found, why)) return FALSE;
  } else if (CComPtr<IAPNode> group = As<IAPGroupNode>(pasted) ? As<IAPNode>(pasted) : nullptr) {
    int count = 0;
    if (HRESULT hr = group->GetNumChildren(&count); FAILED(hr)) return fail(CannotRead("The children of", pasted, hr));
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> child;
      if (HRESULT hr = group->GetChild(i, &child); FAILED(hr) || !child)
        return fail(CannotRead("A child of", pasted, hr));
      CComPtr<IAPElement> element = As<IAPElement>(child.p);
      if (As<IAPMeasurementOperation>(child.p) && element &&
          !CollectReferences(element, kCategoryOperation, &found, why))
        return FALSE;
    }
  } else if (!CollectReferences(pasted, kCategoryAssembly, &found, why)) {
    return FALSE;
  }
  if (found.empty()) {
    *nothingAffected = true;
    return TRUE;
  }

  // What every pair is judged against, worked out once.
  QXDocumentOrder order;
  if (!order.Build(document)) return fail("The order of the process tree cannot be read.");
  CComPtr<IAPNode> referenceNode = As<IAPNode>(reference);
  if (!referenceNode) return fail(CannotRead("The node interface of", reference, E_NOINTERFACE));
  // The operations that travel with the pasted node.
  CComPtr<IAPNode> pastedNode = As<IAPNode>(pasted);
  CComPtr<IAPUtilities> utilities = NewUtilities();
  CComPtr<IAPPointerList> travelling = NewPointerList();
  if (!pastedNode || !utilities || !travelling) return fail("No utilities object or pointer list could be made.");
  if (HRESULT hr = utilities->GetElementsByInterface(pastedNode, IID_IAPOperation, travelling); FAILED(hr))
    return fail(CannotRead("The operations below", pasted, hr));
  std::vector<IUnknown*> travellingIds;
  {
    int length = 0;
    if (HRESULT hr = travelling->GetLength(&length); FAILED(hr))
      return fail(CannotRead("The operations below", pasted, hr));
    for (int i = 0; i < length; ++i) {
      CComPtr<IUnknown> member;
      if (HRESULT hr = travelling->GetElement(i, IID_IUnknown, reinterpret_cast<void**>(&member)); FAILED(hr))
        return fail(CannotRead("The operations below", pasted, hr));
      travellingIds.push_back(member.p);  // the list keeps them alive
    }
    std::sort(travellingIds.begin(), travellingIds.end());
  }
  // The new parent, for the datum rule.
  CComPtr<IUnknown> newParent = inside ? Identity(reference) : Identity(FirstParent(referenceNode).p);
  if (!newParent) return fail(CannotRead("The parent of", reference, E_FAIL));
  const CComPtr<IUnknown> oldParent = Identity(m_clipboardParent.p);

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
      broken = opFirst && !std::binary_search(travellingIds.begin(), travellingIds.end(), op.p);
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
  return TRUE;
}

BOOL CQXProcessTreeCtrl::PasteInto(HTREEITEM parentItem, IAPElement* reference, BOOL after) {
  if (!m_clipboardNode) return TRUE;
  if (!m_document) return FALSE;
  CComPtr<IAPNode> held = m_clipboardNode;
  CComPtr<IAPElement> heldElement = As<IAPElement>(held.p);
  if (!heldElement) return FALSE;
  // The name the child rule may give the node is its own again unless the
  // paste ends whole: the slot holds the node as it did.
  std::string name;
  if (!qx::frame::ReadElementName(heldElement, name)) return FALSE;
  struct NameBack {
    IAPElement* element;
    const std::string& name;
    bool kept = false;
    ~NameBack() {
      if (kept) return;
      try {
        std::string now;
        if (qx::frame::ReadElementName(element, now) && now != name) element->SetName(name.c_str());
      } catch (...) {
      }
    }
  } nameBack{heldElement, name};
  std::string message;
  const size_t refusedBefore = m_rejectedNodes.size();
  if (!CheckChildRule(parentItem, heldElement, message)) {
    // The node waits in the slot: it is no refused node of the document.
    if (m_rejectedNodes.size() > refusedBefore) m_rejectedNodes.pop_back();
    ::MessageBox(nullptr, message.c_str(), "Warning", MB_TASKMODAL | MB_ICONEXCLAMATION);
    return TRUE;
  }
  // Past the tree's limits the document would not read again: the node
  // waits in the slot.
  QXTreeLimits::Growth growth;
  if (!QXTreeLimits::Measure(held, true, &growth)) return FALSE;
  if (!KeepsTreeLimits(parentItem, growth, "The node cannot be pasted there")) return TRUE;
  QXTreeItemData* parentData = parentItem ? ItemData(parentItem) : nullptr;
  if (!parentData || !parentData->element) return FALSE;
  CComPtr<IAPElement> parentElement = parentData->element;

  // An empty parent stands for the new position itself.
  QXReferenceMap affected;
  bool nothingAffected = false;
  std::string why;
  if (!FindPasteAffectedElements(heldElement, reference ? reference : parentElement.p, reference == nullptr,
                                 after != FALSE, &affected, &nothingAffected, &why)) {
    TellSearchFailure(kPasteSearchFailed, "Error", why);
    return FALSE;
  }
  if (!nothingAffected) {
    const HRESULT confirmed = ConfirmAffectedElements(affected, &why);
    if (FAILED(confirmed)) {
      TellSearchFailure(kPasteSearchFailed, "Error", why);
      return FALSE;
    }
    if (confirmed != S_OK) return TRUE;
    if (!RemoveReferences(affected)) return FALSE;
  }
  CComPtr<IAPNode> parentNode = As<IAPNode>(parentElement.p);
  if (!parentNode) return FALSE;
  // From here the paste is whole or leaves none of itself, however it ends
  // (a model call that fails, memory that runs out, in the tree's handling
  // of the node as well): the node placed is detached again, what was done
  // to it is given back, and the slot holds it as it did.
  WholeImport paste(m_document, parentNode, held);
  if (As<IAPFeature>(parentElement.p)) {
    if (CComPtr<IAPPointFeature> point = As<IAPPointFeature>(held.p)) {
      CComPtr<IAPFeature> feature = As<IAPFeature>(held.p);
      int count = 0;
      if (!feature || FAILED(feature->GetNumTolerances(&count))) return FALSE;
      // A point under a feature carries no tolerances; its own come back,
      // in their order, with the point to the slot.
      auto had = std::make_shared<std::vector<CComPtr<IAPTolerance>>>();
      had->reserve(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) {
        CComPtr<IAPTolerance> tolerance;
        if (FAILED(feature->GetTolerance(i, &tolerance)) || !tolerance) return FALSE;
        had->push_back(tolerance);
      }
      paste.AlsoUndo([feature, had] {
        int left = 0;
        if (FAILED(feature->GetNumTolerances(&left))) return;
        for (int i = 0; i < left; ++i) feature->RemoveToleranceByIndex(0);
        for (const CComPtr<IAPTolerance>& tolerance : *had) feature->AddTolerance(tolerance);
      });
      for (int i = 0; i < count; ++i)
        if (FAILED(feature->RemoveToleranceByIndex(0))) return FALSE;
    }
  }
  if (reference) {
    CComPtr<IAPNode> referenceNode = As<IAPNode>(reference);
    int index = -1;
    if (!referenceNode || FAILED(parentNode->FindChild(referenceNode, &index)) || index < 0) return FALSE;
    if (!after) --index;
    if (FAILED(m_document->InsertChild(parentNode, held, index))) return FALSE;
  } else if (FAILED(m_document->AddChild(parentNode, held))) {
    return FALSE;
  }
  if (m_clipboardState && As<IAPAssembly>(held.p)) {
    paste.AlsoUndo(RelinkTakeBack(held));
    int index = 0;
    RelinkCopiedOperations(held, &index);
  }
  // What the relinking added is in the save too: the view can still save
  // once the paste is whole, or the paste goes.
  KeepRoomToSave();
  paste.Keep();
  nameBack.kept = true;
  m_clipboardNode = nullptr;
  m_clipboardParent = nullptr;
  m_clipboardState = 0;
  m_sourceOperations.clear();
  return TRUE;
}
