// Runs a fuzz target's entry point once on each file of the folders and
// files named, in name order: the regression run of its corpus. The
// fuzzer's promises hold here too: an input after which the process has
// taken more than the runs' -rss_limit_mb, or that takes longer than
// QX_REPLAY_SECONDS (set by the build, which knows how fast it runs),
// fails the run.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr long kRssLimitMb = 1024;
constexpr double kSecondsLimit = QX_REPLAY_SECONDS;

long PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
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
  for (const auto& p : inputs) {
    std::ifstream in(p, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::printf("%s", p.filename().c_str());
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(" %.3f s\n", seconds);
    if (seconds > kSecondsLimit) {
      std::fprintf(stderr, "%s: the input took %.1f s, more than %.0f s\n", p.filename().c_str(), seconds,
                   kSecondsLimit);
      return 1;
    }
    if (const long peak = PeakRssMb(); peak > kRssLimitMb) {
      std::fprintf(stderr, "%s: the process took %ld MB, more than %ld MB\n", p.filename().c_str(), peak, kRssLimitMb);
      return 1;
    }
  }
  return 0;
}
