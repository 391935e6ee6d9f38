/*
 * Hands each command offered to a stub manager to one process-wide trace callback, if one is set,
 * and then answers E_NOTIMPL.
 */
#include "CommandManagers.h"

#include <utility>

namespace qx::frame {
namespace {
// Being local to a function, the trace is constructed at first use, before anything can set it.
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

HRESULT CCommandManagerStub::HandleMenuCommand(int command) {
  qx::frame::TraceCommand(m_owner, m_name, "Handle", command);
  return E_NOTIMPL;
}

HRESULT CCommandManagerStub::UpdateUIHandler(int command, int* /*flags*/) {
  qx::frame::TraceCommand(m_owner, m_name, "Update", command);
  return E_NOTIMPL;
}
