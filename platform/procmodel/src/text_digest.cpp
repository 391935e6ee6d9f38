/*
 * Hashes text that comes in pieces: Add mixes in whole eight-byte words and keeps leftover bytes
 * in the tail, and Value finishes on a copy, so more pieces can follow.
 */
#include "text_digest.h"

#include <bit>
#include <cstddef>
#include <cstring>

namespace qx::procmodel {

void TextDigest::Add(std::string_view piece) {
  size_ += piece.size();
  const char* p = piece.data();
  std::size_t left = piece.size();
  // After a 3-byte piece, the next gives up to 5 bytes to complete the word.
  for (; tailBytes_ != 0 && left != 0; ++p, --left) {
    tail_ |= std::uint64_t{static_cast<unsigned char>(*p)} << (8 * tailBytes_);
    if (++tailBytes_ == 8) {
      Mix(tail_);
      tail_ = 0;
      tailBytes_ = 0;
    }
  }
  for (; left >= 8; p += 8, left -= 8) {
    // The first byte lowest, as the tail takes them.
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&word, p, 8);
    } else {
      for (int i = 7; i >= 0; --i) word = (word << 8) | static_cast<unsigned char>(p[i]);
    }
    Mix(word);
  }
  for (; left != 0; ++p, --left) tail_ |= std::uint64_t{static_cast<unsigned char>(*p)} << (8 * tailBytes_++);
}

std::uint64_t TextDigest::Value() const {
  TextDigest last = *this;
  last.Mix(tail_);
  // Tells an empty text from a single zero byte, whose tails are equal.
  last.Mix(size_);
  return last.h_;
}

}  // namespace qx::procmodel
