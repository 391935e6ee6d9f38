#pragma once
// The six command managers, in the order every command is offered to them.
// The feature creation tool is picking's, the animation manager is the
// simulation subsystem's own, the node creation tool the model's, the
// measurement, quality-data and point-cloud tools measurement's.
#include "com/ptr.h"
#include "core/CommandTrace.h"
#include "core/QXProcessDefBase.h"
#include "core/QXProcessDefInterfaces.h"
#include "measurement/CMeasurementTool.h"
#include "measurement/CPointCloudTool.h"
#include "measurement/CQualityDataTool.h"
#include "model/CNodeCreateTool.h"
#include "picking/CFeatureCreateTool.h"
#include "simulation/CAnimationMgr.h"
