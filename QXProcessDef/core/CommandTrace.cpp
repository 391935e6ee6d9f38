/*
 * Holds one process-wide observer in a function-local static, built on first use; while it is
 * empty, TraceCommand does nothing.
 */
#include "core/CommandTrace.h"

#include <utility>

namespace qx::frame {
namespace {
CommandTrace& Trace() {
  static CommandTrace trace;
  return trace;
}
}  // namespace

void SetCommandTrace(CommandTrace trace) { Trace() = std::move(trace); }

void TraceCommand(IQXProcessDefMgr* owner, const char* manager, const char* kind, int command) {
  if (Trace()) Trace()(owner, manager, kind, command);
}
}  // namespace qx::frame
