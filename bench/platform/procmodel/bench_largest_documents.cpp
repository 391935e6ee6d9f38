// The largest documents the system saves, each saved, opened again and
// copied as a save with a cut node copies it (the copy reads the saved
// text in memory), within the readers' parse budget:
//   /0  --size=N stored samples of the longest text a number is written in
//   /1  N/10 parts
//   /2  N points of one part
// (N = 1,000,000 unless given: a million samples, 100,000 parts, a million
// points.)
//   BM_OpenLargest   the open of the saved file
//   BM_CopyLargest   the copy
// Targets: each opens and copies whole (the bench stops with an error
// otherwise), in time linear in the document's size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "qxbench/bench.h"

using namespace qx::procmodel;

namespace {

enum Shape { kSamples, kParts, kPoints };

struct Saved {
  std::string path;
  std::int64_t elements = 0;
};

std::string PathOf(int shape) {
  return (std::filesystem::temp_directory_path() /
          ("bench_largest_" + std::to_string(::getpid()) + "_" + std::to_string(shape) + ".pdo"))
      .string();
}

// Each document built and saved once per program run.
const Saved& SavedOf(int shape) {
  static std::map<int, Saved> cache;
  if (auto it = cache.find(shape); it != cache.end()) return it->second;
  const std::int64_t n = qxbench::Size(1000000);
  Builder b;
  Saved& s = cache[shape];
  switch (shape) {
    case kSamples: {
      CComQIPtr<IAPCustomOperation2> op(b.CustomOperation(nullptr, "Gap", 1).p);
      op->SetNumResultValues(static_cast<int>(n));
      double v = -1.2345678901234567e-100;
      for (int i = 0; i < static_cast<int>(n); ++i, v = std::nextafter(v, 0.0)) op->SetResultValue(i, v);
      s.elements = 1;
      break;
    }
    case kParts:
      for (std::int64_t i = 0; i < n / 10; ++i) b.Part(nullptr, ("Part " + std::to_string(i)).c_str(), "part.jt");
      s.elements = n / 10;
      break;
    default: {
      CComPtr<IAPNode> part = b.Part(nullptr, "Scanned", "scanned.jt");
      for (std::int64_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i % 1000), y = static_cast<double>(i / 1000);
        b.Point(part, ("P" + std::to_string(i)).c_str(), {x * 0.137, y * 0.291, 1.0 / (1.0 + x)}, {0, 0, 1});
      }
      s.elements = n + 1;
      break;
    }
  }
  s.path = PathOf(shape);
  if (FAILED(b.document()->Save(s.path.c_str()))) std::abort();
  return s;
}

struct Cleanup {
  ~Cleanup() {
    for (int shape : {kSamples, kParts, kPoints}) std::filesystem::remove(PathOf(shape));
  }
} cleanup;

void Label(benchmark::State& state, const Saved& s) {
  static const char* const kNames[] = {"stored samples", "parts", "points"};
  state.SetLabel(kNames[state.range(0)]);
  state.counters["elements"] = static_cast<double>(s.elements);
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(s.path));
}

// The reason the document gives for a failed open or copy.
std::string Why(IAPDocument* document) {
  char error[512] = "";
  if (CComQIPtr<IAPDocument2> d(document); d) d->GetLastError(error, sizeof error);
  return error;
}

void BM_OpenLargest(benchmark::State& state) {
  const Saved& s = SavedOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CComPtr<IAPDocument> doc = NewDocument();
    if (FAILED(doc->OpenDocument(s.path.c_str()))) state.SkipWithError(Why(doc).c_str());
    state.PauseTiming();
    doc.Release();
    state.ResumeTiming();
  }
  Label(state, s);
}

void BM_CopyLargest(benchmark::State& state) {
  const Saved& s = SavedOf(static_cast<int>(state.range(0)));
  CComPtr<IAPDocument> doc = NewDocument();
  if (FAILED(doc->OpenDocument(s.path.c_str()))) {
    state.SkipWithError(Why(doc).c_str());
    return;
  }
  CComQIPtr<IAPDocument3> original(doc.p);
  for (auto _ : state) {
    CComPtr<IAPDocument3> copy;
    if (FAILED(original->CopyDocument(NewPointerList(), &copy)) || !copy) state.SkipWithError(Why(doc).c_str());
    state.PauseTiming();
    copy.Release();
    state.ResumeTiming();
  }
  Label(state, s);
}

}  // namespace

BENCHMARK(BM_OpenLargest)->DenseRange(kSamples, kPoints)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CopyLargest)->DenseRange(kSamples, kPoints)->Unit(benchmark::kMillisecond)->Iterations(1);
