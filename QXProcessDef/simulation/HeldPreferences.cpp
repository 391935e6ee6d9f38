#include "simulation/HeldPreferences.h"

namespace qx::simulation {

HeldPreferences::HeldPreferences() {
  for (const DocumentPreference& row : kDocumentPreferences) (*this)[row] = row.access->Initial(row.fallback);
}

std::vector<double> HeldPreferences::ReadByRun() const {
  std::vector<double> digests;
  for (const DocumentPreference& row : kDocumentPreferences)
    if (row.readByRun && !row.access->KeptOnRoot()) digests.push_back(Digest((*this)[row]));
  return digests;
}

}  // namespace qx::simulation
