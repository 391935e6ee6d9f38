/*
 * Forwards the validator's entry hook and the journal and fault controls to one CallJournal, so
 * switches and faults set through the controls act on the same object that Enter consults.
 */
#include "ValidatorJournal.h"

#include "com/CallJournal.h"
#include "validator/CProcessValidator.h"

namespace qx::validator {

namespace {
// Built on first use, so a call during static initialisation still finds it constructed.
CallJournal& Get() {
  static CallJournal journal;
  return journal;
}
}  // namespace

namespace detail {
HRESULT Enter(const char* method, const std::string& args) { return Get().Enter(method, args); }
}  // namespace detail

void EnableJournal(bool on) { Get().Enable(on); }
void ClearJournal() { Get().Clear(); }
std::string JournalText() { return Get().Text(); }
void InjectFault(std::string_view method, int nth, HRESULT hr) { Get().InjectFault(method, nth, hr); }
void ClearFaults() { Get().ClearFaults(); }

}  // namespace qx::validator
