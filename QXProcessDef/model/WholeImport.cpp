#include "model/WholeImport.h"

#include <utility>

WholeImport::WholeImport(IAPDocument* document, IAPNode* parent)
    : m_document(document), m_parent(parent), m_room(new char[kTakeOutRoom]) {
  int count = 0;
  if (m_document && m_parent && SUCCEEDED(m_document->GetNumChildren(m_parent, &count))) m_before = count;
}

WholeImport::WholeImport(IAPDocument* document, IAPNode* parent, IAPNode* node)
    : m_document(document), m_parent(parent), m_node(node), m_room(new char[kTakeOutRoom]) {
  if (m_document && m_parent && m_node) m_before = 0;
}

WholeImport::~WholeImport() { TakeOut(); }

void WholeImport::AlsoUndo(std::function<void()> undo) { m_undo.push_back(std::move(undo)); }

void WholeImport::Keep() {
  m_done = true;
  m_room.reset();
}

void WholeImport::TakeOut() noexcept {
  if (m_done || !Started()) return;
  m_done = true;
  m_room.reset();
  // A node placed goes as it came; a removal refused (it was not placed)
  // ends the take-out as well.
  for (int round = 0; round < 3 && m_node; ++round) {
    try {
      m_document->RemoveChild(m_parent, m_node);
      break;
    } catch (...) {
    }
  }
  // The last made goes first, which costs the model nothing to find; one
  // that cannot go yet (memory) is tried again once the others have given
  // theirs back.
  for (int round = 0; round < 3 && !m_node; ++round) {
    int count = 0;
    if (FAILED(m_document->GetNumChildren(m_parent, &count)) || count <= m_before) break;
    for (int i = count - 1; i >= m_before; --i) {
      try {
        CComPtr<IAPNode> child;
        if (SUCCEEDED(m_document->GetChild(m_parent, i, &child)) && child) m_document->RemoveChild(m_parent, child);
      } catch (...) {
      }
    }
  }
  for (auto undo = m_undo.rbegin(); undo != m_undo.rend(); ++undo) {
    try {
      (*undo)();
    } catch (...) {
    }
  }
}
