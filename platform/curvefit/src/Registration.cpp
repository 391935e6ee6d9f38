/*
 * Serves the CCurveFit class object under CLSID_CurveFit and withdraws it.
 */
#include "com/creation.h"
#include "curvefit/CurveFit.h"

HRESULT RegisterCurveFit() { return qx::RegisterClass<CCurveFit>(CLSID_CurveFit); }
HRESULT RevokeCurveFit() { return qx::RevokeClassObject(CLSID_CurveFit); }
