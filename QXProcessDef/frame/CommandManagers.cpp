#include "CommandManagers.h"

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

HRESULT CCommandManagerStub::HandleMenuCommand(int command) {
  qx::frame::TraceCommand(m_owner, m_name, "Handle", command);
  return E_NOTIMPL;
}

HRESULT CCommandManagerStub::UpdateUIHandler(int command, int* /*flags*/) {
  qx::frame::TraceCommand(m_owner, m_name, "Update", command);
  return E_NOTIMPL;
}

IMPLEMENT_DYNAMIC(CAnimationMgr, CQXProcessDefBase)

HRESULT CAnimationMgr::ReleaseSimulationModel(LONG) { return E_NOTIMPL; }
HRESULT CAnimationMgr::NotifyAnimationCleanUp() { return E_NOTIMPL; }
HRESULT CAnimationMgr::NotifyAnimationFreeSim() { return E_NOTIMPL; }
HRESULT CAnimationMgr::StoreResults() { return E_NOTIMPL; }
HRESULT CAnimationMgr::ReportSimulationProblems(LONG) { return E_NOTIMPL; }
HRESULT CAnimationMgr::CheckSimModelState(LONG*, int*, LONG*) { return E_NOTIMPL; }
HRESULT CAnimationMgr::CheckSimModelMeanShiftState(LONG*, int*, LONG*) { return E_NOTIMPL; }
