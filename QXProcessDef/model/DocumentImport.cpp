/*
 * Trims a second document to its first root and imports it under a node, with WholeImport guarding
 * the result. KeepFirstRoot changes the second document itself, so it belongs before Import.
 */
#include "model/DocumentImport.h"

#include "common/ComObjects.h"
#include "model/ModelWalk.h"

HRESULT DocumentImport::KeepFirstRoot(IAPDocument* second) {
  if (!second) return E_FAIL;
  CComPtr<IAPPointerList> roots = qx::model::NewPointerList();
  int count = 0;
  if (FAILED(qx::ThrowIfOutOfMemory(second->GetRoots(roots))) || FAILED(roots->GetLength(&count))) return E_FAIL;
  // Starts at 1 to spare the first root: of three, those at 1 and 2 go.
  for (int i = 1; i < count; ++i) {
    CComPtr<IAPNode> extra;
    if (FAILED(roots->GetElement(i, IID_IAPNode, reinterpret_cast<void**>(&extra))) || !extra) return E_FAIL;
    if (const HRESULT taken = qx::ThrowIfOutOfMemory(second->DeleteNodeFromProcess(extra)); FAILED(taken))
      return taken;
  }
  return S_OK;
}

DocumentImport::DocumentImport(IAPDocument* document, IAPNode* node)
    : m_document(document), m_node(node), m_whole(document, node) {}

HRESULT DocumentImport::Import(IAPDocument* second) {
  // Without a started guard or a second document the model is not called.
  const HRESULT imported = m_whole.Started() && second ? m_document->ImportDocument(second, m_node) : E_FAIL;
  if (FAILED(imported)) m_whole.TakeOut();
  return imported;
}
