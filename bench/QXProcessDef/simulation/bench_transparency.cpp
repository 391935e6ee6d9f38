// The transparency dialog's preview on a document of --size=N nodes (parts
// of 99 features each, every third a point feature): BM_SliderPreview moves
// the features slider once, as a person would, and the dialog walks the
// document; BM_PlainWalk makes the same model and view calls from a plain
// recursive walk, the floor the preview is compared with.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "afx/afx.h"
#include "afx/commctrl.h"
#include "afx/useragent.h"
#include "afx/wm.h"
#include "com/creation.h"
#include "frame/FrameResources.h"
#include "hostimpl/host.h"
#include "hostimpl/view.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "frame/QXProcessTreeCtrl.h"
#include "qxbench/bench.h"
#include "simulation/CTransparencyDialog.h"
#include "simulation/PreferenceResources.h"

namespace {

using qx::procmodel::Builder;
constexpr int kFeaturesPerPart = 99;

// The document in a host view, no module loaded: nothing listens to the
// document's events, so both walks pay only for their own calls.
class Setup {
 public:
  explicit Setup(std::int64_t nodes) {
    qx::afx::ResourceSet set;
    qx::frame::AddFrameResources(set);
    qx::afx::RegisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, set);
    qx::procmodel::RegisterClasses();
    qx::afx::Agent().Reset();
    const std::int64_t parts = nodes / (kFeaturesPerPart + 1) > 0 ? nodes / (kFeaturesPerPart + 1) : 1;
    for (std::int64_t p = 0; p < parts; ++p) {
      CComPtr<IAPNode> part = b.Part(nullptr, ("Part " + std::to_string(p)).c_str(), "part.jt");
      for (int f = 0; f < kFeaturesPerPart; ++f) {
        const std::string name = "F" + std::to_string(f);
        const double x = f;
        if (f % 3 == 0)
          b.Point(part, name.c_str(), {x, 0, 0}, {0, 0, 1});
        else
          b.Hole(part, name.c_str(), {x, 0, 0}, {0, 0, 1}, 1.0, 5.0);
      }
    }
    host = std::make_unique<qx::host::Host>();
    view = host->OpenView(b.document());
    if (qx::host::ProcessView* pv = host->View(view))
      pv->QueryInterface(IID_IProcessViewManager, reinterpret_cast<void**>(&processView));
    tree = std::make_unique<CQXProcessTreeCtrl>();
    dialog = CTransparencyDialog::Open(processView, tree.get());
    if (dialog) slider = qx::afx::FindControl(dialog->m_hWnd, qx::simulation::IDC_FEATURES_SLIDER);
  }
  ~Setup() {
    if (dialog) dialog->DestroyWindow();
    tree.reset();
    processView = nullptr;
    host.reset();
    qx::procmodel::RevokeClasses();
    qx::afx::DestroyAllWindows();
    qx::afx::Agent().Reset();
    qx::afx::UnregisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle);
  }

  Builder b;
  std::unique_ptr<qx::host::Host> host;
  ULONG view = 0;
  CComPtr<IProcessViewManager> processView;
  std::unique_ptr<CQXProcessTreeCtrl> tree;
  CTransparencyDialog* dialog = nullptr;
  HWND slider = nullptr;
};

void PlainWalk(IAPDocument* doc, IProcessViewManager* view, IAPNode* node, double value) {
  CComQIPtr<IAPFeature> feature(node);
  if (feature && !CComQIPtr<IAPPointFeature>(node)) {
    feature->SetFeatureTransparency(value);
    view->ChangeFeatureMaterial(CComQIPtr<IAPElement>(node));
  }
  int count = 0;
  doc->GetNumChildren(node, &count);
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (SUCCEEDED(doc->GetChild(node, i, &child)) && child) PlainWalk(doc, view, child, value);
  }
}

void BM_SliderPreview(benchmark::State& state) {
  const auto n = qxbench::Size(100000);
  Setup setup(n);
  if (!setup.dialog || !setup.slider) {
    state.SkipWithError(setup.dialog ? "no slider" : (setup.processView ? "no dialog" : "no view"));
    return;
  }
  auto* slider = static_cast<CSliderCtrl*>(CWnd::FromHandlePermanent(setup.slider));
  int position = 0;
  for (auto _ : state) {
    position = position == 3 ? 7 : 3;
    slider->SetPos(position);
    // One notification of a drag, as the slider sends it.
    ::SendMessage(setup.dialog->m_hWnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position),
                  reinterpret_cast<LPARAM>(setup.slider));
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_PlainWalk(benchmark::State& state) {
  const auto n = qxbench::Size(100000);
  Setup setup(n);
  double value = 0.7;
  for (auto _ : state) {
    value = value == 0.7 ? 0.3 : 0.7;
    PlainWalk(setup.b.document(), setup.processView, setup.b.root(), value);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_SliderPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);
