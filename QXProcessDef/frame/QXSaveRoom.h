#pragma once
// Memory kept aside for a view's save, so that the view can save its work
// whatever has taken the memory since: kept from the view's first change
// on, for the tree's items as they come, given to the save while it runs,
// taken again after it. One block, never written: where memory is
// committed as it is touched it costs address space only, and given back
// whole it serves the save's one large text.
#include <cstddef>
#include <memory>

class QXSaveRoom {
 public:
  // What a save takes for each item of the tree, with the elements that
  // items stand for (datums, constraints, properties): its text and its
  // own lists.
  static constexpr std::size_t kBytesPerItem = 384;
  static constexpr std::size_t kLeastBytes = 64 * 1024;

  // Room for a save of that many items; std::bad_alloc when it cannot be
  // had, the room then as it was (or less, memory having run out).
  void Keep(std::size_t items);
  // As Keep, false instead of the exception.
  bool TryKeep(std::size_t items) noexcept;
  // As TryKeep, and a tree that lost most of its items gives back the
  // room they had: an import taken out leaves memory for what follows.
  void Fit(std::size_t items) noexcept;
  // The room is the save's until it is kept again.
  void Lend() noexcept;
  std::size_t Held() const { return m_held; }

 private:
  static std::size_t Need(std::size_t items);
  bool Take(std::size_t bytes) noexcept;

  std::unique_ptr<char[]> m_block;
  std::size_t m_held = 0;
};
