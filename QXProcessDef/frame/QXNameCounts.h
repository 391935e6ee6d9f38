#pragma once
// How many children of one tree item carry a text of each hash, in one
// open-addressed array: adding a child costs no allocation, and a fill of
// many siblings touches one slot per child.
#include <algorithm>
#include <cstddef>
#include <vector>

class QXNameCounts {
 public:
  int Count(size_t hash) const {
    if (slots_.empty()) return 0;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.count == kEmpty) return 0;
      if (s.count > 0 && s.hash == hash) return s.count;
    }
  }

  void Add(size_t hash) {
    if ((taken_ + 1) * 4 > slots_.size() * 3) Rehash(std::max<size_t>(16, (live_ + 1) * 2));
    const size_t mask = slots_.size() - 1;
    Slot* free = nullptr;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.count > 0 && s.hash == hash) {
        ++s.count;
        return;
      }
      if (s.count == kRemoved && !free) free = &s;
      if (s.count == kEmpty) {
        if (!free) {
          free = &s;
          ++taken_;
        }
        break;
      }
    }
    *free = Slot{hash, 1};
    ++live_;
  }

  // One child fewer with the text; the hash is gone at zero.
  void Remove(size_t hash) {
    if (slots_.empty()) return;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.count == kEmpty) return;
      if (s.count > 0 && s.hash == hash) {
        if (--s.count == 0) {
          s.count = kRemoved;
          --live_;
        }
        return;
      }
    }
  }

  void Reserve(size_t hashes) {
    if ((hashes + 1) * 4 > slots_.size() * 3) Rehash(hashes * 2);
  }

 private:
  static constexpr int kEmpty = 0;
  static constexpr int kRemoved = -1;
  struct Slot {
    size_t hash = 0;
    int count = kEmpty;
  };

  // To a power of two of at least `atLeast` slots, dropping removed ones.
  void Rehash(size_t atLeast) {
    size_t size = 16;
    while (size < atLeast) size *= 2;
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(size, Slot{});
    taken_ = live_;
    const size_t mask = size - 1;
    for (const Slot& s : old) {
      if (s.count <= 0) continue;
      size_t i = s.hash & mask;
      while (slots_[i].count != kEmpty) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }

  std::vector<Slot> slots_;  // size zero or a power of two
  size_t taken_ = 0;         // slots not empty (live or removed)
  size_t live_ = 0;
};
