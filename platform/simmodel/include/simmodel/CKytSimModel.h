#pragma once
// CKytSimModel: the simulation model (CLSID_KytSimModel), a first-order
// stack of the document's tolerances sampled with a seeded generator.
//
// Inputs, the first tolerance of each kind on a feature: location
// tolerances of measured points and planes, along the measurement; form
// tolerances of the two planes that seat a part (the part moves along the
// target plane's normal and carries what sits on it); size tolerances of
// pins, holes and slots (pattern members fall back to the pattern's). Every
// other tolerance of those features is named in the problems. Assembly and
// kinematic operations seat and fit alike where their constraints make the
// same contact. Each input is normal over the root's tolerance sigma range
// unless its feature overrides it, and drawn at the ends of its range when
// the root asks for extreme simulations. A sample draws every input once,
// evaluates every measurement and checks every pin that fits against its
// hole or slot; a pin larger than its hole rejects the sample unless the
// root accepts interference builds.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "com/object.h"
#include "simmodel/IKytSimModel.h"

namespace qx::simmodel {
class SimEngine;
}

class CKytSimModel : public qx::ComObject<IKytSimModel5, IKytSimModelRun3> {
  QX_BEGIN_INTERFACE_MAP(CKytSimModel)
  QX_INTERFACE_ENTRY(IKytSimModel5)
  QX_INTERFACE_ENTRY2(IKytSimModel, IKytSimModel5)
  QX_INTERFACE_ENTRY2(IKytSimModel2, IKytSimModel5)
  QX_INTERFACE_ENTRY2(IKytSimModel3, IKytSimModel5)
  QX_INTERFACE_ENTRY2(IKytSimModel4, IKytSimModel5)
  QX_INTERFACE_ENTRY(IKytSimModelRun3)
  QX_INTERFACE_ENTRY2(IKytSimModelRun2, IKytSimModelRun3)
  QX_INTERFACE_ENTRY2(IKytSimModelRun, IKytSimModelRun3)
  QX_END_INTERFACE_MAP()

 public:
  // The generator's seed until the host sets another.
  static constexpr std::uint64_t kDefaultSeed = 5489;

  CKytSimModel();
  ~CKytSimModel() override;

  // IKytSimModel
  HRESULT Init(IAPDocument* document, IAPNode* root) override;
  HRESULT GetMeasurementStatistics(IAPMeasurementOperation* measurement, IMeasureStatistics** statistics) override;
  HRESULT GetNumberSimulations(int* count) override;
  HRESULT WasHlmAnalysisPerformed(long* performed) override;
  HRESULT GetMeasurementHlmContributors(IAPMeasurementOperation* measurement, int* count, IAPPointerList* list,
                                        double** percent) override;
  // IKytSimModel2
  HRESULT GetInterferenceAssemblyOperations(IAPPointerList* list, int* count) override;
  HRESULT GetAssemblyOperationInterferenceCount(IAPAssemblyOperation* operation, int* count) override;
  HRESULT GetNumberAcceptedSimulations(int* count) override;
  HRESULT GetHlmInterferenceInputs(IAPPointerList* list, int* count) override;
  // IKytSimModel3
  HRESULT GetCustomMeasurementStatistics(IAPCustomOperation* operation, IMeasureStatistics** statistics) override;
  HRESULT GetCustomMeasurementHlmContributors(IAPCustomOperation* operation, int* count, IAPPointerList* list,
                                              double** percent) override;
  // IKytSimModel4
  HRESULT GetMeasurementHlmValue(IAPMeasurementOperation* measurement, double* value) override;
  HRESULT GetCustomMeasurementHlmValue(IAPCustomOperation* operation, double* value) override;
  // IKytSimModel5
  HRESULT WasMeanShiftAnalysisPerformed(long* performed) override;
  HRESULT GetMeasurementMeanShiftContributors(IAPMeasurementOperation* measurement, int* count, IAPPointerList* list,
                                              double** percent) override;
  HRESULT GetMeasurementMeanShiftValue(IAPMeasurementOperation* measurement, double* value) override;
  HRESULT GetMeasurementMeanShiftValue2(IAPMeasurementOperation* measurement, double* value) override;
  // IKytSimModelRun
  HRESULT RunSimulations(int count) override;
  HRESULT RunHlmAnalysis() override;
  HRESULT RunMeanShiftAnalysis() override;
  HRESULT GetMeasurementNominal(IAPMeasurementOperation* measurement, double* nominal) override;
  HRESULT GetMeasurementHlmMedian(IAPMeasurementOperation* measurement, double* median) override;
  // IKytSimModelRun2
  HRESULT GetNumProblems(int* count) override;
  HRESULT GetProblem(int index, const char** text) override;
  HRESULT GetMeasurementProblem(IAPMeasurementOperation* measurement, const char** why) override;
  // IKytSimModelRun3
  HRESULT GetProcessFingerprint(IAPDocument* document, IAPNode* root, unsigned long long* fingerprint) override;

  // Host side: the seed of the next Init (the generator restarts there),
  // and the highest IKytSimModel version answered (1 to 5).
  void SetSeed(std::uint64_t seed) { seed_ = seed; }
  void SetLevel(int level) { level_ = level; }
  int Level() const { return level_; }

 private:
  std::uint64_t seed_ = kDefaultSeed;
  int level_ = 5;
  std::unique_ptr<qx::simmodel::SimEngine> engine_;
};

// The model as the creation library makes it: it answers the versions up to
// its level.
class CKytSimModelObject final : public CKytSimModel {
 public:
  void* FindInterface(REFIID iid) noexcept override;
};

// Serves CLSID_KytSimModel in this process through the creation library.
HRESULT RegisterKytSimModel();
HRESULT RevokeKytSimModel();

namespace qx::simmodel {
// The journal of model calls ("IKytSimModel::Init" and so on, with their
// arguments) and fault injection: the nth call of a method from the arming
// fails with hr and changes nothing. Process-wide; off until enabled.
void EnableJournal(bool on);
void ClearJournal();
std::string JournalText();
void InjectFault(std::string_view method, int nth, HRESULT hr);
void ClearFaults();

// Host side: the seed and level every model made from now on starts with.
void SetDefaultSeed(std::uint64_t seed);
void SetDefaultLevel(int level);
}  // namespace qx::simmodel
