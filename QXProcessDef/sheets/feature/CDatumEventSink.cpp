#include "sheets/feature/CDatumEventSink.h"

#include <utility>

HRESULT CDatumEventSink::Listen(IAPDocument* document, std::function<void()> changed, IAPElement* feature,
                                std::function<void()> featureChanged) {
  Stop();
  if (!document) return E_POINTER;
  if (FAILED(document->RegisterEventSink(this))) return E_FAIL;
  m_document = document;
  m_changed = std::move(changed);
  m_feature = feature;
  m_featureChanged = std::move(featureChanged);
  return S_OK;
}

void CDatumEventSink::Stop() {
  m_changed = nullptr;
  m_featureChanged = nullptr;
  m_feature.Release();
  // A sheet's destructor stops it: a document that throws (out of memory)
  // keeps a sink that no longer calls back.
  try {
    if (m_document) m_document->UnregisterEventSink(this);
  } catch (...) {
  }
  m_document.Release();
}

HRESULT CDatumEventSink::Notify(unsigned short event, IAPElement* element, unsigned long, const unsigned char*) {
  if (!element || event != AP_EVENT_CHANGED) return S_OK;
  // A label is the datum's name; a part's change may be its datum list.
  if (CComQIPtr<IAPDatum>(element) || CComQIPtr<IAPPart>(element)) {
    if (!m_changed) return S_OK;
    auto changed = m_changed;  // the callback may stop the sink
    changed();
    return S_OK;
  }
  if (!m_featureChanged || !m_feature) return S_OK;
  bool ours = CComPtr<IUnknown>(element).IsEqualObject(m_feature);
  if (CComQIPtr<IAPTolerance> tolerance(element); !ours && tolerance) {
    CComPtr<IAPFeature> owner;
    ours = SUCCEEDED(tolerance->GetToleranceFeature(&owner)) && owner &&
           CComPtr<IUnknown>(owner.p).IsEqualObject(m_feature);
  }
  if (ours) {
    auto changed = m_featureChanged;
    changed();
  }
  return S_OK;
}
