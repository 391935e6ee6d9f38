// Storing simulation results before a save: 100 measurement operations, each
// with --size=N sample values. BM_StoreResults runs the animation manager's
// whole walk; BM_ValueLoop only reads each value from the statistics and
// writes it to its operation, with the operations and statistics in hand:
// the floor the walk is compared with.
//
// Both run on operations that already hold results of the same size, as at
// a save after an earlier one. The first store into fresh operations spends
// its time having new memory mapped in (on a virtual machine a first touch
// can cost a hundred times a later one); measured in one iteration at large
// sizes and amortised over several at small ones, that made neither figure
// linear in the values and neither said anything about the walk.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "afx/wm.h"
#include "com/creation.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "frame/QXProcessDefMgr.h"
#include "qxbench/bench.h"
#include "qxbench/ModuleHost.h"
#include "simmodel/IKytSimModel.h"
#include "stats/CMeasureStatistics.h"

namespace {

using qx::procmodel::Builder;
constexpr int kOperations = 100;

// A model that has run: statistics for every measurement, no HLM or
// mean-shift analysis.
class RunModel final : public qx::ComObject<IKytSimModel5> {
  QX_BEGIN_INTERFACE_MAP(RunModel)
  QX_INTERFACE_ENTRY(IKytSimModel5)
  QX_INTERFACE_ENTRY2(IKytSimModel, IKytSimModel5)
  QX_INTERFACE_ENTRY2(IKytSimModel2, IKytSimModel5)
  QX_INTERFACE_ENTRY2(IKytSimModel3, IKytSimModel5)
  QX_INTERFACE_ENTRY2(IKytSimModel4, IKytSimModel5)
  QX_END_INTERFACE_MAP()

 public:
  // Filled before the manager makes its model.
  static std::map<IUnknown*, CComPtr<CMeasureStatistics>>& Stats() {
    static std::map<IUnknown*, CComPtr<CMeasureStatistics>> stats;
    return stats;
  }
  static IUnknown* Key(IUnknown* p) {
    CComPtr<IUnknown> u;
    if (p) p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&u));
    return u.p;
  }

  HRESULT Init(IAPDocument*, IAPNode*) override { return S_OK; }
  HRESULT GetMeasurementStatistics(IAPMeasurementOperation* op, IMeasureStatistics** out) override {
    *out = nullptr;
    auto it = Stats().find(Key(op));
    if (it == Stats().end()) return S_FALSE;
    return it->second->QueryInterface(IID_IMeasureStatistics, reinterpret_cast<void**>(out));
  }
  HRESULT GetNumberSimulations(int* n) override {
    *n = 1;
    return S_OK;
  }
  HRESULT WasHlmAnalysisPerformed(long* p) override {
    *p = 0;
    return S_OK;
  }
  HRESULT GetMeasurementHlmContributors(IAPMeasurementOperation*, int*, IAPPointerList*, double**) override {
    return E_FAIL;
  }
  HRESULT GetInterferenceAssemblyOperations(IAPPointerList*, int* n) override { return Zero(n); }
  HRESULT GetAssemblyOperationInterferenceCount(IAPAssemblyOperation*, int* n) override { return Zero(n); }
  HRESULT GetNumberAcceptedSimulations(int* n) override { return Zero(n); }
  HRESULT GetHlmInterferenceInputs(IAPPointerList*, int* n) override { return Zero(n); }
  HRESULT GetCustomMeasurementStatistics(IAPCustomOperation*, IMeasureStatistics** out) override {
    *out = nullptr;
    return S_FALSE;
  }
  HRESULT GetCustomMeasurementHlmContributors(IAPCustomOperation*, int*, IAPPointerList*, double**) override {
    return S_FALSE;
  }
  HRESULT GetMeasurementHlmValue(IAPMeasurementOperation*, double*) override { return E_FAIL; }
  HRESULT GetCustomMeasurementHlmValue(IAPCustomOperation*, double*) override { return E_FAIL; }
  HRESULT WasMeanShiftAnalysisPerformed(long* p) override {
    *p = 0;
    return S_OK;
  }
  HRESULT GetMeasurementMeanShiftContributors(IAPMeasurementOperation*, int*, IAPPointerList*, double**) override {
    return E_FAIL;
  }
  HRESULT GetMeasurementMeanShiftValue(IAPMeasurementOperation*, double*) override { return E_FAIL; }
  HRESULT GetMeasurementMeanShiftValue2(IAPMeasurementOperation*, double*) override { return E_FAIL; }

 private:
  static HRESULT Zero(int* n) {
    *n = 0;
    return S_OK;
  }
};

// The run model's class, registered while the host lives and revoked after
// it, with the statistics handed to it.
class RunModelClass {
 public:
  RunModelClass() { qx::RegisterClass<RunModel>(CLSID_KytSimModel); }
  ~RunModelClass() {
    RunModel::Stats().clear();
    qx::RevokeClassObject(CLSID_KytSimModel);
  }
  RunModelClass(const RunModelClass&) = delete;
  RunModelClass& operator=(const RunModelClass&) = delete;
};

// The document, its statistics and a host with the module and the view open.
class Setup {
 public:
  explicit Setup(std::int64_t values) {
    Builder b;
    CComPtr<IAPNode> part = b.Part(nullptr, "Plate", "plate.jt");
    CComPtr<IAPNode> a = b.Point(part, "A", {0, 0, 0}, {0, 0, 1});
    CComPtr<IAPNode> c = b.Point(part, "C", {1, 0, 0}, {0, 0, 1});
    for (int i = 0; i < kOperations; ++i) {
      CComPtr<IAPNode> m =
          b.Measurement(nullptr, ("Gap " + std::to_string(i)).c_str(), AP_MEASURE_GAPFLUSH, {a}, {c}, -1, 1);
      CComPtr<CMeasureStatistics> s = qx::MakeObject<CMeasureStatistics>();
      s->Reserve(static_cast<std::size_t>(values));
      for (std::int64_t k = 0; k < values; ++k) s->AddValue(0.001 * static_cast<double>(k % 1000));
      s->SetNominal(0);
      RunModel::Stats()[RunModel::Key(m)] = s;
      operations.push_back(CComQIPtr<IAPMeasurementOperation2>(m.p));
      stats.push_back(s);
    }
    document = b.document();

    view = host.Open(document);
    CQXProcessDefMgr* impl = host.Manager(view);
    impl->GetAnimationMgr();
    anim = impl->AnimationMgr();
    // The binding may be refused by the view; the manager keeps the model.
    if (anim) anim->CreateSimulationModel(TRUE);
    // Results stored once: the memory they need is in use before timing,
    // and the statistics have computed their moments, which they keep.
    for (std::size_t i = 0; i < operations.size(); ++i) {
      operations[i]->SetNumResultValues(0);
      operations[i]->SetNumResultValues(static_cast<int>(values));
    }
    if (anim && anim->HasModel()) anim->StoreResults();
  }
  ~Setup() { host.Close(view); }

  // Declared before the host, so that the documents and statistics outlive it.
  RunModelClass runModel;
  CComPtr<IAPDocument> document;
  std::vector<CComPtr<IAPMeasurementOperation2>> operations;
  std::vector<CComPtr<CMeasureStatistics>> stats;
  qxbench::ModuleHost host;
  ULONG view = 0;
  CAnimationMgr* anim = nullptr;
};

void BM_StoreResults(benchmark::State& state) {
  const auto n = qxbench::Size(100000);
  Setup setup(n);
  if (!setup.anim || !setup.anim->HasModel()) {
    state.SkipWithError("no simulation model");
    return;
  }
  for (auto _ : state)
    if (FAILED(setup.anim->StoreResults())) state.SkipWithError("the results were not stored");
  int stored = 0;
  setup.operations.back()->GetNumResultValues(&stored);
  if (stored != n) state.SkipWithError("the last operation lacks values");
  state.SetItemsProcessed(state.iterations() * n * kOperations);
}

void BM_ValueLoop(benchmark::State& state) {
  const auto n = qxbench::Size(100000);
  Setup setup(n);
  for (auto _ : state) {
    for (int i = 0; i < kOperations; ++i) {
      IAPMeasurementOperation2* op = setup.operations[static_cast<std::size_t>(i)];
      IMeasureStatistics* s = setup.stats[static_cast<std::size_t>(i)];
      int count = 0;
      s->GetNumMeasurements(&count);
      op->SetNumResultValues(0);
      op->SetNumResultValues(count);
      double v = 0;
      for (int k = 0; k < count; ++k) {
        if (k == 0)
          s->GetFirstValue(&v);
        else
          s->GetNextValue(&v);
        op->SetResultValue(k, v);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * n * kOperations);
}

}  // namespace

BENCHMARK(BM_StoreResults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueLoop)->Unit(benchmark::kMillisecond);
