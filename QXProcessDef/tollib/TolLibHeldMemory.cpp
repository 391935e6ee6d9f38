#include "tollib/TolLibHeldMemory.h"

namespace {

// What an element of the tag holds beside its texts, with room to spare:
// a group is a model node and a window item, a class those, its feature
// object's tolerances and its copy of the template, a tolerance a model
// element; every element is a parsed element first.
std::uint64_t Share(std::string_view tag) {
  if (tag == "featclass") return 3072;
  if (tag == "featgroup") return 1536;
  if (tag == "tol") return 1024;
  return 256;
}

}  // namespace

bool TolLibHeldMemory::IsText(std::string_view attribute) {
  return attribute == "name" || attribute == "desc" || attribute == "notes" || attribute == "label";
}

bool TolLibHeldMemory::Add(std::string_view tag, std::size_t textBytes, std::size_t otherBytes) {
  m_bytes += Share(tag) + kPerTextByte * textBytes + tag.size() + otherBytes;
  return m_bytes <= kBudget;
}

std::string TolLibHeldMemory::Excess() const {
  return "takes " + std::to_string(m_bytes) + " bytes in memory once read, more than the " + std::to_string(kBudget) +
         " a tolerance library may take";
}
