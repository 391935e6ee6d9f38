#pragma once
// Fault injection for the toolkit stand-in: the n-th call of a named method
// ("JtBrep::newEdge") from now on fails, as the toolkit reports failure
// there (a zero result or a null entity). While a fault is armed every named
// call is counted.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace jt {

class Faults {
 public:
  // nth = 1 fails the next call; arming the same name again replaces it.
  static void Inject(std::string method, int nth) {
    std::lock_guard lock(Mutex());
    Armed()[std::move(method)] = nth;
    Active() = true;
  }
  static void Clear() {
    std::lock_guard lock(Mutex());
    Armed().clear();
    Calls().clear();
    Active() = false;
  }
  // While one lives, calls are neither counted nor failed: the host's own
  // use of the toolkit, which faults armed for a module are not meant for.
  class Unobserved {
   public:
    Unobserved() { ++Quiet(); }
    ~Unobserved() { --Quiet(); }
    Unobserved(const Unobserved&) = delete;
    Unobserved& operator=(const Unobserved&) = delete;
  };

  // Counts the call (while a fault is armed); true when it is to fail.
  static bool Fails(std::string_view method) {
    // Nothing armed: the toolkit runs at full speed.
    if (!Active().load(std::memory_order_relaxed)) return false;
    if (Quiet().load(std::memory_order_relaxed) > 0) return false;
    std::lock_guard lock(Mutex());
    if (auto c = Calls().find(method); c != Calls().end())
      ++c->second;
    else
      Calls().emplace(std::string(method), 1);
    auto it = Armed().find(method);
    if (it == Armed().end()) return false;
    if (--it->second > 0) return false;
    Armed().erase(it);
    return true;
  }
  // Calls of the method since the first fault was armed after a Clear.
  static int CallCount(std::string_view method) {
    std::lock_guard lock(Mutex());
    auto it = Calls().find(method);
    return it == Calls().end() ? 0 : it->second;
  }

 private:
  static std::atomic<bool>& Active() {
    static std::atomic<bool> active{false};
    return active;
  }
  static std::atomic<int>& Quiet() {
    static std::atomic<int> quiet{0};
    return quiet;
  }
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static std::map<std::string, int, std::less<>>& Armed() {
    static std::map<std::string, int, std::less<>> armed;
    return armed;
  }
  static std::map<std::string, int, std::less<>>& Calls() {
    static std::map<std::string, int, std::less<>> calls;
    return calls;
  }
};

}  // namespace jt
