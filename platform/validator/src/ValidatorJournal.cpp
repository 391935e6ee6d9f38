#include "ValidatorJournal.h"

#include <map>
#include <vector>

#include "validator/CProcessValidator.h"

namespace qx::validator {

namespace {
struct State {
  bool on = false;
  std::vector<std::string> lines;
  struct Fault {
    int remaining;
    HRESULT hr;
  };
  std::map<std::string, Fault, std::less<>> faults;
};
State& Get() {
  static State state;
  return state;
}
}  // namespace

namespace detail {
HRESULT Enter(const char* method, const std::string& args) {
  State& s = Get();
  if (s.on) s.lines.push_back(std::string(method) + "(" + args + ")");
  auto it = s.faults.find(method);
  if (it == s.faults.end()) return S_OK;
  if (--it->second.remaining > 0) return S_OK;
  HRESULT hr = it->second.hr;
  s.faults.erase(it);
  return hr;
}
}  // namespace detail

void EnableJournal(bool on) { Get().on = on; }
void ClearJournal() { Get().lines.clear(); }

std::string JournalText() {
  std::string out;
  for (const std::string& l : Get().lines) out += l + "\n";
  return out;
}

void InjectFault(std::string_view method, int nth, HRESULT hr) {
  Get().faults[std::string(method)] = {nth < 1 ? 1 : nth, hr};
}
void ClearFaults() { Get().faults.clear(); }

}  // namespace qx::validator
