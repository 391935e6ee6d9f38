/*
 * Tests fill a Model's public fields, and the code under test reads them back through the COM
 * getters. Per-operation answers are found by COM identity, with statistics handed out as Stats
 * objects and contributors as pointers into the stored vectors. Methods with a FAKE_CALL consult
 * one shared fault table and return E_FAIL before the stored answer is written. The run methods
 * compute no results; they only advance counters and done flags. RegisterModel has to precede
 * creation through the class id, after which Model::Last gives the test the instance to fill.
 */
#pragma once
// A simulation model whose every answer a test sets, served under the
// model's class id, with statistics objects of the same kind. Any method can
// be made to fail at its n-th call (counted from the arming, across every
// fake object), so a test can check what a caller leaves after each read.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "com/creation.h"
#include "com/object.h"
#include "simmodel/IKytSimModel.h"

namespace fake {

// Armed faults: name -> calls still to let through.
inline std::map<std::string, int>& Faults() {
  // One table for the whole process, so a fault that never fires stays armed for later tests until
  // it is erased or armed again.
  static std::map<std::string, int> faults;
  return faults;
}
// Stores the calls to let through: nth = 3 stores 2, so two calls pass and the third fails. Arming
// the same name again restarts its count.
inline void Arm(const std::string& name, int nth = 1) { Faults()[name] = nth - 1; }
inline bool Fails(const std::string& name) {
  auto it = Faults().find(name);
  if (it == Faults().end()) return false;
  // The count drops on each passing call. At zero the entry is erased, so a fault fires once and
  // later calls succeed again.
  if (it->second-- > 0) return false;
  Faults().erase(it);
  return true;
}
// Returns from the enclosing method, so its position decides what the caller finds in the out
// parameters after a failure.
#define FAKE_CALL(name) \
  if (fake::Fails(name)) return E_FAIL

// Mean and deviation are set by the test and are not derived from values, so the two can disagree
// unless the test keeps them consistent.
class Stats final : public qx::ComObject<IMeasureStatistics> {
  QX_BEGIN_INTERFACE_MAP(Stats)
  QX_INTERFACE_ENTRY(IMeasureStatistics)
  QX_END_INTERFACE_MAP()

 public:
  std::vector<double> values;
  double mean = 0, sd = 0;
  int nominalSet = 0;
  double nominal = 0;

  HRESULT AddValue(double v) override {
    values.push_back(v);
    return S_OK;
  }
  HRESULT GetNumMeasurements(int* n) override {
    FAKE_CALL("GetNumMeasurements");
    *n = static_cast<int>(values.size());
    return S_OK;
  }
  HRESULT GetMean(double* m) override {
    FAKE_CALL("GetMean");
    *m = mean;
    return S_OK;
  }
  HRESULT GetStdDeviation(double* d) override {
    FAKE_CALL("GetStdDeviation");
    *d = sd;
    return S_OK;
  }
  HRESULT GetSkewness(double* s) override {
    *s = 0;
    return S_OK;
  }
  HRESULT GetKurtosis(double* k) override {
    *k = 0;
    return S_OK;
  }
  // Succeeds even when no nominal was set; the caller has to look at isSet, which SetNominal turns
  // to 1.
  HRESULT GetNominal(int* isSet, double* n) override {
    FAKE_CALL("GetNominal");
    *isSet = nominalSet;
    *n = nominal;
    return S_OK;
  }
  HRESULT SetNominal(double n) override {
    nominalSet = 1;
    nominal = n;
    return S_OK;
  }
  // Rewinds and then reads through GetNextValue, so both count against the one fault name
  // "GetValue". Arming it with 3 fails the read of the third value in a first-then-next walk.
  HRESULT GetFirstValue(double* v) override {
    cursor_ = 0;
    return GetNextValue(v);
  }
  HRESULT GetNextValue(double* v) override {
    FAKE_CALL("GetValue");
    // The end of the values, or an empty set, gives the same E_FAIL as an armed fault. The cursor
    // belongs to the object, so two callers walking the same Stats disturb each other.
    if (cursor_ >= values.size()) return E_FAIL;
    *v = values[cursor_++];
    return S_OK;
  }

 private:
  std::size_t cursor_ = 0;
};

// Contributors as the model names them: elements and their shares.
struct Contributors {
  // The two vectors run in parallel. Fill reports the element count only, so percents needs at
  // least as many entries.
  std::vector<CComPtr<IUnknown>> elements;
  std::vector<double> percents;
};

// The older model interfaces are all answered through IKytSimModel5, while the run interface is a
// separate base.
class Model final : public qx::ComObject<IKytSimModel5, IKytSimModelRun> {
  QX_BEGIN_INTERFACE_MAP(Model)
  QX_INTERFACE_ENTRY(IKytSimModel5)
  QX_INTERFACE_ENTRY2(IKytSimModel, IKytSimModel5)
  QX_INTERFACE_ENTRY2(IKytSimModel2, IKytSimModel5)
  QX_INTERFACE_ENTRY2(IKytSimModel3, IKytSimModel5)
  QX_INTERFACE_ENTRY2(IKytSimModel4, IKytSimModel5)
  QX_INTERFACE_ENTRY(IKytSimModelRun)
  QX_END_INTERFACE_MAP()

 public:
  Model() { Last() = this; }
  ~Model() {
    // Clears the pointer only if it still names this object, so destroying an older model leaves a
    // newer one reachable. Last holds no reference and is null once the latest model is gone.
    if (Last() == this) Last() = nullptr;
  }
  // The model made last (held by whoever made it).
  static Model*& Last() {
    static Model* last = nullptr;
    return last;
  }

  // Answers, keyed by the operation's identity (its IUnknown).
  std::map<IUnknown*, CComPtr<Stats>> stats, customStats;
  std::map<IUnknown*, Contributors> hlm, meanShift, customHlm;
  std::map<IUnknown*, double> hlmValue, meanShift1, meanShift2;
  int samples = 0, rejectedPerRun = 0;
  int accepted = 0;
  long hlmDone = 0, meanShiftDone = 0;
  std::vector<CComPtr<IUnknown>> interfering, hlmInputs;
  std::map<IUnknown*, int> interferenceCount;

  // COM promises one IUnknown pointer per object, whichever interface is asked, so different
  // interface pointers to one operation find the same entry. Null gives a null key. The temporary
  // reference is released on return.
  static IUnknown* Key(IUnknown* p) {
    CComPtr<IUnknown> u;
    if (p) p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&u));
    return u.p;
  }

  // Runs inside Init (a test's look at its caller mid-command).
  static std::function<void()>& OnInit() {
    // Shared by all models and kept until replaced, so a test that sets the hook has to clear it.
    // An armed Init fault returns before the hook runs.
    static std::function<void()> hook;
    return hook;
  }
  HRESULT Init(IAPDocument*, IAPNode*) override {
    FAKE_CALL("Init");
    if (OnInit()) OnInit()();
    return S_OK;
  }
  // The out pointer is nulled ahead of the fault check, so it is null after an armed failure and
  // also when no statistics are stored, which returns S_FALSE.
  HRESULT GetMeasurementStatistics(IAPMeasurementOperation* op, IMeasureStatistics** out) override {
    *out = nullptr;
    FAKE_CALL("GetMeasurementStatistics");
    return Hand(stats, op, out);
  }
  HRESULT GetNumberSimulations(int* n) override {
    FAKE_CALL("GetNumberSimulations");
    *n = samples;
    return S_OK;
  }
  HRESULT WasHlmAnalysisPerformed(long* p) override {
    FAKE_CALL("WasHlmAnalysisPerformed");
    *p = hlmDone;
    return S_OK;
  }
  HRESULT GetMeasurementHlmContributors(IAPMeasurementOperation* op, int* n, IAPPointerList* list,
                                        double** pct) override {
    FAKE_CALL("GetMeasurementHlmContributors");
    return Fill(hlm, op, n, list, pct);
  }
  HRESULT GetInterferenceAssemblyOperations(IAPPointerList* list, int* n) override {
    FAKE_CALL("GetInterferenceAssemblyOperations");
    // Entries are appended without clearing the list, so n equals the list's length only if the
    // caller passed it in empty.
    for (auto& e : interfering) list->AppendElement(e);
    *n = static_cast<int>(interfering.size());
    return S_OK;
  }
  HRESULT GetAssemblyOperationInterferenceCount(IAPAssemblyOperation* op, int* n) override {
    FAKE_CALL("GetAssemblyOperationInterferenceCount");
    *n = interferenceCount[Key(op)];
    return S_OK;
  }
  HRESULT GetNumberAcceptedSimulations(int* n) override {
    FAKE_CALL("GetNumberAcceptedSimulations");
    *n = accepted;
    return S_OK;
  }
  HRESULT GetHlmInterferenceInputs(IAPPointerList* list, int* n) override {
    FAKE_CALL("GetHlmInterferenceInputs");
    for (auto& e : hlmInputs) list->AppendElement(e);
    *n = static_cast<int>(hlmInputs.size());
    return S_OK;
  }
  HRESULT GetCustomMeasurementStatistics(IAPCustomOperation* op, IMeasureStatistics** out) override {
    *out = nullptr;
    FAKE_CALL("GetCustomMeasurementStatistics");
    return Hand(customStats, op, out);
  }
  HRESULT GetCustomMeasurementHlmContributors(IAPCustomOperation* op, int* n, IAPPointerList* list,
                                              double** pct) override {
    FAKE_CALL("GetCustomMeasurementHlmContributors");
    return Fill(customHlm, op, n, list, pct);
  }
  HRESULT GetMeasurementHlmValue(IAPMeasurementOperation* op, double* v) override {
    FAKE_CALL("GetMeasurementHlmValue");
    *v = hlmValue[Key(op)];
    return S_OK;
  }
  HRESULT GetCustomMeasurementHlmValue(IAPCustomOperation* op, double* v) override {
    // Custom operations share hlmValue with ordinary measurements, although their contributors
    // have a map of their own.
    FAKE_CALL("GetCustomMeasurementHlmValue");
    *v = hlmValue[Key(op)];
    return S_OK;
  }
  HRESULT WasMeanShiftAnalysisPerformed(long* p) override {
    FAKE_CALL("WasMeanShiftAnalysisPerformed");
    *p = meanShiftDone;
    return S_OK;
  }
  HRESULT GetMeasurementMeanShiftContributors(IAPMeasurementOperation* op, int* n, IAPPointerList* list,
                                              double** pct) override {
    FAKE_CALL("GetMeasurementMeanShiftContributors");
    return Fill(meanShift, op, n, list, pct);
  }
  HRESULT GetMeasurementMeanShiftValue(IAPMeasurementOperation* op, double* v) override {
    FAKE_CALL("GetMeasurementMeanShiftValue");
    *v = meanShift1[Key(op)];
    return S_OK;
  }
  HRESULT GetMeasurementMeanShiftValue2(IAPMeasurementOperation* op, double* v) override {
    FAKE_CALL("GetMeasurementMeanShiftValue2");
    *v = meanShift2[Key(op)];
    return S_OK;
  }
  // IKytSimModelRun
  HRESULT RunSimulations(int count) override {
    FAKE_CALL("RunSimulations");
    // Counts accumulate over runs, and Init does not reset them.
    samples += count;
    // The rejected share is capped at the batch size so that accepted never falls: with 7 rejected
    // per run, a batch of 100 adds 93 and a batch of 5 adds 0.
    accepted += count - std::min(count, rejectedPerRun);
    return S_OK;
  }
  HRESULT RunHlmAnalysis() override {
    FAKE_CALL("RunHlmAnalysis");
    hlmDone = 1;
    return S_OK;
  }
  HRESULT RunMeanShiftAnalysis() override {
    FAKE_CALL("RunMeanShiftAnalysis");
    meanShiftDone = 1;
    return S_OK;
  }
  // Reports S_FALSE with a zero, as the median below does; neither has a settable answer or a
  // fault.
  HRESULT GetMeasurementNominal(IAPMeasurementOperation*, double* nominal) override {
    *nominal = 0;
    return S_FALSE;
  }
  HRESULT GetMeasurementHlmMedian(IAPMeasurementOperation*, double* median) override {
    *median = 0;
    return S_FALSE;
  }

 private:
  // QueryInterface adds a reference for the caller, while the map keeps its own, so repeated
  // requests return the same Stats object with its cursor where it was left.
  HRESULT Hand(std::map<IUnknown*, CComPtr<Stats>>& from, IUnknown* op, IMeasureStatistics** out) {
    auto it = from.find(Key(op));
    if (it == from.end()) return S_FALSE;
    return it->second->QueryInterface(IID_IMeasureStatistics, reinterpret_cast<void**>(out));
  }
  // An unknown operation is a success with zero contributors and a null array. Because callers
  // check faults first, an armed failure leaves n and pct as the caller had them.
  HRESULT Fill(std::map<IUnknown*, Contributors>& from, IUnknown* op, int* n, IAPPointerList* list, double** pct) {
    *n = 0;
    *pct = nullptr;
    auto it = from.find(Key(op));
    if (it == from.end()) return S_OK;
    for (auto& e : it->second.elements) list->AppendElement(e);
    *n = static_cast<int>(it->second.elements.size());
    *pct = it->second.percents.data();
    return S_OK;
  }
};

// Pair with RevokeModel, so that the fake does not stay registered under the class id for later
// tests.
inline HRESULT RegisterModel() { return qx::RegisterClass<Model>(CLSID_KytSimModel); }
inline void RevokeModel() { qx::RevokeClassObject(CLSID_KytSimModel); }

}  // namespace fake
