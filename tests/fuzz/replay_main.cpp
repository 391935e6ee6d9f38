// Runs a fuzz target's entry point once on each file of the folders and
// files named, in name order: the regression run of its corpus. The
// fuzzer's promises hold here too: an input after which the process has
// taken more than the runs' -rss_limit_mb fails the run, and so does one
// that spins: past kCpuSecondsLimit of processor time on one input the
// system stops the process (SIGXCPU), which says which input it was.
// Processor time, not the clock: a busy machine slows an input down
// without making it cost more. How fast an input is read is the
// benchmarks' to judge.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr long kRssLimitMb = 1024;
// Far beyond any input's need: the largest input of the corpora takes
// under 2 s of processor time in the sanitized -O0 build.
constexpr long kCpuSecondsLimit = 60;

// The input being run, for the stop's message.
char g_input[512];

long PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void OnCpuLimit(int) {
  static const char kTail[] = ": the input spun past its processor time limit\n";
  (void)!::write(STDERR_FILENO, "\n", 1);
  (void)!::write(STDERR_FILENO, g_input, std::strlen(g_input));
  (void)!::write(STDERR_FILENO, kTail, sizeof kTail - 1);
  ::_exit(1);
}

// The process may take kCpuSecondsLimit more of processor time from now.
void AllowCpuSeconds() {
  rlimit limit{};
  getrlimit(RLIMIT_CPU, &limit);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const rlim_t want = static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1 + kCpuSecondsLimit);
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? want : std::min(want, limit.rlim_max);
  setrlimit(RLIMIT_CPU, &limit);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path p(argv[i]);
    if (std::filesystem::is_directory(p)) {
      for (const auto& e : std::filesystem::directory_iterator(p))
        if (e.is_regular_file()) inputs.push_back(e.path());
    } else {
      inputs.push_back(p);
    }
  }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "no inputs\n");
    return 1;
  }
  struct sigaction action {};
  action.sa_handler = OnCpuLimit;
  sigaction(SIGXCPU, &action, nullptr);
  for (const auto& p : inputs) {
    std::ifstream in(p, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::snprintf(g_input, sizeof g_input, "%s", p.filename().c_str());
    std::printf("%s", g_input);
    std::fflush(stdout);
    AllowCpuSeconds();
    const double start = CpuSeconds();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // What it cost, for a reader of the log; no judgement.
    std::printf(" %.3f s of processor time\n", CpuSeconds() - start);
    if (const long peak = PeakRssMb(); peak > kRssLimitMb) {
      std::fprintf(stderr, "%s: the process took %ld MB, more than %ld MB\n", g_input, peak, kRssLimitMb);
      return 1;
    }
  }
  return 0;
}
