#pragma once
// Another program makes a file under a save's target name while the save
// runs: after the name was chosen, before the writer's last look. While
// one of these is alive, the writer's first temporary of the process writes
// text to path first (once).
#include <cstdlib>
#include <fstream>
#include <string>

#include "files/atomic_file.h"

namespace qxtest {

class MadeWhileSaving {
 public:
  MadeWhileSaving(std::string path, std::string text) {
    Path() = std::move(path);
    Text() = std::move(text);
    calls_ = qx::files::SystemFileCalls();
    calls_.mkstemp = &Make;
    was_ = qx::files::SetDefaultFileCalls(&calls_);
  }
  ~MadeWhileSaving() { qx::files::SetDefaultFileCalls(was_); }
  MadeWhileSaving(const MadeWhileSaving&) = delete;
  MadeWhileSaving& operator=(const MadeWhileSaving&) = delete;

 private:
  static std::string& Path() {
    static std::string path;
    return path;
  }
  static std::string& Text() {
    static std::string text;
    return text;
  }
  static int Make(char* pattern) {
    if (!Path().empty()) {
      std::ofstream(Path(), std::ios::binary) << Text();
      Path().clear();
    }
    return ::mkstemp(pattern);
  }
  qx::files::FileCalls calls_{};
  const qx::files::FileCalls* was_ = nullptr;
};

}  // namespace qxtest
