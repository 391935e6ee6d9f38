#pragma once
// A feature's size tolerance (category 4): minimum, maximum and the size type
// (1 bilateral, 2 plus/minus, 3 limits, 4 none chosen). In the bilateral
// form the minimum is held as a magnitude.
#include "tolerance/CTolerance.h"

class CSizeTolerance : public CTolerance {
 public:
  CSizeTolerance() = default;
  CSizeTolerance(CFeatData* owner, int category);
  // Loads from the tolerance of ownerElement; owner is the feature object
  // of that element, through which later stores work.
  CSizeTolerance(IAPTolerance* source, IProcessViewManager* view, IAPElement* ownerElement, int category,
                 CFeatData* owner);
  CSizeTolerance(double min, double max);
  ~CSizeTolerance() override = default;

  HRESULT LoadFromModel() override;
  HRESULT Clone(CTolerance** out) override;
  HRESULT CloneWithDatums(CTolerance** out) override;
  HRESULT StoreToModel() override;
  CString GetDescription() override;

  int SetLimits(double min, double max);
  int GetLimits(double* min, double* max) const;

  double m_max = 0.0;
  double m_min = 0.0;

 private:
  HRESULT LoadFrom(IAPElement* element);
  HRESULT WriteValues();
};
