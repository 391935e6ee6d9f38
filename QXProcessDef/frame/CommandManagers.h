#pragma once
// The six command managers, in the order every command is offered to them.
// The feature creation tool is picking's, the animation manager is the
// simulation subsystem's own, the node creation tool the model's, the
// quality-data and point-cloud tools measurement's. Until their
// subsystems build them, the rest claim no command and set no state bit:
// HandleMenuCommand and UpdateUIHandler answer E_NOTIMPL and leave the flags
// as handed in.
#include <functional>

#include "com/ptr.h"
#include "QXProcessDefBase.h"
#include "QXProcessDefInterfaces.h"
#include "model/CNodeCreateTool.h"
#include "picking/CFeatureCreateTool.h"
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

// Keeps the owner as a plain pointer (it outlives the manager) and the view
// with a counted reference.
class CCommandManagerStub : public CQXProcessDefBase {
 public:
  CCommandManagerStub(const char* name, IQXProcessDefMgr* owner, IProcessViewManager* view)
      : m_name(name), m_owner(owner), m_view(view) {}
  HRESULT HandleMenuCommand(int command);
  HRESULT UpdateUIHandler(int command, int* flags);
  IQXProcessDefMgr* Owner() const { return m_owner; }
  IProcessViewManager* View() const { return m_view; }

 private:
  const char* m_name;
  IQXProcessDefMgr* m_owner;
  CComPtr<IProcessViewManager> m_view;
};

class CMeasurementTool : public CCommandManagerStub {
 public:
  CMeasurementTool(IQXProcessDefMgr* owner, IProcessViewManager* view)
      : CCommandManagerStub("CMeasurementTool", owner, view) {}
};

