#include "picking/CJtPickActor.h"

#include <cmath>

#include "afx/app.h"
#include "host/view3d.h"
#include "jt/JtBrep.h"
#include "jt/JtPath.h"
#include "picking/CPickListener.h"

namespace {

// Pick mode: switches (1-based) set to 1 and the filter state; 0 for none.
struct PickMode {
  int switches[4];
  int filter;
};

bool ModeOf(int pickType, PickMode& mode) {
  switch (pickType) {
    case 1: case 15: mode = {{1, 2, 0, 0}, 1}; return true;
    case 2: case 3: mode = {{1, 2, 3, 4}, 1}; return true;
    case 4: case 6: case 7: case 8: mode = {{3, 4, 0, 0}, 4}; return true;
    case 10: case 11: mode = {{3, 4, 0, 0}, 8}; return true;
    case 12: case 13: case 14: case 16: mode = {{4, 0, 0, 0}, 8}; return true;
    case 9: mode = {{5, 0, 0, 0}, 16}; return true;
    default: mode = {{0, 0, 0, 0}, 0}; return false;
  }
}

}  // namespace

CJtPickActor::~CJtPickActor() {
  EndPick();
  m_spView.Release();
}

HRESULT CJtPickActor::Bind(unsigned long* pBackPtr, IProcessViewManager* pIPView) {
  m_pListener = reinterpret_cast<CPickListener*>(pBackPtr);
  m_spView = pIPView;
  return pIPView ? S_OK : E_FAIL;
}

void CJtPickActor::SetPickMode(int pickType) {
  if (!m_spView) return;
  PickMode mode;
  const bool filtered = ModeOf(pickType, mode);
  int switches[5] = {0, 0, 0, 0, 0};
  for (int s : mode.switches)
    if (s) switches[s - 1] = 1;
  if (filtered) m_spView->SetPickFilterState(mode.filter);
  m_spView->EnableJtPickTypes(switches, 5);
}

void CJtPickActor::SetSingleSelection(bool on) {
  if (!m_spView) return;
  CComPtr<IJWObjectBroker> broker;
  ULONG handle = 0;
  if (FAILED(m_spView->GetJWObjectBroker(&broker)) || !broker || FAILED(m_spView->Get3DViewHandle(&handle))) return;
  CComPtr<IJW3DView> view;
  if (FAILED(broker->GetInterface(handle, IID_IJW3DView, reinterpret_cast<void**>(&view))) || !view) return;
  CComQIPtr<IManage3DObjects> objects(view.p);
  CComPtr<ISelectionManager> selection;
  if (!objects || FAILED(objects->GetSelectionManager(&selection)) || !selection) return;
  if (on)
    selection->EnableSingleSelection();
  else
    selection->DisableSingleSelection();
}

HRESULT CJtPickActor::DoPick(int typeFromPick) {
  if (!m_spView) return E_FAIL;
  if (!m_registered) {
    CComPtr<IAPPViewJtPickSink> sink;
    QueryInterface(IID_IAPPViewJtPickSink, reinterpret_cast<void**>(&sink));
    // A sink the view refused is no pick: nothing else is touched.
    if (!sink || FAILED(m_spView->RegisterPViewJtPickSink(sink))) return E_FAIL;
    m_registered = 1;
  }
  m_pickType = typeFromPick;
  SetPickMode(typeFromPick);
  SetSingleSelection(false);
  return S_OK;
}

// The view's pick mode and selection are reset only by the pick that holds
// them: one the view dropped, or one ended already, leaves them to the
// window that asked for the pick since (an actor ended inside its own
// notification goes only afterwards, when a newer pick may run).
HRESULT CJtPickActor::EndPick() {
  if (!m_spView) return E_FAIL;
  ++m_pickRun;
  if (!m_registered) return S_OK;
  CComPtr<IAPPViewJtPickSink> sink;
  QueryInterface(IID_IAPPViewJtPickSink, reinterpret_cast<void**>(&sink));
  m_spView->UnregisterPViewJtPickSink(sink);
  m_registered = 0;
  SetPickMode(9);
  SetSingleSelection(true);
  return S_OK;
}

// The view drops a pick for a newer claim too: selection comes back as at
// any end, and a newer JT pick turns it off again as it starts.
HRESULT CJtPickActor::NotifyForcedUnregisterJtPick() {
  CComPtr<IJtPickActor> self(this);
  ++m_pickRun;
  m_registered = 0;
  SetPickMode(9);
  SetSingleSelection(true);
  if (m_pListener) m_pListener->OnJtPickEnded();
  return S_OK;
}

HRESULT CJtPickActor::SetIsTaperFeature(LONG taperFlag) {
  m_taperFlag = taperFlag;
  return S_OK;
}
HRESULT CJtPickActor::GetIsTaperFeature(LONG* taperFlag) {
  if (!taperFlag) return E_POINTER;
  *taperFlag = m_taperFlag;
  return S_OK;
}
HRESULT CJtPickActor::SetTaperAngle(double taperAngle) {
  m_taperAngle = taperAngle;
  return S_OK;
}
HRESULT CJtPickActor::GetTaperAngle(double* taperAngle) {
  if (!taperAngle) return E_POINTER;
  *taperAngle = m_taperAngle;
  return S_OK;
}

JtNode* CJtPickActor::FindPartNode(const JtPath& path) {
  for (int i = path.length() - 1; i >= 0; --i)
    if (path.node(i)->isOfType(ZelPartNode::classTypeID())) return path.node(i);
  for (int i = path.length() - 1; i >= 0; --i)
    if (path.node(i)->hasNodeFlag(2)) return path.node(i);
  return path.last();
}

HRESULT CJtPickActor::NotifyJtPick(IPickResult* pIPickResult) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The listener may release this actor from a record's callback.
  CComPtr<IJtPickActor> self(this);
  if (!pIPickResult) return E_FAIL;
  CComQIPtr<IPickResult2> result(pIPickResult);
  if (!result) return E_FAIL;
  CComPtr<IPickResult> instance;
  if (FAILED(result->GetInstanceResult(&instance))) return E_FAIL;
  if (!instance) return S_OK;  // nothing hit
  CComQIPtr<IPickResult2> instance2(instance.p);
  if (!instance2) return S_OK;
  PickRecord* record = nullptr;
  if (FAILED(instance2->GetPickRecord(&record))) return E_FAIL;
  if (!record || !record->path || record->path->length() == 0) return S_OK;
  if (!m_registered) return S_OK;
  JtNode* node = FindPartNode(*record->path);
  ZelPartNode* part = node && node->isOfType(ZelPartNode::classTypeID()) ? static_cast<ZelPartNode*>(node) : nullptr;
  ProcessPickedFace(part, record, record->path);
  return S_OK;
}

bool CJtPickActor::Send(int type, double* values) {
  if (!m_pListener || !m_registered) return false;
  m_pListener->OnJtPickResult(type, values);
  return true;
}

// ---- vectors

int CJtPickActor::NormalizeVector(const double v[3], double out[3]) {
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero or broken vector has no direction: no NaN reaches a record.
  if (length == 0 || !std::isfinite(length)) return 0;
  for (int i = 0; i < 3; ++i) out[i] = v[i] / length;
  return 1;
}

int CJtPickActor::PointDistance(const double a[3], const double b[3], double* out) {
  *out = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
  return 1;
}

int CJtPickActor::PerpendicularVector(const double v[3], double out[3]) {
  int k = 0;
  for (int n = 0; n < 3; ++n)
    if (std::fabs(v[n]) > 0) k = n;
  if (v[k] == 0) return 0;
  const int i = k == 0 ? 1 : 0, j = k == 2 ? 1 : 2;
  const double ri = v[i] / v[k], rj = v[j] / v[k];
  double p[3];
  p[i] = std::fabs(rj) >= std::fabs(ri) ? 1 : 0;
  p[j] = 1 - p[i];
  p[k] = -ri * p[i] - rj * p[j];
  return NormalizeVector(p, out);
}
