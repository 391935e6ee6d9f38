// "Update From Tolerance Library" over a process of --size linked hole
// features (default 10,000) against a library of size / 10 classes (times
// the argument: 1 or 2). BM_Floor makes the same feature loads, class copies
// and stores with the classes taken from a map built before the timing: what
// an update costs before any work of its own (collecting the linked
// features, finding their classes). The update keeps the room for the
// view's save: within 1.1x of what it cost when that room was kept by the
// count of the tree's items alone (in instructions).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "afx/wm.h"
#include "com/creation.h"
#include "hostimpl/host.h"
#include "model/CFeatHoleData.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "frame/QXProcessDefMgr.h"
#include "frame/QXProcessTreeView.h"
#include "qxbench/bench.h"
#include "qxbench/ModuleHost.h"
#include "qxbench/procmodel.h"
#include "tollib/CTolLibDialog.h"
#include "tollib/TolLibResources.h"
#include "tollib/ToleranceLibrary.h"

namespace {

using qx::procmodel::Builder;
using qxbench::As;

// A host with the module running and one view of a process and its library.
class Session {
 public:
  Session(std::int64_t features, std::int64_t classes) {
    QORCoCreateInstance(CLSID_APDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IAPDocument,
                        reinterpret_cast<void**>(&library_));
    CComPtr<IAPNode> root;
    library_->CreateProcessElement(CLSID_APToleranceLibraryNode, IID_IAPNode, reinterpret_cast<void**>(&root));
    As<IAPElement>(root.p)->SetName("Tolerance Library");
    library_->AddChild(nullptr, root);
    Builder lib(library_);
    CComPtr<IAPNode> group = lib.Part(root, "Holes");
    // A class's geometric tolerance without datums still holds a frame.
    CComPtr<IAPDrf> frame = lib.Drf(group, "No datums", {});
    for (std::int64_t c = 1; c <= classes; ++c) {
      CComPtr<IAPNode> h = lib.Hole(group, ("Class " + std::to_string(c)).c_str(), {0, 0, 0}, {0, 0, 1}, 3, 10);
      lib.SizeTolerance(h, "Size", 6.0 + 0.001 * static_cast<double>(c), 6.2);
      lib.GdtTolerance(h, "Position", 10, 0.2, frame);
      As<IAPFeature3>(h.p)->SetLibraryLink(0, static_cast<int>(c));
      classes_[static_cast<long>(c)] = As<IAPFeature>(h.p);
    }
    Builder process;
    CComPtr<IAPNode> block = process.Part(nullptr, "Block");
    for (std::int64_t f = 0; f < features; ++f) {
      CComPtr<IAPNode> h = process.Hole(block, ("Bore " + std::to_string(f)).c_str(), {0, 0, 0}, {0, 0, 1}, 3, 10);
      process.SizeTolerance(h, "Size", 1.0, 2.0);
      As<IAPFeature3>(h.p)->SetLibraryLink(1, static_cast<int>(f % classes + 1));
      features_.push_back(As<IAPElement>(h.p));
    }
    process_ = process.document();
    block_ = As<IAPElement>(block.p);
    view_ = host_.Host().OpenView(process_, library_, {});
    host_.Host().ActivateView(view_);
    treeView_ = host_.Manager(view_)->TreeView();
    library_object_ = qx::MakeObject<ToleranceLibrary>();
    library_object_->Init(reinterpret_cast<unsigned long*>(static_cast<IQXTreeView*>(treeView_)),
                          reinterpret_cast<unsigned long*>(static_cast<IQXTreeControl*>(&treeView_->Tree())));
    treeView_->GetProcessView(&processView_);
  }
  ~Session() {
    library_object_->Close();
    library_object_ = nullptr;
    processView_ = nullptr;
    host_.Close(view_);
  }

  CTolLibDialog* Dialog() const { return library_object_->Dialog(); }
  IProcessViewManager* ProcessView() const { return processView_; }
  const std::vector<CComPtr<IAPElement>>& Features() const { return features_; }
  IAPElement* Block() const { return block_; }
  IAPFeature* ClassOf(IAPElement* feature) const {
    long flag = 0;
    int id = 0;
    As<IAPFeature3>(feature)->GetLibraryLink(&flag, &id);
    return classes_.at(id).p;
  }

 private:
  ULONG view_ = 0;
  CComPtr<IAPDocument> library_;
  CComPtr<IAPDocument> process_;
  CComPtr<IAPElement> block_;
  CQXProcessTreeView* treeView_ = nullptr;
  CComPtr<ToleranceLibrary> library_object_;
  CComPtr<IProcessViewManager> processView_;
  std::map<long, CComPtr<IAPFeature>> classes_;
  std::vector<CComPtr<IAPElement>> features_;
  // Last, so that it is torn down before the documents above are let go.
  qxbench::ModuleHost host_{qx::tollib::AddTolLibResources};
};

void BM_Update(benchmark::State& state) {
  const auto features = qxbench::Size(10000);
  Session session(features, features / 10 * state.range(0));
  for (auto _ : state)
    if (!session.Dialog()->SynchronizeWithPDoc(TRUE, FALSE)) state.SkipWithError("the update failed");
  state.SetItemsProcessed(state.iterations() * features);
}

void BM_Floor(benchmark::State& state) {
  const auto features = qxbench::Size(10000);
  Session session(features, features / 10 * state.range(0));
  std::vector<IAPFeature*> classes;
  for (const auto& f : session.Features()) classes.push_back(session.ClassOf(f));
  for (auto _ : state) {
    for (size_t i = 0; i < classes.size(); ++i) {
      auto object = std::make_unique<CFeatHoleData>(0, session.Features()[i], session.ProcessView(), session.Block());
      if (SUCCEEDED(object->CopyLibraryTolerances(classes[i]))) object->StoreToModel();
    }
  }
  state.SetItemsProcessed(state.iterations() * features);
}

BENCHMARK(BM_Update)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
