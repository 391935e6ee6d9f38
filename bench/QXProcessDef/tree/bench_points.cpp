// Point files and point clouds in a docked tree. The import of a .pts file
// of N points under a part is set beside its floor: the same model calls
// for N points without a file; so is the open of a .pcf of N scan points.
// Each import runs at N, 2N and 4N (the argument): the time per point
// stays as it is when the import is linear in the count. A cycle load of N
// scan points of 100 samples each is set beside one reader pass over the
// same file plus the view's display calls. Run at --size=100000 (imports)
// or 1000 (cycle), and at twice that, to see the growth. An import keeps
// the room for the view's save with each point: within 1.1x of what it cost
// when that room was kept by the count of the tree's items alone (in
// instructions).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "afx/useragent.h"
#include "afx/wm.h"
#include "frame/CCyclePointCloudDialog.h"
#include "com/creation.h"
#include "hostimpl/host.h"
#include "measurement/TextInputStream.h"
#include "procmodel/builder.h"
#include "frame/QXProcessTreeView.h"
#include "qxbench/bench.h"
#include "qxbench/ModuleHost.h"

namespace {

constexpr int kSamples = 100;

template <class Itf, class From>
CComPtr<Itf> As(From* from) {
  CComPtr<Itf> to;
  if (from) from->QueryInterface(qx::iid_of<Itf>(), reinterpret_cast<void**>(&to));
  return to;
}

std::string TempFile(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + name)).string();
}

std::string WritePoints(std::int64_t n) {
  const std::string path = TempFile("_bench.pts");
  std::FILE* f = std::fopen(path.c_str(), "w");
  for (std::int64_t i = 0; i < n; ++i) std::fprintf(f, "%lld.5 %lld.25 10 0 0 1\n", (long long)i, (long long)(i % 97));
  std::fclose(f);
  return path;
}

std::string WriteCloud(std::int64_t n, int samples = kSamples) {
  const std::string path = TempFile("_bench.pcf");
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fprintf(f, "%lld, %d, 0.05\n", (long long)n, samples);
  for (std::int64_t i = 0; i < n; ++i) {
    std::fprintf(f, "S%lld, %lld, 0, 10, 0, 0, 1", (long long)i, (long long)i);
    for (int k = 0; k < samples; ++k) std::fprintf(f, ", %lld, 0, %g", (long long)i, 10 + 0.001 * (k % 90));
    std::fputc('\n', f);
  }
  std::fclose(f);
  return path;
}

// A host with the module docked and one view of the document.
class Session {
 public:
  explicit Session(IAPDocument* doc) : view_(host_.Open(doc)) {}
  ~Session() { host_.Close(view_); }
  CQXProcessTreeCtrl& Tree() { return host_.Tree(view_); }
  HTREEITEM Find(const std::string& part) { return qx::afx::FindTreeItem(Tree().m_hWnd, {"Process", part}); }
  qx::host::ProcessView& View() { return *host_.Host().View(view_); }

 private:
  qxbench::ModuleHost host_;
  ULONG view_ = 0;
};

int PointCount(IAPNode* part) {
  int count = 0;
  part->GetNumChildren(&count);
  return count;
}

// Each run imports the size times the argument's points under a new,
// empty part; the one before leaves untimed.
template <class Import>
void RunImport(benchmark::State& state, Import import, bool cloud = false) {
  const std::int64_t n = qxbench::Size(100000) * state.range(0);
  qx::procmodel::Builder b;
  Session session(b.document());
  const std::string path = cloud ? WriteCloud(n, 1) : WritePoints(n);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string name = "Part " + std::to_string(round++);
    CComPtr<IAPNode> part = b.Part(nullptr, name.c_str());
    HTREEITEM item = session.Find(name);
    state.ResumeTiming();
    import(session, b.document(), part, item, path, n);
    state.PauseTiming();
    if (PointCount(part) != n) {
      state.SkipWithError("not every point was imported");
      break;
    }
    b.document()->DeleteNodeFromProcess(part);
    state.ResumeTiming();
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_ImportPointFile(benchmark::State& state) {
  RunImport(state, [](Session& session, IAPDocument*, IAPNode*, HTREEITEM item, const std::string& path,
                      std::int64_t) {
    qx::afx::Agent().AnswerFileDialog(path);
    session.Tree().OnImportPointFile(item);
  });
}

void BM_ImportPointFileFloor(benchmark::State& state) {
  RunImport(state, [](Session&, IAPDocument* doc, IAPNode* part, HTREEITEM, const std::string&, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
      CComPtr<IAPNode> node;
      doc->CreateProcessElement(CLSID_APPointFeature, IID_IAPNode, reinterpret_cast<void**>(&node));
      CComPtr<IAPElement> element = As<IAPElement>(node.p);
      element->SetName("Point");
      element->SetDescription("");
      As<IAPPointFeature>(node.p)->SetGeometry(double(i) + 0.5, double(i % 97) + 0.25, 10, 0, 0, 1, 3.0);
      doc->AddChild(part, node);
    }
  });
}

void BM_OpenPointCloudFile(benchmark::State& state) {
  RunImport(
      state,
      [](Session& session, IAPDocument*, IAPNode*, HTREEITEM item, const std::string& path, std::int64_t) {
        qx::afx::Agent().AnswerFileDialog(path);
        session.Tree().OnOpenPointCloudFile(item);
        // The cloud's node and its points leave with the part, untimed.
      },
      true);
}

// A part holding the cloud's N scan points, its file and the cycle dialog
// on sample 50.
struct Cloud {
  qx::procmodel::Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Scanned");
  std::int64_t n = qxbench::Size(1000);
  std::string path = WriteCloud(n);
  Session session{b.document()};
  Cloud() {
    qx::afx::Agent().AnswerFileDialog(path);
    session.Tree().OnOpenPointCloudFile(session.Find("Scanned"));
    session.Tree().SetScanNormalCheck(1);
  }
  ~Cloud() { std::remove(path.c_str()); }
};

void BM_CycleLoad(benchmark::State& state) {
  Cloud cloud;
  CQXProcessTreeCtrl& tree = cloud.session.Tree();
  tree.OnCyclePoints(150, cloud.session.Find("Scanned"));
  CCyclePointCloudDialog* dialog = tree.CycleDialog();
  if (!dialog || PointCount(cloud.part) != cloud.n) {
    state.SkipWithError("the cloud did not open");
    return;
  }
  dialog->m_currentSample = 50;
  for (auto _ : state) dialog->LoadCurrentCloud();
  state.SetItemsProcessed(state.iterations() * cloud.n);
}

void BM_CycleLoadFloor(benchmark::State& state) {
  Cloud cloud;
  qx::host::ProcessView& view = cloud.session.View();
  std::vector<CComPtr<IAPElement>> points;
  for (int i = 0; i < PointCount(cloud.part); ++i) {
    CComPtr<IAPNode> child;
    cloud.part->GetChild(i, &child);
    points.push_back(As<IAPElement>(child.p));
  }
  const double colour[3] = {0, 1, 0};
  const float origin[3] = {0, 0, 10}, direction[3] = {0, 0, 1};
  for (auto _ : state) {
    CTextInputStream in(cloud.path.c_str(), std::ios_base::in, ',');
    int count = 0, samples = 0;
    double tolerance = 0, v = 0;
    in.ReadInt(count).ReadInt(samples).ReadDouble(tolerance);
    std::string name;
    for (CComPtr<IAPElement>& e : points) {
      in.ReadToken(name);
      for (int k = 0; k < 6 + 3 * samples; ++k) in.ReadDouble(v);
      view.DeletePDocElementAnn(e);
      view.DisplayScanPoint(e, 0, 1.0, colour);
      view.ShowPDocElementAnn(e);
      view.RemoveNormal(e);
      view.ShowNormal(e, origin, direction, 0.1f);
    }
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations() * cloud.n);
}

}  // namespace

BENCHMARK(BM_ImportPointFile)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPointFileFloor)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPointCloudFile)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CycleLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CycleLoadFloor)->Unit(benchmark::kMillisecond);
