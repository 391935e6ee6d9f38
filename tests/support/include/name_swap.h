#pragma once
// While a NameSwap lives, a thread swaps a name between a regular file of a
// text and a named pipe, as fast as it can (each a rename over the name, so
// the name always stands for one of them). A reader that looks at the name
// and then opens it blocking waits for ever once the pipe comes in
// between; one that opens without waiting and then looks at what it opened
// reads the file or refuses the pipe. A test runs its reader a bounded
// number of times meanwhile: it ends, or it hangs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace qxtest {

class NameSwap {
 public:
  NameSwap(std::string path, const std::string& text) : path_(std::move(path)) {
    if (std::FILE* f = std::fopen((path_ + ".regular").c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    ::link((path_ + ".regular").c_str(), path_.c_str());
    thread_ = std::thread([this] { Run(); });
  }
  ~NameSwap() {
    stop_ = true;
    thread_.join();
    for (const char* end : {"", ".regular", ".link", ".pipe"}) ::unlink((path_ + end).c_str());
  }
  NameSwap(const NameSwap&) = delete;
  NameSwap& operator=(const NameSwap&) = delete;

  // How often the name has stood for the pipe.
  long Pipes() const { return pipes_; }

 private:
  void Run() {
    const std::string regular = path_ + ".regular", link = path_ + ".link", pipe = path_ + ".pipe";
    while (!stop_) {
      ::unlink(link.c_str());
      if (::link(regular.c_str(), link.c_str()) == 0) ::rename(link.c_str(), path_.c_str());
      ::unlink(pipe.c_str());
      if (::mkfifo(pipe.c_str(), 0600) == 0 && ::rename(pipe.c_str(), path_.c_str()) == 0) ++pipes_;
    }
  }

  std::string path_;
  std::atomic<bool> stop_{false};
  std::atomic<long> pipes_{0};
  std::thread thread_;
};

// How many times a reader runs beside a NameSwap.
inline constexpr int kSwapReads = 300;

}  // namespace qxtest
