// Edit stores of a hole, a slot, a tab and a plane, each carrying --size
// point subfeatures that all follow the moved feature, beside floors making
// the per-child calls the move needs (fetch, query, read location,
// direction and size, write the geometry, delete the annotation). No tree
// control is attached.
#include <benchmark/benchmark.h>

#include <type_traits>

#include "com/ptr.h"
#include "hostimpl/host.h"
#include "model/CFeatHoleData.h"
#include "model/CFeatSlotData.h"
#include "model/CFeatTabData.h"
#include "model/CFeatPlaneData.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "qxbench/bench.h"
#include "qxbench/procmodel.h"

namespace {

using qx::procmodel::Builder;
using qxbench::As;

// A part with one feature whose children are n points at height z, shown in
// a view.
struct Scene {
  using Make = CComPtr<IAPNode> (*)(Builder& b, IAPNode* part);
  Scene(std::int64_t n, Make make, double z) : feature(make(b, part)) {
    for (std::int64_t i = 0; i < n; ++i)
      b.Point(feature, "P", {static_cast<double>(i % 100), static_cast<double>(i / 100), z}, {0, 0, 1});
    ULONG handle = host.OpenView(b.document());
    host.Broker().GetInterface(handle, IID_IProcessViewManager, reinterpret_cast<void**>(&view));
  }
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part", "p.jt");
  CComPtr<IAPNode> feature;
  qx::host::Host host;
  CComPtr<IProcessViewManager> view;
};

CComPtr<IAPNode> MakeHole(Builder& b, IAPNode* part) { return b.Hole(part, "H", {0, 0, 0}, {0, 0, 1}, 1, 5); }
CComPtr<IAPNode> MakeSlot(Builder& b, IAPNode* part) {
  return b.Slot(part, "S", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 7, 1.5, 2);
}
CComPtr<IAPNode> MakeTab(Builder& b, IAPNode* part) {
  return b.Tab(part, "T", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 7, 3, 2);
}
CComPtr<IAPNode> MakePlane(Builder& b, IAPNode* part) {
  return b.Plane(part, "Pl", {0, 0, 0}, {0, 0, 1}, 100, 100);
}

// The feature moved back and forth and stored, its points following.
template <class Feature>
void MoveStore(benchmark::State& state, Scene::Make make, double z) {
  qx::procmodel::RegisterClasses();
  const auto n = qxbench::Size(10000);
  Scene scene(n, make, z);
  Feature feature(0, As<IAPElement>(scene.feature.p), scene.view, As<IAPElement>(scene.part.p));
  double x = 0.0;
  for (auto _ : state) {
    x = x == 0.0 ? 1.0 : 0.0;
    feature.SetAnchor(x, 0, 0);
    if (FAILED(feature.StoreToModel())) state.SkipWithError("store failed");
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The per-point calls of the same move, made directly.
void MoveFloor(benchmark::State& state, Scene::Make make, double z) {
  qx::procmodel::RegisterClasses();
  const auto n = qxbench::Size(10000);
  Scene scene(n, make, z);
  double dx = 1.0;
  for (auto _ : state) {
    int count = 0;
    scene.feature->GetNumChildren(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> child;
      scene.feature->GetChild(i, &child);
      CComQIPtr<IAPPointFeature> point(child.p);
      double p[3], d[3], size = 0;
      point->GetLocation(p);
      point->GetDirection(d);
      point->GetSize(&size);
      point->SetGeometry(p[0] + dx, p[1], p[2], d[0], d[1], d[2], size);
      scene.view->DeletePDocElementAnn(CComQIPtr<IAPElement>(child.p));
    }
    dx = -dx;
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_HoleMoveStore(benchmark::State& state) { MoveStore<CFeatHoleData>(state, MakeHole, 1.0); }
void BM_HoleMoveFloor(benchmark::State& state) { MoveFloor(state, MakeHole, 1.0); }

// The same edit store of a slot or a tab, whose frame has two directions.
template <class Feature>
void BM_ElongatedMoveStore(benchmark::State& state) {
  MoveStore<Feature>(state, std::is_same_v<Feature, CFeatSlotData> ? MakeSlot : MakeTab, 1.0);
}

void BM_PlaneMoveStore(benchmark::State& state) { MoveStore<CFeatPlaneData>(state, MakePlane, 0.0); }
void BM_PlaneMoveFloor(benchmark::State& state) { MoveFloor(state, MakePlane, 0.0); }

}  // namespace

BENCHMARK(BM_ElongatedMoveStore<CFeatSlotData>)->Name("BM_SlotMoveStore")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElongatedMoveStore<CFeatTabData>)->Name("BM_TabMoveStore")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoleMoveStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoleMoveFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaneMoveStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaneMoveFloor)->Unit(benchmark::kMillisecond);
