// The host queries of a model build over a document of many parts: every
// part's datums, features, surfaces, characteristic points and tolerances,
// and each tolerance's datum references. The time per part should not grow
// with the number of parts (element lookups by identity are not walks).
#include <benchmark/benchmark.h>

#include <string>

#include "com/creation.h"
#include "kc_hostadapter.h"
#include "kc_hwrap.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "qxbench/bench.h"

namespace {

using qx::procmodel::Builder;

// Fixed for each part, so that the work per part stays the same when the number of parts changes.
constexpr int kHolesPerPart = 10;

void Fill(Builder &b, int parts) {
  for (int p = 0; p < parts; ++p) {
    CComPtr<IAPNode> part = b.Part(nullptr, ("Part " + std::to_string(p)).c_str());
    CComPtr<IAPNode> top = b.Plane(part, "Top", {0, 0, 10}, {0, 0, 1}, 100, 50);
    CComPtr<IAPDatum> a = b.Datum(part, "A", {top});
    CComPtr<IAPDrf> drf = b.Drf(part, "A", {a});
    for (int h = 0; h < kHolesPerPart; ++h) {
      // The holes share one name and differ by position, 10 apart along x: the fourth (h = 3) is
      // at x = 30.
      CComPtr<IAPNode> hole = b.Hole(part, "Hole", {10.0 * h, 0, 10}, {0, 0, -1}, 2, 10);
      b.GdtTolerance(hole, "Pos", 10, 0.1, drf, 1, 3);
    }
  }
}

void Release(int count, Kc_Handle *handles) {
  (void)count;
  kc_hwrap_free(handles);
}

// Walks from parts to features to surfaces and tolerances, passing each query a pointer into the
// array the one before returned. An array is therefore freed only after the loop over it ends.
// Return codes are not looked at; counts start at 0, so a query that leaves its count alone gives
// an empty loop.
void QueryAll() {
  int np = 0;
  Kc_Handle *parts = nullptr;
  kc_hwrap_get_process_parts(&np, &parts);
  for (int i = 0; i < np; ++i) {
    int nd = 0, nf = 0;
    Kc_Handle *datums = nullptr, *features = nullptr;
    kc_hwrap_get_part_datums(&parts[i], &nd, &datums);
    kc_hwrap_get_part_features(&parts[i], &nf, &features);
    for (int f = 0; f < nf; ++f) {
      int ns = 0, nt = 0, nm = 0;
      Kc_Handle *surfaces = nullptr, *tols = nullptr;
      kc_hwrap_get_feature_surfaces(&features[f], &ns, &surfaces);
      for (int s = 0; s < ns; ++s) {
        Kc_Point *pts = nullptr;
        Kc_Vector *normals = nullptr;
        kc_hwrap_get_modeling_points(&surfaces[s], &nm, &pts, &normals);
        // Points and normals go back through kc_free, while the handle, level and modifier arrays
        // go through kc_hwrap_free; the two must not be mixed.
        kc_free(pts);
        kc_free(normals);
      }
      kc_hwrap_get_feature_tolerances(&features[f], &nt, &tols);
      for (int t = 0; t < nt; ++t) {
        // The call fills two kinds of output: refs, levels and mods are arrays it hands over to be
        // freed below, while present, masks, kinds and values are the caller's own, with three
        // slots each.
        int count = 0, present[3], kinds[3];
        Kc_Handle *refs = nullptr;
        int *levels = nullptr;
        Kc_Modifier *mods = nullptr;
        Kc_DofMask masks[3];
        double values[3][KC_HWRAP_LEVEL_VALUES];
        kc_hwrap_get_tolerance_drf(&tols[t], &count, &refs, &levels, &mods, present, masks, kinds, values);
        kc_hwrap_free(refs);
        kc_hwrap_free(levels);
        kc_hwrap_free(mods);
      }
      Release(ns, surfaces);
      Release(nt, tols);
    }
    Release(nd, datums);
    Release(nf, features);
  }
  Release(np, parts);
}

void BM_ModelBuildQueries(benchmark::State &state) {
  // A static initializer runs once, though the library may call this function several times while
  // it settles the iteration count.
  static const bool registered = [] {
    qx::procmodel::RegisterClasses();
    return true;
  }();
  (void)registered;
  const int parts = static_cast<int>(qxbench::Size(200));
  Builder b;
  Fill(b, parts);
  for (auto _ : state) {
    // Attaching and detaching are inside the timed loop, so each pass queries a fresh attachment
    // and their cost is in the figure.
    TheKcHostAdapter().AttachElement(b.root());
    QueryAll();
    TheKcHostAdapter().Detach();
  }
  state.counters["parts"] = parts;
  // The rate of parts per second turned over, giving seconds per part: 200 parts in 10 iterations
  // over 4 s are 500 parts a second, shown as 0.002 s.
  state.counters["per_part"] = benchmark::Counter(static_cast<double>(parts), benchmark::Counter::kIsIterationInvariantRate |
                                                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_ModelBuildQueries)->Unit(benchmark::kMillisecond);

}  // namespace
