// Whether stored results still hold, on the process of the sample document
// (a part and a fixture with a few features, two measurements).
//
// BM_UntouchedOkWithResults: the measurements hold --size=N stored samples
// between them (a 1,000,000-sample run in the figure the target names); the
// cycle is an OK that changes nothing on a node's sheet (the plane's, whose
// store writes the plane again: the document tells of a change, which puts
// the stored results in question) followed by the menu's state query, as a
// right-click on the root makes it; the query answers the question from the
// model's fingerprint of the process (the results still hold).
// BM_UntouchedOkWithoutResults: the same cycle on the same process without
// results, the floor it is compared with (target: at most 1.2x).
//
// BM_EditAndQuery: a process of --size=N elements (parts of 99 features;
// BM_EditAndQueryTwice twice as many)
// with stored results; the cycle renames a feature and back, then makes the
// state query, which answers the question from the model's fingerprint of
// the process (the results still hold). Its time grows with the process:
// 2x elements at most 2.5x time.
//
// BM_SaveAsWithResults: a process of --size=N elements (as BM_EditAndQuery)
// whose two measurements hold 500 stored samples each, saved by the view's
// Save As (the results hold, and are saved with it); BM_FormatOnceWithResults
// is its floor, the writer's one pass over the same document's text (its
// fingerprint). Target: the Save As within 1.3x of the floor: the save
// builds the run's model of the process for its fingerprint at most once,
// and not at all when nothing changed since the results were last found
// holding.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "afx/useragent.h"
#include "afx/wm.h"
#include "common/ComObjects.h"
#include "frame/QXProcessDefMgr.h"
#include "frame/QXProcessTreeView.h"
#include "procmodel/builder.h"
#include "qxbench/ModuleHost.h"
#include "qxbench/bench.h"
#include "simmodel/CKytSimModel.h"

namespace {

using qx::procmodel::Builder;
constexpr int kFeaturesPerPart = 99;
constexpr int kIdOk = 1;
constexpr int kFlatness = 6;

class Setup {
 public:
  // parts: how many parts of 99 features; samples: stored values in all.
  Setup(std::int64_t parts, std::int64_t samples) {
    RegisterKytSimModel();
    CComPtr<IAPNode> plate = b.Part(nullptr, "Base Plate", "plate.jt");
    CComPtr<IAPNode> top = b.Plane(plate, "Top Face", {0, 0, 10}, {0, 0, 1}, 20, 20);
    b.GdtTolerance(top, "Top Flatness", kFlatness, 0.02);
    CComPtr<IAPNode> hole = b.Hole(plate, "Hole", {0, 0, 0}, {0, 0, 1}, 2.5, 10);
    b.SizeTolerance(hole, "Hole Size", 4.95, 5.05);
    CComPtr<IAPNode> cover = b.Part(nullptr, "Cover", "cover.jt");
    CComPtr<IAPNode> bottom = b.Plane(cover, "Bottom Face", {0, 0, 10.5}, {0, 0, -1}, 20, 20);
    CComPtr<IAPNode> point = b.Point(cover, "Corner", {5, 0, 12}, {0, 0, 1});
    renamed = b.Plane(cover, "Side", {10, 0, 11}, {1, 0, 0}, 5, 5);
    for (std::int64_t p = 0; p < parts; ++p) {
      CComPtr<IAPNode> part = b.Part(nullptr, ("Part " + std::to_string(p)).c_str(), "part.jt");
      for (int f = 0; f < kFeaturesPerPart; ++f)
        b.Point(part, ("F" + std::to_string(f)).c_str(), {double(f), 0, 0}, {0, 0, 1});
    }
    CComPtr<IAPNode> gap = b.Measurement(nullptr, "Cover Gap", AP_MEASURE_PT2PLANE, {point}, {top}, 1.0, 3.0);
    CComPtr<IAPNode> seat = b.Measurement(nullptr, "Seat", AP_MEASURE_PT2PLANE, {point}, {bottom}, 1.0, 2.0);
    for (IAPNode* m : {gap.p, seat.p}) {
      CComPtr<IAPMeasurementOperation2> m2 = qx::As<IAPMeasurementOperation2>(m);
      const int n = static_cast<int>(samples / 2);
      m2->SetNumResultValues(n);
      for (int i = 0; i < n; ++i) m2->SetResultValue(i, 2.0 + 1e-6 * (i % 1000));
    }
    view = host.Open(b.document());
    qx::afx::Agent().Reset();
  }
  ~Setup() {
    host.Close(view);
    RevokeKytSimModel();
    qx::afx::Agent().Reset();
  }

  CQXProcessTreeCtrl& Tree() { return host.Tree(view); }
  void Query() {
    int has = 0, sims = 0, hlm = 0;
    Tree().CheckSimModelState(&has, &sims, &hlm);
    benchmark::DoNotOptimize(has);
  }
  void UntouchedOk() {
    HTREEITEM item = qx::afx::FindTreeItem(Tree().m_hWnd, {"Process", "Base Plate", "Top Face"});
    Tree().OnProperties(item, FALSE);
    for (HWND h : qx::afx::TopLevelWindows())
      if (qx::afx::WindowText(h) == "Plane Feature Properties")
        qx::afx::Agent().ActOnWindow(h, {qx::afx::DialogAction{qx::afx::DialogAction::Press, kIdOk, "", 0}});
    Query();
  }
  bool Holds() {
    Query();
    CComPtr<IAPNode> root = Tree().ProcessRoot();
    int n = 0, values = 0;
    CComPtr<IAPDocument> document = b.document();
    document->GetNumChildren(root, &n);
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPNode> child;
      document->GetChild(root, i, &child);
      if (CComPtr<IAPMeasurementOperation2> m2 = qx::As<IAPMeasurementOperation2>(child.p)) {
        m2->GetNumResultValues(&values);
        if (values > 0) return true;
      }
    }
    return false;
  }

  Builder b;
  qxbench::ModuleHost host;
  ULONG view = 0;
  CComPtr<IAPNode> renamed;
};

void Cycles(benchmark::State& state, bool results) {
  Setup s(0, results ? qxbench::Size(1000000) : 0);
  for (auto _ : state) s.UntouchedOk();
  if (results && !s.Holds()) state.SkipWithError("the untouched OK lost the results");
}

void BM_UntouchedOkWithResults(benchmark::State& state) { Cycles(state, true); }
void BM_UntouchedOkWithoutResults(benchmark::State& state) { Cycles(state, false); }

// --size=N elements, and twice as many.
void EditAndQuery(benchmark::State& state, std::int64_t elements) {
  Setup s(elements / (kFeaturesPerPart + 1), 1000);
  CComPtr<IAPElement> side = qx::As<IAPElement>(s.renamed.p);
  for (auto _ : state) {
    side->SetName("Side 2");
    side->SetName("Side");
    s.Query();
  }
  if (!s.Holds()) state.SkipWithError("renamed back, the results should hold");
  state.SetItemsProcessed(state.iterations() * elements);
}
void BM_EditAndQuery(benchmark::State& state) { EditAndQuery(state, qxbench::Size(63000)); }
void BM_EditAndQueryTwice(benchmark::State& state) { EditAndQuery(state, 2 * qxbench::Size(63000)); }

void BM_SaveAsWithResults(benchmark::State& state) {
  Setup s(qxbench::Size(63000) / (kFeaturesPerPart + 1), 1000);
  const std::string saved = (std::filesystem::temp_directory_path() /
                             ("bench_save_results_" + std::to_string(::getpid()) + ".pdo"))
                                .string();
  for (auto _ : state) {
    qx::afx::Agent().AnswerFileDialog(saved);
    if (s.host.Manager(s.view)->TreeView()->Save(FALSE) != S_OK) state.SkipWithError("the document is not saved");
    state.PauseTiming();
    std::filesystem::remove(saved);
    state.ResumeTiming();
  }
  if (!s.Holds()) state.SkipWithError("the save lost the results");
}

void BM_FormatOnceWithResults(benchmark::State& state) {
  Setup s(qxbench::Size(63000) / (kFeaturesPerPart + 1), 1000);
  CComPtr<IAPDocument3> document = qx::As<IAPDocument3>(s.b.document());
  for (auto _ : state) {
    unsigned long long text = 0;
    if (!document || FAILED(document->GetSaveFingerprint(nullptr, nullptr, nullptr, &text)))
      state.SkipWithError("no text");
    benchmark::DoNotOptimize(text);
  }
}

}  // namespace

BENCHMARK(BM_UntouchedOkWithResults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UntouchedOkWithoutResults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditAndQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditAndQueryTwice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAsWithResults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatOnceWithResults)->Unit(benchmark::kMillisecond);
