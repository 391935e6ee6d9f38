#pragma once
// The library's seven id counters: the last id handed out per kind, in the
// order groups, hole, pin, plane, tab, slot, point. A kind names its counter
// by a node kind or tree item type: 3, 90 and 91 the groups, 50 to 55 the
// six class kinds; any other kind has none.
#include <array>
#include <cstdint>

class CTolLibCounters {
 public:
  enum Counter { kGroups, kHole, kPin, kPlane, kTab, kSlot, kPoint, kCount };

  // The counter of a kind, or -1 for none.
  static int CounterOf(int kind);

  // Counter + 1 into *id. False, with nothing changed, for a kind without
  // counter and for one already at 4294967295 (ids never wrap to reuse).
  bool Next(int kind, std::uint32_t* id);
  bool Get(int kind, std::uint32_t* value) const;
  bool Set(int kind, std::uint32_t value);

 private:
  std::array<std::uint32_t, kCount> m_values{};
};
