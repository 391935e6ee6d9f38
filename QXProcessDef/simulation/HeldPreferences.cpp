/*
 * Keeps one value for each row of kDocumentPreferences in a vector parallel to that table, so a
 * row's address leads to its value.
 */
#include "simulation/HeldPreferences.h"

#include <iterator>

#include "simulation/DocumentPreferences.h"

namespace qx::simulation {

namespace {
// Pointer subtraction gives the place, so row must be an element of kDocumentPreferences itself; a
// copy of a row gives a meaningless index.
std::size_t Index(const DocumentPreference& row) { return static_cast<std::size_t>(&row - kDocumentPreferences); }
}  // namespace

HeldPreferences::HeldPreferences() : values_(std::size(kDocumentPreferences)) {
  for (const DocumentPreference& row : kDocumentPreferences) (*this)[row] = row.access->Initial(row.fallback);
}

PreferenceValue& HeldPreferences::operator[](const DocumentPreference& row) { return values_[Index(row)]; }
const PreferenceValue& HeldPreferences::operator[](const DocumentPreference& row) const {
  return values_[Index(row)];
}

std::vector<double> HeldPreferences::ReadByRun() const {
  std::vector<double> digests;
  for (const DocumentPreference& row : kDocumentPreferences)
    if (row.readByRun && !row.access->KeptOnRoot()) digests.push_back(Digest((*this)[row]));
  return digests;
}

}  // namespace qx::simulation
