// Filling a process-sized tree and walking its shown items, as the tree
// view does after loading a document.
#include <benchmark/benchmark.h>

#include <string>

#include "afx/afx.h"
#include "qxbench/bench.h"

namespace {

// size items: groups of ten children under one root, all expanded.
void BM_TreeFillAndWalk(benchmark::State& state) {
  const auto n = qxbench::Size(10000);
  for (auto _ : state) {
    CWnd pane;
    pane.Create(nullptr, "pane", 0, CRect(0, 0, 300, 600), nullptr, 0);
    CTreeCtrl tree;
    tree.Create(WS_CHILD | TVS_LINESATROOT, CRect(0, 0, 300, 600), &pane, 1);
    HTREEITEM root = tree.InsertItem("Process");
    HTREEITEM group = root;
    for (std::int64_t i = 1; i < n; ++i) {
      if (i % 10 == 1) group = tree.InsertItem(("group " + std::to_string(i)).c_str(), root);
      tree.InsertItem(("item " + std::to_string(i)).c_str(), group);
    }
    for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextItem(h, TVGN_NEXT)) tree.Expand(h, TVE_EXPAND);
    for (HTREEITEM g = tree.GetChildItem(root); g; g = tree.GetNextSiblingItem(g)) tree.Expand(g, TVE_EXPAND);
    int shown = 0;
    for (HTREEITEM h = tree.GetFirstVisibleItem(); h; h = tree.GetNextVisibleItem(h)) ++shown;
    benchmark::DoNotOptimize(shown);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TreeFillAndWalk)->Unit(benchmark::kMillisecond);

}  // namespace
