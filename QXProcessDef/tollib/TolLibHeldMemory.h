#pragma once
// What a library takes in memory once read: the reader's copy of its file
// (TolLibParsedFile) and all the build makes of it (the library's model
// elements and tolerances, the window's items, their texts), at the most,
// with both held at the end of the build. Reckoned element by element from
// what the reader keeps of the file: the parsed element with the block of
// its attributes as kept, a share for what the build makes of an element
// of its tag, and the model's copy of each byte of its texts (names,
// descriptions, notes and datum labels). The shares are measured on the
// window's reads. The reader counts each element before it keeps it and
// refuses the file past the budget; the writer counts each element it
// writes as the reader will keep it, and writes nothing past the budget:
// whatever library the window writes, its reader reads back. (The parse's
// own memory has a bound of its own.)
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TolLibHeldMemory {
 public:
  // The most a library may take once read: some 120,000 classes of a size
  // and a positional tolerance each, with room to spare.
  static constexpr std::uint64_t kBudget = std::uint64_t{512} << 20;
  // The budget of the reads and writes begun from now on: kBudget, unless
  // a test set a smaller one to look at the bound's working (0 sets
  // kBudget again). Gives the budget used before.
  static std::uint64_t SetBudget(std::uint64_t budget);
  static std::uint64_t Budget();
  // Bytes reckoned for each byte kept of a text beside the reader's copy:
  // the model's.
  static constexpr std::uint64_t kPerTextByte = 1;
  // A parsed element as the reader keeps it, without its attributes.
  static constexpr std::uint64_t kElementBytes = 112;

  // An attribute of that name holds a text.
  static bool IsText(std::string_view attribute);
  // Counts an element of that tag whose text attributes and other
  // attributes keep that many bytes (each name and value with a byte to
  // end it); false once the library takes more than the budget.
  bool Add(std::string_view tag, std::size_t textBytes, std::size_t otherBytes);
  std::uint64_t Bytes() const { return m_bytes; }
  // "takes N bytes in memory once read, more than the B a tolerance library
  // may take".
  std::string Excess() const;

 private:
  std::uint64_t m_bytes = 0;
  std::uint64_t m_budget = Budget();  // the one in use when the count began
};
