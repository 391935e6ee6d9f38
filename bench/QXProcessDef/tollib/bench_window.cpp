// The tolerance library window (made, filled, let go) over a library of
// --size groups under its root (default 100,000; times the argument: 1 or
// 2). BM_FillFloor makes a plain tree control, walks the same library
// document, reads every name and inserts an item per node: what any fill
// costs. Twice the groups should take about twice the time.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>

#include "afx/afx.h"
#include "afx/treectrl.h"
#include "com/creation.h"
#include "hostimpl/host.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "qxbench/bench.h"
#include "qxbench/ModuleHost.h"
#include "qxbench/procmodel.h"
#include "tollib/CTolLibDialog.h"
#include "tollib/TolLibResources.h"

namespace {

using qxbench::As;

// Freed memory stays with the process, so that repeated runs measure the
// work and not the kernel handing out fresh pages for the large arrays.
[[maybe_unused]] const bool kHeapKept = [] {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 28);
  return true;
}();

// A host with the module running and one view of a process and a library
// of that many groups.
class Session {
 public:
  explicit Session(std::int64_t groups) {
    QORCoCreateInstance(CLSID_APDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IAPDocument,
                        reinterpret_cast<void**>(&library_));
    library_->CreateProcessElement(CLSID_APToleranceLibraryNode, IID_IAPNode, reinterpret_cast<void**>(&root_));
    As<IAPElement>(root_.p)->SetName("Tolerance Library");
    library_->AddChild(nullptr, root_);
    qx::procmodel::Builder lib(library_);
    for (std::int64_t g = 0; g < groups; ++g) lib.Part(root_, ("G" + std::to_string(g)).c_str());
    qx::procmodel::Builder process;
    process.Part(nullptr, "Block");
    process_ = process.document();
    view_ = host_.Host().OpenView(process_, library_, {});
    host_.Host().ActivateView(view_);
  }
  ~Session() { host_.Close(view_); }

  CComPtr<IProcessViewManager> View() { return host_.View(view_); }
  IAPDocument* Library() const { return library_; }
  IAPNode* Root() const { return root_; }

 private:
  ULONG view_ = 0;
  CComPtr<IAPDocument> library_;
  CComPtr<IAPNode> root_;
  CComPtr<IAPDocument> process_;
  // Last, so that it is torn down before the documents above are let go.
  qxbench::ModuleHost host_{qx::tollib::AddTolLibResources};
};

void BM_Fill(benchmark::State& state) {
  const std::int64_t groups = qxbench::Size(100000) * state.range(0);
  Session session(groups);
  CComPtr<IProcessViewManager> view = session.View();
  for (auto _ : state) {
    auto dialog = std::make_unique<CTolLibDialog>(view);
    if (!dialog->PopulateTree()) state.SkipWithError("the tree was not filled");
  }
  state.SetItemsProcessed(state.iterations() * groups);
}

// Each node's children by index, its name, one item after its siblings.
void Walk(IAPDocument* document, IAPNode* node, CTreeCtrl& tree, HTREEITEM parent) {
  HTREEITEM item = tree.InsertItem(qxbench::Name(node).c_str(), 0, 0, parent, TVI_LAST);
  int children = 0;
  document->GetNumChildren(node, &children);
  for (int i = 0; i < children; ++i) {
    CComPtr<IAPNode> child;
    if (SUCCEEDED(document->GetChild(node, i, &child)) && child) Walk(document, child, tree, item);
  }
}

void BM_FillFloor(benchmark::State& state) {
  const std::int64_t groups = qxbench::Size(100000) * state.range(0);
  Session session(groups);
  for (auto _ : state) {
    CTreeCtrl tree;
    tree.Create(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, RECT{0, 0, 200, 200}, nullptr, 1);
    Walk(session.Library(), session.Root(), tree, TVI_ROOT);
    tree.DestroyWindow();
  }
  state.SetItemsProcessed(state.iterations() * groups);
}

BENCHMARK(BM_Fill)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillFloor)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
