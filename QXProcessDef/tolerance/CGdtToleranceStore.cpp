#include "model/CFeatData.h"
#include "tolerance/CGdtTolerance.h"

HRESULT CGdtTolerance::StoreToModel() { return E_FAIL; }
