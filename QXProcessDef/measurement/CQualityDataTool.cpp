/*
 * Drives a quality-data display in the view through two flags, one for the mode and one for the
 * annotations shown within it. UpdateUIHandler derives the menu bits from these flags alone,
 * without asking the view. HandleMenuCommand changes them through ToggleMode and ToggleShown,
 * which fetch IProcessViewManager4 from the view before touching either flag, so a view without
 * that interface leaves both as they were.
 */
#include "measurement/CQualityDataTool.h"

#include <algorithm>

#include "afx/wnd.h"
#include "common/ComObjects.h"
#include "core/CommandTrace.h"
#include "host/processview.h"

namespace {
using qx::As;

// Annotation kinds the display draws for SPC measurements.
enum : int { kBoxWhisker = 1, kControlChart = 2, kProcess = 3, kHistogram = 4 };
}  // namespace

CQualityDataTool::CQualityDataTool(IQXProcessDefMgr* owner, IProcessViewManager* view)
    : m_view(view), m_owner(owner) {}

CQualityDataTool::~CQualityDataTool() = default;

HRESULT CQualityDataTool::UpdateUIHandler(int commandId, int* flags) {
  qx::frame::TraceCommand(m_owner, "CQualityDataTool", "Update", commandId);
  if (!flags) return E_POINTER;
  // With flags of 0 and the mode just switched on, kQualityData gives 0x11, kShowHide 0x01 and
  // kPreferences 0x01; once the annotations are shown, kShowHide gives 0x11 and kPreferences stays
  // 0.
  switch (commandId) {
    case kQualityData:
      *flags |= 0x01;
      if (m_qualityDataActive) *flags |= 0x10;
      break;
    case kShowHide:
      if (m_qualityDataActive) *flags |= 0x01;
      if (m_qualityDataActive && m_qualityDataShown) *flags |= 0x10;
      break;
    case kPreferences:
      if (!m_qualityDataShown) *flags |= 0x01;
      break;
    default:
      break;
  }
  return S_OK;
}

HRESULT CQualityDataTool::HandleMenuCommand(int commandId) {
  qx::frame::TraceCommand(m_owner, "CQualityDataTool", "Handle", commandId);
  switch (commandId) {
    case kQualityData:
      return ToggleMode();
    case kShowHide:
      return ToggleShown();
    case kPreferences:
      return m_owner ? m_owner->DisplayGlobalSimPrefs() : E_FAIL;
    default:
      return S_OK;
  }
}

HRESULT CQualityDataTool::ToggleMode() {
  // Scoped, so the cursor comes back on the failing paths too.
  [[maybe_unused]] CWaitCursor wait;
  CComPtr<IProcessViewManager4> view4 = As<IProcessViewManager4>(m_view.p);
  if (!view4) return E_FAIL;
  if (m_qualityDataActive) {
    // Leaving the mode also ends the showing, so both flags go together; the result of the hide
    // call only decides what is returned.
    m_qualityDataActive = false;
    m_qualityDataShown = false;
    return view4->HideQualityData();
  }
  m_qualityDataActive = true;
  if (!m_owner || FAILED(m_owner->SetStatusLineText("Initializing Quality Data."))) return E_FAIL;
  if (FAILED(view4->InitializeQualityData())) return E_FAIL;
  return m_owner->SetStatusLineText("");
}

HRESULT CQualityDataTool::ToggleShown() {
  CComPtr<IProcessViewManager4> view4 = As<IProcessViewManager4>(m_view.p);
  if (!view4) return E_FAIL;
  if (m_qualityDataShown) {
    m_qualityDataShown = false;
    return view4->HideQualityData();
  }
  m_qualityDataShown = true;
  MeasurementAnnType* kinds = nullptr;
  int count = 0;
  if (!m_owner || FAILED(m_owner->GetSimAnnPref(&kinds, &count))) return E_FAIL;
  auto holds = [&](int kind) {
    // A null or empty list holds no kind, so all four switches are then 0.
    if (!kinds || count <= 0) return 0;
    return std::find(kinds, kinds + count, static_cast<MeasurementAnnType>(kind)) != kinds + count ? 1 : 0;
  };
  // Turns the list into one 0 or 1 per kind: a list of 1 and 4 gives box whisker 1, control chart
  // 0, process 0 and histogram 1.
  const int boxWhisker = holds(kBoxWhisker), controlChart = holds(kControlChart);
  const int process = holds(kProcess), histogram = holds(kHistogram);
  CComPtr<IQXProcessDefMgr3> mgr3 = As<IQXProcessDefMgr3>(m_owner);
  int x = 0, y = 0, z = 0;
  if (!mgr3 || FAILED(mgr3->GetSPCXYZPref(&x, &y, &z))) return E_FAIL;
  return view4->ShowQualityData(x, y, z, boxWhisker, controlChart, process, histogram);
}
