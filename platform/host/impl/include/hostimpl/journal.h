#pragma once
// The journal of host calls and the fault-injection seam, one per host (the
// process model keeps the same pair, process-wide).
//
// Every method of a host object enters the journal first: while the journal
// is on, the call is recorded (name "Interface::Method" and its arguments as
// text, in order); when a fault is armed for that name, the call fails with
// the armed result before it changes anything.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "com/bstr.h"
#include "com/guid.h"
#include "com/hresult.h"
#include "com/unknown.h"

namespace qx::host {

class Journal {
 public:
  struct Call {
    std::string name;  // "Interface::Method"
    std::string args;  // arguments, formatted by FormatArgs
    HRESULT injected;  // S_OK, or the fault that made this call fail
  };

  // Records a call and counts it against the armed faults; answers the
  // failure to return, or S_OK to go on.
  HRESULT Enter(std::string_view name, std::string args = {});
  // Records without counting (host-side actions such as sink callbacks).
  void Record(std::string_view name, std::string args = {});
  // Counts one call of name against the armed faults, without recording it.
  HRESULT ShouldFail(std::string_view name);

  // The host methods that enter the journal, sorted: those a fault can be
  // armed for.
  static const std::vector<std::string_view>& Methods();
  static bool Offers(std::string_view name);

  // The nth call of name from now on (1 for the next one) fails with hr.
  // Arming the same name again replaces the earlier fault.
  void InjectFault(std::string name, int nth, HRESULT hr);
  void ClearFaults() { faults_.clear(); }

  const std::vector<Call>& Calls() const { return calls_; }
  // Names of the recorded calls, in order; with a prefix only those that
  // start with it.
  std::vector<std::string> Names(std::string_view prefix = {}) const;
  void Clear() { calls_.clear(); }
  // Off until asked for; while off, calls are not recorded but faults apply.
  void Enable(bool on) { recording_ = on; }
  bool Enabled() const { return recording_; }
  // One line per call: "name(args)", failed calls followed by " -> 0x...".
  std::string Text() const;

  // How an object argument (element, sink) is shown: by the describer when
  // one is set; else a process-model element by its quoted name, and any
  // other object as "#n", numbered in the order objects first appear while
  // the journal is on, so a transcript does not depend on addresses. Null is
  // "null".
  std::string Describe(IUnknown* object);
  void SetDescriber(std::function<std::string(IUnknown*)> describer) { describer_ = std::move(describer); }

 private:
  struct Fault {
    int remaining;  // calls still to let through before this one fails
    HRESULT hr;
  };
  std::vector<Call> calls_;
  std::map<std::string, Fault, std::less<>> faults_;
  bool recording_ = false;
  std::function<std::string(IUnknown*)> describer_;
  std::map<IUnknown*, int> numbers_;
};

// An argument already in its journal form (an object description).
struct Verbatim {
  std::string text;
};

// Text of one argument as the journal shows it.
std::string FormatArg(std::int64_t v);
std::string FormatArg(std::uint64_t v);
std::string FormatArg(double v);
std::string FormatArg(const char* s);                 // quoted; null as "null"
std::string FormatArg(const OLECHAR* s);              // quoted UTF-8; null as "null"
std::string FormatArg(const GUID& g);
std::string FormatArg(const void* p);                 // "0x..." or "null"

template <class T>
std::string FormatOne(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? "1" : "0";
  } else if constexpr (std::is_enum_v<T>) {
    return FormatArg(static_cast<std::int64_t>(v));
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    return FormatArg(static_cast<std::int64_t>(v));
  } else if constexpr (std::is_integral_v<T>) {
    return FormatArg(static_cast<std::uint64_t>(v));
  } else if constexpr (std::is_floating_point_v<T>) {
    return FormatArg(static_cast<double>(v));
  } else if constexpr (std::is_same_v<std::decay_t<T>, char*> || std::is_same_v<std::decay_t<T>, const char*>) {
    return FormatArg(static_cast<const char*>(v));
  } else if constexpr (std::is_same_v<std::decay_t<T>, OLECHAR*> || std::is_same_v<std::decay_t<T>, const OLECHAR*>) {
    return FormatArg(static_cast<const OLECHAR*>(v));
  } else if constexpr (std::is_same_v<T, GUID>) {
    return FormatArg(v);
  } else if constexpr (std::is_same_v<T, Verbatim>) {
    return v.text;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return FormatArg(v.c_str());
  } else if constexpr (std::is_same_v<T, std::u16string>) {
    return FormatArg(v.c_str());
  } else {
    return FormatArg(static_cast<const void*>(v));
  }
}

// "a, b, c".
template <class... Ts>
std::string FormatArgs(const Ts&... vs) {
  std::string out;
  bool first = true;
  ((out += (first ? "" : ", ") + FormatOne(vs), first = false), ...);
  return out;
}

}  // namespace qx::host
