/*
 * Answers a toolbar's menu queries and runs its commands by passing them to the manager behind
 * m_owner. Refresh copies the manager's yes-or-no answers into the member flags; UpdateUIHandler
 * turns them into bits, and HandleMenuCommand acts on the manager and then reads the answers again
 * where they may have changed. The on/off switch is kept in this object alone, while the two check
 * states are also written back to the manager.
 */
#include "measurement/CPointCloudTool.h"

#include "common/ComObjects.h"
#include "core/CommandTrace.h"
#include "procmodel/nodes.h"

namespace {
using qx::As;

// One query; a failed call answers "no".
bool Ask(IQXProcessDefMgr5* mgr, HRESULT (IQXProcessDefMgr5::*query)(int*)) {
  int answer = 0;
  // Only a succeeded call that answers exactly 1 is a yes; 2 or -1 reads as no.
  return SUCCEEDED((mgr->*query)(&answer)) && answer == 1;
}
}  // namespace

CPointCloudTool::CPointCloudTool(IQXProcessDefMgr* owner, IProcessViewManager* view)
    : m_view(view), m_owner(owner) {}

CPointCloudTool::~CPointCloudTool() = default;

// A caller that has just flipped a check state passes withChecks as false, because a full read
// would replace the flip with the manager's answer before WriteChecks sends it.
void CPointCloudTool::Refresh(IQXProcessDefMgr5* mgr, bool withChecks) {
  m_openEnabled = Ask(mgr, &IQXProcessDefMgr5::isReadScanMenuItemEnabled);
  m_cycleEnabled = Ask(mgr, &IQXProcessDefMgr5::isViewScanMenuItemEnabled);
  m_deleteEnabled = Ask(mgr, &IQXProcessDefMgr5::isDeleteScanMenuItemEnabled);
  m_showEnabled = Ask(mgr, &IQXProcessDefMgr5::isShowScanMenuItemEnabled);
  m_normalEnabled = Ask(mgr, &IQXProcessDefMgr5::isScanNormalMenuItemEnabled);
  if (!withChecks) return;
  m_showChecked = Ask(mgr, &IQXProcessDefMgr5::isShowScanChecked);
  m_normalChecked = Ask(mgr, &IQXProcessDefMgr5::isScanNormalChecked);
}

void CPointCloudTool::WriteChecks(IQXProcessDefMgr5* mgr) {
  mgr->SetShowScanCheck(m_showChecked ? 1 : 0);
  mgr->SetScanNormalCheck(m_normalChecked ? 1 : 0);
}

HRESULT CPointCloudTool::UpdateUIHandler(int commandId, int* flags) {
  qx::frame::TraceCommand(m_owner, "CPointCloudTool", "Update", commandId);
  if (!flags) return E_POINTER;
  // Done before the selection is looked at: starting from flags of 0, the switch gives 0x01 with
  // the tools off and 0x11 with them on.
  if (commandId == kEnable) {
    *flags |= 0x01;
    if (m_toolsEnabled) *flags |= 0x10;
  }
  if (!m_toolsEnabled) return S_OK;
  CComPtr<IAPElement> selected;
  if (!m_owner || FAILED(m_owner->GetSelectedElement(&selected)) || !selected) return E_FAIL;
  // A selected element that is no part is not an error; the part commands just gain no bits.
  if (!As<IAPPart>(selected.p)) return S_OK;
  CComPtr<IQXProcessDefMgr5> mgr = As<IQXProcessDefMgr5>(m_owner);
  if (!mgr) return E_FAIL;
  Refresh(mgr, true);
  switch (commandId) {
    case kCycle:
      if (m_cycleEnabled) *flags |= 0x01;
      break;
    case kOpen:
      if (m_openEnabled) *flags |= 0x01;
      break;
    case kDelete:
      if (m_deleteEnabled) *flags |= 0x01;
      break;
    case kPreferences:
      *flags |= 0x01;
      break;
    case kShow:
      if (m_showEnabled) {
        *flags |= 0x01;
        if (Ask(mgr, &IQXProcessDefMgr5::isShowScanChecked)) *flags |= 0x10;
      }
      break;
    case kNormals:
      if (m_normalEnabled) {
        *flags |= 0x01;
        if (Ask(mgr, &IQXProcessDefMgr5::isScanNormalChecked)) *flags |= 0x10;
      }
      break;
    default:
      break;
  }
  return S_OK;
}

HRESULT CPointCloudTool::HandleMenuCommand(int commandId) {
  qx::frame::TraceCommand(m_owner, "CPointCloudTool", "Handle", commandId);
  CComPtr<IQXProcessDefMgr5> mgr = As<IQXProcessDefMgr5>(m_owner);
  if (!mgr) return E_FAIL;
  // Read first, so that the flips below start from the manager's current check states.
  Refresh(mgr, true);
  switch (commandId) {
    case kEnable:
      m_toolsEnabled = !m_toolsEnabled;
      break;
    case kOpen:
      if (FAILED(mgr->ReadScanPoint())) return E_FAIL;
      Refresh(mgr, true);
      break;
    case kCycle:
      if (FAILED(mgr->ViewScanPoint())) return E_FAIL;
      Refresh(mgr, true);
      break;
    case kDelete:
      if (FAILED(mgr->DeleteScanPoint())) return E_FAIL;
      Refresh(mgr, true);
      break;
    case kShow:
      // The flip survives the partial Refresh and is then written out: false becomes true and
      // SetShowScanCheck gets 1. When ShowScanPoint fails nothing is written, and the next full
      // Refresh replaces the flipped value.
      m_showChecked = !m_showChecked;
      if (FAILED(mgr->ShowScanPoint())) return E_FAIL;
      Refresh(mgr, false);
      WriteChecks(mgr);
      break;
    case kNormals:
      m_normalChecked = !m_normalChecked;
      if (FAILED(mgr->ShowScanPointNormal())) return E_FAIL;
      Refresh(mgr, false);
      WriteChecks(mgr);
      break;
    case kPreferences:
      if (FAILED(mgr->DisplayGlobalScanPointPrefs())) return E_FAIL;
      break;
    default:
      break;
  }
  return S_OK;
}
