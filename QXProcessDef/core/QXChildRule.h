#pragma once
// The parent/child kind rule of a tree: one engine over a table per tree.
// An item type maps to its node category (QXNodeTypeNames); the table says
// which categories keep their own code, which parent categories each child
// category takes, and which feature types a pattern takes as members. A
// point feature may stand under any feature in every table.
#include <array>
#include <cstdint>
#include <initializer_list>

namespace qx::childrule {

struct Table {
  std::uint32_t ownCategories;              // bit c: item type c is its own category
  std::array<std::uint32_t, 17> parentsOf;  // per child category: bit per allowed parent category
  std::uint32_t patternMembers;             // bit t - 50: feature type t may stand under a pattern
};

constexpr std::uint32_t Bits(std::initializer_list<int> codes) {
  std::uint32_t b = 0;
  for (int c : codes) b |= 1u << c;
  return b;
}

constexpr long Category(const Table& table, long itemType) {
  if (itemType >= 50 && itemType <= 60) return 4;
  if (itemType >= 20 && itemType <= 30) return 8;
  if (itemType >= 75 && itemType <= 87) return 7;
  if (itemType == 90 || itemType == 91) return 3;
  if (itemType >= 0 && itemType < 17 && (table.ownCategories >> itemType & 1u)) return itemType;
  return 16;
}

constexpr bool Allowed(const Table& table, long parentType, long childType) {
  const long child = Category(table, childType);
  const long parent = Category(table, parentType);
  if (child == 4 && parent == 4) {
    if (childType == 55) return true;
    return parentType == 58 && childType >= 50 && childType <= 60 && (table.patternMembers >> (childType - 50) & 1u);
  }
  return (table.parentsOf[static_cast<size_t>(child)] >> parent & 1u) != 0;
}

// The process tree.
inline constexpr Table kProcessTree{
    Bits({1, 2, 6, 10, 11, 12, 14, 15}),
    {0, Bits({1}), Bits({1}), Bits({1}), Bits({2, 3}), 0, Bits({1}), Bits({1, 14}), Bits({4}), 0, Bits({1}),
     Bits({1}), Bits({1, 3}), 0, Bits({1}), Bits({1}), 0},
    Bits({0, 1, 2, 3, 9, 10})};

// The tolerance library: groups under the library root, no group nodes,
// measurement operations only under assemblies, patterns of pins, holes,
// tabs and slots.
inline constexpr Table kLibrary{
    Bits({1, 2, 6, 10, 11, 12, 13, 15}),
    {0, Bits({1}), Bits({1}), Bits({1, 13}), Bits({2, 3}), 0, Bits({1}), Bits({1}), Bits({4}), 0, Bits({1}),
     Bits({1}), Bits({1, 3}), 0, 0, Bits({1}), 0},
    Bits({0, 1, 2, 3})};

}  // namespace qx::childrule
