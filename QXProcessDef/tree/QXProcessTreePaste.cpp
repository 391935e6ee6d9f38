// Paste and insert of the clipboard node: the parent/child rule, the tree's
// limits, and the confirmation of the references the new position would
// break; the search, the removal and the placing are the model's
// (model/CReferenceSearch, model/CPasteEdit).
#include <string>

#include "frame/QXProcessTreeCtrl.h"
#include "model/CPasteEdit.h"
#include "tree/TreeModel.h"

using qx::tree::As;

namespace {
constexpr const char* kPasteSearchFailed = "Validation failured on paste/insert information.";
}  // namespace

BOOL CQXProcessTreeCtrl::OnPaste(HTREEITEM item) {
  if (!item) return FALSE;
  if (!m_slot.Node()) return TRUE;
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
  if (!m_slot.Node()) return TRUE;
  if (!m_document) return FALSE;
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return FALSE;
  PasteInto(GetParentItem(item), data->element, after);
  return TRUE;
}

BOOL CQXProcessTreeCtrl::PasteInto(HTREEITEM parentItem, IAPElement* reference, BOOL after) {
  if (!m_slot.Node()) return TRUE;
  if (!m_document) return FALSE;
  // Begun before the child rule, which may rename the node: unless the
  // paste ends whole, the slot holds the node as it did.
  CPasteEdit paste(m_document, m_slot);
  if (!paste.Started()) return FALSE;
  CComPtr<IAPElement> heldElement = As<IAPElement>(m_slot.Node());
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
  if (!QXTreeLimits::Measure(m_slot.Node(), true, &growth)) return FALSE;
  if (!KeepsTreeLimits(parentItem, growth, "The node cannot be pasted there")) return TRUE;
  QXTreeItemData* parentData = parentItem ? ItemData(parentItem) : nullptr;
  if (!parentData || !parentData->element) return FALSE;
  CComPtr<IAPElement> parentElement = parentData->element;
  CComPtr<IAPNode> parentNode = As<IAPNode>(parentElement.p);
  CComPtr<IAPNode> referenceNode = As<IAPNode>(reference);
  if (!parentNode || (reference && !referenceNode)) return FALSE;

  // An empty parent stands for the new position itself.
  const CReferenceSearch search = Search();
  QXReferenceMap affected;
  bool nothingAffected = false;
  std::string why;
  if (!search.FindPasteAffectedElements(heldElement, reference ? reference : parentElement.p, reference == nullptr,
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
  }
  // From the confirmed references' removal on, the paste is whole or
  // leaves none of itself, however it ends (a model call that fails,
  // memory that runs out, in the tree's handling of the node as well).
  if (!paste.Place(parentNode, referenceNode, after != FALSE, affected, search)) return FALSE;
  // What the paste placed is in the save too: the view can still save
  // once the paste is whole, or the paste goes.
  KeepRoomToSave();
  paste.Keep();
  return TRUE;
}
