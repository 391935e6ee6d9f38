// Loading and evaluating a quality-data file of N measurements (100
// subgroups of 5 values each) beside Xerces parsing the same file alone.
// Counters: dom_bytes is what the parsed DOM takes; eval_dom_growth what
// the results add to it; eval_heap_peak the evaluation's own working memory
// at its peak.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <random>
#include <string>

#include "common/XmlSupport.h"
#include "curvefit/CurveFit.h"
#include "measurement/quality/QualityDataDoc.h"
#include "qxbench/bench.h"

namespace {

std::atomic<long long> g_heapNow{0}, g_heapPeak{0};

// Every allocation of the XML library, the DOM's included.
class CountingMemoryManager : public xercesc::MemoryManager {
 public:
  xercesc::MemoryManager* getExceptionMemoryManager() override { return this; }
  void* allocate(XMLSize_t size) override {
    void* p = std::malloc(size);
    if (!p) throw std::bad_alloc();
    inUse += static_cast<long long>(malloc_usable_size(p));
    return p;
  }
  void deallocate(void* p) override {
    if (!p) return;
    inUse -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
  }
  std::atomic<long long> inUse{0};
};

CountingMemoryManager g_xml;

struct Setup {
  Setup() {
    // Freed memory stays with the process, so that repeated runs measure the
    // work and not the kernel handing out fresh pages.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 28);
    xercesc::XMLPlatformUtils::Initialize(xercesc::XMLUni::fgXercescDefaultLocale, nullptr, nullptr, &g_xml);
    RegisterCurveFit();
  }
  ~Setup() {
    RevokeCurveFit();
    xercesc::XMLPlatformUtils::Terminate();
  }
};

// The file for a size, written once.
const std::string& File(long long measurements) {
  static long long made = -1;
  static std::string path;
  if (made == measurements) return path;
  path = "/tmp/bench_quality_" + std::to_string(measurements) + "_" + std::to_string(::getpid()) + ".xml";
  std::mt19937 rng(20261215);
  std::normal_distribution<double> noise(0.0, 0.01);
  std::ofstream out(path);
  out << "<?xml version='1.0'?>\n<zelquality>\n";
  char buf[64];
  for (long long m = 0; m < measurements; ++m) {
    out << "<spcvalue name='M" << m << "' sgs='5' lsl='9.95' usl='10.05' tar='10'>\n";
    for (int g = 0; g < 100; ++g) {
      out << "<sg><vals>";
      for (int k = 0; k < 5; ++k) {
        std::snprintf(buf, sizeof buf, "%s%.4f", k ? " " : "", 10.0 + noise(rng));
        out << buf;
      }
      out << "</vals></sg>\n";
    }
    out << "</spcvalue>\n";
  }
  out << "</zelquality>\n";
  made = measurements;
  return path;
}

// Parses the file as the document does; the DOM's size in bytes.
long long ParseOnce(const std::string& path) {
  xercesc::XercesDOMParser parser;
  parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
  parser.setLoadExternalDTD(false);
  parser.setDisableDefaultEntityResolution(true);
  parser.setCreateEntityReferenceNodes(false);
  const long long before = g_xml.inUse;
  parser.parse(xercesc::LocalFileInputSource(qx::XmlText(path)));
  return g_xml.inUse - before;
}

// Both benchmarks run on memory the process already holds: each does its
// own work once untimed first (an evaluated document takes more memory than
// a parsed one, so a parse alone would leave the load's first timed run
// paying for fresh pages), and parses once untimed before every timed run.
void BM_ParseOnly(benchmark::State& state) {
  static Setup setup;
  const std::string& path = File(qxbench::Size(1000));
  long long dom = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ParseOnce(path);
    state.ResumeTiming();
    dom = ParseOnce(path);
  }
  state.counters["dom_bytes"] = static_cast<double>(dom);
}

void BM_LoadAndAnalyze(benchmark::State& state) {
  static Setup setup;
  const std::string& path = File(qxbench::Size(1000));
  {
    CXmlErrorHandler errors;
    CQualityDataDoc warm;
    if (FAILED(warm.LoadAndAnalyze(path.c_str(), &errors))) state.SkipWithError("load failed");
  }
  long long growth = 0, peak = 0, evaluated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const long long dom = ParseOnce(path) + g_xml.inUse;
    g_heapPeak = g_heapNow.load();
    const long long heapBefore = g_heapNow;
    state.ResumeTiming();
    CXmlErrorHandler errors;
    CQualityDataDoc doc;
    if (FAILED(doc.LoadAndAnalyze(path.c_str(), &errors))) state.SkipWithError("load failed");
    state.PauseTiming();
    qx::XmlDocumentPtr held;
    doc.GetDocument(&held);
    growth = g_xml.inUse - dom;
    evaluated = held ? static_cast<long long>(held->getElementsByTagName(qx::XmlText("boxwhisker"))->getLength()) : 0;
    peak = g_heapPeak - heapBefore;
    held.reset();
    state.ResumeTiming();
  }
  state.counters["eval_dom_growth"] = static_cast<double>(growth);
  state.counters["eval_heap_peak"] = static_cast<double>(peak);
  state.counters["evaluated"] = static_cast<double>(evaluated);
}

BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndAnalyze)->Unit(benchmark::kMillisecond);

}  // namespace

// The heap outside the XML library, for the evaluation's working memory.
namespace {
// Kept out of line so the compiler does not pair malloc and free with new and delete.
__attribute__((noinline)) void* Counted(std::size_t size) noexcept {
  void* p = std::malloc(size ? size : 1);
  if (!p) return nullptr;
  long long now = g_heapNow += static_cast<long long>(malloc_usable_size(p));
  long long peak = g_heapPeak;
  while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
  }
  return p;
}
__attribute__((noinline)) void Uncounted(void* p) noexcept {
  if (!p) return;
  g_heapNow -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { Uncounted(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Uncounted(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Uncounted(p); }
