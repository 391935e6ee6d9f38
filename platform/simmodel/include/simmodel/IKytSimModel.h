#pragma once
// The simulation model: a Monte Carlo, High-Low-Median (HLM) and mean-shift
// analysis of a process document's measurements over its tolerances.
//
// The module creates one per process view, initialises it with the document
// and the root node and binds it to the view; the view runs it through
// IKytSimModelRun and the module reads the results. IKytSimModel2 to
// IKytSimModel5 each continue the previous one and are reached by
// QueryInterface. Out-pointers are always set (null or 0 on failure).
#include "com/guid.h"
#include "com/unknown.h"
#include "procmodel/procmodel.h"
#include "stats/IMeasureStatistics.h"

struct IKytSimModel : IUnknown {
  // Records the measurement operations below root and the tolerances they
  // depend on, in document order, and forgets every earlier run. E_POINTER
  // for a null document or root; E_INVALIDARG for a root that is no root
  // node of the document; E_FAIL when a Pearson distribution's moments are
  // refused by the curve fit (the model is then as before the call).
  virtual HRESULT Init(IAPDocument* document, IAPNode* root) = 0;
  // The statistics of the accepted samples of a measurement, with its
  // nominal. S_FALSE and null for a measurement the model has no
  // statistics for (not below the root, no recognised type, missing or
  // wrong-kind features, a zero direction).
  virtual HRESULT GetMeasurementStatistics(IAPMeasurementOperation* measurement, IMeasureStatistics** statistics) = 0;
  // Samples run since Init, accepted or not.
  virtual HRESULT GetNumberSimulations(int* count) = 0;
  virtual HRESULT WasHlmAnalysisPerformed(long* performed) = 0;
  // The HLM contributors of a measurement, largest share first: *count
  // elements (features) appended to the caller's list, (*percent)[i] the
  // share in percent of element i. The array stays the model's and lives
  // until the next Init or run; null when *count is 0. E_FAIL before an
  // HLM run; S_FALSE (count 0) for a measurement without statistics.
  virtual HRESULT GetMeasurementHlmContributors(IAPMeasurementOperation* measurement, int* count,
                                                IAPPointerList* list, double** percent) = 0;

 protected:
  ~IKytSimModel() = default;
};

struct IKytSimModel2 : IKytSimModel {
  // Assembly operations with a pin that interfered in a rejected sample, in
  // document order, appended to the caller's list.
  virtual HRESULT GetInterferenceAssemblyOperations(IAPPointerList* list, int* count) = 0;
  // Rejected samples in which the operation interfered (0 for any other).
  virtual HRESULT GetAssemblyOperationInterferenceCount(IAPAssemblyOperation* operation, int* count) = 0;
  virtual HRESULT GetNumberAcceptedSimulations(int* count) = 0;
  // Pins at their high and holes or slots at their low size that interfere,
  // appended to the caller's list. E_FAIL before an HLM run.
  virtual HRESULT GetHlmInterferenceInputs(IAPPointerList* list, int* count) = 0;

 protected:
  ~IKytSimModel2() = default;
};

// Custom measurement operations: the model computes none; every request
// answers S_FALSE with nothing.
struct IKytSimModel3 : IKytSimModel2 {
  virtual HRESULT GetCustomMeasurementStatistics(IAPCustomOperation* operation, IMeasureStatistics** statistics) = 0;
  virtual HRESULT GetCustomMeasurementHlmContributors(IAPCustomOperation* operation, int* count,
                                                      IAPPointerList* list, double** percent) = 0;

 protected:
  ~IKytSimModel3() = default;
};

struct IKytSimModel4 : IKytSimModel3 {
  // The HLM value: the sum over the inputs of |coefficient| x range. E_FAIL
  // before an HLM run; S_FALSE (0) without statistics.
  virtual HRESULT GetMeasurementHlmValue(IAPMeasurementOperation* measurement, double* value) = 0;
  virtual HRESULT GetCustomMeasurementHlmValue(IAPCustomOperation* operation, double* value) = 0;

 protected:
  ~IKytSimModel4() = default;
};

struct IKytSimModel5 : IKytSimModel4 {
  virtual HRESULT WasMeanShiftAnalysisPerformed(long* performed) = 0;
  // As the HLM contributors, by share of |coefficient| x mid-range offset.
  virtual HRESULT GetMeasurementMeanShiftContributors(IAPMeasurementOperation* measurement, int* count,
                                                      IAPPointerList* list, double** percent) = 0;
  // The first value: the sum over the inputs of coefficient x mid-range
  // offset (the shift of the mean the tolerances predict). The second: the
  // sampled mean less the nominal (0 without accepted samples). E_FAIL
  // before a mean-shift run; S_FALSE (0) without statistics.
  virtual HRESULT GetMeasurementMeanShiftValue(IAPMeasurementOperation* measurement, double* value) = 0;
  virtual HRESULT GetMeasurementMeanShiftValue2(IAPMeasurementOperation* measurement, double* value) = 0;

 protected:
  ~IKytSimModel5() = default;
};

// How the host's process view runs a model bound to it.
struct IKytSimModelRun : IUnknown {
  // Runs count more samples (count >= 0). E_FAIL before a successful Init.
  virtual HRESULT RunSimulations(int count) = 0;
  virtual HRESULT RunHlmAnalysis() = 0;
  virtual HRESULT RunMeanShiftAnalysis() = 0;
  // The nominal value of a measurement; S_FALSE (0) without statistics.
  virtual HRESULT GetMeasurementNominal(IAPMeasurementOperation* measurement, double* nominal) = 0;
  // The middle of the HLM builds: the nominal with every input at its
  // mid-range offset. The low and high builds lie half the HLM value either
  // side of it. E_FAIL before an HLM run; S_FALSE (0) without statistics.
  virtual HRESULT GetMeasurementHlmMedian(IAPMeasurementOperation* measurement, double* median) = 0;

 protected:
  ~IKytSimModelRun() = default;
};

// The problems of the last Init that do not stop the model, one line each,
// for the host to show with the runs: the constraints it refuses (an
// assembly operation's type that is neither floating nor fixed, a kinematic
// type it does not know) or leaves out (orientation-only and tangent
// kinematic constraints, contacts it does not place, a second seat of a
// part), the measurements it has no statistics for and why, and every
// tolerance of a feature the runs depend on that no input samples, with the
// reason.
struct IKytSimModelRun2 : IKytSimModelRun {
  virtual HRESULT GetNumProblems(int* count) = 0;
  // The text stays the model's until its next Init. E_INVALIDARG (null) for
  // an index outside 0 to count - 1.
  virtual HRESULT GetProblem(int index, const char** text) = 0;
  // Why a measurement below the root has no statistics ("is an angle (type
  // 6), which the model leaves out"), kept as GetProblem's texts. S_FALSE
  // (null) for one with statistics or one the model does not know.
  virtual HRESULT GetMeasurementProblem(IAPMeasurementOperation* measurement, const char** why) = 0;

 protected:
  ~IKytSimModelRun2() = default;
};

// What a model would read of a document, without binding the model to it:
// a fingerprint of every value an Init below root takes (the nodes it walks
// and what it makes of their features, tolerances, operations, constraints
// and the root's preferences), so that results computed on a document can
// be known to hold for it as it stands. Made in memory, at a cost that
// grows with the process; E_OUTOFMEMORY when memory runs out.
struct IKytSimModelRun3 : IKytSimModelRun2 {
  virtual HRESULT GetProcessFingerprint(IAPDocument* document, IAPNode* root, unsigned long long* fingerprint) = 0;

 protected:
  ~IKytSimModelRun3() = default;
};

QX_DEFINE_IID(IKytSimModel, "{EC542A46-C2A1-4403-8197-AA313266F84D}");
QX_DEFINE_IID(IKytSimModel2, "{68BA16CA-9A6A-43DA-A7AC-DF1342982F9F}");
QX_DEFINE_IID(IKytSimModel3, "{048683EC-1BC8-4AE0-B840-EE0B55DF27A1}");
QX_DEFINE_IID(IKytSimModel4, "{8B9803A1-1FE4-4BB4-B85C-7AFA8249F522}");
QX_DEFINE_IID(IKytSimModel5, "{99E46535-AA69-4861-A231-7330122437E3}");
QX_DEFINE_IID(IKytSimModelRun, "{3F0B6D21-7C4E-4A58-9E13-5B2D8A6C4F70}");
QX_DEFINE_IID(IKytSimModelRun2, "{5A8C2E17-94B3-4D6F-8C1A-2E7B9D3F6A40}");
QX_DEFINE_IID(IKytSimModelRun3, "{B2E4D9A6-3C71-4F08-9A5E-6D1C8F2B7E93}");
QX_DEFINE_CLSID(KytSimModel, "{C93BA845-3534-4310-9BF0-D15ED241D767}");
