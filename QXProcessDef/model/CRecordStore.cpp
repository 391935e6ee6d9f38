#include "model/CRecordStore.h"

#include "model/ModelLookup.h"

CRecordStore::CRecordStore(CNodeData& record, int mode, REFCLSID elementClass)
    : m_record(record), m_mode(mode), m_class(elementClass) {}

CRecordStore::~CRecordStore() {
  if (m_committed) return;
  if (m_created) m_record.m_pElement = m_oldElement;
  // The undo works through the model, which can run out of memory as well;
  // thrown from here while another exception unwinds, that would end the
  // program. What could not be undone then stays as it is.
  try {
    Undo();
  } catch (...) {
  }
}

void CRecordStore::Undo() {
  if (m_detached && m_parentNode && m_node) {
    // Back to its old place, so a failed edit never loses the element.
    m_document->InsertChild(m_parentNode, m_node, m_index - 1);
  }
  if (m_created && m_node) m_document->DeleteNodeFromProcess(m_node);
}

HRESULT CRecordStore::Begin() {
  if (!m_document && FAILED(m_record.GetProcessDocument(&m_document))) return E_FAIL;
  // The element goes back under its parent, or a new one under it, only
  // while the parent is still in the process: one deleted (or cut out)
  // meanwhile would take it out of the process with it.
  if (m_mode != QX_RECORD_DEFAULT_FEATURE && IsInProcess(m_document, m_record.m_pParent) != S_OK) return E_FAIL;
  CComPtr<IAPElement> element;
  if (m_mode == QX_RECORD_EDIT) {
    m_parentNode = CComQIPtr<IAPNode>(m_record.m_pParent.p);
    m_node = CComQIPtr<IAPNode>(m_record.m_pElement.p);
    if (!m_parentNode || !m_node) return E_FAIL;
    // Still its parent's child: with the parent in the process, so is it.
    int index = -1;
    if (FAILED(m_parentNode->FindChild(m_node, &index)) || index < 0) return E_FAIL;
    m_index = index;
    // Its result does not stop the store; only a real detach needs undoing.
    // Set first: a model that throws after the detach is undone too (a
    // second insert of a child still in place is refused, no harm).
    m_detached = true;
    if (FAILED(m_document->RemoveChild(m_parentNode, m_node))) m_detached = false;
    element = m_record.m_pElement;
  } else {
    if (FAILED(m_document->CreateProcessElement(m_class, IID_IAPNode, reinterpret_cast<void**>(&m_node))) ||
        !m_node)
      return E_FAIL;
    m_created = true;
    m_oldElement = m_record.m_pElement;
    element = CComQIPtr<IAPElement>(m_node.p);
    if (!element) return E_FAIL;
  }
  m_record.m_pElement = element;
  return S_OK;
}

HRESULT CRecordStore::WriteTexts() {
  IAPElement* element = m_record.m_pElement;
  if (!element || !m_node) return E_FAIL;
  element->SetName(m_record.m_name);
  element->SetDescription(m_record.m_description);
  if (FAILED(m_node->SetNote(m_record.m_notes))) return E_FAIL;
  return S_OK;
}

HRESULT CRecordStore::Place() {
  if (m_mode == QX_RECORD_DEFAULT_FEATURE) return S_OK;
  CComQIPtr<IAPNode> parent(m_record.m_pParent.p);
  if (!parent || !m_node) return E_FAIL;
  if (m_mode == QX_RECORD_EDIT) {
    if (FAILED(m_document->InsertChild(parent, m_node, m_index - 1))) return E_FAIL;
    m_detached = false;
  } else {
    if (FAILED(m_document->AddChild(parent, m_node))) return E_FAIL;
  }
  return S_OK;
}

HRESULT CRecordStore::PlaceCreationAfter(int insertAfter) {
  if (m_mode == QX_RECORD_EDIT) return Place();
  CComQIPtr<IAPNode> parent(m_record.m_pParent.p);
  if (!parent || !m_node || FAILED(m_document->InsertChild(parent, m_node, insertAfter))) return E_FAIL;
  return S_OK;
}

HRESULT CRecordStore::PlaceAlwaysAfter(int insertAfter) {
  CComQIPtr<IAPNode> parent(m_record.m_pParent.p);
  if (!parent || !m_node || FAILED(m_document->InsertChild(parent, m_node, insertAfter))) return E_FAIL;
  m_detached = false;
  return S_OK;
}

void CRecordStore::Commit() { m_committed = true; }
