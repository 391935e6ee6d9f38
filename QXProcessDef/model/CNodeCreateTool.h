#pragma once
// The element mode of the element toolbar (a toggle) and, while it is on,
// the creation of part, assembly and fixture nodes under the selected
// assembly. The new nodes carry their type's default texts.
#include "com/ptr.h"
#include "core/QXProcessDefBase.h"
#include "core/QXProcessDefInterfaces.h"

class CNodeCreateTool : public CQXProcessDefBase {
 public:
  enum : int {
    kCreatePart = 32890,
    kCreateAssembly = 32891,
    kCreateFixture = 32892,
    kElementMode = 32905,
  };

  // The owner outlives the tool and is kept without a reference.
  CNodeCreateTool(IQXProcessDefMgr* owner, IProcessViewManager* view);
  ~CNodeCreateTool() override;

  // Only adds bits: 0x01 enabled, 0x10 pressed.
  HRESULT UpdateUIHandler(int commandId, int* flags);
  HRESULT HandleMenuCommand(int commandId);

  int IsActive() const { return m_bActive; }

 private:
  CComPtr<IProcessViewManager> m_view;
  IQXProcessDefMgr* m_owner;
  int m_bActive = 0;
};
