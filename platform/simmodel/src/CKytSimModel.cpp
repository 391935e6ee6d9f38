#include "simmodel/CKytSimModel.h"

#include "SimEngine.h"
#include "com/creation.h"

CKytSimModel::CKytSimModel() = default;
CKytSimModel::~CKytSimModel() = default;

HRESULT CKytSimModel::Init(IAPDocument* /*document*/, IAPNode* /*root*/) { return E_NOTIMPL; }
HRESULT CKytSimModel::GetMeasurementStatistics(IAPMeasurementOperation* /*measurement*/, IMeasureStatistics** /*statistics*/) { return E_NOTIMPL; }
HRESULT CKytSimModel::GetNumberSimulations(int* /*count*/) { return E_NOTIMPL; }
HRESULT CKytSimModel::WasHlmAnalysisPerformed(long* /*performed*/) { return E_NOTIMPL; }
HRESULT CKytSimModel::GetMeasurementHlmContributors(IAPMeasurementOperation* /*measurement*/, int* /*count*/, IAPPointerList* /*list*/, double** /*percent*/) { return E_NOTIMPL; }
HRESULT CKytSimModel::GetInterferenceAssemblyOperations(IAPPointerList* /*list*/, int* /*count*/) { return E_NOTIMPL; }
HRESULT CKytSimModel::GetAssemblyOperationInterferenceCount(IAPAssemblyOperation* /*operation*/, int* /*count*/) { return E_NOTIMPL; }
HRESULT CKytSimModel::GetNumberAcceptedSimulations(int* /*count*/) { return E_NOTIMPL; }
HRESULT CKytSimModel::GetHlmInterferenceInputs(IAPPointerList* /*list*/, int* /*count*/) { return E_NOTIMPL; }
HRESULT CKytSimModel::GetCustomMeasurementStatistics(IAPCustomOperation* /*operation*/, IMeasureStatistics** /*statistics*/) { return E_NOTIMPL; }
HRESULT CKytSimModel::GetCustomMeasurementHlmContributors(IAPCustomOperation* /*operation*/, int* /*count*/, IAPPointerList* /*list*/, double** /*percent*/) { return E_NOTIMPL; }
HRESULT CKytSimModel::GetMeasurementHlmValue(IAPMeasurementOperation* /*measurement*/, double* /*value*/) { return E_NOTIMPL; }
HRESULT CKytSimModel::GetCustomMeasurementHlmValue(IAPCustomOperation* /*operation*/, double* /*value*/) { return E_NOTIMPL; }
HRESULT CKytSimModel::WasMeanShiftAnalysisPerformed(long* /*performed*/) { return E_NOTIMPL; }
HRESULT CKytSimModel::GetMeasurementMeanShiftContributors(IAPMeasurementOperation* /*measurement*/, int* /*count*/, IAPPointerList* /*list*/, double** /*percent*/) { return E_NOTIMPL; }
HRESULT CKytSimModel::GetMeasurementMeanShiftValue(IAPMeasurementOperation* /*measurement*/, double* /*value*/) { return E_NOTIMPL; }
HRESULT CKytSimModel::GetMeasurementMeanShiftValue2(IAPMeasurementOperation* /*measurement*/, double* /*value*/) { return E_NOTIMPL; }
HRESULT CKytSimModel::RunSimulations(int /*count*/) { return E_NOTIMPL; }
HRESULT CKytSimModel::RunHlmAnalysis() { return E_NOTIMPL; }
HRESULT CKytSimModel::RunMeanShiftAnalysis() { return E_NOTIMPL; }
HRESULT CKytSimModel::GetMeasurementNominal(IAPMeasurementOperation* /*measurement*/, double* /*nominal*/) { return E_NOTIMPL; }

void* CKytSimModelObject::FindInterface(REFIID iid) noexcept {
  static const IID* const versions[] = {&IID_IKytSimModel2, &IID_IKytSimModel3, &IID_IKytSimModel4,
                                        &IID_IKytSimModel5};
  for (int v = 2; v <= 5; ++v)
    if (iid == *versions[v - 2] && v > Level()) return nullptr;
  return CKytSimModel::FindInterface(iid);
}

HRESULT RegisterKytSimModel() { return qx::RegisterClass<CKytSimModelObject>(CLSID_KytSimModel); }
HRESULT RevokeKytSimModel() { return qx::RevokeClassObject(CLSID_KytSimModel); }
