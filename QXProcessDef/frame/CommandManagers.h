#pragma once
// The six command managers, in the order every command is offered to them.
// The feature creation tool is picking's, the animation manager is the
// simulation subsystem's own, the node creation tool the model's, the
// measurement, quality-data and point-cloud tools measurement's.
#include <functional>

#include "com/ptr.h"
#include "QXProcessDefBase.h"
#include "QXProcessDefInterfaces.h"
#include "model/CNodeCreateTool.h"
#include "picking/CFeatureCreateTool.h"
#include "measurement/CMeasurementTool.h"
#include "measurement/CPointCloudTool.h"
#include "measurement/CQualityDataTool.h"
#include "simulation/CAnimationMgr.h"

namespace qx::frame {
// Observes which manager of which owner is offered which command (tests);
// "Handle" or "Update" as the kind. Empty to stop.
using CommandTrace =
    std::function<void(IQXProcessDefMgr* owner, const char* manager, const char* kind, int command)>;
void SetCommandTrace(CommandTrace trace);
void TraceCommand(IQXProcessDefMgr* owner, const char* manager, const char* kind, int command);
}  // namespace qx::frame
