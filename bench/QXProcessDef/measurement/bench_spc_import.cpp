// The SPC measurement import at scale, beside a floor.
//   BM_SpcImport: a file of --size spcvalue measurements browsed in the
//     "SPC Measurement" dialog under a part, all selected, OK: from the
//     parse to the last node.
//   BM_SpcFloor: the same file parsed by the reader, then per measurement
//     the model and view calls the import makes, directly.
// Ratio targets: within 2x of the floor at 10,000, within 2.5x at 20,000.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "afx/afx.h"
#include "afx/useragent.h"
#include "com/creation.h"
#include "common/XmlSupport.h"
#include "measurement/CSpcMeasurementDialog.h"
#include "measurement/SpcResources.h"
#include "measurement/SpcSaxHandler.h"
#include "procmodel/builder.h"
#include "procmodel/nodes.h"
#include "qxbench/bench.h"
#include "qxbench/ModuleHost.h"
#include "qxbench/procmodel.h"

namespace {

using qxbench::As;

// Names and x anchors both follow i, so n = 2 gives "Gap 0" at 0, 0, 0 and "Gap 1" at 1, 0, 0,
// each with one subgroup of two values. The stream is destroyed, and so flushed, before the caller
// gets the path and parses the file.
std::string WriteQualityFile(std::int64_t n) {
  const std::string path = "/tmp/bench_spc_import_" + std::to_string(n) + ".xml";
  std::ofstream out(path, std::ios::binary);
  out << "<zelquality>\n";
  for (std::int64_t i = 0; i < n; ++i)
    out << "<spcvalue name=\"Gap " << i << "\" sgs=\"2\"><sg><vals>1 2</vals></sg><anchor xyz=\"" << i
        << ", 0, 0\"/></spcvalue>\n";
  out << "</zelquality>\n";
  return path;
}

// Calls import once an iteration on a new document, so no nodes pile up between iterations;
// building it and checking the result fall in paused time.
template <class Import>
void Run(benchmark::State& state, Import import) {
  const auto n = qxbench::Size(10000);
  const std::string path = WriteQualityFile(n);
  // Declared before the session, so it outlives the session on the way out.
  qx::XmlPlatform platform;
  qxbench::ModuleHost session;
  for (auto _ : state) {
    state.PauseTiming();
    qx::procmodel::Builder b;
    CComPtr<IAPNode> part = b.Part(nullptr, "Plate", "plate.jt");
    ULONG view = session.Open(b.document());
    CComPtr<IProcessViewManager> v = session.View(view);
    state.ResumeTiming();
    import(b.document(), v, part, path);
    state.PauseTiming();
    // The part started without children, so its count must equal n exactly. This is also where an
    // import that gave up early shows, since import returns nothing.
    int count = 0;
    part->GetNumChildren(&count);
    if (count != static_cast<int>(n)) state.SkipWithError("nodes missing");
    // The view closes while the builder and its document still exist; they go at the end of the
    // loop body.
    session.Close(view);
    state.ResumeTiming();
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_SpcImport(benchmark::State& state) {
  Run(state, [](IAPDocument*, IProcessViewManager* view, IAPNode* part, const std::string& path) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Both answers are set up before DoModal, which does not return until the dialog ends:
    // pressing Browse asks for a file and gets path, then IDOK closes the dialog.
    qx::afx::Agent().AnswerFileDialog(path);
    qx::afx::Agent().ScriptDialog(
        {"SPC Measurement",
         {qx::afx::DialogAction{qx::afx::DialogAction::Press, qx::measurement::IDC_SPC_BROWSE},
          qx::afx::DialogAction{qx::afx::DialogAction::Press, IDOK}}});
    CSpcMeasurementDialog dialog(nullptr, 1, view, nullptr, As<IAPElement>(part));
    dialog.DoModal();
  });
}

void BM_SpcFloor(benchmark::State& state) {
  Run(state, [](IAPDocument* doc, IProcessViewManager* view, IAPNode* part, const std::string& path) {
    CSpcSaxHandler reader;
    // A failed parse leaves the part empty, which Run reports as missing nodes.
    if (FAILED(SpcParseFile(path.c_str(), &reader))) return;
    int count = 0;
    reader.GetCount(&count);
    for (int i = 0; i < count; ++i) {
      std::string name;
      // Zeroed for each measurement, so no value carries over from the one before.
      double values[6] = {};
      reader.GetName(i, &name);
      reader.GetValues(i, values);
      CComPtr<IAPNode> node;
      doc->CreateProcessElement(CLSID_APSPCMeasurement, IID_IAPNode, reinterpret_cast<void**>(&node));
      CComPtr<IAPElement> e = As<IAPElement>(node.p);
      CComPtr<IAPSPCMeasurement> spc = As<IAPSPCMeasurement>(node.p);
      spc->SetXmlFileName(path.c_str());
      spc->SetMeasType(2);
      e->SetName(name.c_str());
      spc->SetSpcMeasName(name.c_str());
      spc->SetAnchors(1, values, nullptr);
      // The node joins the part before the view is asked for its annotation.
      doc->AddChild(part, node);
      view->CreatePDocElementAnn(e);
    }
  });
}

}  // namespace

BENCHMARK(BM_SpcImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpcFloor)->Unit(benchmark::kMillisecond);
