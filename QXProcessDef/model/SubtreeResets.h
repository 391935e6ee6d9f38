#pragma once
// Edits of every node of a subtree: each node is visited whatever failed
// before it, and the failure told after the walk.
#include "procmodel/procmodel.h"

namespace qx::model {

// Empties the stored values and result entries (the HLM contributors) of
// every measurement and custom operation below node (measurements below
// parts, in group nodes and anywhere else); false when any part of the
// subtree failed.
bool DeleteStoredResults(IAPDocument* document, IAPNode* node);
// Every feature below node (in patterns, below group nodes and below other
// features too) back to the global simulation preference; false when any
// of them (or any child) could not be reached or reset.
bool ResetToleranceSimulationMode(IAPDocument* document, IAPNode* node);

}  // namespace qx::model
