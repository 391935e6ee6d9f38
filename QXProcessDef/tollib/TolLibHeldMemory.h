#pragma once
// What a library takes in memory once read: the reader's copy of its file
// (TolLibParsedFile) and all the build makes of it (the library's model
// elements and tolerances, the window's items, their texts). Reckoned
// element by element from what the reader keeps of the file: a share for
// the element by its tag, one for each byte kept of its texts (names,
// descriptions, notes and datum labels, which the model and the window
// keep too), and one for each byte kept of its tag and its other
// attributes (words and numbers, which only the parsed file keeps). The
// reader counts each element before it keeps it and refuses the file past
// the budget; the writer counts each element it writes as the reader will
// keep it, and writes nothing past the budget: whatever library the window
// writes, its reader reads back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TolLibHeldMemory {
 public:
  // The most a library may take once read.
  static constexpr std::uint64_t kBudget = std::uint64_t{128} << 20;
  // Bytes reckoned for each byte kept of a text: the reader's copy, the
  // model's, the window's item and what goes with them.
  static constexpr std::uint64_t kPerTextByte = 4;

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
};
