#pragma once
// One environment variable set (or cleared, for a null value) for the
// lifetime of the object, and put back as it was afterwards; a test that
// depends on a variable holds one, so that the caller's environment does
// not change what it sees.
#include <cstdlib>
#include <optional>
#include <string>

namespace qxtest {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (saved_)
      ::setenv(name_.c_str(), saved_->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace qxtest
