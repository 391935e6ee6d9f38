#pragma once
// What every command manager reports as it is offered a command: the trace
// the tests observe. The managers themselves are the frame's.
#include <functional>

#include "core/QXProcessDefInterfaces.h"

namespace qx::frame {
// Observes which manager of which owner is offered which command (tests);
// "Handle" or "Update" as the kind. Empty to stop.
using CommandTrace =
    std::function<void(IQXProcessDefMgr* owner, const char* manager, const char* kind, int command)>;
void SetCommandTrace(CommandTrace trace);
void TraceCommand(IQXProcessDefMgr* owner, const char* manager, const char* kind, int command);
}  // namespace qx::frame
