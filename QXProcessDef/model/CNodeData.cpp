/*
 * Holds the texts and model pointers that the record types share, and reads the texts from the
 * element. The setters and getters return S_OK throughout, which lets the derived records chain
 * them in FAILED tests. LoadTexts builds on LoadNameAndDescription and adds the note of elements
 * that are nodes.
 */
#include "model/CNodeData.h"

#include <string>

#include "model/ModelLookup.h"

CNodeData::CNodeData(int nodeType, IAPElement* element, IProcessViewManager* view, IAPElement* parent)
    : m_nodeType(nodeType), m_pView(view), m_pParent(parent), m_pElement(element) {}

HRESULT CNodeData::SetName(CString text) {
  m_name = std::move(text);
  return S_OK;
}
HRESULT CNodeData::GetName(CString* out) const {
  // A null pointer is skipped and still gives S_OK, so a caller can leave out what it does not
  // need; the other getters here do the same.
  if (out) *out = m_name;
  return S_OK;
}
HRESULT CNodeData::SetDescription(CString text) {
  m_description = std::move(text);
  return S_OK;
}
HRESULT CNodeData::GetDescription(CString* out) const {
  if (out) *out = m_description;
  return S_OK;
}
HRESULT CNodeData::SetNotes(CString text) {
  m_notes = std::move(text);
  return S_OK;
}
HRESULT CNodeData::GetNotes(CString* out) const {
  if (out) *out = m_notes;
  return S_OK;
}
HRESULT CNodeData::SetNodeType(int type) {
  m_nodeType = type;
  return S_OK;
}
HRESULT CNodeData::GetNodeType(int* out) const {
  if (out) *out = m_nodeType;
  return S_OK;
}
HRESULT CNodeData::SetView(IProcessViewManager* view) {
  m_pView = view;
  return S_OK;
}
HRESULT CNodeData::SetParent(IAPElement* parent) {
  m_pParent = parent;
  return S_OK;
}
HRESULT CNodeData::SetElement(IAPElement* element) {
  m_pElement = element;
  return S_OK;
}

HRESULT CNodeData::LoadNameAndDescription() {
  // Each text is read into a local first, so a failing read leaves the field it was meant for
  // unchanged.
  CString text;
  if (FAILED(ReadElementName(m_pElement, &text))) return E_FAIL;
  m_name = text;
  if (FAILED(ReadElementDescription(m_pElement, &text))) return E_FAIL;
  m_description = text;
  return S_OK;
}

HRESULT CNodeData::LoadTexts(HRESULT notANode) {
  if (!m_pElement) return E_FAIL;
  if (FAILED(LoadNameAndDescription())) return E_FAIL;
  CComQIPtr<IAPNode> node(m_pElement.p);
  // Name and description are already in the record here. The caller decides what missing notes
  // mean: a measurement group passes S_FALSE, the default is E_FAIL.
  if (!node) return notANode;
  if (FAILED(ReadNodeNote(node, &m_notes))) return E_FAIL;
  return S_OK;
}

HRESULT CNodeData::GetProcessDocument(IAPDocument** document) const {
  if (!document) return E_POINTER;
  *document = nullptr;
  if (!m_pView) return E_FAIL;
  CComPtr<IProcessDocManager> manager;
  if (FAILED(m_pView->GetProcessDoc(&manager)) || !manager) return E_FAIL;
  // On success the caller owns the reference. A pointer delivered along with a failure is
  // released, so E_FAIL comes with null.
  if (FAILED(manager->GetAPDocInterface(document)) || !*document) {
    if (*document) (*document)->Release();
    *document = nullptr;
    return E_FAIL;
  }
  return S_OK;
}
