// The records' stores at scale, each beside a floor that makes the same
// model calls directly.
//   BM_PartStore / BM_PartFloor: --size new linked parts (properties,
//     placement, colour; ten folders, so the search path stays short) stored
//     under one assembly of a document shown in a view with its tree.
//   BM_OperationStore / BM_OperationFloor: an edit store of an operation of
//     --size constraints in a document of 100,000 nodes: resolving every
//     feature by compound name and making the constraints.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "com/creation.h"
#include "hostimpl/host.h"
#include "model/CAsmOpData.h"
#include "model/CPartData.h"
#include "procmodel/builder.h"
#include "qxbench/bench.h"
#include "qxbench/ModuleHost.h"
#include "qxbench/procmodel.h"

namespace {

using qx::procmodel::Builder;
using qxbench::As;

// A host with the module running, a document in a view and its tree.
class Session : public qxbench::ModuleHost {
 public:
  ULONG Open(IAPDocument* doc) {
    ULONG view = ModuleHost::Open(doc);
    Host().View3DOf(view)->Settings().SetPath("");
    return view;
  }
};

struct PartInput {
  std::string name, link, instance;
};

std::vector<PartInput> PartInputs(std::int64_t n) {
  std::vector<PartInput> in;
  for (std::int64_t i = 0; i < n; ++i)
    in.push_back({"Part " + std::to_string(i), "C:\\parts\\lot" + std::to_string(i % 10) + "\\p" + std::to_string(i) + ".jt",
                  "p" + std::to_string(i) + ".part"});
  return in;
}

constexpr float kPlacement[16] = {1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1};
constexpr const char* kAssemblyFile = "C:\\parts\\assembly.jt";

// Each iteration: a new document with one assembly, shown in a view (not
// timed), then every part stored into it.
template <class StoreAll>
void Parts(benchmark::State& state, StoreAll storeAll) {
  const auto n = qxbench::Size(10000);
  const std::vector<PartInput> inputs = PartInputs(n);
  Session session;
  for (auto _ : state) {
    state.PauseTiming();
    Builder b;
    CComPtr<IAPNode> assembly = b.Assembly(nullptr, "Assembly");
    ULONG view = session.Open(b.document());
    CComPtr<IProcessViewManager> v = session.View(view);
    CQXProcessTreeCtrl& tree = session.Tree(view);
    state.ResumeTiming();
    storeAll(b.document(), v, assembly, tree, inputs);
    state.PauseTiming();
    int count = 0;
    assembly->GetNumChildren(&count);
    if (count != static_cast<int>(n)) state.SkipWithError("parts missing");
    session.Close(view);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_PartStore(benchmark::State& state) {
  Parts(state, [](IAPDocument*, IProcessViewManager* view, IAPNode* assembly, CQXProcessTreeCtrl& tree,
                  const std::vector<PartInput>& inputs) {
    CComPtr<IAPElement> parent = As<IAPElement>(assembly);
    for (const PartInput& in : inputs) {
      CPartData record(1, nullptr, view, parent, 0, 0, &tree, nullptr);
      record.SetName(CString(in.name));
      record.SetLinkFileName(CString(in.link));
      record.SetColor(0.2, 0.4, 0.6);
      record.SetTransform(JtMatrix4<float>(kPlacement));
      record.SetJtAssemblyFileName(kAssemblyFile);
      record.SetJtInstanceName(in.instance.c_str());
      if (FAILED(record.StoreToModel())) return;
    }
  });
}

HRESULT Property(IAPElement* element, const char* key, const char* value) {
  CComPtr<IAPPropertyKey> k;
  CComPtr<IAPStringProperty> v;
  QORCoCreateInstance(CLSID_APPropertyKey, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPropertyKey,
                      reinterpret_cast<void**>(&k));
  k->SetKey(key);
  QORCoCreateInstance(CLSID_APStringProperty, nullptr, CLSCTX_INPROC_SERVER, IID_IAPStringProperty,
                      reinterpret_cast<void**>(&v));
  v->SetValue(value);
  v->SetPersistanceFlag(1);
  return element->SetProperty(k, v);
}

void BM_PartFloor(benchmark::State& state) {
  Parts(state, [](IAPDocument* doc, IProcessViewManager*, IAPNode* assembly, CQXProcessTreeCtrl& tree,
                  const std::vector<PartInput>& inputs) {
    for (const PartInput& in : inputs) {
      CComPtr<IAPNode> node;
      doc->CreateProcessElement(CLSID_APPart, IID_IAPNode, reinterpret_cast<void**>(&node));
      CComPtr<IAPElement> e = As<IAPElement>(node.p);
      e->SetName(in.name.c_str());
      e->SetDescription("");
      node->SetNote("");
      CComPtr<IAPPart> p = As<IAPPart>(node.p);
      size_t cut = in.link.find_last_of('\\');
      p->SetJtFileName(in.link.c_str() + cut + 1);
      tree.MergeSearchPath((in.link.substr(0, cut + 1) + "*").c_str());
      p->SetInstanceTransforms(1, kPlacement);
      p->SetTransparency(1.0);
      p->SetColor(0.2, 0.4, 0.6);
      Property(e, "JtAssemblyFileName", kAssemblyFile);
      Property(e, "JtInstanceName", in.instance.c_str());
      doc->AddChild(assembly, node);
    }
  });
}

// A document of 100,000 nodes: parts of 99 holes each under a few
// assemblies, and an operation of n constraints between holes of the first
// and the last parts.
struct OperationDocument {
  Builder b;
  CComPtr<IAPNode> op;
  std::vector<std::string> objects, targets;
  explicit OperationDocument(std::int64_t n) {
    constexpr int kNodes = 100000, kHoles = 99, kPartsPerAssembly = 100;
    std::vector<CComPtr<IAPNode>> parts;
    CComPtr<IAPNode> assembly;
    for (int made = 1, p = 0; made < kNodes; ++p) {
      if (p % kPartsPerAssembly == 0) {
        assembly = b.Assembly(nullptr, ("Assembly " + std::to_string(p / kPartsPerAssembly)).c_str());
        ++made;
      }
      CComPtr<IAPNode> part = b.Part(assembly, ("Part " + std::to_string(p)).c_str());
      ++made;
      for (int h = 0; h < kHoles && made < kNodes; ++h, ++made)
        b.Hole(part, ("H" + std::to_string(h)).c_str(), {0, 0, 0}, {0, 0, 1}, 1, 1);
      parts.push_back(part);
    }
    op = b.AssemblyOperation(nullptr, "Mount");
    for (std::int64_t i = 0; i < n; ++i) {
      size_t from = static_cast<size_t>(i) % (parts.size() / 2);
      std::string object = "Process:Assembly " + std::to_string(from / kPartsPerAssembly) + ":Part " +
                           std::to_string(from) + ":H" + std::to_string(i % kHoles);
      size_t to = parts.size() - 1 - from;
      std::string target = "Process:Assembly " + std::to_string(to / kPartsPerAssembly) + ":Part " +
                           std::to_string(to) + ":H" + std::to_string(i % kHoles);
      objects.push_back(object);
      targets.push_back(target);
    }
  }
};

void BM_OperationStore(benchmark::State& state) {
  const auto n = qxbench::Size(1000);
  OperationDocument d(n);
  qx::host::Host host;
  CComPtr<IProcessViewManager> view;
  host.Broker().GetInterface(host.OpenView(d.b.document()), IID_IProcessViewManager, reinterpret_cast<void**>(&view));
  CAsmOpData record(0, As<IAPElement>(d.op.p), 0, view, As<IAPElement>(d.b.root()));
  for (std::int64_t i = 0; i < n; ++i)
    record.AddConstraint(CString(d.objects[static_cast<size_t>(i)]), CString(d.targets[static_cast<size_t>(i)]), 0, 1,
                         2.0);
  for (auto _ : state) {
    if (FAILED(record.StoreToModel())) state.SkipWithError("store failed");
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The lookups and creations the store makes, done directly, and the
// constraints taken off again so every iteration starts alike.
void BM_OperationFloor(benchmark::State& state) {
  const auto n = qxbench::Size(1000);
  OperationDocument d(n);
  IAPDocument* doc = d.b.document();
  CComPtr<IAPOperation> op = As<IAPOperation>(d.op.p);
  CComPtr<IAPNode> root = d.b.root();
  for (auto _ : state) {
    doc->RemoveChild(root, d.op);
    int count = 0;
    op->GetNumConstraints(&count);
    while (count-- > 0) op->RemoveConstraintByIndex(count);
    for (std::int64_t i = 0; i < n; ++i) {
      CComPtr<IAPNode> from, to;
      doc->GetNodeWithCompoundName(d.objects[static_cast<size_t>(i)].c_str(), &from);
      doc->GetNodeWithCompoundName(d.targets[static_cast<size_t>(i)].c_str(), &to);
      CComPtr<IAPConstraint> c;
      doc->CreateProcessElement(CLSID_APConstraint, IID_IAPConstraint, reinterpret_cast<void**>(&c));
      c->AddObjectFeature(As<IAPFeature>(from.p));
      c->AddTargetFeature(As<IAPFeature>(to.p));
      c->SetConstraintType(2);
      c->SetValue(2.0);
      op->AddConstraint(c);
    }
    doc->InsertChild(root, d.op, 0);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_PartStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OperationStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OperationFloor)->Unit(benchmark::kMillisecond);

}  // namespace
