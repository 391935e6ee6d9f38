#pragma once
#include <cstdint>
#include <string_view>

namespace qx::procmodel {

// The number a save's text is known by (GetSaveFingerprint): one for a
// text given in pieces, the same however it is cut, taken eight bytes at a
// time as the pieces come. Compared only within one run of the program.
class TextDigest {
 public:
  void Add(std::string_view piece);
  std::uint64_t Value() const;

 private:
  void Mix(std::uint64_t word) {
    h_ = (h_ ^ word) * 0xff51afd7ed558ccdULL;
    h_ ^= h_ >> 32;
  }
  std::uint64_t h_ = 0x9e3779b97f4a7c15ULL;
  std::uint64_t tail_ = 0;  // the bytes of a word not yet whole, the first lowest
  unsigned tailBytes_ = 0;
  std::uint64_t size_ = 0;
};

}  // namespace qx::procmodel
