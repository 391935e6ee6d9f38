#pragma once
// The call record and armed faults of a stand-in component: every method
// enters through Enter, which records the call while the journal is on and
// answers the fault armed for the method's nth call from now.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "com/hresult.h"

namespace qx {

class CallJournal {
 public:
  HRESULT Enter(std::string_view method, const std::string& args = {}) {
    if (on_) lines_.push_back(std::string(method) + "(" + args + ")");
    auto it = faults_.find(method);
    if (it == faults_.end() || --it->second.remaining > 0) return S_OK;
    const HRESULT hr = it->second.hr;
    faults_.erase(it);
    return hr;
  }
  void Enable(bool on) { on_ = on; }
  bool On() const { return on_; }
  void Clear() { lines_.clear(); }
  std::string Text() const {
    std::string out;
    for (const std::string& l : lines_) out += l + "\n";
    return out;
  }
  void InjectFault(std::string_view method, int nth, HRESULT hr) {
    faults_[std::string(method)] = {nth < 1 ? 1 : nth, hr};
  }
  void ClearFaults() { faults_.clear(); }

 private:
  struct Fault {
    int remaining;
    HRESULT hr;
  };
  bool on_ = false;
  std::vector<std::string> lines_;
  std::map<std::string, Fault, std::less<>> faults_;
};

}  // namespace qx
