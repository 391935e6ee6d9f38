#pragma once
// Tells a window that its document changed: after any change a message is
// posted to it, once until the window has taken it (Taken), so a run of
// changes gives one message, handled when the change is over rather than
// from inside the changing call. An open sheet uses it to show the elements
// it holds as the document names them now.
#include "afx/wnd.h"
#include "com/object.h"
#include "com/ptr.h"
#include "procmodel/procmodel.h"

// The message a sheet's page takes it by.
inline constexpr UINT QX_WM_DOCUMENT_CHANGED = 0x472;

class CDocumentWatch final : public qx::ComObject<IAPDocEventSink> {
  QX_BEGIN_INTERFACE_MAP(CDocumentWatch)
  QX_INTERFACE_ENTRY(IAPDocEventSink)
  QX_END_INTERFACE_MAP()

 public:
  // Registers with the document; message goes to window.
  HRESULT Watch(IAPDocument* document, HWND window, UINT message);
  // The window handled the message: the next change posts again.
  void Taken() { m_posted = false; }
  // Unregisters; nothing is posted again. Never throws.
  void Stop();

  HRESULT Notify(unsigned short event, IAPElement* element, unsigned long length,
                 const unsigned char* message) override;

 private:
  CComPtr<IAPDocument> m_document;
  HWND m_window = nullptr;
  UINT m_message = 0;
  bool m_posted = false;
};
