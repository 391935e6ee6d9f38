/*
 * Creates curve-fit components through a replaceable maker pointer shared by all callers, or
 * through the creation library while that pointer is null.
 */
#include "measurement/quality/CurveFitSource.h"

#include "com/creation.h"

namespace {
QXCurveFitMaker g_maker = nullptr;
}

void SetCurveFitMaker(QXCurveFitMaker maker) { g_maker = maker; }

HRESULT CreateCurveFit(ICurveFit** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (g_maker != nullptr) return g_maker(out);
  return QORCoCreateInstance(CLSID_CurveFit, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_ICurveFit,
                             reinterpret_cast<void**>(out));
}
