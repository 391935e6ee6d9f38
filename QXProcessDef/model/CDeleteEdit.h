#pragma once
// A delete of one or more nodes as one edit of the document: one search of
// what refers to them from what stays behind, the lines a confirmation
// shows for it, and one removal of them all, whole or none of it (memory
// that runs out before the removal leaves every node in place). A node
// below another given one goes with it, searched and asked about once.
#include <string>
#include <vector>

#include "com/ptr.h"
#include "model/QXReferenceMap.h"
#include "procmodel/procmodel.h"

class CClipboardSlot;

class CDeleteEdit {
 public:
  // The slot may be null (nothing waits to be placed); what it holds is
  // searched as what stays behind.
  CDeleteEdit(IAPDocument* document, const CClipboardSlot* slot) : m_document(document), m_slot(slot) {}

  // Searches what refers into nodes; false (why said) when the model could
  // not be read, never an answer. Elements that are not nodes are refused.
  bool Search(const std::vector<CComPtr<IAPElement>>& nodes, std::string* why);
  // Whether anything stays behind that refers into what leaves.
  bool Affected() const { return !m_affected.empty(); }
  // The confirmation's lines for what refers into what leaves.
  bool Lines(std::vector<std::string>* lines, std::string* why) const;
  // Narrows the edit to the searched nodes nothing staying refers into
  // (searched again, as what the others held now stays); false (why said)
  // when a search failed.
  bool DropAffected(std::string* why);
  // The nodes the edit takes.
  const std::vector<CComPtr<IAPElement>>& Nodes() const { return m_nodes; }
  // Removes the nodes in one step of the document (S_FALSE with none):
  // the references into them leave as the document's delete takes them.
  HRESULT Remove();
  // The same removal of nodes that nothing is asked about (S_FALSE with
  // none).
  static HRESULT Remove(IAPDocument* document, const std::vector<CComPtr<IAPElement>>& nodes);

 private:
  CComPtr<IAPDocument> m_document;
  const CClipboardSlot* m_slot;
  std::vector<CComPtr<IAPElement>> m_nodes;
  std::vector<bool> m_affects;
  QXReferenceMap m_affected;
};
