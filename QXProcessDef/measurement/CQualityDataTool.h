#pragma once
// The "Quality Data" toolbar: switches the view's quality-data mode, shows
// and hides the SPC annotations with the document's annotation kinds and
// XYZ report flags, and opens the simulation preferences.
#include "com/ptr.h"
#include "core/QXProcessDefBase.h"
#include "core/QXProcessDefInterfaces.h"

class CQualityDataTool : public CQXProcessDefBase {
 public:
  enum : int { kQualityData = 32975, kShowHide = 32971, kPreferences = 32972 };

  // The owner outlives the tool and is kept without a reference.
  CQualityDataTool(IQXProcessDefMgr* owner, IProcessViewManager* view);
  ~CQualityDataTool() override;

  // Only adds bits: 0x01 enabled, 0x10 checked.
  HRESULT UpdateUIHandler(int commandId, int* flags);
  HRESULT HandleMenuCommand(int commandId);

  bool IsActive() const { return m_qualityDataActive; }
  bool IsShown() const { return m_qualityDataShown; }

 private:
  HRESULT ToggleMode();
  HRESULT ToggleShown();

  CComPtr<IProcessViewManager> m_view;
  IQXProcessDefMgr* m_owner;
  bool m_qualityDataShown = false;
  bool m_qualityDataActive = false;
};
