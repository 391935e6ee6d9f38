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

// The message a window takes it by.
inline constexpr UINT QX_WM_DOCUMENT_CHANGED = 0x472;

class CDocumentWatch final : public qx::ComObject<IAPDocEventSink> {
  QX_BEGIN_INTERFACE_MAP(CDocumentWatch)
  QX_INTERFACE_ENTRY(IAPDocEventSink)
  QX_END_INTERFACE_MAP()

 public:
  // What a window keeps: the watch it started, stopped when it goes.
  class Holder {
   public:
    Holder() = default;
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    ~Holder() { Stop(); }
    // Without a watch (no document, or it could not register) the window
    // hears of no change.
    void Start(IAPDocument* document, HWND window);
    // The window handled the message.
    void Taken() {
      if (m_watch) m_watch->Taken();
    }
    void Stop();

   private:
    CComPtr<CDocumentWatch> m_watch;
  };

  // Registers with the document; QX_WM_DOCUMENT_CHANGED goes to window.
  HRESULT Watch(IAPDocument* document, HWND window);
  // The window handled the message: the next change posts again.
  void Taken() { m_posted = false; }
  // Unregisters; nothing is posted again. Never throws.
  void Stop();

  HRESULT Notify(unsigned short event, IAPElement* element, unsigned long length,
                 const unsigned char* message) override;

 private:
  CComPtr<IAPDocument> m_document;
  HWND m_window = nullptr;
  bool m_posted = false;
};
