// Whether the results stored in the document still hold: they were read
// with the document or written by a save from a simulation of the process
// as it stood then. A change of the process leaves them describing another
// document, so they are forgotten as a whole: the displays, the printed
// reports and the next save then find none.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "common/ComObjects.h"
#include "files/regular_file.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "host/processview.h"
#include "tree/TreeModel.h"

namespace {
using qx::As;

constexpr int kAllIcons = 5;

template <class Op>
bool HoldsCommonItems(Op* op) {
  int values = 0, contributors = 0, nominalSet = 0;
  double nominal = 0;
  op->GetNumResultValues(&values);
  op->GetNumHlmContributors(&contributors);
  op->GetResultNominal(&nominalSet, &nominal);
  return values > 0 || contributors > 0 || nominalSet != 0;
}

template <class Op3>
bool HoldsFigures(Op3* op) {
  double deviation = 0, hlm = 0;
  op->GetResultStdDeviation(&deviation);
  op->GetHlmValue(&hlm);
  return deviation != 0 || hlm != 0;
}

// Any stored item of the operation, whatever kind of node it is.
bool HoldsResults(IAPNode* node) {
  if (CComPtr<IAPMeasurementOperation2> m = As<IAPMeasurementOperation2>(node)) {
    if (HoldsCommonItems(m.p)) return true;
    if (CComPtr<IAPMeasurementOperation3> m3 = As<IAPMeasurementOperation3>(node); m3 && HoldsFigures(m3.p))
      return true;
    if (CComPtr<IAPMeasurementOperation4> m4 = As<IAPMeasurementOperation4>(node)) {
      double mean = 0, shift = 0, shift2 = 0;
      int contributors = 0;
      m4->GetResultMean(&mean);
      m4->GetMeanShiftValue(&shift);
      m4->GetMeanShiftValue2(&shift2);
      m4->GetNumMeanShiftContributors(&contributors);
      return mean != 0 || shift != 0 || shift2 != 0 || contributors > 0;
    }
    return false;
  }
  if (CComPtr<IAPCustomOperation2> c = As<IAPCustomOperation2>(node)) {
    if (HoldsCommonItems(c.p)) return true;
    CComPtr<IAPCustomOperation3> c3 = As<IAPCustomOperation3>(node);
    return c3 && HoldsFigures(c3.p);
  }
  return false;
}

// Every stored item the operation's calls can take back: the values with
// their figures, the HLM value and contributors and the mean shifts.
void Forget(IAPNode* node) {
  auto common = [](auto* op) {
    op->SetResults(nullptr);
    int contributors = 0;
    if (SUCCEEDED(op->GetNumHlmContributors(&contributors)))
      for (int i = 0; i < contributors; ++i) op->RemoveHlmContributor(0);
  };
  if (CComPtr<IAPMeasurementOperation2> m = As<IAPMeasurementOperation2>(node)) {
    common(m.p);
    if (CComPtr<IAPMeasurementOperation3> m3 = As<IAPMeasurementOperation3>(node)) m3->SetHlmValue(0);
    if (CComPtr<IAPMeasurementOperation4> m4 = As<IAPMeasurementOperation4>(node)) {
      m4->SetMeanShiftValue(0);
      m4->SetMeanShiftValue2(0);
      int contributors = 0;
      if (SUCCEEDED(m4->GetNumMeanShiftContributors(&contributors)))
        for (int i = 0; i < contributors; ++i) m4->RemoveMeanShiftContributor(0);
    }
  } else if (CComPtr<IAPCustomOperation2> c = As<IAPCustomOperation2>(node)) {
    common(c.p);
    if (CComPtr<IAPCustomOperation3> c3 = As<IAPCustomOperation3>(node)) c3->SetHlmValue(0);
  }
}

bool AnyResults(IAPNode* root) {
  bool any = false;
  qx::tree::ForEachDescendant(root, [&any](IAPNode* node) { any = any || HoldsResults(node); });
  return any;
}

// A digest of the process as an export writes it, or none when it cannot
// be written. The stored results are part of it; they change only where
// the digest is taken again.
std::optional<std::size_t> ProcessDigest(IAPDocument* document, IAPNode* root) {
  CComPtr<IAPDocument2> document2 = As<IAPDocument2>(document);
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (!document2 || error) return std::nullopt;
  std::string path = (folder / "qx-process-XXXXXX").string();
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return std::nullopt;
  ::close(fd);
  std::optional<std::size_t> digest;
  if (SUCCEEDED(document2->ExportNode(path.c_str(), root))) {
    if (std::string text; qx::files::ReadRegularFile(path, &text)) digest = std::hash<std::string>{}(text);
  }
  ::unlink(path.c_str());
  return digest;
}

}  // namespace

void CQXProcessTreeCtrl::TakeStoredResultsAsHolding() {
  m_storedResultsInQuestion = false;
  m_storedResultsFor.reset();
  CComPtr<IAPNode> root = ProcessRoot();
  if (m_document && root && AnyResults(root)) m_storedResultsFor = ProcessDigest(m_document, root);
}

void CQXProcessTreeCtrl::SettleStoredResults() {
  if (!m_storedResultsInQuestion) return;
  m_storedResultsInQuestion = false;
  CComPtr<IAPNode> root = ProcessRoot();
  if (!m_document || !root) return;
  if (!AnyResults(root)) {
    m_storedResultsFor.reset();
    return;
  }
  // Results the change brought (a pasted or imported operation's) were
  // not computed on this document either.
  if (m_storedResultsFor && ProcessDigest(m_document, root) == m_storedResultsFor) return;
  m_storedResultsFor.reset();
  qx::tree::ForEachDescendant(root, [](IAPNode* node) { Forget(node); });
  if (!m_storedResultsLoaded) return;
  // What the view read of them goes with them.
  m_storedResultsLoaded = false;
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView || !m_ownerView->GetProcessView(&view) || !view) return;
  view->RemoveAllMeasIcons(kAllIcons);
  if (CComPtr<IProcessViewManager6> view6 = As<IProcessViewManager6>(view.p)) view6->FreeStoredResults();
}
