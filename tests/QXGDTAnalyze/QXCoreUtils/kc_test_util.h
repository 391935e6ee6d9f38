#pragma once
// Helpers shared by the engine utility tests: a scratch folder, file access,
// the error queue's newest record and a string-list capture of a sink.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kc_err.h"
#include "kc_errqu.h"
#include "kc_rpt.h"
#include "kc_strls.h"

namespace kctest {

inline std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    char tmpl[] = "/tmp/kc_coreutils_XXXXXX";
    const char *made = mkdtemp(tmpl);
    dir_ = made ? made : "/tmp";
  }
  ~ScratchDir() {
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (dir_ != "/tmp") (void)std::system(cmd.c_str());
  }
  std::string Path(const std::string &name) const { return dir_ + "/" + name; }
  const std::string &Dir() const { return dir_; }

 private:
  std::string dir_;
};

// Empties the error queue and returns what it held, oldest first, as
// "code@location" texts.
inline std::vector<std::string> TakeErrors() {
  std::vector<std::string> out;
  for (;;) {
    Kc_Error *e = new Kc_Error;
    int found = 0;
    kc_errqu_pop(e, &found);
    if (found) out.push_back(std::to_string(e->message.id) + "@" + e->location);
    delete e;
    if (!found) break;
  }
  return out;
}

// Codes of the queued errors, emptying the queue.
inline std::vector<long> TakeErrorCodes() {
  std::vector<long> codes;
  for (const std::string &e : TakeErrors()) codes.push_back(std::stol(e));
  return codes;
}

// A sink whose only destination is a string list, read back as a vector.
class Capture {
 public:
  Capture() {
    kc_strls_init(&lines_, 1);
    kc_rpt_init_strlist(&sink_, &lines_);
  }
  ~Capture() {
    kc_rpt_close(&sink_);
    kc_strls_free(&lines_);
  }
  Kc_Report *Sink() { return &sink_; }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    int n = 0;
    kc_strls_get_count(&lines_, &n);
    for (int i = 0; i < n; ++i) {
      char *s = nullptr;
      kc_strls_get(&lines_, i, &s);
      out.emplace_back(s);
    }
    return out;
  }

 private:
  Kc_StrList lines_;
  Kc_Report sink_;
};

// Starts every test with an empty error queue and default settings.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kc_errqu_init();
    kc_errqu_lines_on();
  }
  void TearDown() override { kc_msgsys_terminate(); }
};

}  // namespace kctest
