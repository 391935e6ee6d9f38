// Process documents of --size=N elements (parts of 100 features):
//   BM_Save, BM_Load         save and load the document as a *.pdo file
//   BM_XercesParse           the parser alone on the same file, no handler work
//   BM_FindByCompoundName    one lookup of a node by its compound name, among
//                            256 or 4096 names asked in turn
//   BM_LoadMemory            resident memory growth of a load, per element
//                            (run it on its own: --benchmark_filter=BM_LoadMemory)
// Targets: load within 3x of the parse; load and lookup times that grow
// linearly and not at all with N; under 1 KB per loaded element.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "qxbench/bench.h"

using namespace qx::procmodel;

namespace {

constexpr int kFeaturesPerPart = 99;  // with the part: 100 elements

struct Sample {
  CComPtr<IAPDocument> doc;
  std::vector<std::string> names;  // compound names of every feature
  std::string path;
};

// One document per size, built once per program run.
Sample& SampleOf(std::int64_t elements) {
  static std::map<std::int64_t, Sample> cache;
  auto it = cache.find(elements);
  if (it != cache.end()) return it->second;
  Sample& s = cache[elements];
  Builder b;
  std::int64_t parts = std::max<std::int64_t>(1, elements / (kFeaturesPerPart + 1));
  for (std::int64_t p = 0; p < parts; ++p) {
    char partName[32];
    std::snprintf(partName, sizeof partName, "Part %lld", static_cast<long long>(p));
    CComPtr<IAPNode> part = b.Part(nullptr, partName, "part.jt");
    for (int f = 0; f < kFeaturesPerPart; ++f) {
      char name[16];
      std::snprintf(name, sizeof name, "F%d", f);
      double x = f, y = static_cast<double>(p);
      switch (f % 4) {
        case 0: b.Plane(part, name, {x, y, 0}, {0, 0, 1}, 10, 5); break;
        case 1: b.Hole(part, name, {x, y, 0}, {0, 0, -1}, 2.5, 10); break;
        case 2: b.Pin(part, name, {x, y, 0}, {0, 0, 1}, 2.4, 8); break;
        default: b.Point(part, name, {x, y, 1}, {0, 0, 1}); break;
      }
      std::string compound = "Process:";
      compound.append(partName).append(1, ':').append(name);
      s.names.push_back(std::move(compound));
    }
  }
  s.doc = b.document();
  s.path = (std::filesystem::temp_directory_path() / ("bench_procmodel_" + std::to_string(::getpid()) + "_" +
                                                       std::to_string(elements) + ".pdo"))
               .string();
  if (FAILED(s.doc->Save(s.path.c_str()))) std::abort();
  return s;
}

struct Cleanup {
  ~Cleanup() {
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
      if (e.path().filename().string().rfind("bench_procmodel_" + std::to_string(::getpid()) + "_", 0) == 0)
        std::filesystem::remove(e.path());
  }
} cleanup;

void BM_Save(benchmark::State& state) {
  Sample& s = SampleOf(qxbench::Size(100000));
  for (auto _ : state)
    if (FAILED(s.doc->Save(s.path.c_str()))) state.SkipWithError("save failed");
  state.counters["elements"] = static_cast<double>(qxbench::Size(100000));
}

void BM_Load(benchmark::State& state) {
  Sample& s = SampleOf(qxbench::Size(100000));
  for (auto _ : state) {
    CComPtr<IAPDocument> doc = NewDocument();
    if (FAILED(doc->OpenDocument(s.path.c_str()))) state.SkipWithError("load failed");
    state.PauseTiming();
    doc.Release();
    state.ResumeTiming();
  }
  state.counters["elements"] = static_cast<double>(qxbench::Size(100000));
}

void BM_XercesParse(benchmark::State& state) {
  using namespace xercesc;
  Sample& s = SampleOf(qxbench::Size(100000));
  XMLPlatformUtils::Initialize();
  {
    DefaultHandler handler;
    XMLCh* wide = XMLString::transcode(s.path.c_str());
    for (auto _ : state) {
      std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
      reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
      reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
      reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
      reader->setContentHandler(&handler);
      reader->setErrorHandler(&handler);
      LocalFileInputSource in(wide);
      reader->parse(in);
    }
    XMLString::release(&wide);
  }
  XMLPlatformUtils::Terminate();
}

void BM_FindByCompoundName(benchmark::State& state) {
  Sample& s = SampleOf(qxbench::Size(100000));
  std::mt19937 random(12345);
  // The caller's names side by side, so that only the model's own memory
  // grows with the document.
  const int distinct = static_cast<int>(state.range(0));
  std::vector<char> text;
  std::vector<std::size_t> order;
  for (int i = 0; i < distinct; ++i) {
    const std::string& n = s.names[random() % s.names.size()];
    order.push_back(text.size());
    text.insert(text.end(), n.c_str(), n.c_str() + n.size() + 1);
  }
  // Warm up once, as a running program would have.
  for (std::size_t at : order) {
    CComPtr<IAPNode> node;
    s.doc->GetNodeWithCompoundName(&text[at], &node);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    CComPtr<IAPNode> node;
    if (FAILED(s.doc->GetNodeWithCompoundName(&text[order[i++ % order.size()]], &node)))
      state.SkipWithError("lookup failed");
    benchmark::DoNotOptimize(node.p);
  }
}

std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

void BM_LoadMemory(benchmark::State& state) {
  std::int64_t elements = qxbench::Size(100000);
  std::string path;
  {
    Sample& s = SampleOf(elements);
    path = s.path;
    s.doc.Release();  // only the file stays
    s.names.clear();
    s.names.shrink_to_fit();
  }
  double perElement = 0;
  for (auto _ : state) {
    ::malloc_trim(0);
    std::size_t before = ResidentBytes();
    CComPtr<IAPDocument> doc = NewDocument();
    if (FAILED(doc->OpenDocument(path.c_str()))) state.SkipWithError("load failed");
    ::malloc_trim(0);  // what the parser freed goes back
    std::size_t after = ResidentBytes();
    perElement = static_cast<double>(after - before) / static_cast<double>(elements);
    state.PauseTiming();
    doc.Release();
    state.ResumeTiming();
  }
  state.counters["bytes_per_element"] = perElement;
}

}  // namespace

BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XercesParse)->Unit(benchmark::kMillisecond);
// The argument is how many different names are asked for: 256 stay in the
// caches whatever the document's size, 4096 spread over it.
BENCHMARK(BM_FindByCompoundName)->Arg(256)->Arg(4096)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_LoadMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
