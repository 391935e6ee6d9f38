// The one read loop of every reader takes a signal for no end and no
// failure, and the one descriptor holder closes what it holds, once.
#include "files/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

// Runs the read functions and the FileDescriptor holder on real pipes. InterruptedPipe installs a
// counting handler for SIGUSR1, and its writer thread signals the reading thread before and after
// it writes, so that blocked reads end early with EINTR. The handler and the test share g_signals,
// which is zeroed for each reader and checked after the last. Start has to be called on the thread
// that will read, because it takes its caller as the target.
std::atomic<int> g_signals{0};
void CountSignal(int) { g_signals.fetch_add(1); }

// F_GETFD changes nothing and fails for a closed number. The answer holds only while nothing else
// is opened, since the system hands out closed numbers again.
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// A pipe whose writer interrupts the reading thread again and again with
// a signal that does not restart the read, before and after the text.
class InterruptedPipe {
 public:
  explicit InterruptedPipe(std::string text) : m_text(std::move(text)) {
    struct sigaction action {};
    action.sa_handler = &CountSignal;  // no SA_RESTART: a blocked read ends with EINTR
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGUSR1, &action, &m_before);
    if (::pipe(m_ends) != 0) m_ends[0] = m_ends[1] = -1;
  }
  ~InterruptedPipe() {
    // The writer is joined before anything is undone: it still uses m_ends, and a signal sent
    // after the old action is back could end the process, which is the default for SIGUSR1.
    if (m_writer.joinable()) m_writer.join();
    for (int fd : m_ends)
      if (fd >= 0) ::close(fd);
    ::sigaction(SIGUSR1, &m_before, nullptr);
  }
  int reader() const { return m_ends[0]; }
  void Start() {
    // Taken here and not in the lambda, where pthread_self would name the writer.
    const pthread_t target = ::pthread_self();
    m_writer = std::thread([this, target] {
      const auto interrupt = [&] {
        for (int i = 0; i < 10; ++i) {
          ::pthread_kill(target, SIGUSR1);
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
      };
      // The first burst meets a reader waiting on an empty pipe. The second comes while the write
      // end is still open, so a reader that wants the end of the text is interrupted too.
      interrupt();
      [[maybe_unused]] const ssize_t n = ::write(m_ends[1], m_text.data(), m_text.size());
      interrupt();
      ::close(m_ends[1]);
      // Marks the end as closed, so the destructor does not close that number a second time.
      m_ends[1] = -1;
    });
  }

 private:
  std::string m_text;
  int m_ends[2] = {-1, -1};
  struct sigaction m_before {};
  std::thread m_writer;
};

TEST(FileReads, EachReadAsksAgainWhenASignalInterruptsIt) {
  const std::string text = "the text of the file";
  // Each reader: what it read of the pipe, or why it failed.
  const struct {
    const char* reader;
    std::function<std::string(int fd)> read;
  } readers[] = {
      {"ReadSome",
       [&](int fd) {
         std::string got(text.size(), '\0');
         const ssize_t n = qx::files::ReadSome(fd, got.data(), got.size());
         return n < 0 ? std::string("failed: ") + std::strerror(errno) : got.substr(0, static_cast<std::size_t>(n));
       }},
      {"ReadUpTo",
       [&](int fd) {
         // Ten bytes more than the text, so the call cannot stop at a full buffer and has to read
         // on to the end of the pipe.
         std::string got(text.size() + 10, '\0');
         int error = -1;
         got.resize(qx::files::ReadUpTo(fd, got.data(), got.size(), &error));
         return error != 0 ? std::string("failed: ") + std::strerror(error) : got;
       }},
      {"ReadToEnd",
       [&](int fd) {
         std::string got;
         const int error = qx::files::ReadToEnd(fd, &got);
         return error != 0 ? std::string("failed: ") + std::strerror(error) : got;
       }},
  };
  for (const auto& r : readers) {
    InterruptedPipe pipe(text);
    ASSERT_GE(pipe.reader(), 0);
    g_signals = 0;
    pipe.Start();
    EXPECT_EQ(text, r.read(pipe.reader())) << r.reader;
  }
  EXPECT_GT(g_signals.load(), 0);
}

TEST(FileReads, ReadToEndRefusesTextPastItsLimit) {
  int ends[2];
  ASSERT_EQ(0, ::pipe(ends));
  ASSERT_EQ(5, ::write(ends[1], "12345", 5));
  ::close(ends[1]);
  std::string text = "ab";
  // The limit covers what the string already holds: 2 bytes and 5 more make 7, one past 6.
  EXPECT_EQ(EFBIG, qx::files::ReadToEnd(ends[0], &text, 6));
  EXPECT_EQ("ab", text) << "the block that would pass the limit is not appended";
  ::close(ends[0]);
}

TEST(FileDescriptor, ClosesWhatItHoldsOnceAndNothingItGaveUp) {
  int ends[2];
  ASSERT_EQ(0, ::pipe(ends));
  {
    qx::files::FileDescriptor held(ends[0]);
    qx::files::FileDescriptor moved(std::move(held));
    EXPECT_FALSE(held);
    EXPECT_EQ(ends[0], moved.get());
    qx::files::FileDescriptor given(ends[1]);
    EXPECT_EQ(ends[1], given.release());
    EXPECT_FALSE(given);
  }
  EXPECT_FALSE(IsOpen(ends[0])) << "the holder it was moved to closes it";
  EXPECT_TRUE(IsOpen(ends[1])) << "a released descriptor is the caller's";
  // After release the number belongs to the test, so a new holder may take it; reset closes it at
  // once, not at the end of the scope.
  qx::files::FileDescriptor replaced(ends[1]);
  replaced.reset();
  EXPECT_FALSE(IsOpen(ends[1]));
}

}  // namespace
