#include "model/CFeatData.h"
#include "tolerance/CGdtTolerance.h"

HRESULT CGdtTolerance::LoadFromModel() { return E_FAIL; }
