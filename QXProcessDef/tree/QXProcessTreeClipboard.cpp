// Cut and copy into the tree's clipboard slot: the questions before a cut
// node is lost, and the commands. The slot itself, a copy's fix-ups and
// the loss of a node are the model's (model/CClipboardSlot).
#include <string>

#include "frame/QXProcessTreeCtrl.h"
#include "tree/TreeModel.h"

using qx::tree::As;

namespace {
constexpr const char* kLosesCutItem = "Continuing with this operation will cause \nloss of the previously cut item.";
}  // namespace

HRESULT CQXProcessTreeCtrl::ConfirmLosingCutNode(QXReferenceMap* affected, std::string* why) {
  // Only a cut node is referred to from the document; a copy is not.
  if (!m_slot.Node() || m_slot.CopyFlag() || !affected) return S_OK;
  CComPtr<IAPElement> element = As<IAPElement>(m_slot.Node());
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

bool CQXProcessTreeCtrl::ReleaseClipboardNode() { return m_slot.Release(m_document); }

BOOL CQXProcessTreeCtrl::OnCut(HTREEITEM item) {
  if (!m_document) return FALSE;
  QXReferenceMap losing;
  if (m_slot.Node())
    if (const HRESULT may = MayLoseCutNode("Second Cut Before Paste", &losing); may != S_OK) return SUCCEEDED(may);
  QXTreeItemData* data = ItemData(item);
  CComPtr<IAPNode> node = data ? As<IAPNode>(data->element) : nullptr;
  if (!node) return FALSE;
  CComPtr<IAPNode> parent;
  if (FAILED(m_document->GetParent(node, 0, &parent)) || !parent) return FALSE;
  return m_slot.Cut(m_document, node, parent) ? TRUE : FALSE;
}

BOOL CQXProcessTreeCtrl::OnCopy(HTREEITEM item) {
  if (!item || !m_document) return FALSE;
  // Replacing a cut node loses it: asked as Cut asks.
  QXReferenceMap losing;
  if (m_slot.Node() && !m_slot.CopyFlag())
    if (const HRESULT may = MayLoseCutNode("Second Cut Before Paste", &losing); may != S_OK) return SUCCEEDED(may);
  QXTreeItemData* data = ItemData(item);
  CComPtr<IAPNode> source = data ? As<IAPNode>(data->element) : nullptr;
  if (!source) return FALSE;
  CComPtr<IAPNode> parent;
  if (FAILED(m_document->GetParent(source, 0, &parent)) || !parent) return FALSE;
  return m_slot.Copy(m_document, source, parent) ? TRUE : FALSE;
}
