/*
 * Filters the view's element picks by feature interface and passes matches to the listener. Bind
 * must come first, since DoPick fails without a view; DoPick then stores the type codes that
 * NotifyPick tests. An accepted pick leaves the registration standing until EndPick is called or
 * the view drops the sink.
 */
#include "picking/CFeaturePickActor.h"

#include "afx/app.h"
#include "afx/wnd.h"
#include "picking/CPickListener.h"
#include "procmodel/features.h"

namespace {

const IID* InterfaceOf(int code) {
  switch (code) {
    case 50: return &IID_IAPPinFeature;
    case 51: return &IID_IAPHoleFeature;
    case 52: return &IID_IAPTabFeature;
    case 53: return &IID_IAPSlotFeature;
    case 54: return &IID_IAPPlaneFeature;
    case 55: return &IID_IAPPointFeature;
    case 59: return &IID_IAPTaperedPinFeature;
    case 60: return &IID_IAPTaperedHoleFeature;
    default: return nullptr;  // subfeatures, patterns, general surfaces
  }
}

}  // namespace

CFeaturePickActor::~CFeaturePickActor() {
  EndPick();
  m_spView.Release();
}

HRESULT CFeaturePickActor::Bind(unsigned long* pBackPtr, IProcessViewManager* pIPView) {
  // The cast adjusts nothing, so the caller must pass the address of its CPickListener base, not
  // of the whole object.
  m_pListener = reinterpret_cast<CPickListener*>(pBackPtr);
  m_spView = pIPView;
  return pIPView ? S_OK : E_FAIL;
}

HRESULT CFeaturePickActor::DoPick(int* featureTypes, int numTypes) {
  if (!m_spView) return E_FAIL;
  m_types.clear();
  if (featureTypes && numTypes > 0) m_types.assign(featureTypes, featureTypes + numTypes);
  // A call during a running pick only swaps the type list; a null or empty list accepts no
  // element.
  if (!m_registered) {
    CComPtr<IAPPViewPickSink> sink;
    QueryInterface(IID_IAPPViewPickSink, reinterpret_cast<void**>(&sink));
    // A sink the view refused is no pick.
    if (!sink || FAILED(m_spView->RegisterPViewPickSink(sink))) return E_FAIL;
    m_registered = 1;
  }
  return S_OK;
}

HRESULT CFeaturePickActor::EndPick() {
  if (!m_spView) return E_FAIL;
  if (m_registered) {
    CComPtr<IAPPViewPickSink> sink;
    QueryInterface(IID_IAPPViewPickSink, reinterpret_cast<void**>(&sink));
    m_spView->UnregisterPViewPickSink(sink);
    m_registered = 0;
  }
  m_types.clear();
  return S_OK;
}

int CFeaturePickActor::AcceptedType(IAPElement* element, const std::vector<int>& types) {
  if (!element) return 0;
  for (int code : types) {
    // List order decides: for {54, 51}, an element answering only IID_IAPHoleFeature fails 54 and
    // returns 51. Codes without an interface are skipped.
    const IID* iid = InterfaceOf(code);
    CComPtr<IUnknown> answer;
    if (iid && SUCCEEDED(element->QueryInterface(*iid, reinterpret_cast<void**>(&answer))) && answer) return code;
  }
  return 0;
}

HRESULT CFeaturePickActor::NotifyPick(IAPElement* pIAPElem) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The listener may end or restart its pick from the callback and so
  // release this actor: it stays alive until the call returns.
  CComPtr<IFeaturePickActor> self(this);
  if (!m_registered) return S_OK;
  if (AcceptedType(pIAPElem, m_types)) {
    if (m_pListener) m_pListener->OnFeaturePicked(pIAPElem);
  } else {
    ::MessageBox(nullptr, "IncorrectPick.", "Error", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
  }
  return S_OK;
}

HRESULT CFeaturePickActor::NotifyForcedUnregisterPick() {
  CComPtr<IFeaturePickActor> self(this);
  // Cleared before the callback, so a DoPick made from it registers again and an EndPick does not
  // unregister a sink the view already dropped.
  m_registered = 0;
  m_types.clear();
  if (m_pListener) m_pListener->OnFeaturePickEnded();
  return S_OK;
}
