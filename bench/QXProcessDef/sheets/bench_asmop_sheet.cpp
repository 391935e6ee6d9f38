// Opening the assembly operation sheet on an operation of --size
// constraints in a document of 100 nodes per constraint, beside a floor
// that makes the same model calls without any window: the record's load,
// each row's two names resolved and shortened, and the moved object.
#include <benchmark/benchmark.h>

#include "afx/afx.h"
#include "com/creation.h"
#include "frame/FrameResources.h"
#include "hostimpl/host.h"
#include "model/CAsmOpData.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "qxbench/bench.h"
#include "qxbench/procmodel.h"
#include "sheets/operation/CAsmOpDialog.h"

namespace {

using qxbench::As;
using qxbench::Name;

// Scene registers the classes and dialog resources, builds the document and opens a view on it.
// Each benchmark makes its own Scene before its timed loop, so none of that set-up is measured.
// One loop creates and destroys the dialog on the scene's operation. The other loads a CAsmOpData
// from the same operation and makes the lookups itself. The members are destroyed in reverse
// order, so the view pointer is released while the host still exists, and the host goes before the
// document's builder.
struct Scene {
  explicit Scene(std::int64_t constraints) {
    qx::procmodel::RegisterClasses();
    qx::afx::ResourceSet set;
    qx::frame::AddFrameResources(set);
    qx::afx::RegisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, set);
    // Two parts per row, each of 49 holes besides the mating pair.
    std::vector<CComPtr<IAPNode>> pins, holes;
    for (std::int64_t i = 0; i < constraints; ++i) {
      CComPtr<IAPNode> a = b.Part(nullptr, ("A" + std::to_string(i)).c_str());
      CComPtr<IAPNode> t = b.Part(nullptr, ("B" + std::to_string(i)).c_str());
      pins.push_back(b.Pin(a, "Pin", {0, 0, 0}, {0, 0, 1}, 1, 5));
      holes.push_back(b.Hole(t, "Hole", {0, 0, 0}, {0, 0, 1}, 1.5, 5));
      // The 48 extra holes and the mating pin or hole make 49 features per part. With the two
      // parts that is 2 + 2 * 49 = 100 nodes per constraint.
      for (int k = 0; k < 48; ++k) {
        b.Hole(a, ("H" + std::to_string(k)).c_str(), {0, 0, 0}, {0, 0, 1}, 1, 5);
        b.Hole(t, ("H" + std::to_string(k)).c_str(), {0, 0, 0}, {0, 0, 1}, 1, 5);
      }
    }
    op = b.AssemblyOperation(nullptr, "Op");
    // Pins and holes were pushed in step, so index i pairs the pin of part A with the hole of part
    // B from the same row.
    for (std::size_t i = 0; i < pins.size(); ++i) b.Constraint(op, 1, {pins[i]}, {holes[i]});
    ULONG handle = host.OpenView(b.document());
    host.Broker().GetInterface(handle, IID_IProcessViewManager, reinterpret_cast<void**>(&view));
    b.root()->GetNumChildren(&insertAfter);
    // The operation was added last, so its own index is the count minus one and the node before it
    // has the count minus two. For 1000 constraints there are 2000 parts and the operation, 2001
    // children, which gives 1999.
    insertAfter -= 2;
  }
  qx::procmodel::Builder b;
  CComPtr<IAPNode> op;
  qx::host::Host host;
  CComPtr<IProcessViewManager> view;
  int insertAfter = 0;
};

void BM_OpenAsmOpSheet(benchmark::State& state) {
  Scene scene(qxbench::Size(1000));
  // The resources were registered under the static module's instance handle, so that module state
  // must be current when the sheet looks them up.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  for (auto _ : state) {
    auto* sheet = new CAsmOpDialog(As<IAPElement>(scene.op.p), scene.insertAfter, 0, scene.view, nullptr,
                                   As<IAPElement>(scene.b.root()), "", nullptr, 0);
    if (!sheet->Create(nullptr, static_cast<DWORD>(-1), 0)) {
      // Without a window there is no DestroyWindow to end the sheet's life, so it has to be
      // deleted by hand here.
      delete sheet;
      state.SkipWithError("no window");
      break;
    }
    // This checks that the constraint page was already set up when Create returned, so the timing
    // covers that work.
    if (!sheet->m_constraintPage.IsSetUpComplete()) state.SkipWithError("set-up incomplete");
    sheet->DestroyWindow();  // the sheet deletes itself
  }
}

void BM_OpenAsmOpSheetFloor(benchmark::State& state) {
  Scene scene(qxbench::Size(1000));
  CComPtr<IProcessDocManager> docManager;
  scene.view->GetProcessDoc(&docManager);
  CComPtr<IAPDocument> doc;
  docManager->GetAPDocInterface(&doc);
  for (auto _ : state) {
    // The record is built anew in each iteration, so its load is timed every time, while the
    // document pointer is fetched once outside the loop.
    CAsmOpData data(0, As<IAPElement>(scene.op.p), scene.insertAfter, scene.view, As<IAPElement>(scene.b.root()));
    int n = 0;
    data.GetNumConstraints(&n);
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) {
      CString object, target;
      int isFloat = 0, fastener = 0;
      double diameter = 0;
      data.GetConstraint(i, &object, &target, &isFloat, &fastener, &diameter);
      std::string line;
      // Each name adds its parent and itself, object first: a pin on A0 mated with a hole on B0
      // gives "A0:Pin|B0:Hole|".
      for (const CString* name : {&object, &target}) {
        CComPtr<IAPNode> node, parent;
        doc->GetNodeWithCompoundName(*name, &node);
        doc->GetParent(node, 0, &parent);
        line += Name(parent) + ":" + Name(node) + "|";
      }
      lines.push_back(line);
    }
    CComPtr<IAPUtilities> utilities;
    QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                        reinterpret_cast<void**>(&utilities));
    CComPtr<IAPGeometryNode> moved;
    utilities->GetMovedObject(As<IAPAssemblyOperation>(scene.op.p), &moved);
    lines.push_back(Name(moved));
    // The names have no other reader, so this keeps the compiler from dropping the work that made
    // them.
    benchmark::DoNotOptimize(lines.data());
  }
}

BENCHMARK(BM_OpenAsmOpSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAsmOpSheetFloor)->Unit(benchmark::kMillisecond);

}  // namespace
