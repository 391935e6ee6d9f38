// Double table appends and sorted-column searches beside the standard
// library doing the same work on the same data.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <random>
#include <vector>

#include "kc_dbltb.h"
#include "kc_eps.h"
#include "qxbench/bench.h"

namespace {

// Large blocks stay on the heap instead of being mapped afresh on every
// allocation, so both sides measure their own work rather than page faults
// (which otherwise depend on what the previous benchmark freed).
const int kSteadyHeap = [] {
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  // Up to 512 MiB of free memory stays at the top of the heap, so what one iteration frees is
  // there for the next. The shifted value still fits the int that mallopt takes.
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  return 0;
}();

// One row of the two-column table as a plain record, so std::sort moves key and payload together.
struct Row {
  double key;
  double payload;
};

// Ascending keys with random gaps (so the table is appended in key order),
// and a shuffled copy of them as search probes. Fixed seed.
struct Data {
  // Strictly ascending with no duplicates, since each gap is at least 0.5; the search benchmarks
  // rely on that spacing.
  std::vector<double> keys;
  std::vector<double> probes;
  explicit Data(std::int64_t n) {
    std::mt19937_64 rng(20260101);
    std::uniform_real_distribution<double> gap(0.5, 1.5);
    double k = 0.0;
    // Stores the running sum: gaps of 0.7 and 1.2 give the keys 0.7 and 1.9.
    for (std::int64_t i = 0; i < n; ++i) keys.push_back(k += gap(rng));
    // Each probe is a copy of a stored key, so a search is always for a key that is present.
    probes = keys;
    std::shuffle(probes.begin(), probes.end(), rng);
  }
};

// Keeps one data set and rebuilds it only when n changes. A rebuild deletes the old set, so a
// reference from an earlier call with another n must not be used afterwards.
const Data &GetData(std::int64_t n) {
  static Data *data = nullptr;
  if (!data || static_cast<std::int64_t>(data->keys.size()) != n) {
    delete data;
    data = new Data(n);
  }
  return *data;
}

void BM_KcTableAppend(benchmark::State &state) {
  const Data &d = GetData(qxbench::Size(100000));
  for (auto _ : state) {
    // Created and freed inside the timed loop, so growth from an empty table is part of the
    // figure, as it is for the vector, which reserves nothing.
    Kc_DoubleTable t{};
    kc_dbltb_init(&t, 2);
    for (double k : d.keys) {
      double row[2] = {k, -k};
      kc_dbltb_add_row(&t, row);
    }
    benchmark::DoNotOptimize(t.row_count);
    kc_dbltb_free(&t);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.keys.size()));
}

void BM_StdVectorAppend(benchmark::State &state) {
  const Data &d = GetData(qxbench::Size(100000));
  for (auto _ : state) {
    std::vector<Row> v;
    for (double k : d.keys) v.push_back({k, -k});
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.keys.size()));
}

void BM_KcTableSort(benchmark::State &state) {
  const Data &d = GetData(qxbench::Size(100000));
  Kc_DoubleTable t{};
  kc_dbltb_init(&t, 2);
  for (double k : d.keys) {
    double row[2] = {k, -k};
    kc_dbltb_add_row(&t, row);
  }
  const int key = 0;
  for (auto _ : state) {
    // The rows went in by ascending key, so even the first sort gets ordered input. The std::sort
    // benchmark has the same input.
    kc_dbltb_sort(&t, 1, &key);
    benchmark::DoNotOptimize(t.sorted);
  }
  kc_dbltb_free(&t);
}

void BM_StdSort(benchmark::State &state) {
  const Data &d = GetData(qxbench::Size(100000));
  std::vector<Row> v;
  for (double k : d.keys) v.push_back({k, -k});
  for (auto _ : state) {
    std::sort(v.begin(), v.end(), [](const Row &a, const Row &b) { return a.key < b.key; });
    benchmark::DoNotOptimize(v.data());
  }
}

void BM_KcTableSearch(benchmark::State &state) {
  const Data &d = GetData(qxbench::Size(100000));
  Kc_DoubleTable t{};
  kc_dbltb_init(&t, 2);
  for (double k : d.keys) {
    double row[2] = {k, -k};
    kc_dbltb_add_row(&t, row);
  }
  const int key = 0;
  // Done once before the timed loop, so the figure covers the searches alone.
  kc_dbltb_sort(&t, 1, &key);
  for (auto _ : state) {
    long hits = 0;
    for (double p : d.probes) {
      // Both are reset for each probe, so an earlier result cannot be counted again.
      int row = 0, found = 0;
      kc_dbltb_find_from(&t, 0, 0, p, &row, &found);
      hits += found;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.probes.size()));
  kc_dbltb_free(&t);
}

void BM_StdLowerBoundSearch(benchmark::State &state) {
  const Data &d = GetData(qxbench::Size(100000));
  std::vector<Row> v;
  for (double k : d.keys) v.push_back({k, -k});
  std::sort(v.begin(), v.end(), [](const Row &a, const Row &b) { return a.key < b.key; });
  // The tolerance comes from the library, so that the comparison below does not rest on a constant
  // of its own.
  double eps = 0;
  kc_eps_get_zero(&eps);
  for (auto _ : state) {
    long hits = 0;
    for (double p : d.probes) {
      // Finds the first key not below p - eps; the next line then checks the upper side. With an
      // eps of 0.001 and p = 5.0 the search starts at 4.999 and the key 5.0 is a hit, while a key
      // of 5.5 differs by 0.5 and would be a miss. The end test must come first, as a probe beyond
      // the last key has no row to read.
      auto it = std::lower_bound(v.begin(), v.end(), p - eps,
                                 [](const Row &r, double x) { return r.key < x; });
      hits += (it != v.end() && it->key - p < eps) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.probes.size()));
}

}  // namespace

BENCHMARK(BM_KcTableAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdVectorAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KcTableSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KcTableSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdLowerBoundSearch)->Unit(benchmark::kMillisecond);
