// One whole GD&T analysis as the process tree's command runs it, without
// its dialog: attach, start the engine and build the model, report every
// part into a string list, tear down. Twice the parts should take about
// twice the time.
//
// BM_FramedAnalysis runs it over parts whose tolerances use datum
// reference frames (as a base plate's do) at 1, 2 and 4 times --size parts
// and reports its memory beside its time: the model's heap once built, and
// the resident peak of the whole run above what was resident before it.
// Twice the parts should take about twice the memory.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "com/creation.h"
#include "kc_core.h"
#include "kc_errqu.h"
#include "kc_ffrpt.h"
#include "kc_hostadapter.h"
#include "kc_ptrls.h"
#include "kc_rpt.h"
#include "kc_strls.h"
#include "kc_ucfig.h"
#include "model_document.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "qxbench/bench.h"

namespace {

namespace fs = std::filesystem;

// An installation folder holding the engine's message files, from the
// source tree's data folder, unless QOR_INSTALL names one.
void ProvideMessageFiles() {
  const char* given = std::getenv("QOR_INSTALL");
  if (given && *given) return;
  static const fs::path install = fs::temp_directory_path() / ("bench_analyze_" + std::to_string(::getpid()));
  const fs::path data = QX_DATA_DIR;
  fs::create_directories(install / "Program" / "ZurEru");
  for (const char* name : {KC_ERROR_MSG_FILE, KC_RULES_MSG_FILE, KC_REPORT_MSG_FILE})
    fs::copy_file(data / name, install / "Program" / "ZurEru" / name, fs::copy_options::overwrite_existing);
  ::setenv("QOR_INSTALL", install.c_str(), 1);
  std::atexit([] { fs::remove_all(install); });
}

using Clock = std::chrono::steady_clock;

// Where a run's time went: engine start with the model build, the part
// reports, the teardown (seconds, summed over the runs); the heap the built
// model took (bytes, the largest of the runs).
struct Phases {
  double start = 0, report = 0, teardown = 0;
  double modelBytes = 0;
};

// Bytes in use on the heap, small and mapped blocks alike.
double HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

// A figure of /proc/self/status in bytes ("VmRSS:", "VmHWM:"); -1 unknown.
double Resident(const char* field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field, 0) == 0) return 1024.0 * std::atof(line.c_str() + std::strlen(field));
  return -1;
}

// Freed memory back to the system and the resident high-water mark down to
// what is resident now; false when the mark cannot be reset.
bool ResetResidentPeak() {
  malloc_trim(0);
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return false;
  const bool written = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && written;
}

double Since(Clock::time_point& mark) {
  const Clock::time_point now = Clock::now();
  const double s = std::chrono::duration<double>(now - mark).count();
  mark = now;
  return s;
}

// The whole run; the number of report lines, or -1 when a step failed.
long Analyze(IAPNode* root, Phases& phases) {
  Clock::time_point mark = Clock::now();
  Kc_UserConfig engine{}, options{};
  Kc_FFReport report{};
  Kc_StrList lines{};
  long result = -1;
  if (!TheKcHostAdapter().AttachElement(root)) return -1;
  kc_ucfig_init(&engine);
  kc_ucfig_set(&engine, "Tol_Standard", "ISO");
  kc_ucfig_init(&options);
  for (const char* key : {"ffrpt_show_feature_dof", "ffrpt_show_datums_first", "ffrpt_show_untoleranced_features",
                          "ffrpt_show_feature_stats"})
    kc_ucfig_set(&options, key, "FALSE");
  kc_ucfig_set(&options, "ffrpt_show_long_msg", "TRUE");
  kc_ucfig_set(&options, "ffrpt_rules_to_suppress", " 10010 20000 20010 20020 20030");
  kc_strls_init(&lines, 1);
  const double heapBefore = HeapInUse();
  const bool started = kc_core_find_message_files() == 0 && kc_core_init(&engine) == 0;
  phases.modelBytes = std::max(phases.modelBytes, HeapInUse() - heapBefore);
  phases.start += Since(mark);
  if (started && kc_ffrpt_init(&report, "", 0, nullptr, 0, nullptr, &options) == 0 &&
      kc_rpt_init_strlist(&report.sink, &lines) == 0) {
    Kc_PtrList* parts = nullptr;
    int count = 0;
    bool ok = kc_core_get_parts(&parts, &count) == 0;
    for (int i = 0; ok && i < count; ++i) {
      void* part = nullptr;
      int problems = 0;
      ok = kc_ptrls_get(parts, i, &part) == 0 &&
           kc_ffrpt_report_part(&report, static_cast<Kc_Part*>(part), &problems) == 0 &&
           (problems || kc_rpt_print_centered(&report.sink, "No Features With Problems Were Found", 80) == 0);
    }
    int n = 0;
    if (ok && kc_strls_get_count(&lines, &n) == 0) result = n;
  }
  phases.report += Since(mark);
  kc_strls_free(&lines);
  kc_ffrpt_free(&report);
  kc_ucfig_free(&options);
  kc_core_terminate();
  kc_ucfig_free(&engine);
  TheKcHostAdapter().Detach();
  phases.teardown += Since(mark);
  return result;
}

// Every run of a benchmark over a document of that many parts, and the
// counters both benchmarks give; with memory, also the model's heap and the
// resident peak of a run above what was resident before it.
void Runs(benchmark::State& state, void (*fill)(qx::procmodel::Builder&, int), int parts, bool memory) {
  static const bool ready = [] {
    qx::procmodel::RegisterClasses();
    ProvideMessageFiles();
    return true;
  }();
  (void)ready;
  qx::procmodel::Builder b;
  fill(b, parts);
  long lineCount = 0;
  Phases phases;
  double peak = 0;
  bool peakKnown = memory;
  for (auto _ : state) {
    double before = 0;
    if (memory) {
      state.PauseTiming();
      peakKnown = ResetResidentPeak() && peakKnown;
      before = Resident("VmRSS:");
      state.ResumeTiming();
    }
    lineCount = Analyze(b.root(), phases);
    if (memory) peak = std::max(peak, Resident("VmHWM:") - before);
    if (lineCount < 0) {
      state.SkipWithError("the analysis failed");
      kc_errqu_clear();
      break;
    }
  }
  state.counters["parts"] = parts;
  state.counters["lines"] = static_cast<double>(lineCount);
  const auto perRun = benchmark::Counter::kAvgIterations;
  state.counters["start_s"] = benchmark::Counter(phases.start, perRun);
  state.counters["report_s"] = benchmark::Counter(phases.report, perRun);
  state.counters["teardown_s"] = benchmark::Counter(phases.teardown, perRun);
  state.counters["per_part"] = benchmark::Counter(static_cast<double>(parts),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
  if (!memory) return;
  state.counters["model_bytes"] = phases.modelBytes;
  state.counters["model_per_part"] = phases.modelBytes / parts;
  // Without a resettable mark the figure would be the process's whole life.
  if (peakKnown) state.counters["peak_rss"] = peak;
}

void BM_WholeAnalysis(benchmark::State& state) {
  Runs(state, qxbench::FillModelDocument, static_cast<int>(qxbench::Size(1000)), false);
}
BENCHMARK(BM_WholeAnalysis)->Unit(benchmark::kMillisecond);

// Parts as a machined base plate: a bottom face (datum A), a located hole
// (B) and slot (C), a top face, a side face and a corner point, with a
// flatness to A, a perpendicularity to A, a position to A|B and a profile
// to A|B|C: three frames and their moves a part.
void FillFramedDocument(qx::procmodel::Builder& b, int parts) {
  for (int p = 0; p < parts; ++p) {
    CComPtr<IAPNode> part = b.Part(nullptr, ("Base Plate " + std::to_string(p)).c_str());
    CComPtr<IAPNode> bottom = b.Plane(part, "Bottom Face", {100, 50, 0}, {0, 0, -1}, 200, 100);
    CComPtr<IAPNode> top = b.Plane(part, "Top Face", {100, 50, 10}, {0, 0, 1}, 200, 100);
    CComPtr<IAPNode> side = b.Plane(part, "Side Face", {100, 0, 5}, {0, -1, 0}, 200, 10);
    CComPtr<IAPNode> hole = b.Hole(part, "Locating Hole", {20, 20, 10}, {0, 0, -1}, 2.55, 10);
    CComPtr<IAPNode> slot = b.Slot(part, "Locating Slot", {180, 20, 10}, {1, 0, 0}, {0, 0, 1}, 4, 2.55, 10);
    b.Point(part, "Corner Point", {200, 100, 10}, {0, 0, 1});
    CComPtr<IAPDatum> a = b.Datum(part, "A", {bottom});
    CComPtr<IAPDatum> bd = b.Datum(part, "B", {hole});
    CComPtr<IAPDatum> c = b.Datum(part, "C", {slot});
    CComPtr<IAPDrf> onA = b.Drf(part, "A", {a});
    CComPtr<IAPDrf> onAB = b.Drf(part, "A|B", {a}, {bd});
    CComPtr<IAPDrf> onABC = b.Drf(part, "A|B|C", {a}, {bd}, {c});
    b.GdtTolerance(top, "Top Flatness", 6, 0.05);
    b.SizeTolerance(hole, "Hole Size", 5.05, 5.1, 3);
    b.GdtTolerance(hole, "Hole Perpendicularity", 9, 0.02, onA, 1, 3);
    b.SizeTolerance(slot, "Slot Size", 5.05, 5.1, 3);
    b.GdtTolerance(slot, "Slot Position", 10, 0.05, onAB, 1);
    b.GdtTolerance(side, "Side Profile", 12, 0.2, onABC);
  }
}

void BM_FramedAnalysis(benchmark::State& state) {
  Runs(state, FillFramedDocument, static_cast<int>(qxbench::Size(1000) * state.range(0)), true);
}
BENCHMARK(BM_FramedAnalysis)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
