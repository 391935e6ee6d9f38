#include "model/WholeCut.h"

WholeCut::WholeCut(IAPDocument* document, IAPNode* parent, IAPNode* node, int index)
    : m_document(document), m_parent(parent), m_node(node), m_index(index), m_room(new char[kRoom]) {
  // Touched, so that the optimiser keeps the room rather than drop an
  // allocation it sees given back unused.
  static_cast<volatile char*>(m_room.get())[0] = 0;
}

WholeCut::~WholeCut() {
  if (m_kept || !m_document || !m_parent || !m_node) return;
  m_room.reset();
  for (int round = 0; round < 3; ++round) {
    try {
      int at = -1;
      if (SUCCEEDED(m_parent->FindChild(m_node, &at)) && at >= 0) return;
      m_document->InsertChild(m_parent, m_node, m_index - 1);
    } catch (...) {
    }
  }
}

void WholeCut::Keep() {
  m_kept = true;
  m_room.reset();
}
