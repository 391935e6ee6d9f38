/*
 * Puts a sampling engine for assembly tolerances behind a versioned COM interface. Init must
 * succeed before anything runs: it builds an engine from the document, and the getters then read
 * the state that the Run methods leave in it. Output pointers are checked and cleared first, then
 * the call is journalled, then the engine is asked. S_FALSE marks an element the engine has no
 * answer for, while E_FAIL marks an analysis not yet run, so callers must not treat every success
 * code as a filled result.
 */
#include "simmodel/CKytSimModel.h"

#include <cstdio>

#include "SimEngine.h"
#include "SimJournal.h"
#include "com/creation.h"

namespace {

// Read only when a model is constructed, so a later change leaves existing models as they are.
std::uint64_t g_defaultSeed = CKytSimModel::kDefaultSeed;
int g_defaultLevel = 5;

template <class I>
CComPtr<I> As(IUnknown* p) {
  CComPtr<I> q;
  if (p) p->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&q));
  return q;
}

// Journal text for an element. It accepts null, which lets the methods journal a call before they
// check their arguments.
std::string Name(IUnknown* p) {
  if (!p) return "null";
  CComPtr<IAPElement> e = As<IAPElement>(p);
  char buffer[AP_NAME_BUFFER] = "";
  if (!e || FAILED(e->GetName(buffer, sizeof buffer))) return "?";
  return std::string("\"") + buffer + "\"";
}

// Returns from the enclosing method when Enter fails, so outputs must be cleared before it. The
// args expression is evaluated only while the journal is on and must therefore have no side
// effects that the method relies on.
#define QX_SIM_CALL(method, args)                                                     \
  do {                                                                                \
    HRESULT qx_hr = ::qx::simmodel::detail::Enter(                                    \
        method, ::qx::simmodel::detail::JournalOn() ? std::string(args) : std::string()); \
    if (FAILED(qx_hr)) return qx_hr;                                                  \
  } while (0)

template <class T>
HRESULT Zero(T* out) {
  if (!out) return E_POINTER;
  *out = T{};
  return S_OK;
}

// Adds to whatever the list already holds and stops at the first failure, leaving the earlier
// elements in it.
HRESULT Append(IAPPointerList* list, const std::vector<CComPtr<IAPElement>>& elements) {
  for (const auto& e : elements)
    if (HRESULT hr = list->AppendElement(e); FAILED(hr)) return hr;
  return S_OK;
}

}  // namespace

namespace qx::simmodel {
void SetDefaultSeed(std::uint64_t seed) { g_defaultSeed = seed; }
void SetDefaultLevel(int level) { g_defaultLevel = level; }
}  // namespace qx::simmodel

// The seed is kept per model and handed to each engine that Init builds, so a second Init restarts
// the same random sequence.
CKytSimModel::CKytSimModel() : seed_(g_defaultSeed), level_(g_defaultLevel) {}
// Defined here because destroying the engine needs the complete SimEngine type.
CKytSimModel::~CKytSimModel() = default;

// Accepts only a root that the document itself lists. After a successful call all samples and
// analyses of the previous engine are gone, along with the percent arrays and texts handed out
// from it.
HRESULT CKytSimModel::Init(IAPDocument* document, IAPNode* root) {
  QX_SIM_CALL("IKytSimModel::Init", Name(root));
  if (!document || !root) return E_POINTER;
  CComPtr<IAPPointerList> roots;
  if (FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, 1, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&roots))) ||
      !roots || FAILED(document->GetRoots(roots)))
    return E_FAIL;
  int n = 0;
  bool found = false;
  // COM guarantees equal pointers for one object only through IUnknown, so both sides are compared
  // by that interface.
  CComPtr<IUnknown> rootIdentity = As<IUnknown>(root);
  // If the length cannot be read, n stays 0 and the root is refused as not found.
  roots->GetLength(&n);
  for (int i = 0; i < n && !found; ++i) {
    CComPtr<IUnknown> r;
    if (SUCCEEDED(roots->GetElement(i, IID_IUnknown, reinterpret_cast<void**>(&r)))) found = r == rootIdentity;
  }
  if (!found) return E_INVALIDARG;
  // Built aside and moved in only on success, so a failed Init keeps the previous engine and its
  // results.
  auto engine = std::make_unique<qx::simmodel::SimEngine>();
  if (HRESULT hr = engine->Build(document, root, seed_); FAILED(hr)) return hr;
  engine_ = std::move(engine);
  return S_OK;
}

// Hands out the live statistics object with a reference the caller must release. Later runs add
// their values to this same object.
HRESULT CKytSimModel::GetMeasurementStatistics(IAPMeasurementOperation* measurement, IMeasureStatistics** statistics) {
  if (!statistics) return E_POINTER;
  *statistics = nullptr;
  QX_SIM_CALL("IKytSimModel::GetMeasurementStatistics", Name(measurement));
  qx::simmodel::Measurement* m = engine_ ? engine_->Find(measurement) : nullptr;
  if (!m || !m->valid) return S_FALSE;
  *statistics = m->statistics;
  (*statistics)->AddRef();
  return S_OK;
}

HRESULT CKytSimModel::GetNumberSimulations(int* count) {
  if (HRESULT hr = Zero(count); FAILED(hr)) return hr;
  QX_SIM_CALL("IKytSimModel::GetNumberSimulations", "");
  // Counts rejected samples too: 1000 samples with 40 rejected give 1000 here and 960 from
  // GetNumberAcceptedSimulations.
  if (engine_) *count = engine_->samples;
  return S_OK;
}

HRESULT CKytSimModel::WasHlmAnalysisPerformed(long* performed) {
  if (HRESULT hr = Zero(performed); FAILED(hr)) return hr;
  QX_SIM_CALL("IKytSimModel::WasHlmAnalysisPerformed", "");
  if (engine_) *performed = engine_->hlmDone ? 1 : 0;
  return S_OK;
}

namespace {
// The percent array is borrowed from the engine and must be neither freed nor written. It lasts
// until the same analysis runs again or Init replaces the engine. Shares run largest first, in the
// order the elements are appended: amounts 0.3 and 0.1 give 75 and 25.
HRESULT HandOut(const qx::simmodel::Contributors& c, int* count, IAPPointerList* list, double** percent) {
  if (HRESULT hr = Append(list, c.elements); FAILED(hr)) return hr;
  *count = static_cast<int>(c.elements.size());
  *percent = c.percent.empty() ? nullptr : const_cast<double*>(c.percent.data());
  return S_OK;
}
}  // namespace

HRESULT CKytSimModel::GetMeasurementHlmContributors(IAPMeasurementOperation* measurement, int* count,
                                                    IAPPointerList* list, double** percent) {
  if (!count || !percent || !list) return E_POINTER;
  *count = 0;
  *percent = nullptr;
  QX_SIM_CALL("IKytSimModel::GetMeasurementHlmContributors", Name(measurement));
  if (!engine_ || !engine_->hlmDone) return E_FAIL;
  qx::simmodel::Measurement* m = engine_->Find(measurement);
  if (!m || !m->valid) return S_FALSE;
  return HandOut(m->hlmContributors, count, list, percent);
}

HRESULT CKytSimModel::GetInterferenceAssemblyOperations(IAPPointerList* list, int* count) {
  if (!list) return E_POINTER;
  if (HRESULT hr = Zero(count); FAILED(hr)) return hr;
  QX_SIM_CALL("IKytSimModel2::GetInterferenceAssemblyOperations", "");
  if (!engine_) return S_OK;
  // Rejections are counted only when interfering samples are not accepted, so with acceptance on
  // the list stays empty. Kinematic operations are not among these operations, though their fits
  // can reject samples.
  for (const auto& op : engine_->operations)
    if (op.rejections > 0) {
      if (HRESULT hr = list->AppendElement(op.element); FAILED(hr)) return hr;
      ++*count;
    }
  return S_OK;
}

HRESULT CKytSimModel::GetAssemblyOperationInterferenceCount(IAPAssemblyOperation* operation, int* count) {
  if (HRESULT hr = Zero(count); FAILED(hr)) return hr;
  QX_SIM_CALL("IKytSimModel2::GetAssemblyOperationInterferenceCount", Name(operation));
  if (!engine_ || !operation) return S_OK;
  CComPtr<IUnknown> identity = As<IUnknown>(operation);
  // An operation counts once per rejected sample however many of its pins interfere, and one
  // sample may count for several operations. The counts therefore need not add up to the number of
  // rejected samples. An unknown operation gives 0 with S_OK.
  for (const auto& op : engine_->operations)
    if (As<IUnknown>(op.element) == identity) *count = op.rejections;
  return S_OK;
}

HRESULT CKytSimModel::GetNumberAcceptedSimulations(int* count) {
  if (HRESULT hr = Zero(count); FAILED(hr)) return hr;
  QX_SIM_CALL("IKytSimModel2::GetNumberAcceptedSimulations", "");
  if (engine_) *count = engine_->accepted;
  return S_OK;
}

HRESULT CKytSimModel::GetHlmInterferenceInputs(IAPPointerList* list, int* count) {
  if (!list) return E_POINTER;
  if (HRESULT hr = Zero(count); FAILED(hr)) return hr;
  QX_SIM_CALL("IKytSimModel2::GetHlmInterferenceInputs", "");
  if (!engine_ || !engine_->hlmDone) return E_FAIL;
  // Holds pins and holes that can interfere at their range ends. With pin 10 up to 10.3 and hole
  // 10.2 down to 10.1, the pin alone exceeds the nominal hole and only it is listed; with the pin
  // up to 10.15 neither suffices alone, so both are.
  if (HRESULT hr = Append(list, engine_->hlmInterference); FAILED(hr)) return hr;
  *count = static_cast<int>(engine_->hlmInterference.size());
  return S_OK;
}

HRESULT CKytSimModel::GetCustomMeasurementStatistics(IAPCustomOperation* operation, IMeasureStatistics** statistics) {
  if (!statistics) return E_POINTER;
  *statistics = nullptr;
  QX_SIM_CALL("IKytSimModel3::GetCustomMeasurementStatistics", Name(operation));
  // The engine leaves custom operations out, so there are never statistics for one.
  return S_FALSE;
}

HRESULT CKytSimModel::GetCustomMeasurementHlmContributors(IAPCustomOperation* operation, int* count,
                                                          IAPPointerList* /*list*/, double** percent) {
  if (!count || !percent) return E_POINTER;
  *count = 0;
  *percent = nullptr;
  QX_SIM_CALL("IKytSimModel3::GetCustomMeasurementHlmContributors", Name(operation));
  return S_FALSE;
}

// The value is the full width of the worst-case range, the sum of each absolute coefficient times
// its input's range: coefficients 1 and -0.5 on ranges 0.2 and 0.4 give 0.4.
HRESULT CKytSimModel::GetMeasurementHlmValue(IAPMeasurementOperation* measurement, double* value) {
  if (HRESULT hr = Zero(value); FAILED(hr)) return hr;
  QX_SIM_CALL("IKytSimModel4::GetMeasurementHlmValue", Name(measurement));
  if (!engine_ || !engine_->hlmDone) return E_FAIL;
  qx::simmodel::Measurement* m = engine_->Find(measurement);
  if (!m || !m->valid) return S_FALSE;
  *value = m->hlm;
  return S_OK;
}

HRESULT CKytSimModel::GetCustomMeasurementHlmValue(IAPCustomOperation* operation, double* value) {
  if (HRESULT hr = Zero(value); FAILED(hr)) return hr;
  QX_SIM_CALL("IKytSimModel4::GetCustomMeasurementHlmValue", Name(operation));
  return S_FALSE;
}

HRESULT CKytSimModel::WasMeanShiftAnalysisPerformed(long* performed) {
  if (HRESULT hr = Zero(performed); FAILED(hr)) return hr;
  QX_SIM_CALL("IKytSimModel5::WasMeanShiftAnalysisPerformed", "");
  if (engine_) *performed = engine_->shiftDone ? 1 : 0;
  return S_OK;
}

HRESULT CKytSimModel::GetMeasurementMeanShiftContributors(IAPMeasurementOperation* measurement, int* count,
                                                          IAPPointerList* list, double** percent) {
  if (!count || !percent || !list) return E_POINTER;
  *count = 0;
  *percent = nullptr;
  QX_SIM_CALL("IKytSimModel5::GetMeasurementMeanShiftContributors", Name(measurement));
  if (!engine_ || !engine_->shiftDone) return E_FAIL;
  qx::simmodel::Measurement* m = engine_->Find(measurement);
  if (!m || !m->valid) return S_FALSE;
  // Shares use absolute shifts, so inputs shifting by 0.1 and -0.1 get 50 percent each although
  // the measurement's shift is 0.
  return HandOut(m->shiftContributors, count, list, percent);
}

HRESULT CKytSimModel::GetMeasurementMeanShiftValue(IAPMeasurementOperation* measurement, double* value) {
  if (HRESULT hr = Zero(value); FAILED(hr)) return hr;
  QX_SIM_CALL("IKytSimModel5::GetMeasurementMeanShiftValue", Name(measurement));
  if (!engine_ || !engine_->shiftDone) return E_FAIL;
  qx::simmodel::Measurement* m = engine_->Find(measurement);
  if (!m || !m->valid) return S_FALSE;
  *value = m->shift;
  return S_OK;
}

HRESULT CKytSimModel::GetMeasurementMeanShiftValue2(IAPMeasurementOperation* measurement, double* value) {
  if (HRESULT hr = Zero(value); FAILED(hr)) return hr;
  QX_SIM_CALL("IKytSimModel5::GetMeasurementMeanShiftValue2", Name(measurement));
  if (!engine_ || !engine_->shiftDone) return E_FAIL;
  qx::simmodel::Measurement* m = engine_->Find(measurement);
  if (!m || !m->valid) return S_FALSE;
  *value = engine_->SampledShift(*m);
  return S_OK;
}

HRESULT CKytSimModel::RunSimulations(int count) {
  QX_SIM_CALL("IKytSimModelRun::RunSimulations", std::to_string(count));
  if (count < 0) return E_INVALIDARG;
  if (!engine_) return E_FAIL;
  // Runs accumulate: two calls of 500 leave 1000 samples, the second continuing the random
  // sequence of the first.
  engine_->Run(count);
  return S_OK;
}

HRESULT CKytSimModel::RunHlmAnalysis() {
  QX_SIM_CALL("IKytSimModelRun::RunHlmAnalysis", "");
  if (!engine_) return E_FAIL;
  // Works from the input ranges alone, so no simulation need come before it.
  engine_->RunHlm();
  return S_OK;
}

HRESULT CKytSimModel::RunMeanShiftAnalysis() {
  QX_SIM_CALL("IKytSimModelRun::RunMeanShiftAnalysis", "");
  if (!engine_) return E_FAIL;
  engine_->RunMeanShift();
  return S_OK;
}

HRESULT CKytSimModel::GetMeasurementNominal(IAPMeasurementOperation* measurement, double* nominal) {
  if (HRESULT hr = Zero(nominal); FAILED(hr)) return hr;
  QX_SIM_CALL("IKytSimModelRun::GetMeasurementNominal", Name(measurement));
  qx::simmodel::Measurement* m = engine_ ? engine_->Find(measurement) : nullptr;
  if (!m || !m->valid) return S_FALSE;
  *nominal = m->nominal;
  return S_OK;
}

// The middle of the worst-case range, not a median of samples: nominal 10 with a mid-range shift
// of 0.1 gives 10.1.
HRESULT CKytSimModel::GetMeasurementHlmMedian(IAPMeasurementOperation* measurement, double* median) {
  if (HRESULT hr = Zero(median); FAILED(hr)) return hr;
  QX_SIM_CALL("IKytSimModelRun::GetMeasurementHlmMedian", Name(measurement));
  if (!engine_ || !engine_->hlmDone) return E_FAIL;
  qx::simmodel::Measurement* m = engine_->Find(measurement);
  if (!m || !m->valid) return S_FALSE;
  *median = m->hlmMedian;
  return S_OK;
}

HRESULT CKytSimModel::GetNumProblems(int* count) {
  if (HRESULT hr = Zero(count); FAILED(hr)) return hr;
  QX_SIM_CALL("IKytSimModelRun2::GetNumProblems", "");
  if (engine_) *count = static_cast<int>(engine_->problems.size());
  return S_OK;
}

// The text belongs to the engine and must not be freed; it is valid until Init replaces the engine
// or the model goes away.
HRESULT CKytSimModel::GetProblem(int index, const char** text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  QX_SIM_CALL("IKytSimModelRun2::GetProblem", std::to_string(index));
  if (!engine_ || index < 0 || static_cast<std::size_t>(index) >= engine_->problems.size()) return E_INVALIDARG;
  *text = engine_->problems[static_cast<std::size_t>(index)].c_str();
  return S_OK;
}

HRESULT CKytSimModel::GetMeasurementProblem(IAPMeasurementOperation* measurement, const char** why) {
  if (!why) return E_POINTER;
  *why = nullptr;
  QX_SIM_CALL("IKytSimModelRun2::GetMeasurementProblem", Name(measurement));
  qx::simmodel::Measurement* m = engine_ ? engine_->Find(measurement) : nullptr;
  // The reverse of the other getters: a valid measurement has no problem to tell, so it gives
  // S_FALSE, as does an unknown one.
  if (!m || m->valid) return S_FALSE;
  *why = m->why.c_str();
  return S_OK;
}

// Builds a scratch engine, so it needs no Init and leaves this model's results untouched. A build
// that fails for reasons other than memory still succeeds here, with its error code hashed into
// the fingerprint.
HRESULT CKytSimModel::GetProcessFingerprint(IAPDocument* document, IAPNode* root, unsigned long long* fingerprint) {
  if (!fingerprint) return E_POINTER;
  *fingerprint = 0;
  // A separate variable, since std::uint64_t may be a different type from unsigned long long and
  // their pointers do not convert.
  std::uint64_t value = 0;
  const HRESULT hr = qx::simmodel::SimEngine::Fingerprint(document, root, &value);
  if (SUCCEEDED(hr)) *fingerprint = value;
  return hr;
}

void* CKytSimModelObject::FindInterface(REFIID iid) noexcept {
  static const IID* const versions[] = {&IID_IKytSimModel2, &IID_IKytSimModel3, &IID_IKytSimModel4,
                                        &IID_IKytSimModel5};
  // Hides interfaces newer than the model's level: at level 3, versions 4 and 5 are refused while
  // 2 and 3 reach the base lookup. Version 2 sits at index 0, hence v - 2.
  for (int v = 2; v <= 5; ++v)
    if (iid == *versions[v - 2] && v > Level()) return nullptr;
  return CKytSimModel::FindInterface(iid);
}

// Registers the derived object rather than CKytSimModel, so that created models apply the level
// check in FindInterface.
HRESULT RegisterKytSimModel() { return qx::RegisterClass<CKytSimModelObject>(CLSID_KytSimModel); }
HRESULT RevokeKytSimModel() { return qx::RevokeClassObject(CLSID_KytSimModel); }
