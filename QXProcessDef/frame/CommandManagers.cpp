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

// Nothing runs and no model exists: there is nothing to end or free.
HRESULT CAnimationMgr::ReleaseSimulationModel(LONG) { return S_OK; }
HRESULT CAnimationMgr::NotifyAnimationCleanUp() { return S_OK; }
HRESULT CAnimationMgr::NotifyAnimationFreeSim() { return S_OK; }
HRESULT CAnimationMgr::StoreResults() { return E_NOTIMPL; }
HRESULT CAnimationMgr::ReportSimulationProblems(LONG) { return E_NOTIMPL; }

namespace {
HRESULT NoModel(LONG* exists, int* mcRuns, LONG* done) {
  if (!exists || !mcRuns || !done) return E_POINTER;
  *exists = 0;
  *mcRuns = 0;
  *done = 0;
  return S_OK;
}
}  // namespace

HRESULT CAnimationMgr::CheckSimModelState(LONG* exists, int* mcRuns, LONG* hlmDone) {
  return NoModel(exists, mcRuns, hlmDone);
}
HRESULT CAnimationMgr::CheckSimModelMeanShiftState(LONG* exists, int* mcRuns, LONG* meanShiftDone) {
  return NoModel(exists, mcRuns, meanShiftDone);
}
