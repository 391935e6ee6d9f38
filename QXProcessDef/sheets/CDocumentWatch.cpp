#include "sheets/CDocumentWatch.h"

#include <new>

void CDocumentWatch::Holder::Start(IAPDocument* document, HWND window) {
  Stop();
  CComPtr<CDocumentWatch> watch = qx::MakeObject<CDocumentWatch>();
  if (document && watch && SUCCEEDED(watch->Watch(document, window))) m_watch = watch;
}

void CDocumentWatch::Holder::Stop() {
  if (m_watch) m_watch->Stop();
  m_watch.Release();
}

HRESULT CDocumentWatch::Watch(IAPDocument* document, HWND window) {
  Stop();
  if (!document || !window) return E_POINTER;
  if (FAILED(document->RegisterEventSink(this))) return E_FAIL;
  m_document = document;
  m_window = window;
  m_posted = false;
  return S_OK;
}

void CDocumentWatch::Stop() {
  m_window = nullptr;
  // A window's destruction stops it: a document that throws (out of memory)
  // keeps a sink that posts nothing.
  try {
    if (m_document) m_document->UnregisterEventSink(this);
  } catch (...) {
  }
  m_document.Release();
}

HRESULT CDocumentWatch::Notify(unsigned short, IAPElement*, unsigned long, const unsigned char*) {
  if (!m_window || m_posted) return S_OK;
  // Inside the model's call nothing may escape: memory that runs out for
  // the message costs only the texts, which the next change or OK renews.
  try {
    m_posted = ::PostMessage(m_window, QX_WM_DOCUMENT_CHANGED, 0, 0) != FALSE;
  } catch (const std::bad_alloc&) {
    m_posted = false;
  }
  return S_OK;
}
