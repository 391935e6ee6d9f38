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

namespace {

template <class I, class From>
CComPtr<I> As(From* p) {
  CComPtr<I> out;
  if (p) p->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&out));
  return out;
}

// A part with one hole whose children are n points, shown in a view.
struct Scene {
  explicit Scene(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i)
      b.Point(hole, "P", {static_cast<double>(i % 100), static_cast<double>(i / 100), 1.0}, {0, 0, 1});
    ULONG handle = host.OpenView(b.document());
    host.Broker().GetInterface(handle, IID_IProcessViewManager, reinterpret_cast<void**>(&view));
  }
  qx::procmodel::Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part", "p.jt");
  CComPtr<IAPNode> hole = b.Hole(part, "H", {0, 0, 0}, {0, 0, 1}, 1, 5);
  qx::host::Host host;
  CComPtr<IProcessViewManager> view;
};

void BM_HoleMoveStore(benchmark::State& state) {
  qx::procmodel::RegisterClasses();
  const auto n = qxbench::Size(10000);
  Scene scene(n);
  CFeatHoleData hole(0, As<IAPElement>(scene.hole.p), scene.view, As<IAPElement>(scene.part.p));
  double x = 0.0;
  for (auto _ : state) {
    x = x == 0.0 ? 1.0 : 0.0;
    hole.SetAnchor(x, 0, 0);
    if (FAILED(hole.StoreToModel())) state.SkipWithError("store failed");
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_HoleMoveFloor(benchmark::State& state) {
  qx::procmodel::RegisterClasses();
  const auto n = qxbench::Size(10000);
  Scene scene(n);
  double dx = 1.0;
  for (auto _ : state) {
    int count = 0;
    scene.hole->GetNumChildren(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> child;
      scene.hole->GetChild(i, &child);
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

// The same edit store of a slot or a tab, whose frame has two directions.
template <class Feature>
void BM_ElongatedMoveStore(benchmark::State& state) {
  qx::procmodel::RegisterClasses();
  const auto n = qxbench::Size(10000);
  qx::procmodel::Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part", "p.jt");
  CComPtr<IAPNode> node = std::is_same_v<Feature, CFeatSlotData>
                              ? b.Slot(part, "S", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 7, 1.5, 2)
                              : b.Tab(part, "T", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 7, 3, 2);
  for (std::int64_t i = 0; i < n; ++i)
    b.Point(node, "P", {static_cast<double>(i % 100), static_cast<double>(i / 100), 1.0}, {0, 0, 1});
  qx::host::Host host;
  CComPtr<IProcessViewManager> view;
  ULONG handle = host.OpenView(b.document());
  host.Broker().GetInterface(handle, IID_IProcessViewManager, reinterpret_cast<void**>(&view));
  Feature feature(0, As<IAPElement>(node.p), view, As<IAPElement>(part.p));
  double x = 0.0;
  for (auto _ : state) {
    x = x == 0.0 ? 1.0 : 0.0;
    feature.SetAnchor(x, 0, 0);
    if (FAILED(feature.StoreToModel())) state.SkipWithError("store failed");
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// A part with one plane whose children are n points, shown in a view.
struct PlaneScene {
  explicit PlaneScene(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i)
      b.Point(plane, "P", {static_cast<double>(i % 100), static_cast<double>(i / 100), 0.0}, {0, 0, 1});
    ULONG handle = host.OpenView(b.document());
    host.Broker().GetInterface(handle, IID_IProcessViewManager, reinterpret_cast<void**>(&view));
  }
  qx::procmodel::Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part", "p.jt");
  CComPtr<IAPNode> plane = b.Plane(part, "Pl", {0, 0, 0}, {0, 0, 1}, 100, 100);
  qx::host::Host host;
  CComPtr<IProcessViewManager> view;
};

void BM_PlaneMoveStore(benchmark::State& state) {
  qx::procmodel::RegisterClasses();
  const auto n = qxbench::Size(10000);
  PlaneScene scene(n);
  CFeatPlaneData plane(0, As<IAPElement>(scene.plane.p), scene.view, As<IAPElement>(scene.part.p));
  double x = 0.0;
  for (auto _ : state) {
    x = x == 0.0 ? 1.0 : 0.0;
    plane.SetAnchor(x, 0, 0);
    if (FAILED(plane.StoreToModel())) state.SkipWithError("store failed");
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_PlaneMoveFloor(benchmark::State& state) {
  qx::procmodel::RegisterClasses();
  const auto n = qxbench::Size(10000);
  PlaneScene scene(n);
  double dx = 1.0;
  for (auto _ : state) {
    int count = 0;
    scene.plane->GetNumChildren(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> child;
      scene.plane->GetChild(i, &child);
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

}  // namespace

BENCHMARK(BM_ElongatedMoveStore<CFeatSlotData>)->Name("BM_SlotMoveStore")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElongatedMoveStore<CFeatTabData>)->Name("BM_TabMoveStore")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoleMoveStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoleMoveFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaneMoveStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaneMoveFloor)->Unit(benchmark::kMillisecond);
