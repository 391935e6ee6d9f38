#pragma once
// The options of a save whose question whether to replace a target changed
// since it was read is answered the same each time and counted; a question
// about another file than the one expected fails the test.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "files/atomic_file.h"

namespace qxtest {

class ReplaceQuestions {
 public:
  // Through calls (null: the system's), asked about path only.
  ReplaceQuestions(const qx::files::FileCalls* calls, std::string path, bool replaces) : path_(std::move(path)) {
    options.calls = calls;
    options.replaceChanged = [this, replaces](const std::string& named) {
      EXPECT_EQ(path_, named);
      ++asked;
      return replaces;
    };
  }
  ReplaceQuestions(const ReplaceQuestions&) = delete;
  ReplaceQuestions& operator=(const ReplaceQuestions&) = delete;

  qx::files::WriteOptions options;
  int asked = 0;  // questions so far

 private:
  std::string path_;
};

}  // namespace qxtest
