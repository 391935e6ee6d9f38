// Import JT Assembly of a file naming one part of --size plane faces, under
// the process root of a document of its own: the part's B-rep is built as
// its file is read, each face with its loop, four coedges and edges and
// their curves. BM_ReadPartition reads the same files alone, the floor the
// import is compared with. Target: linear in the faces (at 5,000, 10,000
// and 20,000 each doubling within 2.2x), and within 1.1x of what it cost
// when the room for the view's save was kept by the count of the tree's
// items alone (in instructions).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "afx/useragent.h"
#include "jt/JtPartition.h"
#include "procmodel/builder.h"
#include "qxbench/ModuleHost.h"
#include "qxbench/bench.h"

namespace {

namespace fs = std::filesystem;

// Freed memory stays with the process, so that repeated runs measure the
// work and not the kernel handing out fresh pages.
const bool g_keepFreedMemory = [] {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 28);
  return true;
}();

// top.jt naming part.jt, whose part has the faces; written once a size.
const std::string& FilesFor(std::int64_t faces) {
  static std::int64_t made = -1;
  static std::string top;
  if (made == faces) return top;
  const fs::path dir = fs::temp_directory_path() / ("bench_jt_import_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  top = (dir / "top.jt").string();
  std::ofstream(top) << "jt-text 1\nname \"top\"\nnode \"faced.part;1\" {\n partition \"part.jt\"\n}\n";
  std::ofstream part(dir / "part.jt");
  part << "jt-text 1\nname \"faced.part\"\nmaterial 1 0 0 1\npart \"p\" {\n";
  for (std::int64_t i = 0; i < faces; ++i)
    part << " face \"F" << i << "\" plane origin " << i << " 0 0 normal 0 0 1 size 1 1\n";
  part << "}\n";
  made = faces;
  static const struct Cleanup {
    fs::path dir;
    ~Cleanup() { fs::remove_all(dir); }
  } cleanup{dir};
  return top;
}

void BM_ImportJtFaces(benchmark::State& state) {
  const std::int64_t faces = qxbench::Size(10000);
  const std::string& top = FilesFor(faces);
  qxbench::ModuleHost session;
  for (auto _ : state) {
    state.PauseTiming();
    qx::procmodel::Builder b;
    const ULONG view = session.Open(b.document());
    CQXProcessTreeCtrl& tree = session.Tree(view);
    qx::afx::Agent().ClearShown();
    qx::afx::Agent().AnswerFileDialog(top);
    state.ResumeTiming();
    tree.DispatchCommand(tree.GetRootItem(), 32786);
    state.PauseTiming();
    int children = 0;
    b.document()->GetNumChildren(b.root(), &children);
    bool said = false;
    for (const auto& e : qx::afx::Agent().Shown()) said = said || e.kind == qx::afx::ShownKind::MessageBox;
    session.Close(view);
    state.ResumeTiming();
    if (children != 1 || said) {
      state.SkipWithError("the import did not go through");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * faces);
}

void BM_ReadPartition(benchmark::State& state) {
  const std::int64_t faces = qxbench::Size(10000);
  const std::string& top = FilesFor(faces);
  for (auto _ : state) {
    JtPartition* partition = nullptr;
    if (!JtPartition::openPartition(JtString(top.c_str()), nullptr, nullptr, partition) || !partition ||
        !JtPartition::openAllPartitions(partition, 1))
      state.SkipWithError("the files do not read");
    if (partition) partition->unref();
  }
  state.SetItemsProcessed(state.iterations() * faces);
}

BENCHMARK(BM_ImportJtFaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPartition)->Unit(benchmark::kMillisecond);

}  // namespace
