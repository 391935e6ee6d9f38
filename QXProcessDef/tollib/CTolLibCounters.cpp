/*
 * Maps node kinds to counters and hands out rising ids, each access going through CounterOf so
 * that a kind without a counter is refused.
 */
#include "tollib/CTolLibCounters.h"

#include <limits>

int CTolLibCounters::CounterOf(int kind) {
  switch (kind) {
    case 3: case 90: case 91: return kGroups;
    case 51: return kHole;
    case 50: return kPin;
    case 54: return kPlane;
    case 52: return kTab;
    case 53: return kSlot;
    case 55: return kPoint;
    default: return -1;
  }
}

bool CTolLibCounters::Next(int kind, std::uint32_t* id) {
  const int c = CounterOf(kind);
  if (c < 0 || !id || m_values[c] == std::numeric_limits<std::uint32_t>::max()) return false;
  *id = ++m_values[c];
  return true;
}

bool CTolLibCounters::Get(int kind, std::uint32_t* value) const {
  const int c = CounterOf(kind);
  if (c < 0 || !value) return false;
  *value = m_values[c];
  return true;
}

bool CTolLibCounters::Set(int kind, std::uint32_t value) {
  const int c = CounterOf(kind);
  if (c < 0) return false;
  // The old value is not compared: after Set to 5, Next gives 6 even if 9 was handed out before.
  m_values[c] = value;
  return true;
}
