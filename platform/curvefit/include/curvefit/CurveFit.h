#pragma once
// CCurveFit: the curve-fitting component (CLSID_CurveFit, ICurveFit), a
// Pearson-system fit through PearsonFit.
#include "com/object.h"
#include "curvefit/ICurveFit.h"
#include "curvefit/PearsonFit.h"

class CCurveFit : public qx::ComObject<ICurveFit> {
  QX_BEGIN_INTERFACE_MAP(CCurveFit)
  QX_INTERFACE_ENTRY(ICurveFit)
  QX_END_INTERFACE_MAP()

 public:
  HRESULT GetDescription(long n, long flag, char* text) override;
  HRESULT GetPercentiles(double p1, double p2, double* x1, double* x2) override;
  HRESULT GetCumulative(double* fraction, double x) override;
  HRESULT GetDensity(double* density, double x) override;
  HRESULT SetMoments(double mean, double sd, double skew, double kurt) override;
  HRESULT SetSampleSize(long n) override;

 private:
  qx::PearsonFit fit_;
  long sampleSize_ = 0;
};

// Serves CLSID_CurveFit in this process through the creation library.
HRESULT RegisterCurveFit();
HRESULT RevokeCurveFit();
