#include "tollib/TolLibHeldMemory.h"

namespace {

// What the build makes of an element of the tag beside its texts, as
// measured: a group is a model node and a window item; a class those and
// its feature object, a point class's the largest; a tolerance a model
// element. Frames and datums live in their tolerance, distributions in
// their class.
std::uint64_t Share(std::string_view tag) {
  if (tag == "featgroup") return 1088;
  if (tag == "featclass") return 960;
  if (tag == "pointfeat") return 448;
  if (tag == "holefeat" || tag == "pinfeat" || tag == "tabfeat" || tag == "slotfeat" || tag == "planefeat") return 64;
  if (tag == "tol") return 608;
  if (tag == "datum") return 16;
  return 0;
}

// The heap block of a string of that many bytes and its end, with the
// allocator's header and rounding; none for one short enough to live in
// the string. Each byte more counts one more, so that a text grows the
// library evenly.
std::uint64_t Block(std::uint64_t bytes) { return bytes < 16 ? 0 : bytes + 1 + 16; }

std::uint64_t g_budget = TolLibHeldMemory::kBudget;

}  // namespace

std::uint64_t TolLibHeldMemory::SetBudget(std::uint64_t budget) {
  const std::uint64_t was = g_budget;
  g_budget = budget == 0 ? kBudget : budget;
  return was;
}

std::uint64_t TolLibHeldMemory::Budget() { return g_budget; }

bool TolLibHeldMemory::IsText(std::string_view attribute) {
  return attribute == "name" || attribute == "desc" || attribute == "notes" || attribute == "label";
}

bool TolLibHeldMemory::Add(std::string_view tag, std::size_t textBytes, std::size_t otherBytes) {
  m_bytes += kElementBytes + Block(tag.size()) + Block(textBytes + otherBytes) + Share(tag) + kPerTextByte * textBytes;
  return m_bytes <= m_budget;
}

std::string TolLibHeldMemory::Excess() const {
  return "takes " + std::to_string(m_bytes) + " bytes in memory once read, more than the " + std::to_string(m_budget) +
         " a tolerance library may take";
}
