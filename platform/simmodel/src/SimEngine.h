#pragma once
// The model's inner working: inputs, measurements and their coefficients,
// the sampling loop and the HLM and mean-shift analyses.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "com/ptr.h"
#include "procmodel/procmodel.h"
#include "stats/CMeasureStatistics.h"

namespace qx::simmodel {

class SimEngine {
 public:
  SimEngine() = default;
};

}  // namespace qx::simmodel
