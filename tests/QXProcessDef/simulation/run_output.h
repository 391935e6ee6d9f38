#pragma once
// What a run of a document gives, as one text: a fresh simulation model
// (the registered CLSID_KytSimModel, its default seed) initialised on the
// document, an HLM analysis and a number of samples, then every
// measurement's statistics, HLM value, median and contributors (names and
// shares) in document order, and the model's problems. Two documents give
// the same text exactly when the run reads the same from them; a test
// compares the texts before and after an edit, independently of how the
// module decides whether its stored results still hold.
#include <cstdio>
#include <string>

#include "com/creation.h"
#include "com/ptr.h"
#include "procmodel/procmodel.h"
#include "qxtest/procmodel.h"
#include "simmodel/IKytSimModel.h"

namespace qx::test {

namespace run_output_detail {

inline std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

using qxtest::NameOf;

inline void Measurement(IKytSimModel5* model, IAPMeasurementOperation* m, std::string& out) {
  out += "measurement " + NameOf(m) + ":";
  CComPtr<IMeasureStatistics> s;
  if (model->GetMeasurementStatistics(m, &s) != S_OK || !s) {
    out += " no statistics\n";
    return;
  }
  int count = 0;
  double mean = 0, sd = 0, skew = 0, kurtosis = 0, hlm = 0, median = 0, nominal = 0;
  s->GetNumMeasurements(&count);
  s->GetMean(&mean);
  s->GetStdDeviation(&sd);
  s->GetSkewness(&skew);
  s->GetKurtosis(&kurtosis);
  model->GetMeasurementHlmValue(m, &hlm);
  CComQIPtr<IKytSimModelRun> run(model);
  run->GetMeasurementHlmMedian(m, &median);
  run->GetMeasurementNominal(m, &nominal);
  out += " n=" + std::to_string(count) + " mean=" + Number(mean) + " sd=" + Number(sd) + " skew=" + Number(skew) +
         " kurtosis=" + Number(kurtosis) + " nominal=" + Number(nominal) + " hlm=" + Number(hlm) +
         " median=" + Number(median) + "\n";
  CComPtr<IAPPointerList> list;
  QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                      reinterpret_cast<void**>(&list));
  int contributors = 0;
  double* shares = nullptr;
  if (!list || FAILED(model->GetMeasurementHlmContributors(m, &contributors, list, &shares))) return;
  for (int i = 0; i < contributors; ++i) {
    CComPtr<IUnknown> element;
    list->GetElement(i, IID_IUnknown, reinterpret_cast<void**>(&element));
    out += "  " + NameOf(element) + " " + Number(shares ? shares[i] : 0) + "\n";
  }
}

inline void Walk(IKytSimModel5* model, IAPNode* node, std::string& out) {
  if (CComQIPtr<IAPMeasurementOperation> m(node); m) Measurement(model, m, out);
  int count = 0;
  node->GetNumChildren(&count);
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (SUCCEEDED(node->GetChild(i, &child)) && child) Walk(model, child, out);
  }
}

}  // namespace run_output_detail

// The run's output on the document below root; empty when no model could
// be made or initialised.
inline std::string RunOutput(IAPDocument* document, IAPNode* root, int samples = 200) {
  CComPtr<IKytSimModel5> model;
  if (FAILED(QORCoCreateInstance(CLSID_KytSimModel, nullptr, CLSCTX_INPROC_SERVER, IID_IKytSimModel5,
                                 reinterpret_cast<void**>(&model))) ||
      !model || FAILED(model->Init(document, root)))
    return {};
  CComQIPtr<IKytSimModelRun2> run(model.p);
  if (!run) return {};
  std::string out;
  out += "hlm " + std::to_string(run->RunHlmAnalysis()) + "\n";
  out += "samples " + std::to_string(run->RunSimulations(samples));
  int ran = 0, accepted = 0;
  model->GetNumberSimulations(&ran);
  model->GetNumberAcceptedSimulations(&accepted);
  out += " ran=" + std::to_string(ran) + " accepted=" + std::to_string(accepted) + "\n";
  run_output_detail::Walk(model, root, out);
  int problems = 0;
  run->GetNumProblems(&problems);
  for (int i = 0; i < problems; ++i) {
    const char* text = nullptr;
    run->GetProblem(i, &text);
    out += std::string("problem ") + (text ? text : "") + "\n";
  }
  return out;
}

}  // namespace qx::test
