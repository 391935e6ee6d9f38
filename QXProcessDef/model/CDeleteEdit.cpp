/*
 * Carries a delete from search through optional narrowing to removal. Search fills three members
 * together: the nodes, one flag per node, and the map of referrers that Lines turns into text.
 * DropAffected works on those results, and Remove hands the remaining nodes to the document in a
 * single call.
 */
#include "model/CDeleteEdit.h"

#include "model/CReferenceSearch.h"
#include "model/ModelWalk.h"

using qx::As;
using qx::model::NewPointerList;

bool CDeleteEdit::Search(const std::vector<CComPtr<IAPElement>>& nodes, std::string* why) {
  m_nodes.clear();
  m_affects.clear();
  m_affected.clear();
  const CReferenceSearch search(m_document, m_slot);
  if (!search.FindAffectedElements(nodes, &m_affected, &m_affects, why)) {
    m_affected.clear();
    m_affects.clear();
    return false;
  }
  // Set only after success, so after a failed search the edit is empty and Remove returns S_FALSE.
  m_nodes = nodes;
  return true;
}

bool CDeleteEdit::Lines(std::vector<std::string>* lines, std::string* why) const {
  return CReferenceSearch(m_document, m_slot).ReferrerLines(m_affected, lines, why);
}

bool CDeleteEdit::DropAffected(std::string* why) {
  // One pass may not do: if something staying refers to A and A refers to B, the first pass drops
  // A, and only the next search finds B referred to by the now staying A.
  while (!m_affected.empty()) {
    std::vector<CComPtr<IAPElement>> kept;
    kept.reserve(m_nodes.size());
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
      if (!m_affects[i]) kept.push_back(m_nodes[i]);
    if (kept.empty()) {
      m_nodes.clear();
      m_affects.clear();
      m_affected.clear();
      return true;
    }
    if (!Search(kept, why)) return false;
  }
  return true;
}

HRESULT CDeleteEdit::Remove() { return Remove(m_document, m_nodes); }

HRESULT CDeleteEdit::Remove(IAPDocument* document, const std::vector<CComPtr<IAPElement>>& nodes) {
  if (nodes.empty()) return S_FALSE;
  CComPtr<IAPDocument3> document3 = As<IAPDocument3>(document);
  if (!document3) return E_NOINTERFACE;
  CComPtr<IAPPointerList> list = NewPointerList();
  if (!list) return E_FAIL;
  for (const CComPtr<IAPElement>& node : nodes)
    if (HRESULT hr = list->AppendElement(node); FAILED(hr)) return hr;
  return document3->DeleteNodesFromProcess(list);
}
