// The host's quality-data display of a document with --size SPC measurement
// nodes (default 2,000; times the argument: 1 or 2) under one part, each
// naming its own measurement of one file of that many plain measurements.
// BM_DisplayFloor loads and evaluates the whole file once, which any
// display of every measurement must do. Twice the nodes should take about
// twice the time.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "com/creation.h"
#include "curvefit/CurveFit.h"
#include "hostimpl/host.h"
#include "measurement/quality/QualityDataDoc.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "QualityDisplay.h"
#include "qxbench/bench.h"

namespace {

namespace fs = std::filesystem;

// Freed memory stays with the process, so that repeated runs measure the
// work and not the kernel handing out fresh pages for each document.
[[maybe_unused]] const bool kHeapKept = [] {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 28);
  return true;
}();

template <class I, class From>
CComPtr<I> As(From* p) {
  CComPtr<I> out;
  if (p) p->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&out));
  return out;
}

// A file of n measurements of two subgroups each.
fs::path WriteFile(std::int64_t n) {
  const fs::path path = fs::temp_directory_path() /
                        ("bench_quality_display_" + std::to_string(::getpid()) + "_" + std::to_string(n) + ".xml");
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zelquality>";
  for (std::int64_t i = 0; i < n; ++i)
    out << "<spcvalue name=\"V" << i << "\" sgs=\"3\" tar=\"0\" lsl=\"-1\" usl=\"1\"><sg><vals>0.1 0.2 0.3</vals></sg>"
        << "<sg><vals>0.1 0.0 -0.1</vals></sg></spcvalue>\n";
  out << "</zelquality>\n";
  return path;
}

class Session {
 public:
  explicit Session(std::int64_t n) : path_(WriteFile(n)) {
    qx::procmodel::RegisterClasses();
    RegisterCurveFit();
    CComPtr<IAPNode> part = builder_.Part(nullptr, "Base Plate");
    for (std::int64_t i = 0; i < n; ++i) {
      CComPtr<IAPNode> node;
      builder_.document()->CreateProcessElement(CLSID_APSPCMeasurement, IID_IAPNode,
                                                reinterpret_cast<void**>(&node));
      As<IAPElement>(node.p)->SetName(("V" + std::to_string(i)).c_str());
      CComPtr<IAPSPCMeasurement> spc = As<IAPSPCMeasurement>(node.p);
      spc->SetXmlFileName(path_.c_str());
      spc->SetSpcMeasName(("V" + std::to_string(i)).c_str());
      builder_.document()->AddChild(part, node);
    }
    view_ = host_.OpenView(builder_.document());
  }
  ~Session() {
    std::error_code error;
    fs::remove(path_, error);
    RevokeCurveFit();
  }
  qx::host::ProcessView& View() { return *host_.View(view_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
  qx::procmodel::Builder builder_;
  qx::host::Host host_;
  ULONG view_ = 0;
};

void BM_Display(benchmark::State& state) {
  const std::int64_t n = qxbench::Size(2000) * state.range(0);
  Session session(n);
  const qx::host::ProcessView::QualityDataCall call{"Show", {0, 0, 0, 1, 1, 1, 1}};
  std::size_t shown = 0;
  for (auto _ : state) {
    std::ostringstream out;
    qxhost::QualityDisplay display(out);
    display(session.View(), call);
    shown = out.str().size();
    if (out.str().find("cannot be evaluated") != std::string::npos) state.SkipWithError("a measurement failed");
  }
  state.counters["shown_bytes"] = static_cast<double>(shown);
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_DisplayFloor(benchmark::State& state) {
  const std::int64_t n = qxbench::Size(2000) * state.range(0);
  Session session(n);
  qx::XmlPlatform platform;
  for (auto _ : state) {
    CXmlErrorHandler errors;
    CQualityDataDoc doc;
    if (FAILED(doc.LoadAndAnalyze(session.Path().c_str(), &errors))) state.SkipWithError("the file failed");
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_Display)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayFloor)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
