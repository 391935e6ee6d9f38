#pragma once
// Every benchmark program takes its problem size as --size=N.
// Link qx_bench_support: it supplies main(), which strips --size before
// handing the rest of the command line to Google Benchmark.
#include <cstdint>

namespace qxbench {

// The --size=N given on the command line, or the fallback.
std::int64_t Size(std::int64_t fallback);

}  // namespace qxbench
