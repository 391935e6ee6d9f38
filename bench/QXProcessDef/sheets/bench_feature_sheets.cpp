// Opening a hole sheet whose hole uses the last class of a library of
// --size hole classes in size/100 groups, beside a floor that makes the
// same model calls without any window: the hole's own load, the walk of the
// library's features for the class with that id, the group names and the
// names of the chosen group's classes.
#include <benchmark/benchmark.h>

#include "afx/afx.h"
#include "com/creation.h"
#include "frame/FrameResources.h"
#include "hostimpl/host.h"
#include "model/CFeatHoleData.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "qxbench/bench.h"
#include "qxbench/procmodel.h"
#include "sheets/feature/CFeatHoleDialog.h"

namespace {

using qxbench::As;
using qxbench::Name;

// Scene holds two documents, one with a single hole and one serving as the library, and opens them
// together in one view. The hole is linked to the id of the class made last, so a search in
// document order has to pass the whole library. One benchmark opens the hole's sheet and checks
// that the class was found. The other gets the library back from the view's document manager, then
// searches it and collects the names itself. Set-up stays outside both timed loops.
struct Scene {
  explicit Scene(std::int64_t classes) {
    qx::procmodel::RegisterClasses();
    qx::afx::ResourceSet set;
    qx::frame::AddFrameResources(set);
    qx::afx::RegisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, set);
    // At least one group is made, which also keeps the division below from dividing by zero. 20000
    // classes give 200 groups of 100, and 50 classes give one group of 50.
    const std::int64_t groups = std::max<std::int64_t>(1, classes / 100);
    int id = 0;
    for (std::int64_t g = 0; g < groups; ++g) {
      CComPtr<IAPNode> group = lib.Part(nullptr, ("Group " + std::to_string(g)).c_str(), "");
      for (std::int64_t c = 0; c < classes / groups; ++c) {
        CComPtr<IAPNode> cls = lib.Hole(group, ("Class " + std::to_string(id)).c_str(), {0, 0, 0}, {0, 0, 1}, 1, 5);
        // The name uses id before the increment and the link uses it after, so "Class 0" has id 1
        // and "Class 19999" has id 20000. Ids therefore start at 1.
        lib.LibraryClass(cls, ++id);
      }
    }
    // Taken from the running id and not from the requested size, because integer division can make
    // fewer classes: 251 gives 2 groups of 125, so the last id is 250.
    lastId = id;
    b.Link(hole, lastId);
    ULONG handle = host.OpenView(b.document(), lib.document());
    host.Broker().GetInterface(handle, IID_IProcessViewManager, reinterpret_cast<void**>(&view));
  }
  qx::procmodel::Builder b;
  qx::procmodel::Builder lib{"Library"};
  // These initialisers run in declaration order before the constructor's body, so b must stand
  // above part and part above hole. The body can then link a hole that already exists.
  CComPtr<IAPNode> part = b.Part(nullptr, "Part", "p.jt");
  CComPtr<IAPNode> hole = b.Hole(part, "H", {0, 0, 0}, {0, 0, 1}, 1, 5);
  qx::host::Host host;
  CComPtr<IProcessViewManager> view;
  int lastId = 0;
};

void BM_OpenHoleSheet(benchmark::State& state) {
  Scene scene(qxbench::Size(20000));
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  for (auto _ : state) {
    auto* sheet = new CFeatHoleDialog(As<IAPElement>(scene.hole.p), 0, scene.view, nullptr,
                                      As<IAPElement>(scene.part.p), 0, nullptr, "", nullptr, 0, 0);
    // The style value -1 asks the property sheet for its default modeless style.
    if (!sheet->Create(nullptr, static_cast<DWORD>(-1), 0)) {
      delete sheet;
      state.SkipWithError("no window");
      break;
    }
    // A choice of 0 is taken to mean that the page found the hole's class. Any other value would
    // mean that the search being timed did not succeed.
    if (sheet->m_GeomPage.m_nLibraryChoice != 0) state.SkipWithError("class not found");
    sheet->DestroyWindow();  // the sheet deletes itself
  }
}

void BM_OpenHoleSheetFloor(benchmark::State& state) {
  Scene scene(qxbench::Size(20000));
  CComPtr<IProcessDocManager> docManager;
  scene.view->GetProcessDoc(&docManager);
  CComPtr<IAPDocument> library;
  // The library is reached through the second interface of the document manager, and is the
  // document given to OpenView after the hole's own.
  As<IProcessDocManager2>(docManager.p)->GetToleranceLibraryDocument(&library);
  for (auto _ : state) {
    CFeatHoleData feature(0, As<IAPElement>(scene.hole.p), scene.view, As<IAPElement>(scene.part.p));
    CComPtr<IAPUtilities> utilities;
    QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                        reinterpret_cast<void**>(&utilities));
    CComPtr<IAPPointerList> roots = qx::procmodel::NewPointerList();
    library->GetRoots(roots);
    CComPtr<IAPNode> root;
    roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root));
    // The class with the hole's id, then its group.
    CComPtr<IAPPointerList> features = qx::procmodel::NewPointerList();
    utilities->GetElementsByInterface(root, IID_IAPFeature, features);
    int n = 0;
    features->GetLength(&n);
    CComPtr<IUnknown> found;
    // The loop stops at the first match. As the linked class was made last, nearly all of the
    // library is examined in every iteration.
    for (int i = 0; i < n && !found; ++i) {
      CComPtr<IAPFeature3> f;
      if (FAILED(features->GetElement(i, IID_IAPFeature3, reinterpret_cast<void**>(&f)))) continue;
      long linked = 0;
      int id = 0, type = 0;
      if (FAILED(f->GetLibraryLink(&linked, &id)) || id != scene.lastId) continue;
      // The type is asked for only after the id has matched, so the classes passed over cost one
      // GetLibraryLink call each and no type lookup.
      if (FAILED(utilities->GetFeatureType(f, &type)) || type != 2) continue;
      // The smart pointer takes its own reference, so the feature stays held after f goes out of
      // scope at the end of this pass.
      found = static_cast<IUnknown*>(f.p);
    }
    std::string className = Name(found);
    CComPtr<IAPNode> group;
    library->GetParent(As<IAPNode>(found.p), 0, &group);
    std::string groupName = Name(group);
    // Every group's name, then the chosen group's classes.
    CComPtr<IAPPointerList> groups = qx::procmodel::NewPointerList();
    utilities->GetElementsByInterface(root, IID_IAPPart, groups);
    int groupCount = 0;
    groups->GetLength(&groupCount);
    std::vector<std::string> names;
    CComPtr<IAPNode> chosen;
    for (int i = 0; i < groupCount; ++i) {
      CComPtr<IAPElement> g;
      groups->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&g));
      names.push_back(Name(g));
      // The group is matched by name, and testing chosen first keeps the earliest one if names
      // repeat. The loop still runs to the end because every group's name is wanted.
      if (!chosen && names.back() == groupName) chosen = As<IAPNode>(g.p);
    }
    CComPtr<IAPPointerList> classes = qx::procmodel::NewPointerList();
    utilities->GetChildFeatures(chosen, classes);
    int classCount = 0;
    classes->GetLength(&classCount);
    for (int i = 0; i < classCount; ++i) {
      CComPtr<IAPHoleFeature> c;
      // Children without the hole interface are left out. At the default size names ends with 200
      // groups and 100 classes, 300 entries.
      if (SUCCEEDED(classes->GetElement(i, IID_IAPHoleFeature, reinterpret_cast<void**>(&c))))
        names.push_back(Name(c));
    }
    benchmark::DoNotOptimize(names.data());
    benchmark::DoNotOptimize(className.data());
  }
}

BENCHMARK(BM_OpenHoleSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenHoleSheetFloor)->Unit(benchmark::kMillisecond);

}  // namespace
