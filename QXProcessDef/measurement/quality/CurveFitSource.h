#pragma once
// Where the histogram gets its curve-fitting component: by default through
// the creation library (CLSID_CurveFit, in-process). Tests may put a maker
// of their own in its place.
#include "curvefit/ICurveFit.h"

using QXCurveFitMaker = HRESULT (*)(ICurveFit** out);

// The maker in use; null restores the creation library.
void SetCurveFitMaker(QXCurveFitMaker maker);
// A new component into *out (null on failure).
HRESULT CreateCurveFit(ICurveFit** out);
