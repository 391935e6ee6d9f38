#pragma once
// The texts of one tree item's children, as the unique-name rule needs
// them: per text hash, how many children carry it and one child that does
// (a hit is confirmed against that child's text, not by a walk over all
// siblings), in one open-addressed array of slots, so adding a child costs
// no allocation. Slots keep the whole hash: two texts that share it cost a
// walk over the siblings when the witness is the other one's, and among a
// million names a shorter part of it would be shared by dozens of pairs,
// each a walk over all of them.
//
// For names that needed a numeric suffix it also keeps how far the run
// name_1, name_2, ... is known to be taken, so that many children of one
// name do not probe the run from _1 each time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "win/windef.h"

class QXChildNames {
 public:
  struct Hit {
    int count = 0;
    HTREEITEM witness = nullptr;  // a child with the text, if one is known
  };

  Hit Find(size_t textHash) const {
    const Slot* s = Lookup(Tag(textHash));
    return s ? Hit{s->count, s->witness} : Hit{};
  }

  void Add(size_t textHash, HTREEITEM item) {
    const std::uint64_t hash = Tag(textHash);
    if ((taken_ + 1) * 4 > slots_.size() * 3) Rehash(std::max<size_t>(16, (live_ + 1) * 2));
    const size_t mask = slots_.size() - 1;
    Slot* free = nullptr;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.count > 0 && s.hash == hash) {
        ++s.count;
        if (!s.witness) s.witness = item;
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
    *free = Slot{hash, 1, item};
    ++live_;
  }

  // One child fewer with the text. A text leaving can free a suffix, so
  // the known runs are forgotten.
  void Remove(size_t textHash, HTREEITEM item) {
    if (!suffixes_.empty()) std::unordered_map<std::string, long>().swap(suffixes_);
    Slot* s = Lookup(Tag(textHash));
    if (!s) return;
    if (s->witness == item) s->witness = nullptr;
    if (--s->count == 0) {
      s->count = kRemoved;
      s->witness = nullptr;
      --live_;
    }
  }

  void SetWitness(size_t textHash, HTREEITEM item) {
    if (Slot* s = Lookup(Tag(textHash))) s->witness = item;
  }

  void Reserve(size_t hashes) {
    if ((hashes + 1) * 4 > slots_.size() * 3) Rehash(hashes * 2);
  }

  // name_1 .. name_n are known to be taken (0: nothing known).
  long TakenSuffixes(const std::string& name) const {
    auto it = suffixes_.find(name);
    return it == suffixes_.end() ? 0 : it->second;
  }
  void NoteTakenSuffix(const std::string& name, long n) { suffixes_[name] = n; }

 private:
  static constexpr std::int32_t kEmpty = 0;
  static constexpr std::int32_t kRemoved = -1;
  struct Slot {
    std::uint64_t hash = 0;
    std::int32_t count = kEmpty;
    HTREEITEM witness = nullptr;
  };
  static std::uint64_t Tag(size_t textHash) { return static_cast<std::uint64_t>(textHash); }

  Slot* Lookup(std::uint64_t hash) {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.count == kEmpty) return nullptr;
      if (s.count > 0 && s.hash == hash) return &s;
    }
  }
  const Slot* Lookup(std::uint64_t hash) const { return const_cast<QXChildNames*>(this)->Lookup(hash); }

  // To a power of two of at least `atLeast` slots, dropping removed ones.
  void Rehash(size_t atLeast) {
    size_t size = 16;
    while (size < atLeast) size *= 2;
    // Made aside first: memory that runs out leaves the names as they were.
    std::vector<Slot> fresh(size, Slot{});
    const size_t mask = size - 1;
    for (const Slot& s : slots_) {
      if (s.count <= 0) continue;
      size_t i = s.hash & mask;
      while (fresh[i].count != kEmpty) i = (i + 1) & mask;
      fresh[i] = s;
    }
    slots_.swap(fresh);
    taken_ = live_;
  }

  std::vector<Slot> slots_;  // size zero or a power of two
  size_t taken_ = 0;         // slots not empty (live or removed)
  size_t live_ = 0;
  std::unordered_map<std::string, long> suffixes_;
};
