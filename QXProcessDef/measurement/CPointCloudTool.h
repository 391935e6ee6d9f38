#pragma once
// The "Point Cloud" toolbar: mirrors the point-cloud items of the selected
// part's context menu and runs them through the manager, behind a switch
// of its own.
#include "com/ptr.h"
#include "core/QXProcessDefBase.h"
#include "core/QXProcessDefInterfaces.h"

class CPointCloudTool : public CQXProcessDefBase {
 public:
  enum : int {
    kCycle = 33002,
    kEnable = 33003,
    kShow = 33004,
    kNormals = 33005,
    kPreferences = 33006,
    kOpen = 33007,
    kDelete = 33008,
  };

  // The owner outlives the tool and is kept without a reference.
  CPointCloudTool(IQXProcessDefMgr* owner, IProcessViewManager* view);
  ~CPointCloudTool() override;

  // Only adds bits: 0x01 enabled, 0x10 checked. E_FAIL (no bits) without a
  // selected element while the tools are on.
  HRESULT UpdateUIHandler(int commandId, int* flags);
  HRESULT HandleMenuCommand(int commandId);

  bool ToolsEnabled() const { return m_toolsEnabled; }

 private:
  // The manager's answers; the enabled rows only, or all seven.
  void Refresh(IQXProcessDefMgr5* mgr, bool withChecks);
  void WriteChecks(IQXProcessDefMgr5* mgr);

  CComPtr<IProcessViewManager> m_view;
  IQXProcessDefMgr* m_owner;
  bool m_toolsEnabled = false;
  bool m_openEnabled = false;
  bool m_showEnabled = false;
  bool m_showChecked = false;
  bool m_cycleEnabled = false;
  bool m_normalEnabled = false;
  bool m_normalChecked = false;
  bool m_deleteEnabled = false;
};
