/*
 * Takes --size=N out of the command line before Google Benchmark sees it, since an argument the
 * library does not know ends the program with 1.
 */
#include "qxbench/bench.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
std::int64_t g_size = -1;
}

namespace qxbench {
// Zero, a negative number or text without leading digits gives the fallback.
std::int64_t Size(std::int64_t fallback) { return g_size > 0 ? g_size : fallback; }
}  // namespace qxbench

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--size=", 7) == 0) {
      g_size = std::strtoll(argv[i] + 7, nullptr, 10);
      continue;
    }
    rest.push_back(argv[i]);
  }
  int n = static_cast<int>(rest.size());
  rest.push_back(nullptr);
  benchmark::Initialize(&n, rest.data());
  if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
