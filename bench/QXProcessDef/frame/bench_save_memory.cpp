// The memory a save takes at its most, on the sample's process repeated to
// --size=N elements (the default 12,600), beside text_bytes, the size of
// the text it writes: save_bytes, what the document's save takes above
// what was in use before it; beyond_room_bytes, what a Save As of a view of
// it takes above what was in use before, the room the view keeps for it
// included (none: the save fits in it). The program counts what operator
// new hands out (memory_limit.cpp), which slows everything it runs: it
// times nothing. Target: save_bytes no more than a save took when it held
// its text whole (about the text's size); the text goes to the file as it
// is made.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "afx/useragent.h"
#include "frame/QXProcessTreeView.h"
#include "memory_limit.h"
#include "qxbench/ModuleHost.h"
#include "qxbench/bench.h"
#include "sample_copies.h"

namespace {

void BM_SaveMemory(benchmark::State& state) {
  const std::string& file = qxbench::SampleCopiesFile(qxbench::Size(12600));
  const std::string saved = file + ".saved.pdo";
  qxbench::ModuleHost session;
  const ULONG view = session.Open(qxbench::ReadDocument(file));
  CComPtr<IAPDocument> doc = qxbench::ReadDocument(file);
  long long alone = 0, beyond = 0;
  for (auto _ : state) {
    {
      const qxtest::PeakMark mark;
      const HRESULT written = doc->Save(saved.c_str());
      alone = mark.Taken();
      std::filesystem::remove(saved);
      if (FAILED(written)) {
        state.SkipWithError("the document is not saved");
        break;
      }
    }
    qx::afx::Agent().AnswerFileDialog(saved);
    const qxtest::PeakMark mark;
    const HRESULT written = session.Manager(view)->TreeView()->Save(FALSE);
    beyond = mark.Taken();
    if (written != S_OK) {
      state.SkipWithError("the view is not saved");
      break;
    }
    state.PauseTiming();
    state.counters["text_bytes"] = static_cast<double>(std::filesystem::file_size(saved));
    std::filesystem::remove(saved);
    state.ResumeTiming();
  }
  state.counters["save_bytes"] = static_cast<double>(alone);
  state.counters["beyond_room_bytes"] = static_cast<double>(beyond);
  session.Close(view);
}

BENCHMARK(BM_SaveMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
