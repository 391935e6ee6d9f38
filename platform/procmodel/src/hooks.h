#pragma once
// Entry hook of every interface method: journal and fault injection.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

#include "com/guid.h"
#include "com/unknown.h"

namespace qx::procmodel {
class ElementBase;
}

namespace qx::procmodel::detail {

extern bool g_hooksActive;
extern int g_unobserved;
inline bool HooksActive() { return g_hooksActive && g_unobserved == 0; }

bool JournalOn();
// Records the call (when the journal is on) and answers the armed fault of
// the method, if this is its failing call; S_OK otherwise.
HRESULT EnterCall(const char* method, const std::string& args);

std::string DescribeObject(IUnknown* p);

inline void AppendArg(std::string& s, const char* v) {
  if (!v) {
    s += "null";
    return;
  }
  s += '"';
  s += v;
  s += '"';
}
inline void AppendArg(std::string& s, const std::string& v) { AppendArg(s, v.c_str()); }
inline void AppendArg(std::string& s, const GUID& g) { s += FormatGuid(g); }
template <class T>
void AppendArg(std::string& s, T v) {
  if constexpr (std::is_pointer_v<T>) {
    using P = std::remove_cv_t<std::remove_pointer_t<T>>;
    if constexpr (std::is_base_of_v<IUnknown, P>)
      s += DescribeObject(static_cast<IUnknown*>(v));
    else
      s += v ? "ptr" : "null";
  } else if constexpr (std::is_floating_point_v<T>) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    s += buf;
  } else {
    s += std::to_string(static_cast<long long>(v));
  }
}

inline std::string FormatArgs() { return {}; }
template <class A, class... Rest>
std::string FormatArgs(const A& a, const Rest&... rest) {
  std::string s;
  AppendArg(s, a);
  ((s += ", ", AppendArg(s, rest)), ...);
  return s;
}

// Whether a method may change what it is called on: any but one that only
// reads, by its name (Get..., Is..., Find..., Lookup..., Locate...). Told
// as the program is compiled, from the literal that names the method.
consteval bool MayChange(std::string_view method) {
  const std::size_t colon = method.rfind(':');
  const std::string_view name = colon == std::string_view::npos ? method : method.substr(colon + 1);
  return !name.starts_with("Get") && !name.starts_with("Is") && !name.starts_with("Find") &&
         !name.starts_with("Lookup") && !name.starts_with("Locate");
}
// A call that may change an element has the element's document count its
// piece of a save again before the room is next asked for
// (Document::CountAgain); a call on any other object counts nothing.
void CallMayChange(const ElementBase* element) noexcept;
inline void CallMayChange(const void*) noexcept {}

}  // namespace qx::procmodel::detail

// First statement of an interface method: QX_PM_CALL("IAPNode::SetNote", note);
#define QX_PM_CALL(method, ...) QX_PM_CALL_AS(::qx::procmodel::detail::MayChange(method), method, __VA_ARGS__)
// The same for a method whose name is made at run time (made only for the
// journal): changes, a constant, says whether the method may change what
// it is called on.
#define QX_PM_CALL_AS(changes, method, ...)                                                  \
  do {                                                                                       \
    if constexpr (changes) ::qx::procmodel::detail::CallMayChange(this);                     \
    if (::qx::procmodel::detail::HooksActive()) {                                            \
      HRESULT qx_hr = ::qx::procmodel::detail::EnterCall(                                    \
          method, ::qx::procmodel::detail::JournalOn()                                       \
                      ? ::qx::procmodel::detail::FormatArgs(__VA_ARGS__)                     \
                      : std::string());                                                      \
      if (FAILED(qx_hr)) return qx_hr;                                                       \
    }                                                                                        \
  } while (0)
