/*
 * Takes the journal and fault calls without effect; the journal text is empty.
 */
#include "simmodel/CKytSimModel.h"

namespace qx::simmodel {
void EnableJournal(bool) {}
void ClearJournal() {}
std::string JournalText() { return {}; }
void InjectFault(std::string_view, int, HRESULT) {}
void ClearFaults() {}
}  // namespace qx::simmodel
