// Build, link and analyse the model of a document of many parts, each with
// 20 features and 2 tolerances, then free it. The time per part should not
// grow with the number of parts.
#include <benchmark/benchmark.h>

#include <string>

#include "com/creation.h"
#include "kc_errqu.h"
#include "kc_hostadapter.h"
#include "kc_hwrap.h"
#include "kc_part.h"
#include "model_document.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "qxbench/bench.h"

namespace {

using qx::procmodel::Builder;

// Every part built, linked, analysed and freed; 1 when any step failed.
int BuildAll() {
  int np = 0, r = 0;
  Kc_Handle *parts = nullptr;
  if (kc_hwrap_get_process_parts(&np, &parts)) return 1;
  for (int i = 0; i < np && !r; ++i) {
    Kc_Part *part = nullptr;
    r = kc_part_build(&part, &parts[i]) || kc_part_link_model(part) || kc_part_analyze(part);
    kc_part_free(part);
  }
  kc_hwrap_free(parts);
  return r;
}

void BM_ModelBuildAndAnalysis(benchmark::State &state) {
  static const bool registered = [] {
    qx::procmodel::RegisterClasses();
    return true;
  }();
  (void)registered;
  const int parts = static_cast<int>(qxbench::Size(1000));
  Builder b;
  qxbench::FillModelDocument(b, parts);
  for (auto _ : state) {
    TheKcHostAdapter().AttachElement(b.root());
    if (BuildAll()) {
      state.SkipWithError("model build failed");
      kc_errqu_clear();
    }
    TheKcHostAdapter().Detach();
  }
  state.counters["parts"] = parts;
  state.counters["per_part"] = benchmark::Counter(static_cast<double>(parts),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_ModelBuildAndAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace
