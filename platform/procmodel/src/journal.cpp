/*
 * Holds one process-wide journal of calls and a table of armed faults, both behind a single mutex.
 * Each change to the journal switch or the fault table recomputes g_hooksActive, so a hook with
 * nothing to do costs only a flag test. While an UnobservedCalls object lives, hooks skip
 * EnterCall, so those calls are neither logged nor counted toward a fault.
 */
#include "procmodel/journal.h"

#include <map>
#include <mutex>

#include "hooks.h"

namespace qx::procmodel {
namespace {

struct Fault {
  int remaining;
  HRESULT hr;
};

struct HookState {
  std::mutex lock;
  bool journal = false;
  std::vector<JournalEntry> entries;
  std::map<std::string, Fault, std::less<>> faults;
};

HookState& State() {
  static HookState s;
  return s;
}

void UpdateActive(HookState& s) { detail::g_hooksActive = s.journal || !s.faults.empty(); }

}  // namespace

namespace detail {

bool g_hooksActive = false;
int g_unobserved = 0;

bool JournalOn() { return State().journal; }

HRESULT EnterCall(const char* method, const std::string& args) {
  HookState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.journal) s.entries.push_back({method, args});
  auto it = s.faults.find(std::string_view(method));
  if (it == s.faults.end()) return S_OK;
  // Counts down on each matching call: armed with nth 3, two calls pass and the third returns hr.
  // The fault is then erased, so the fourth succeeds.
  if (--it->second.remaining > 0) return S_OK;
  HRESULT hr = it->second.hr;
  s.faults.erase(it);
  UpdateActive(s);
  return hr;
}

}  // namespace detail

UnobservedCalls::UnobservedCalls() { ++detail::g_unobserved; }
UnobservedCalls::~UnobservedCalls() { --detail::g_unobserved; }

void Journal::Enable(bool on) {
  HookState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.journal = on;
  UpdateActive(s);
}

bool Journal::Enabled() { return State().journal; }

void Journal::Clear() {
  HookState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.entries.clear();
}

std::vector<JournalEntry> Journal::Entries() {
  HookState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  return s.entries;
}

std::string Journal::Text() {
  std::string out;
  for (const JournalEntry& e : Entries()) {
    out += e.method;
    out += '(';
    out += e.args;
    out += ")\n";
  }
  return out;
}

void InjectFault(std::string_view method, int nth, HRESULT hr) {
  HookState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  // A count below 1 or a success code disarms the method. Otherwise a new fault replaces the old
  // one, count included.
  if (nth < 1 || SUCCEEDED(hr)) {
    s.faults.erase(std::string(method));
  } else {
    s.faults[std::string(method)] = Fault{nth, hr};
  }
  UpdateActive(s);
}

void ClearFaults() {
  HookState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.faults.clear();
  UpdateActive(s);
}

}  // namespace qx::procmodel
