#pragma once
// What a measurement's record holds of a run, as every display of it asks:
// the tree before it draws, the process view as it reads the record. A run
// whose HLM or mean shifts came out exactly 0 with no contributors is not
// told from none: the record keeps no mark of its own for them.
#include "com/ptr.h"
#include "procmodel/nodes.h"

namespace qx::procmodel {

struct HeldResults {
  bool values = false;     // sample values (the stored-values flag)
  bool hlm = false;        // an HLM value, or HLM contributors
  bool meanShift = false;  // either mean shift, or mean-shift contributors
};

// Of a measurement or custom measurement operation; nothing of any other
// element. A custom operation holds no mean shift but its contributors.
inline HeldResults HeldResultsOf(IUnknown* operation) {
  HeldResults held;
  auto common = [&held](auto* op) {
    int stored = 0, contributors = 0;
    op->GetResults(&stored);
    op->GetNumHlmContributors(&contributors);
    held.values = stored != 0;
    held.hlm = contributors > 0;
  };
  if (CComQIPtr<IAPMeasurementOperation2> m(operation); m) {
    common(m.p);
    double hlm = 0;
    if (CComQIPtr<IAPMeasurementOperation3> m3(operation); m3 && SUCCEEDED(m3->GetHlmValue(&hlm)))
      held.hlm = held.hlm || hlm != 0;
    if (CComQIPtr<IAPMeasurementOperation4> m4(operation); m4) {
      double shift = 0, shift2 = 0;
      int contributors = 0;
      m4->GetMeanShiftValue(&shift);
      m4->GetMeanShiftValue2(&shift2);
      m4->GetNumMeanShiftContributors(&contributors);
      held.meanShift = shift != 0 || shift2 != 0 || contributors > 0;
    }
  } else if (CComQIPtr<IAPCustomOperation2> c(operation); c) {
    common(c.p);
    double hlm = 0;
    if (CComQIPtr<IAPCustomOperation3> c3(operation); c3) {
      int contributors = 0;
      if (SUCCEEDED(c3->GetHlmValue(&hlm))) held.hlm = held.hlm || hlm != 0;
      c3->GetNumMeanShiftContributors(&contributors);
      held.meanShift = contributors > 0;
    }
  }
  return held;
}

}  // namespace qx::procmodel
