// Loading and evaluating a quality-data file of --size measurements (100
// subgroups each), beside Xerces parsing the same file alone and beside the
// SPC import reading it, the floor: one pass of the parser over the file.
// Shapes (the benchmark's argument): 0 five varied values a subgroup; 1 the
// same three values in every subgroup, a file of repeated readings, on
// which the run rules hit nearly every subgroup; 2 three values a subgroup
// rising steadily through the measurement, far beyond its control limits,
// where several rules of both X-bar charts hit every subgroup.
// Counters: file_bytes; peak_bytes, the most memory held at once while the
// run reads the file (the XML library's allocations and the heap's), and
// bytes_per_file_byte, their ratio; dom_bytes, what the parsed DOM alone
// takes; evaluated, the measurements that carry results.
// The whole evaluation keeps a DOM node for every subgroup and result, so
// its ratio stands well above the import's and the parse's: the readers take
// files up to qx::spc::kMaxQualityFileBytes, and the document's memory is
// held to qx::spc::kMaxQualityMemoryBytes. The point page's read
// (BM_LoadMeasuredData) keeps the parse and a few figures a measurement.
// The default size stays below the first.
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
#include "measurement/SpcSaxHandler.h"
#include "measurement/quality/QualityDataDoc.h"
#include "qxbench/bench.h"

namespace {

// Every byte held, the XML library's and the heap's, and the most held at
// once since the last Mark.
std::atomic<long long> g_now{0}, g_peak{0};

void Hold(long long bytes) {
  const long long now = g_now += bytes;
  long long peak = g_peak;
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}
long long Mark() {
  g_peak = g_now.load();
  return g_now;
}

// Every allocation of the XML library, the DOM's included.
class CountingMemoryManager : public xercesc::MemoryManager {
 public:
  xercesc::MemoryManager* getExceptionMemoryManager() override { return this; }
  void* allocate(XMLSize_t size) override {
    void* p = std::malloc(size);
    if (!p) throw std::bad_alloc();
    Hold(static_cast<long long>(malloc_usable_size(p)));
    return p;
  }
  void deallocate(void* p) override {
    if (!p) return;
    Hold(-static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
  }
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

struct File {
  std::string path;
  long long bytes = 0;
};

// The file for a size and shape, written once.
const File& FileFor(long long measurements, int shape) {
  static long long made = -1;
  static int madeShape = -1;
  static File file;
  if (made == measurements && madeShape == shape) return file;
  if (!file.path.empty()) std::remove(file.path.c_str());
  file.path = "/tmp/bench_quality_" + std::to_string(measurements) + "_" + std::to_string(shape) + "_" +
              std::to_string(::getpid()) + ".xml";
  std::mt19937 rng(20261215);
  std::normal_distribution<double> noise(0.0, 0.01);
  {
    std::ofstream out(file.path);
    out << "<?xml version='1.0'?>\n<zelquality>\n";
    char buf[64];
    for (long long m = 0; m < measurements; ++m) {
      out << "<spcvalue name='M" << m << (shape == 0 ? "' sgs='5' lsl='9.95' usl='10.05' tar='10'>\n"
                                                      : "' sgs='3' tar='2'>\n");
      for (int g = 0; g < 100; ++g) {
        out << "<sg><vals>";
        if (shape == 0) {
          for (int k = 0; k < 5; ++k) {
            std::snprintf(buf, sizeof buf, "%s%.4f", k ? " " : "", 10.0 + noise(rng));
            out << buf;
          }
        } else if (shape == 1) {
          out << "1 2 3";
        } else {
          const double v = 10.0 + 0.1 * g;
          std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f", v, v + 0.01, v + 0.02);
          out << buf;
        }
        out << "</vals></sg>\n";
      }
      out << "</spcvalue>\n";
    }
    out << "</zelquality>\n";
  }
  std::ifstream in(file.path, std::ios::binary | std::ios::ate);
  file.bytes = static_cast<long long>(in.tellg());
  made = measurements;
  madeShape = shape;
  return file;
}

void Report(benchmark::State& state, const File& file, long long peak) {
  state.counters["file_bytes"] = static_cast<double>(file.bytes);
  state.counters["peak_bytes"] = static_cast<double>(peak);
  state.counters["bytes_per_file_byte"] = static_cast<double>(peak) / static_cast<double>(file.bytes);
}

// Parses the file as the document does; the DOM's size in bytes.
long long ParseOnce(const std::string& path) {
  xercesc::XercesDOMParser parser;
  parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
  parser.setLoadExternalDTD(false);
  parser.setDisableDefaultEntityResolution(true);
  parser.setCreateEntityReferenceNodes(false);
  const long long before = g_now;
  parser.parse(xercesc::LocalFileInputSource(qx::XmlText(path)));
  return g_now - before;
}

// Every benchmark runs on memory the process already holds: each does its
// own work once untimed first, so that a first timed run does not pay for
// fresh pages.
void BM_ParseOnly(benchmark::State& state) {
  static Setup setup;
  const File& file = FileFor(qxbench::Size(600), static_cast<int>(state.range(0)));
  ParseOnce(file.path);
  long long dom = 0, peak = 0;
  for (auto _ : state) {
    const long long before = Mark();
    dom = ParseOnce(file.path);
    peak = g_peak - before;
  }
  state.counters["dom_bytes"] = static_cast<double>(dom);
  Report(state, file, peak);
}

// One load of the document per iteration; evaluated counts the elements
// of that name the load wrote, one a measurement evaluated.
using Load = HRESULT (CQualityDataDoc::*)(const char*, CXmlErrorHandler*);
void LoadDocument(benchmark::State& state, Load load, const char* evaluatedTag) {
  static Setup setup;
  const File& file = FileFor(qxbench::Size(600), static_cast<int>(state.range(0)));
  {
    CXmlErrorHandler errors;
    CQualityDataDoc warm;
    if (FAILED((warm.*load)(file.path.c_str(), &errors))) state.SkipWithError("load failed");
  }
  long long peak = 0, evaluated = 0;
  for (auto _ : state) {
    const long long before = Mark();
    CXmlErrorHandler errors;
    CQualityDataDoc doc;
    if (FAILED((doc.*load)(file.path.c_str(), &errors))) state.SkipWithError("load failed");
    state.PauseTiming();
    peak = g_peak - before;
    qx::XmlDocumentPtr held;
    doc.GetDocument(&held);
    evaluated = held ? static_cast<long long>(held->getElementsByTagName(qx::XmlText(evaluatedTag))->getLength()) : 0;
    held.reset();
    state.ResumeTiming();
  }
  state.counters["evaluated"] = static_cast<double>(evaluated);
  Report(state, file, peak);
}

void BM_LoadAndAnalyze(benchmark::State& state) { LoadDocument(state, &CQualityDataDoc::LoadAndAnalyze, "boxwhisker"); }

// The point page's read: the file's parse and what the page reads of each
// measurement. Target: linear in the file, at most 32 bytes held for each
// byte of it (quality files of 1, 2 and 4 MB: --size=230, 460 and 920).
void BM_LoadMeasuredData(benchmark::State& state) {
  LoadDocument(state, &CQualityDataDoc::LoadMeasuredData, "histo");
}

// A document type declaring --size attributes for an element, and four
// times as many of those elements: each reader refuses it at the
// declaration past the bound, in time that does not grow with the count.
const File& DeclaredAttributesFile(long long attributes) {
  static long long made = -1;
  static File file;
  if (made == attributes) return file;
  if (!file.path.empty()) std::remove(file.path.c_str());
  file.path = "/tmp/bench_quality_attributes_" + std::to_string(attributes) + "_" + std::to_string(::getpid()) + ".xml";
  {
    std::ofstream out(file.path);
    out << "<?xml version='1.0'?>\n<!DOCTYPE zelquality [<!ELEMENT zelquality (spcvalue|x)*>"
           "<!ELEMENT spcvalue (sg)*><!ATTLIST spcvalue name CDATA #REQUIRED sgs CDATA #IMPLIED>"
           "<!ELEMENT sg (vals)><!ELEMENT vals (#PCDATA)><!ELEMENT x EMPTY><!ATTLIST x";
    for (long long i = 0; i < attributes; ++i) out << " a" << i << " CDATA #IMPLIED";
    out << ">]>\n<zelquality><spcvalue name='V' sgs='2'><sg><vals>1 2</vals></sg></spcvalue>\n";
    for (long long i = 0; i < 4 * attributes; ++i) out << "<x/>";
    out << "</zelquality>\n";
  }
  std::ifstream in(file.path, std::ios::binary | std::ios::ate);
  file.bytes = static_cast<long long>(in.tellg());
  made = attributes;
  return file;
}

// Argument 0: the SPC import; 1: the point page's read.
void BM_DeclaredAttributes(benchmark::State& state) {
  static Setup setup;
  const File& file = DeclaredAttributesFile(qxbench::Size(10000));
  for (auto _ : state) {
    CXmlErrorHandler errors;
    CQualityDataDoc doc;
    CSpcSaxHandler reader;
    reader.Reset();
    const bool read = state.range(0) == 0 ? SUCCEEDED(SpcParseFile(file.path.c_str(), &reader))
                                          : SUCCEEDED(doc.LoadMeasuredData(file.path.c_str(), &errors));
    benchmark::DoNotOptimize(read);
  }
  state.counters["file_bytes"] = static_cast<double>(file.bytes);
}

// The floor: the SPC import's reader takes the same file in one pass of the
// parser and keeps a few numbers a measurement.
void BM_SpcImport(benchmark::State& state) {
  static Setup setup;
  const File& file = FileFor(qxbench::Size(600), static_cast<int>(state.range(0)));
  long long peak = 0;
  for (auto _ : state) {
    const long long before = Mark();
    CSpcSaxHandler reader;
    reader.Reset();
    if (FAILED(SpcParseFile(file.path.c_str(), &reader))) state.SkipWithError("import failed");
    peak = g_peak - before;
  }
  Report(state, file, peak);
}

BENCHMARK(BM_ParseOnly)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
// The whole evaluation of rising values takes more than its memory limit
// at the default size.
BENCHMARK(BM_LoadAndAnalyze)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMeasuredData)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeclaredAttributes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpcImport)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

// The heap outside the XML library.
namespace {
// Kept out of line so the compiler does not pair malloc and free with new and delete.
__attribute__((noinline)) void* Counted(std::size_t size) noexcept {
  void* p = std::malloc(size ? size : 1);
  if (!p) return nullptr;
  Hold(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
__attribute__((noinline)) void Uncounted(void* p) noexcept {
  if (!p) return;
  Hold(-static_cast<long long>(malloc_usable_size(p)));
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
