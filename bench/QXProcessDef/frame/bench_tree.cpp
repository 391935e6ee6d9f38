// The process tree over large documents: filling it when a view opens, and
// showing then hiding everything from the root. Documents are flat (every
// part under the process root) or deep (a chain of nested assemblies, each
// holding 199 parts, so that the default 100,000 nodes nest 500 levels,
// within the depth a document may nest; a larger --size puts more parts on
// a level, never more levels). BM_InsertOnly inserts the same
// number of items straight into a tree control, with no document behind
// them: the floor a fill is compared with.
//
// On the sample's process repeated to --size=N elements (63 a copy, each
// copy under an assembly of its own; the default 200 copies, 12,600),
// read from its file:
//   BM_OpenClose        the file read, a view opened on it and closed;
//   BM_SaveAs           a Save As of the view, its file written;
//   BM_FormatOnce       the floor of a save: the writer's one pass over the
//                       same document's text (its fingerprint, which takes
//                       each piece as it comes);
//   BM_ImportDocument   Import Process Document of the file under the root
//                       of a view of the sample.
// Targets: the Save As within 1.3x of the floor; open and close and the
// import within 1.1x of what they cost when the view kept room for its save
// by the count of its tree's items alone (in instructions: each run once
// under callgrind). The save's memory: bench_qx_save_memory.
//
// BM_OpenSaveChain reads a file of --size=N assemblies each nested in the
// one before (N at most the depth a document may nest), opens a view on it
// and saves it through the view; BM_OpenSaveFlat does the same with the N
// assemblies side by side under the process root. Target: the chain within
// 2x of the flat document.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "afx/useragent.h"
#include "afx/wm.h"
#include "com/creation.h"
#include "frame/QXProcessTreeView.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "qxbench/bench.h"
#include "qxbench/ModuleHost.h"
#include "sample_copies.h"
#include "sample_document.h"

namespace {

using qx::procmodel::Builder;

void AddFlatParts(Builder& b, std::int64_t n) {
  for (std::int64_t i = 1; i < n; ++i) b.Part(nullptr, ("Part " + std::to_string(i)).c_str(), "part.jt");
}

CComPtr<IAPDocument> FlatDocument(std::int64_t n) {
  Builder b;
  AddFlatParts(b, n);
  return b.document();
}

// Every part of one name: each one after the first is renamed with the next
// free suffix.
CComPtr<IAPDocument> SameNameDocument(std::int64_t n) {
  Builder b;
  for (std::int64_t i = 1; i < n; ++i) b.Part(nullptr, "Part", "part.jt");
  return b.document();
}

constexpr std::int64_t kPartsALevel = 199;
constexpr std::int64_t kLevels = 500;
static_assert(kLevels < AP_MAX_NODE_DEPTH);

CComPtr<IAPDocument> DeepDocument(std::int64_t n) {
  // Each level an assembly and its parts: at most kLevels of them.
  const std::int64_t parts = std::max(kPartsALevel, (n + kLevels - 1) / kLevels - 1);
  Builder b;
  IAPNode* level = b.root();
  CComPtr<IAPNode> next;
  for (std::int64_t made = 1; made < n;) {
    for (std::int64_t p = 0; p < parts && made < n; ++p, ++made)
      b.Part(level, ("Part " + std::to_string(made)).c_str(), "part.jt");
    if (made >= n) break;
    next = b.Assembly(level, ("Assembly " + std::to_string(made)).c_str());
    ++made;
    level = next;
  }
  return b.document();
}

void Fill(benchmark::State& state, CComPtr<IAPDocument> (*make)(std::int64_t)) {
  const auto n = qxbench::Size(100000);
  CComPtr<IAPDocument> doc = make(n);
  qxbench::ModuleHost session;
  for (auto _ : state) {
    ULONG view = session.Open(doc);
    state.PauseTiming();
    if (session.Tree(view).GetCount() != static_cast<UINT>(n)) state.SkipWithError("the tree lacks items");
    session.Close(view);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_FillFlat(benchmark::State& state) { Fill(state, FlatDocument); }
void BM_FillDeep(benchmark::State& state) { Fill(state, DeepDocument); }
void BM_FillSameName(benchmark::State& state) { Fill(state, SameNameDocument); }

void ShowHide(benchmark::State& state, CComPtr<IAPDocument> (*make)(std::int64_t)) {
  const auto n = qxbench::Size(100000);
  CComPtr<IAPDocument> doc = make(n);
  qxbench::ModuleHost session;
  ULONG view = session.Open(doc);
  CQXProcessTreeCtrl& tree = session.Tree(view);
  HTREEITEM root = tree.GetRootItem();
  for (auto _ : state) {
    tree.ShowElement(root, TRUE);
    tree.HideElement(root, TRUE);
  }
  session.Close(view);
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_ShowHideFlat(benchmark::State& state) { ShowHide(state, FlatDocument); }
void BM_ShowHideDeep(benchmark::State& state) { ShowHide(state, DeepDocument); }

// Each iteration fills a new bare tree control under a root item with
// insertAll(tree, root); making and destroying the windows is not timed.
template <class InsertAll>
void BareTree(benchmark::State& state, std::int64_t n, InsertAll insertAll) {
  for (auto _ : state) {
    CWnd pane;
    pane.Create(nullptr, "pane", 0, CRect(0, 0, 250, 600), nullptr, 0);
    CTreeCtrl tree;
    tree.Create(WS_CHILD | TVS_LINESATROOT, CRect(0, 0, 250, 600), &pane, 1);
    insertAll(tree, tree.InsertItem("Process"));
    benchmark::DoNotOptimize(tree.GetCount());
    state.PauseTiming();
    tree.DestroyWindow();
    pane.DestroyWindow();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_InsertOnly(benchmark::State& state) {
  const auto n = qxbench::Size(100000);
  std::vector<std::string> names;
  for (std::int64_t i = 1; i < n; ++i) names.push_back("Part " + std::to_string(i));
  BareTree(state, n, [&](CTreeCtrl& tree, HTREEITEM root) {
    for (const std::string& name : names) tree.InsertItem(name.c_str(), root);
  });
}

// Only the calls a flat fill makes on each element through the model's
// interfaces (child, element, classification in its order, JT name, name,
// fixture mark, child count), each followed by an insert of the item as the
// fill gives it: what a fill costs before any work of the tree's own.
void BM_InterfaceFloor(benchmark::State& state) {
  const auto n = qxbench::Size(100000);
  Builder b;
  AddFlatParts(b, n);
  CComPtr<IAPDocument> doc = b.document();
  CComPtr<IAPNode> root = b.root();
  BareTree(state, n, [&](CTreeCtrl& tree, HTREEITEM rootItem) {
    int count = 0;
    doc->GetNumChildren(root, &count);
    std::string name;
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> child;
      doc->GetChild(root, i, &child);
      CComPtr<IAPElement> e;
      child->QueryInterface(IID_IAPElement, reinterpret_cast<void**>(&e));
      CComPtr<IAPAssembly> a;
      e->QueryInterface(IID_IAPAssembly, reinterpret_cast<void**>(&a));
      CComPtr<IAPToleranceLibraryNode> t;
      e->QueryInterface(IID_IAPToleranceLibraryNode, reinterpret_cast<void**>(&t));
      CComPtr<IAPFixture> f;
      e->QueryInterface(IID_IAPFixture, reinterpret_cast<void**>(&f));
      CComPtr<IAPPart> p;
      e->QueryInterface(IID_IAPPart, reinterpret_cast<void**>(&p));
      char jt[256];
      p->GetJtFileName(jt, sizeof jt);
      long size = 0;
      e->GetNameSize(&size);
      name.assign(static_cast<size_t>(size) + 1, '\0');
      e->GetName(name.data(), size + 1);
      CComPtr<IAPPart2> p2;
      e->QueryInterface(IID_IAPPart2, reinterpret_cast<void**>(&p2));
      long fixture = 0;
      p2->IsFixture(&fixture);
      int grand = 0;
      doc->GetNumChildren(child, &grand);
      TVITEM tv{};
      tv.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
      tv.pszText = name.c_str();
      tv.iImage = tv.iSelectedImage = fixture ? 2 : 3;
      tv.lParam = reinterpret_cast<LPARAM>(e.p);
      tv.state = INDEXTOSTATEIMAGEMASK(1);
      tv.stateMask = TVIS_STATEIMAGEMASK;
      tree.InsertItem(tv, rootItem, TVI_LAST);
    }
  });
}

// A file of n assemblies, the process root among them: each nested in the
// one before (a chain) or all under the root.
std::string AssemblyFile(std::int64_t n, bool chain) {
  Builder b;
  CComPtr<IAPNode> level = b.root();
  for (std::int64_t i = 1; i < n; ++i) {
    CComPtr<IAPNode> made = b.Assembly(chain ? level.p : b.root(), ("A" + std::to_string(i)).c_str());
    if (chain) level = made;
  }
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("bench_qx_tree_" + std::to_string(::getpid()) + (chain ? "_chain.pdo" : "_flat.pdo")))
                               .string();
  if (FAILED(b.document()->Save(path.c_str()))) std::abort();
  return path;
}

// Each iteration opens the file, shows it in a view that must hold items
// tree items, saves it through the view and, with reread, opens the save
// again; n is what an iteration processes.
void OpenSave(benchmark::State& state, const std::string& file, std::int64_t n, std::int64_t items, bool reread) {
  const std::string saved = file + ".saved.pdo";
  qxbench::ModuleHost session;
  for (auto _ : state) {
    CComPtr<IAPDocument> doc = qx::procmodel::NewDocument();
    if (FAILED(doc->OpenDocument(file.c_str()))) state.SkipWithError("the file is not read");
    const ULONG view = session.Open(doc);
    qx::afx::Agent().AnswerFileDialog(saved);
    if (session.Manager(view)->TreeView()->Save(FALSE) != S_OK) state.SkipWithError("the document is not saved");
    if (reread && FAILED(qx::procmodel::NewDocument()->OpenDocument(saved.c_str())))
      state.SkipWithError("the save is not read");
    state.PauseTiming();
    if (session.Tree(view).GetCount() != static_cast<UINT>(items)) state.SkipWithError("the tree lacks items");
    session.Close(view);
    std::filesystem::remove(saved);
    state.ResumeTiming();
  }
  std::filesystem::remove(file);
  state.SetItemsProcessed(state.iterations() * n);
}

void OpenSave(benchmark::State& state, bool chain) {
  const auto n = std::min<std::int64_t>(qxbench::Size(AP_MAX_NODE_DEPTH), AP_MAX_NODE_DEPTH);
  OpenSave(state, AssemblyFile(n, chain), n, n, false);
}

void BM_OpenSaveChain(benchmark::State& state) { OpenSave(state, true); }
void BM_OpenSaveFlat(benchmark::State& state) { OpenSave(state, false); }

// A file of --size=N assemblies under the process root, each holding one
// and the same part (N shared items): opened, shown in a view, saved
// through it and opened again. Target: linear in N (at 50,000, 100,000 and
// 200,000 parents each doubling within 2.2x).
std::string SharedPartFile(std::int64_t parents) {
  const std::int64_t part = parents + 2;
  std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<pdo version=\"1\" roots=\"1\">\n"
                     "<e k=\"assembly\" id=\"1\" name=\"Process\" children=\"";
  for (std::int64_t i = 2; i < part; ++i) text += (i > 2 ? " " : "") + std::to_string(i);
  text += "\"/>\n";
  for (std::int64_t i = 2; i < part; ++i)
    text += "<e k=\"assembly\" id=\"" + std::to_string(i) + "\" name=\"A" + std::to_string(i) + "\" children=\"" +
            std::to_string(part) + "\"/>\n";
  text += "<e k=\"part\" id=\"" + std::to_string(part) + "\" name=\"Shared\"/>\n</pdo>\n";
  const std::string path =
      (std::filesystem::temp_directory_path() / ("bench_qx_tree_" + std::to_string(::getpid()) + "_shared.pdo"))
          .string();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

void BM_OpenSaveSharedPart(benchmark::State& state) {
  const auto n = qxbench::Size(100000);
  OpenSave(state, SharedPartFile(n), n, 2 * n + 1, true);
}

void BM_OpenClose(benchmark::State& state) {
  const std::string& file = qxbench::SampleCopiesFile(qxbench::Size(12600));
  qxbench::ModuleHost session;
  for (auto _ : state) {
    CComPtr<IAPDocument> doc = qxbench::ReadDocument(file);
    if (!doc) state.SkipWithError("the file is not read");
    session.Close(session.Open(doc));
  }
}

void BM_SaveAs(benchmark::State& state) {
  const std::string& file = qxbench::SampleCopiesFile(qxbench::Size(12600));
  const std::string saved = file + ".saved.pdo";
  qxbench::ModuleHost session;
  CComPtr<IAPDocument> doc = qxbench::ReadDocument(file);
  const ULONG view = session.Open(doc);
  for (auto _ : state) {
    qx::afx::Agent().AnswerFileDialog(saved);
    if (session.Manager(view)->TreeView()->Save(FALSE) != S_OK) state.SkipWithError("the document is not saved");
    state.PauseTiming();
    std::filesystem::remove(saved);
    state.ResumeTiming();
  }
  session.Close(view);
}

void BM_FormatOnce(benchmark::State& state) {
  CComPtr<IAPDocument> doc = qxbench::ReadDocument(qxbench::SampleCopiesFile(qxbench::Size(12600)));
  CComPtr<IAPDocument3> doc3;
  doc->QueryInterface(IID_IAPDocument3, reinterpret_cast<void**>(&doc3));
  for (auto _ : state) {
    unsigned long long text = 0;
    if (!doc3 || FAILED(doc3->GetSaveFingerprint(nullptr, nullptr, nullptr, &text))) state.SkipWithError("no text");
    benchmark::DoNotOptimize(text);
  }
}

void BM_ImportDocument(benchmark::State& state) {
  const std::string& file = qxbench::SampleCopiesFile(qxbench::Size(12600));
  qxbench::ModuleHost session;
  Builder b;
  qx::sample::BuildSampleDocument(b);
  const ULONG view = session.Open(b.document());
  CQXProcessTreeCtrl& tree = session.Tree(view);
  for (auto _ : state) {
    qx::afx::Agent().AnswerFileDialog(file);
    tree.DispatchCommand(tree.GetRootItem(), 32818);
    state.PauseTiming();
    int count = 0;
    b.document()->GetNumChildren(b.root(), &count);
    CComPtr<IAPNode> imported;
    b.document()->GetChild(b.root(), count - 1, &imported);
    int below = 0;
    if (imported) imported->GetNumChildren(&below);
    if (below == 0) state.SkipWithError("the document is not imported");
    if (imported) b.document()->DeleteNodeFromProcess(imported);
    state.ResumeTiming();
  }
  session.Close(view);
}

BENCHMARK(BM_InsertOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterfaceFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillDeep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillSameName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowHideFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowHideDeep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSaveChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSaveFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSaveSharedPart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenClose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportDocument)->Unit(benchmark::kMillisecond);

}  // namespace
