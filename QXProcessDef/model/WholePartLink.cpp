#include "model/WholePartLink.h"

WholePartLink::WholePartLink() : m_room(new char[kRoom]) {}

WholePartLink::~WholePartLink() { PutBack(); }

HRESULT WholePartLink::Give(IAPPart* target, const PartLink& link) {
  if (m_target || !target || FAILED(m_own.Read(target, false))) return E_FAIL;
  m_target = target;
  m_link = &link;
  if (FAILED(link.WriteAllButColour(target, false))) {
    PutBack();
    return E_FAIL;
  }
  return S_OK;
}

HRESULT WholePartLink::Finish(const std::function<void()>& last) {
  if (!m_target || m_done) return E_FAIL;
  last();
  HRESULT written = E_FAIL;
  try {
    written = m_link->WriteColour(m_target);
  } catch (...) {
    // Told only in part: the colour may be in all the same, and with it
    // the whole link.
    if (m_link->ColourIn(m_target)) m_done = true;
    throw;
  }
  if (FAILED(written)) {
    PutBack();
    return E_FAIL;
  }
  m_done = true;
  return S_OK;
}

void WholePartLink::PutBack() noexcept {
  if (m_done || !m_target) return;
  m_done = true;
  m_room.reset();
  // A write that runs out of memory is tried again once the others have
  // given theirs back.
  for (int round = 0; round < 3; ++round) {
    try {
      if (SUCCEEDED(m_own.WriteAllButColour(m_target, true))) break;
    } catch (...) {
    }
  }
  // The colour is written last of all: the own one, when the part had one,
  // is all it can have changed to.
  try {
    if (m_own.ColourSet() && !m_own.ColourIn(m_target)) m_own.WriteColour(m_target);
  } catch (...) {
  }
}
