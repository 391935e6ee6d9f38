#include "hostimpl/journal.h"

#include <cstdio>

#include "procmodel/journal.h"

namespace qx::host {

HRESULT Journal::Enter(std::string_view name, std::string args) {
  HRESULT hr = ShouldFail(name);
  if (recording_) calls_.push_back(Call{std::string(name), std::move(args), hr});
  return hr;
}

void Journal::Record(std::string_view name, std::string args) {
  if (recording_) calls_.push_back(Call{std::string(name), std::move(args), S_OK});
}

HRESULT Journal::ShouldFail(std::string_view name) {
  auto it = faults_.find(name);
  if (it == faults_.end()) return S_OK;
  if (it->second.remaining-- > 0) return S_OK;
  HRESULT hr = it->second.hr;
  faults_.erase(it);
  return hr;
}

void Journal::InjectFault(std::string name, int nth, HRESULT hr) {
  if (nth < 1) return;
  faults_.insert_or_assign(std::move(name), Fault{nth - 1, hr});
}

std::vector<std::string> Journal::Names(std::string_view prefix) const {
  std::vector<std::string> out;
  for (const auto& c : calls_)
    if (std::string_view(c.name).starts_with(prefix)) out.push_back(c.name);
  return out;
}

std::string Journal::Text() const {
  std::string out;
  for (const auto& c : calls_) {
    out += c.name + "(" + c.args + ")";
    if (c.injected != S_OK) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(c.injected));
      out += std::string(" -> ") + buf;
    }
    out += "\n";
  }
  return out;
}

std::string Journal::Describe(IUnknown* object) {
  if (!object) return "null";
  // Numbers count from the moment the journal is on.
  if (!recording_) return {};
  if (describer_) return describer_(object);
  // Elements of the process model go by name, as the model's own journal
  // shows them (read without a call the model would journal); other
  // objects by number.
  if (std::string label = qx::procmodel::ElementLabel(object); !label.empty()) return label;
  auto [it, added] = numbers_.try_emplace(object, static_cast<int>(numbers_.size()) + 1);
  std::string number = "#";
  number += std::to_string(it->second);
  return number;
}

std::string FormatArg(std::int64_t v) { return std::to_string(v); }
std::string FormatArg(std::uint64_t v) { return std::to_string(v); }

std::string FormatArg(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string FormatArg(const char* s) {
  if (!s) return "null";
  std::string quoted = "\"";
  quoted += s;
  quoted += '"';
  return quoted;
}

std::string FormatArg(const OLECHAR* s) { return s ? FormatArg(qx::ToUtf8(s).c_str()) : "null"; }

std::string FormatArg(const GUID& g) { return qx::FormatGuid(g); }

std::string FormatArg(const void* p) {
  if (!p) return "null";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%p", p);
  return buf;
}

}  // namespace qx::host
