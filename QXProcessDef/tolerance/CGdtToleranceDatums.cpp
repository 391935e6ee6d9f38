#include "model/CFeatData.h"
#include "tolerance/CGdtTolerance.h"

HRESULT CGdtTolerance::FindOrCreateDatum(IAPPart*, CString, IAPDatum** datum) {
  *datum = nullptr;
  return E_FAIL;
}
HRESULT CGdtTolerance::FindMatchingDrf(IAPPart*, IAPDrf** drf, BOOL, int*, IAPDatum*, int, IAPDatum*, int, IAPDatum*,
                                       int, IAPDatum*, int, IAPDatum*, int, IAPDatum*, int) {
  *drf = nullptr;
  return E_FAIL;
}
int CGdtTolerance::GetDatumKind(CString, IAPPart*) { return 0; }
void CGdtTolerance::ClearSelfDatums() { m_selfDatums.clear(); }
void CGdtTolerance::CollectSelfDatums(IAPPart*) { m_selfDatums.clear(); }
int CGdtTolerance::IsDatumAllowed(IAPDatum*) const { return 1; }
