// Copy, cut, paste and delete of a large assembly in the process tree: N
// parts of five toleranced features each (for the delete also a datum and a
// DRF its second hole's position cites) and N/2 two-constraint operations
// inside the assembly, N/10 operations after it using its features. Each copy and
// paste is set beside its floor: for a copy and paste the model's copy and
// the attach of the copy; for a cut and paste the reference collection and
// the detach and attach. The delete (its search, the question, the model's
// delete and the tree's items going) grows as the assembly does, and so
// does the delete of its every part as one multiple selection. Run at
// --size=2000, 4000 and 8000 to see the growth. The paste and the insert
// (BM_CutPaste's every other run) keep the room for the view's save: within
// 1.1x of what they cost when that room was kept by the count of the tree's
// items alone (in instructions).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "afx/useragent.h"
#include "afx/wm.h"
#include "com/creation.h"
#include "hostimpl/host.h"
#include "procmodel/builder.h"
#include "frame/QXProcessTreeView.h"
#include "qxbench/bench.h"
#include "qxbench/ModuleHost.h"

namespace {

using qx::procmodel::Builder;

// Process: Holder (empty assembly), Asm (parts, operations), the outside
// operations.
struct Layout {
  Builder b;
  CComPtr<IAPNode> holder, asmNode;
  explicit Layout(std::int64_t n, bool frames = false) {
    holder = b.Assembly(nullptr, "Holder");
    asmNode = b.Assembly(nullptr, "Asm");
    std::vector<CComPtr<IAPNode>> features;
    for (std::int64_t p = 0; p < n; ++p) {
      CComPtr<IAPNode> part = b.Part(asmNode, ("Part " + std::to_string(p)).c_str());
      CComPtr<IAPDrf> frame;
      for (int f = 0; f < 5; ++f) {
        CComPtr<IAPNode> hole = b.Hole(part, ("Hole " + std::to_string(f)).c_str(), {double(f), 0, 0}, {0, 0, 1}, 1, 5);
        b.SizeTolerance(hole, "Size", 1.9, 2.0);
        if (frames && f == 0) frame = b.Drf(part, "A", {b.Datum(part, "A", {hole})});
        if (frames && f == 1) b.GdtTolerance(hole, "Position", 3, 0.1, frame);
        features.push_back(hole);
      }
    }
    auto constrain = [&](IAPNode* op, std::int64_t i) {
      const size_t count = features.size();
      b.Constraint(op, 2, {features[(2 * i) % count]}, {features[(2 * i + 7) % count]});
      b.Constraint(op, 2, {features[(2 * i + 1) % count]}, {features[(2 * i + 11) % count]});
    };
    for (std::int64_t i = 0; i < n / 2; ++i) constrain(b.AssemblyOperation(asmNode, ("Op " + std::to_string(i)).c_str()), i);
    for (std::int64_t i = 0; i < n / 10; ++i) constrain(b.AssemblyOperation(nullptr, ("Out " + std::to_string(i)).c_str()), i);
  }
};

class Session {
 public:
  explicit Session(IAPDocument* doc) : view_(host_.Open(doc)) {}
  ~Session() { host_.Close(view_); }
  CQXProcessTreeCtrl& Tree() { return host_.Tree(view_); }
  HTREEITEM Find(const char* path) {
    std::vector<std::string> names{"Process"};
    for (const char* p = path; *p;) {
      const char* slash = std::strchr(p, '/');
      names.emplace_back(p, slash ? slash : p + std::strlen(p));
      p = slash ? slash + 1 : p + std::strlen(p);
    }
    return qx::afx::FindTreeItem(Tree().m_hWnd, names);
  }

 private:
  qxbench::ModuleHost host_;
  ULONG view_ = 0;
};

// A box or dialog means the command stopped to ask or to refuse.
bool Asked() {
  for (const auto& e : qx::afx::Agent().Shown())
    if (e.kind == qx::afx::ShownKind::MessageBox || e.kind == qx::afx::ShownKind::Dialog) return true;
  return false;
}

CComPtr<IAPNode> LastRoot(IAPDocument* doc, IAPNode* root) {
  int count = 0;
  doc->GetNumChildren(root, &count);
  CComPtr<IAPNode> last;
  doc->GetChild(root, count - 1, &last);
  return last;
}

void BM_CopyPaste(benchmark::State& state) {
  Layout layout(qxbench::Size(1000));
  IAPDocument* doc = layout.b.document();
  Session session(doc);
  CQXProcessTreeCtrl& tree = session.Tree();
  for (auto _ : state) {
    tree.OnCopy(session.Find("Asm"));
    tree.OnPaste(session.Find(""));
    state.PauseTiming();
    if (tree.ClipboardNode() || Asked()) {
      state.SkipWithError("the paste did not go through");
      break;
    }
    doc->DeleteNodeFromProcess(LastRoot(doc, layout.b.root()));
    state.ResumeTiming();
  }
}

void BM_CopyPasteFloor(benchmark::State& state) {
  Layout layout(qxbench::Size(1000));
  IAPDocument* doc = layout.b.document();
  Session session(doc);
  for (auto _ : state) {
    CComPtr<IAPNode> copy;
    doc->CopyNode(layout.asmNode, &copy, 1);
    doc->AddChild(layout.b.root(), copy);
    state.PauseTiming();
    doc->DeleteNodeFromProcess(copy);
    state.ResumeTiming();
  }
}

// The assembly moves between the holder and the root, always before the
// operations that use it: nothing to confirm.
void BM_CutPaste(benchmark::State& state) {
  Layout layout(qxbench::Size(1000));
  Session session(layout.b.document());
  CQXProcessTreeCtrl& tree = session.Tree();
  bool inHolder = false;
  for (auto _ : state) {
    tree.OnCut(session.Find(inHolder ? "Holder/Asm" : "Asm"));
    if (inHolder)
      tree.OnInsert(session.Find("Holder"), TRUE);
    else
      tree.OnPaste(session.Find("Holder"));
    inHolder = !inHolder;
    state.PauseTiming();
    if (tree.ClipboardNode() || Asked()) {
      state.SkipWithError("the paste did not go through");
      break;
    }
    state.ResumeTiming();
  }
}

void BM_CutPasteFloor(benchmark::State& state) {
  Layout layout(qxbench::Size(1000));
  IAPDocument* doc = layout.b.document();
  Session session(doc);
  CQXProcessTreeCtrl& tree = session.Tree();
  CComPtr<IAPElement> element;
  layout.asmNode->QueryInterface(IID_IAPElement, reinterpret_cast<void**>(&element));
  bool inHolder = false;
  for (auto _ : state) {
    QXReferenceMap found;
    tree.Search().CollectReferences(element, CReferenceSearch::kAssembly, &found);
    benchmark::DoNotOptimize(found.size());
    doc->RemoveChild(inHolder ? layout.holder.p : layout.b.root(), layout.asmNode);
    doc->AddChild(inHolder ? layout.b.root() : layout.holder.p, layout.asmNode);
    inHolder = !inHolder;
  }
}

// A delete timed on a fresh layout of n parts: prepare (untimed) marks what
// it deletes, the question is answered with button, delete runs it, and
// gone names an item that must have left.
template <class Prepare, class Delete>
void TimeDelete(benchmark::State& state, int button, const char* gone, Prepare prepare, Delete run) {
  const std::int64_t n = qxbench::Size(1000);
  for (auto _ : state) {
    state.PauseTiming();
    auto layout = std::make_unique<Layout>(n, true);
    auto session = std::make_unique<Session>(layout->b.document());
    prepare(*session, n);
    qx::afx::Agent().ScriptDialog({"Are you sure?", {{qx::afx::DialogAction::Press, button}}});
    state.ResumeTiming();
    run(*session);
    state.PauseTiming();
    if (session->Find(gone)) {
      state.SkipWithError("the delete did not go through");
      break;
    }
    session.reset();
    layout.reset();
    state.ResumeTiming();
  }
}

// The assembly deleted, the question answered: its operations' references
// go with it, the outside operations' are listed.
void BM_DeleteAssembly(benchmark::State& state) {
  TimeDelete(
      state, IDOK, "Asm", [](Session&, std::int64_t) {},
      [](Session& session) { session.Tree().OnDelete(session.Find("Asm")); });
}

// Every part of the assembly marked one by one and deleted as a multiple
// selection, the one question answered Yes To All: the operations inside
// the assembly and after it lose the constraints on them. One search and
// one removal for them all: it grows as the parts do.
void BM_DeleteMultiple(benchmark::State& state) {
  TimeDelete(
      state, 377, "Asm/Part 0",
      [](Session& session, std::int64_t n) {
        session.Tree().OnSelectIndividualElements();
        for (std::int64_t p = 0; p < n; ++p)
          session.Tree().AddToMultipleSelection(session.Find(("Asm/Part " + std::to_string(p)).c_str()));
      },
      [](Session& session) { session.Tree().OnDeleteMultipleSelection(); });
}

BENCHMARK(BM_CopyPaste)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyPasteFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutPaste)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutPasteFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteAssembly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteMultiple)->Unit(benchmark::kMillisecond);

}  // namespace
