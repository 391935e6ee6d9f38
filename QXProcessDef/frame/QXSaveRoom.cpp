#include "frame/QXSaveRoom.h"

#include <new>

void QXSaveRoom::Keep(std::size_t bytes) {
  if (!m_lent && !TryKeep(bytes)) throw std::bad_alloc();
}

std::size_t QXSaveRoom::Need(std::size_t bytes) { return bytes + kLeastBytes; }

bool QXSaveRoom::TryKeep(std::size_t bytes) noexcept {
  m_lent = false;
  const std::size_t need = Need(bytes);
  if (need <= m_held) return true;
  // The old block goes first, so that the new one never needs both; an
  // eighth more than needed spares a view that grows a node at a time a
  // new block each time.
  const std::size_t old = m_held;
  Free();
  if (Take(need + need / 8)) return true;
  Take(old);
  return false;
}

void QXSaveRoom::Fit(std::size_t bytes) noexcept {
  if (m_lent) return;
  const std::size_t need = Need(bytes);
  if (m_held < need) {
    TryKeep(bytes);
  } else if (m_held / 2 > need) {
    Free();
    Take(need + need / 8);
  }
}

void QXSaveRoom::Lend() noexcept {
  Free();
  m_lent = true;
}

void QXSaveRoom::Free() noexcept {
  m_block.reset();
  m_held = 0;
}

bool QXSaveRoom::Take(std::size_t bytes) noexcept {
  if (bytes == 0) return true;
  m_block.reset(new (std::nothrow) char[bytes]);
  m_held = m_block ? bytes : 0;
  return m_block != nullptr;
}
