// The stored-results record's steps (see QXStoredResults.h). The results
// are the items of the document's measurement and custom operations; once
// the process they were computed on differs from the one the run reads,
// they describe another document and are forgotten as a whole, so that
// the displays, the printed reports and the next save find none.
#include "simulation/QXStoredResults.h"

#include <cstring>
#include <new>
#include <optional>

#include "afx/wnd.h"
#include "com/creation.h"
#include "common/ComObjects.h"
#include "host/processview.h"
#include "procmodel/heldresults.h"
#include "simmodel/IKytSimModel.h"
#include "simulation/DocumentPreferences.h"
#include "tree/TreeModel.h"

namespace {
using qx::As;

constexpr int kAllIcons = 5;

// Any stored item of the operation, whatever kind of node it is: what
// every display asks of it, or the figures the record keeps beside them.
bool HoldsResults(IAPNode* node) {
  // Most nodes are no such operation: two asks tell so.
  const CComPtr<IAPMeasurementOperation2> m = As<IAPMeasurementOperation2>(node);
  const CComPtr<IAPCustomOperation2> c = m ? CComPtr<IAPCustomOperation2>() : As<IAPCustomOperation2>(node);
  if (!m && !c) return false;
  const qx::procmodel::HeldResults held = qx::procmodel::HeldResultsOf(node);
  if (held.hlm || held.meanShift) return true;
  auto common = [](auto* op) {
    int values = 0, nominalSet = 0;
    double nominal = 0;
    op->GetNumResultValues(&values);
    op->GetResultNominal(&nominalSet, &nominal);
    return values > 0 || nominalSet != 0;
  };
  double deviation = 0, mean = 0;
  if (m) {
    if (common(m.p)) return true;
    if (CComPtr<IAPMeasurementOperation3> m3 = As<IAPMeasurementOperation3>(node))
      m3->GetResultStdDeviation(&deviation);
    if (CComPtr<IAPMeasurementOperation4> m4 = As<IAPMeasurementOperation4>(node)) m4->GetResultMean(&mean);
    return deviation != 0 || mean != 0;
  }
  if (common(c.p)) return true;
  if (CComPtr<IAPCustomOperation3> c3 = As<IAPCustomOperation3>(node)) c3->GetResultStdDeviation(&deviation);
  return deviation != 0;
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

// The simulation model's fingerprint of the process below root; none when
// it cannot be had.
std::optional<std::uint64_t> ModelFingerprint(IAPDocument* document, IAPNode* root, bool* outOfMemory) {
  CComPtr<IKytSimModelRun3> model;
  if (FAILED(QORCoCreateInstance(CLSID_KytSimModel, nullptr, CLSCTX_INPROC_SERVER, IID_IKytSimModelRun3,
                                 reinterpret_cast<void**>(&model))) ||
      !model)
    return std::nullopt;
  unsigned long long fingerprint = 0;
  const HRESULT hr = model->GetProcessFingerprint(document, root, &fingerprint);
  if (hr == E_OUTOFMEMORY) *outOfMemory = true;
  if (FAILED(hr)) return std::nullopt;
  return fingerprint;
}

}  // namespace

std::optional<std::uint64_t> QXStoredResults::Fingerprint(Source& source, bool* outOfMemory) {
  *outOfMemory = false;
  CComPtr<IAPNode> root = source.ProcessRoot();
  IAPDocument* document = source.Document();
  if (!document || !root) return std::nullopt;
  std::optional<std::uint64_t> fingerprint;
  try {
    fingerprint = ModelFingerprint(document, root, outOfMemory);
    if (!fingerprint) return std::nullopt;
    std::uint64_t h = *fingerprint;
    for (const qx::simulation::DocumentPreference& row : qx::simulation::kDocumentPreferences) {
      if (!row.readByRun) continue;
      const std::optional<double> value = source.HeldPreference(row.key);
      double v = value.value_or(-1.0);
      if (v == 0) v = 0;  // -0 reads as 0
      unsigned char bytes[sizeof v];
      std::memcpy(bytes, &v, sizeof v);
      for (unsigned char b : bytes) h = (h ^ b) * 0x100000001b3ull;
      h = (h ^ (value ? 1u : 0u)) * 0x100000001b3ull;
    }
    return h;
  } catch (const std::bad_alloc&) {
    *outOfMemory = true;
    return std::nullopt;
  }
}

void QXStoredResults::TakeAsHolding(Source& source) {
  // Held for a fingerprint and nothing changed since: the document still
  // holds them and the fingerprint is still the process's, so neither is
  // looked for again (a save takes them as holding on every road, and a
  // fingerprint costs a build of the run's model).
  const bool unchanged = !m_inQuestion && m_held == For::kFingerprint;
  m_inQuestion = false;
  m_unsettledTold = false;
  if (unchanged) return;
  m_held = For::kNone;
  CComPtr<IAPNode> root = source.ProcessRoot();
  if (!source.Document() || !root || !AnyResults(root)) return;
  bool outOfMemory = false;
  if (std::optional<std::uint64_t> fingerprint = Fingerprint(source, &outOfMemory)) {
    m_held = For::kFingerprint;
    m_fingerprint = *fingerprint;
  } else {
    m_held = For::kUnknown;
    // Only memory is worth a word: without a model nothing can be told.
    m_unsettledTold = !outOfMemory;
  }
}

// As results a paste brings: forgotten at the next query.
void QXStoredResults::TakeAsNotHolding() {
  m_held = For::kNone;
  m_unsettledTold = false;
  m_inQuestion = true;
}

// The question closes only once it is answered: whatever fails on the way
// (memory, above all) leaves it open for the next query, and results found
// not to hold are forgotten whole at a later query if not at this one.
void QXStoredResults::Settle(Source& source) {
  if (!m_inQuestion) return;
  try {
    if (Answer(source)) m_inQuestion = false;
  } catch (const std::bad_alloc&) {
  }
}

bool QXStoredResults::Answer(Source& source) {
  if (!source.Document()) return true;
  CComPtr<IAPNode> root = source.ProcessRoot();
  if (!root) return false;
  if (!AnyResults(root)) {
    m_held = For::kNone;
    return true;
  }
  // Results the change brought (a pasted or imported operation's) were
  // not computed on this document: a document that held none forgets them.
  if (m_held != For::kNone) {
    bool outOfMemory = false;
    const std::optional<std::uint64_t> now =
        m_held == For::kFingerprint ? Fingerprint(source, &outOfMemory) : std::nullopt;
    if (!now) {
      // Nothing tells whether the process is still theirs: they are kept.
      if ((outOfMemory || m_held == For::kUnknown) && !m_unsettledTold) {
        ::MessageBox(nullptr,
                     "There is not enough memory to tell whether the stored simulation results still hold for "
                     "the process. They are kept.",
                     "Warning", 0x2030);
        m_unsettledTold = true;
      }
      return false;
    }
    m_unsettledTold = false;
    if (*now == m_fingerprint) return true;
  }
  m_held = For::kNone;
  qx::tree::ForEachDescendant(root, [](IAPNode* node) { Forget(node); });
  // What the view read of them goes with them.
  if (m_loaded) FreeLoaded(source);
  return true;
}

bool QXStoredResults::TakeAsDeleted(Source& source) {
  // Gone from the document: what they held for is looked for afresh.
  m_held = For::kNone;
  TakeAsHolding(source);
  // Loaded results the view keeps while a model exists go as well.
  return !(m_loadable || m_loaded) || FreeLoaded(source);
}

bool QXStoredResults::FreeLoaded(Source& source) {
  m_loaded = false;
  CComPtr<IProcessViewManager> view = source.ProcessView();
  if (!view) return false;
  const bool removed = SUCCEEDED(view->RemoveAllMeasIcons(kAllIcons));
  CComPtr<IProcessViewManager6> view6 = As<IProcessViewManager6>(view.p);
  return view6 && SUCCEEDED(view6->FreeStoredResults()) && removed;
}
