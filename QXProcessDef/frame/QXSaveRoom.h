#pragma once
// Memory kept aside for a view's save, so that the view can save its work
// whatever has taken the memory since: kept from the view's open on, as
// large as the process model says the document's save takes
// (IAPDocument3::GetSaveRoom), given to the save while it runs, taken
// again after it. One block, never written: where memory is committed as
// it is touched it costs address space only, and given back whole it
// serves the save's lists and pieces.
#include <cstddef>
#include <memory>

class QXSaveRoom {
 public:
  // What the view's save takes beside the document's: its questions, the
  // path, the preferences it stores.
  static constexpr std::size_t kLeastBytes = 64 * 1024;

  // Room for a save that takes that many bytes; std::bad_alloc when it
  // cannot be had, the room then as it was (or less, memory having run
  // out).
  void Keep(std::size_t bytes);
  // As Keep, false instead of the exception; and the end of a loan.
  bool TryKeep(std::size_t bytes) noexcept;
  // As TryKeep, and a save that takes much less than the room gives back
  // what it no longer needs: an import taken out leaves memory for what
  // follows.
  void Fit(std::size_t bytes) noexcept;
  // The room is the save's until TryKeep: what the save changes on its way
  // (the preferences and results it stores) leaves it to the save, Keep
  // and Fit keeping nothing meanwhile.
  void Lend() noexcept;
  std::size_t Held() const { return m_held; }

 private:
  static std::size_t Need(std::size_t bytes);
  bool Take(std::size_t bytes) noexcept;

  void Free() noexcept;

  std::unique_ptr<char[]> m_block;
  std::size_t m_held = 0;
  bool m_lent = false;
};
